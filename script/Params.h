#pragma once
// The values of one parameter namespace: nine independent tables by
// parameter name (byte-wise, case-sensitive). The same name may exist in
// several tables; those entries are unrelated.
#include "demomath/Color.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"

#include <map>
#include <string>

class Params {
public:
    std::map<std::string, float> floats;
    std::map<std::string, int> ints;
    std::map<std::string, demomath::Vector3> vectors;
    std::map<std::string, demomath::Color3> colors;
    std::map<std::string, demomath::Color4> colors4;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, unsigned int> blendModes; // OpenGL blend factors
    std::map<std::string, demomath::Range> ranges;

    // Empties all nine tables.
    void clear();
};
