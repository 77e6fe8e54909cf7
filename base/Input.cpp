/*
 * Holds one process-wide input snapshot; setFrameInput overwrites it in place, so references from
 * frameInput() see the new values.
 */
#include "base/Input.h"

namespace base {

namespace {
Input& snapshot() {
    static Input* in = new Input(); // never destroyed
    return *in;
}
} // namespace

const Input& frameInput() { return snapshot(); }
void setFrameInput(const Input& input) { snapshot() = input; }

} // namespace base
