/*
 * Fills the process-wide ParamRegistry with the values a Still scene reads. The registry keeps the
 * first value given for a name, so a test that wants its own value adds it before calling
 * addStillParams, and the call then fills in the rest. For the same reason a second call with
 * another seed has no effect until clearValues() has run.
 */
#pragma once
// A complete, small parameter set of namespace still for the scene tests.
#include "demomath/Color.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"
#include "script/ParamRegistry.h"

namespace scenes_test {

inline void addStillParams(int seed = 1234) {
    using demomath::Range;
    ParamRegistry& p = ParamRegistry::instance();
    const char* ns = "still";
    // Scenes initialised from the same seed and values get the same layout.
    p.addInt(ns, "cameraseed", seed);
    // Stays above 1, because a shot from below that height runs five times faster.
    p.addRange(ns, "cameraheight", Range(2, 8));
    p.addRange(ns, "cameraradius", Range(20, 60));
    // In seconds, at 100 updates each: 4 to 9 means shots of about 400 to 900 updates.
    p.addRange(ns, "cameratime", Range(4, 9));
    p.addRange(ns, "cameraspeed", Range(0.01f, 0.03f));
    p.addRange(ns, "cameratargetspeed", Range(0.01f, 0.02f));
    p.addFloat(ns, "camerafadeexp", 0.5f);
    // The second star list gets half of this, rounded down: 7 gives 3.
    p.addInt(ns, "starcount", 7);
    p.addRange(ns, "starfade", Range(0.3f, 1.0f));
    p.addInt(ns, "totemcount", 3);
    p.addInt(ns, "raintotemcount", 4);
    p.addInt(ns, "dustcount", 5);
    p.addRange(ns, "totemitemcount", Range(5, 12));
    p.addRange(ns, "totemradius", Range(30, 80));
    p.addRange(ns, "totemindividualheight", Range(10, 30));
    p.addRange(ns, "totemcolor", Range(0.2f, 0.6f));
    p.addRange(ns, "totemfade", Range(0.2f, 0.5f));
    p.addFloat(ns, "totemitemwidth", 1.5f);
    p.addFloat(ns, "totemitemheight", 0.5f);
    p.addRange(ns, "totemitemspreadx", Range(-1, 1));
    p.addRange(ns, "totemitemspready", Range(0, 1));
    p.addRange(ns, "totemindividualheightspread", Range(0.5f, 1));
    p.addRange(ns, "raintotemdistance", Range(100, 200));
    p.addRange(ns, "raintotemstart", Range(0.1f, 0.8f));
    p.addRange(ns, "raintotemduration", Range(0.05f, 0.1f));
    p.addRange(ns, "dustradius", Range(5, 40));
    p.addRange(ns, "dustfade", Range(0.2f, 0.6f));
    p.addRange(ns, "dustenergy", Range(1, 2));
    p.addInt(ns, "maxairparticles", 50);
    p.addRange(ns, "airparticlespawnradius", Range(5, 30));
    p.addRange(ns, "airparticleenergy", Range(2, 4));
    p.addRange(ns, "airparticlesize", Range(0.1f, 0.3f));
    p.addRange(ns, "airparticlealpha", Range(0.2f, 0.5f));
    p.addRange(ns, "airparticlespeed", Range(0.005f, 0.01f));
    p.addColor3(ns, "airparticlecolor", demomath::Color3(0.8f, 0.9f, 1.0f));
    p.addFloat(ns, "groundsquaresize", 10.0f);
    p.addInt(ns, "groundsquarecount", 8);
    p.addString(ns, "groundtexture", "ground.png");
    p.addFloat(ns, "effectspeed1", 1.0f);
    p.addFloat(ns, "noisepower1", 0.01f);
    p.addFloat(ns, "feedpower1", 0.0f);
    p.addFloat(ns, "vorticity1", 0.1f);
    p.addFloat(ns, "timemodifier1", 1.0f);
}

} // namespace scenes_test
