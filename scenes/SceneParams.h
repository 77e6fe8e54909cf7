#pragma once
// The parameters of the production's scenes: one table per namespace (name,
// type, the value used when the script leaves it out, and a safe range for
// every count and size), and the typed handles each scene makes from its
// table at init. The script checker links these same tables.
#include "script/ParamTable.h"

#include <vector>

namespace scenes {

const ParamTable& titleParamTable();
const ParamTable& stillParamTable();
const ParamTable& pulseParamTable();
// Every table of the production's scenes, with the shader scenes' as their
// programs stand now (democore/ShaderScenes.h).
std::vector<const ParamTable*> sceneParamTables();

// Namespace title.
struct TitleParams {
    TitleParams();
    Param<demomath::Vector3> logoPos, logoDelta;
    Param<float> logoSize;
    Param<int> glowSteps;
    Param<float> glowXStep, glowYStep, glowBlurAlpha, glowExp;
    Param<float> splitPower, splitSpeed;
};

// Namespace still, shared by the Still scene and its elements.
struct StillParams {
    StillParams();
    // camera shots
    Param<int> cameraSeed;
    Param<demomath::Range> cameraHeight, cameraRadius, cameraTime, cameraSpeed, cameraTargetSpeed;
    Param<float> cameraFadeExp;
    // music cues: the trigger lists that cut the camera and pulse the horizon
    Param<std::string> cutTriggers, pulseTriggers;
    Param<float> pulsePower;
    // the lift (event "lift"): camera height added, camera speed factor added,
    // and how far the horizon band and the sky above the horizon turn
    // towards "horizonwarmcolor"
    Param<float> cameraLift, cameraLiftSpeed, horizonWarmth, skyWarmth;
    Param<demomath::Color3> horizonWarmColor;
    // ... and the zenith and the caustic light with it; the kick's pulse on the ground
    Param<demomath::Color3> liftZenithColor, liftCausticColor;
    Param<float> groundPulse;
    // element counts
    Param<int> starCount, totemCount, rainTotemCount, dustCount;
    // feedback effect
    Param<float> effectSpeed1, feedPower1, noisePower1, vorticity1, timeModifier1;
    // glow pass
    Param<int> glowSteps;
    Param<float> glowXStep, glowYStep, glowBlurAlpha, glowExp;
    // sky and ground
    Param<float> groundSquareSize;
    Param<int> groundSquareCount;
    Param<std::string> groundTexture;
    Param<float> fogStart, fogEnd;
    Param<demomath::Range> starFade;
    Param<float> moonSize, moonDist, moonAngle1, moonAngle2;
    Param<demomath::Color4> horizonColor1, horizonColor2;
    Param<float> horizonHeight;
    Param<demomath::Color3> skyColor1, skyColor2, dawnSkyColor1, dawnSkyColor2;
    Param<float> sunriseStarFade, sunriseStep;
    // stars as points of light: core size (pixels at 1080 lines), halo factor, twinkle depth
    Param<float> starSize, starHalo, starTwinkle;
    Param<float> causticPower;
    Param<demomath::Color3> causticColor;
    Param<float> skyTeal;
    // totems
    Param<demomath::Range> totemItemCount, totemRadius, totemIndividualHeight, totemColor, totemFade;
    Param<demomath::Color3> totemTint;
    Param<std::string> totemTexture;
    Param<demomath::Range> totemNearFade;
    Param<float> totemItemWidth, totemItemHeight;
    Param<demomath::Range> totemItemSpreadX, totemItemSpreadY, totemIndividualHeightSpread;
    // rain totems
    Param<demomath::Range> rainTotemDistance, rainTotemStart, rainTotemDuration;
    // dust and air particles
    Param<demomath::Range> dustRadius, dustFade, dustEnergy;
    Param<int> maxAirParticles;
    Param<demomath::Range> airParticleSpawnRadius, airParticleEnergy, airParticleSize, airParticleAlpha,
        airParticleSpeed;
    Param<demomath::Color3> airParticleColor;
    // the poem
    Param<float> poemSize, poemX, poemY;
};

// Namespace pulse, the example scene of the authors' tutorial.
struct PulseParams {
    PulseParams();
    Param<demomath::Color3> background, ringColor;
    Param<int> ringCount;
    Param<float> ringSpeed;
};

} // namespace scenes
