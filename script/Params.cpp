/*
 * Empties the tables in place, so pointers to the object stay valid.
 */
#include "script/Params.h"

void Params::clear() {
    floats.clear();
    ints.clear();
    vectors.clear();
    colors.clear();
    colors4.clear();
    strings.clear();
    bools.clear();
    blendModes.clear();
    ranges.clear();
}
