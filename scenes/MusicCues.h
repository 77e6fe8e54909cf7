#pragma once
// Music-driven structure a scene can take from the script's trigger lists:
// camera cuts that land on the list's times, and a pulse that makes an
// effect swell on every trigger and decay over the trigger's length. Both
// are optional: a scene that finds no list keeps its own schedule (it holds
// the list through a quiet democore::SyncHandle).
#include "democore/TriggerList.h"

#include <string>

namespace scenes {

// Where a cut list stands at time t (ms).
struct CutPoint {
    // Cuts passed at t: 0 before the first cut, then 1, 2, ... Each new
    // value starts a new camera shot.
    int shot = 0;
    // Time of the last cut passed (valid when shot > 0).
    int since = 0;
    // Time of the next cut, or -1 when none follows.
    int next = -1;
};
CutPoint cutAt(const TriggerList& cuts, int t);

// Gain of a pulsing effect at t: 1 + power * p, where p is the list's
// weighted value at t held to 0..1, so every trigger lifts the effect by
// power at its time and the lift decays linearly to nothing over the
// trigger's length; overlapping triggers do not stack past one full pulse.
// No list gives 1.
float pulseGain(const TriggerList* pulses, int t, float power);

} // namespace scenes
