#pragma once
// A developer utility: the parameter store and the texture settings written
// in a form close to the script syntax (not identical: bools are 1/0, the
// wrap mode is "true"/"false", blend modes are not written).
#include <string>

// The text dumpParameters writes: every line followed by a line break.
std::string parameterDumpText();

// Writes that text to fileName, replacing it. A file that cannot be opened
// gets nothing and nothing is reported; always true.
bool dumpParameters(const std::string& fileName);
