#include "scenes/SceneParams.h"

#include "democore/ShaderScenes.h"

namespace scenes {

namespace {

using demomath::Color3;
using demomath::Color4;
using demomath::Range;
using demomath::Vector3;

ParamSpec plain(std::string name, ParamValue fallback) {
    const auto type = static_cast<ParamType>(fallback.index()); // the variant's order is the enum's
    return {std::move(name), type, std::move(fallback), std::nullopt, std::nullopt};
}

// Bounds of the counts: each sizes a loop or an allocation at init or in
// every frame. The upper ends are well above what the production uses and
// well below what hangs a frame or exhausts memory.
constexpr int kMaxGlowSteps = 32;        // blur passes per frame
constexpr int kMaxStars = 20000;         // points drawn twice per frame
constexpr int kMaxTotems = 200;          // each up to kMaxTotemItems quads
constexpr int kMaxTotemItems = 200;
constexpr int kMaxRainTotems = 5000;
constexpr int kMaxDust = 20000;
constexpr int kMaxAirParticles = 10000;
constexpr int kMaxGroundSquares = 200;   // squared: quads per frame
constexpr float kMaxSize = 10000.0f;     // world units
constexpr int kMaxRings = 1000;          // rings across the half height: more only alias to grey

} // namespace

const ParamTable& titleParamTable() {
    static const ParamTable* table = new ParamTable( // never destroyed, like the store it reads
        "title", {
                     plain("logopos", Vector3(0.0f, 0.0f, 0.0f)),
                     plain("logodelta", Vector3(0.0f, 0.4f, 0.0f)),
                     boundedParam("logosize", 0.01f, 0.0f, 1.0f),
                     boundedParam("glowsteps", 6, 0, kMaxGlowSteps),
                     plain("glowxstep", 0.012f),
                     plain("glowystep", 0.012f),
                     plain("glowbluralpha", 0.35f),
                     plain("glowexp", 2.0f),
                     plain("splitpower", 0.01f),
                     plain("splitspeed", 30.0f),
                 });
    return *table;
}

const ParamTable& stillParamTable() {
    static const ParamTable* table = new ParamTable( // never destroyed
        "still", {
                     plain("cameraseed", 1977),
                     plain("cameraheight", Range(0.4f, 6.0f)),
                     plain("cameraradius", Range(25.0f, 70.0f)),
                     // seconds per shot: a shot shorter than a step would start one every step
                     boundedParam("cameratime", Range(6.0f, 12.0f), 0.05f, 3600.0f),
                     plain("cameraspeed", Range(0.004f, 0.015f)),
                     plain("cameratargetspeed", Range(0.002f, 0.01f)),
                     plain("camerafadeexp", 0.35f),
                     // music cues: trigger lists by name ("" or a missing list: none)
                     plain("cuttriggers", std::string()),
                     plain("pulsetriggers", std::string()),
                     plain("pulsepower", 0.08f),
                     // the lift: with the event "lift" the camera rises by
                     // "cameralift" and moves 1 + "cameraliftspeed" times as
                     // fast, the horizon band warms by "horizonwarmth" and
                     // the sky's low part by "skywarmth"
                     boundedParam("cameralift", 0.0f, 0.0f, kMaxSize),
                     boundedParam("cameraliftspeed", 0.0f, 0.0f, 10.0f),
                     boundedParam("horizonwarmth", 0.0f, 0.0f, 1.0f),
                     boundedParam("skywarmth", 0.0f, 0.0f, 1.0f),
                     plain("horizonwarmcolor", Color3(0.55f, 0.35f, 0.55f)),
                     // ... the zenith turns to "liftzenithcolor" by "skywarmth"
                     // (black: the zenith keeps its night colour) and the
                     // caustic light to "liftcausticcolor" by "horizonwarmth"
                     plain("liftzenithcolor", Color3(0.0f, 0.0f, 0.0f)),
                     plain("liftcausticcolor", Color3(0.0f, 0.0f, 0.0f)),
                     // the kick's pulse lifts the caustic light on the ground
                     // by "groundpulse" times "pulsepower" (0: the band alone)
                     boundedParam("groundpulse", 0.0f, 0.0f, 10.0f),
                     boundedParam("starcount", 1400, 0, kMaxStars),
                     boundedParam("totemcount", 24, 0, kMaxTotems),
                     boundedParam("raintotemcount", 160, 0, kMaxRainTotems),
                     boundedParam("dustcount", 600, 0, kMaxDust),
                     plain("effectspeed1", 1.0f),
                     plain("feedpower1", 0.012f),
                     plain("noisepower1", 0.008f),
                     plain("vorticity1", 0.12f),
                     plain("timemodifier1", 0.0004f),
                     boundedParam("glowsteps", 5, 0, kMaxGlowSteps),
                     plain("glowxstep", 0.01f),
                     plain("glowystep", 0.01f),
                     plain("glowbluralpha", 0.3f),
                     plain("glowexp", 2.5f),
                     boundedParam("groundsquaresize", 8.0f, 0.0f, kMaxSize),
                     boundedParam("groundsquarecount", 24, 0, kMaxGroundSquares),
                     plain("groundtexture", std::string("ground.png")),
                     plain("fogstart", 20.0f),
                     plain("fogend", 90.0f),
                     plain("starfade", Range(0.3f, 1.0f)),
                     boundedParam("moonsize", 14.0f, 0.0f, kMaxSize),
                     plain("moondist", 400.0f),
                     plain("moonangle1", 1.2f),
                     plain("moonangle2", 0.9f),
                     plain("horizoncolor1", Color4(0.10f, 0.14f, 0.30f, 1.0f)),
                     plain("horizoncolor2", Color4(0.95f, 0.55f, 0.30f, 1.0f)),
                     boundedParam("horizonheight", 45.0f, -kMaxSize, kMaxSize),
                     // the sky dome (black: the plain clear colour) and its dawn
                     plain("skycolor1", Color3(0.0f, 0.0f, 0.0f)),
                     plain("skycolor2", Color3(0.0f, 0.0f, 0.0f)),
                     plain("dawnskycolor1", Color3(0.0f, 0.0f, 0.0f)),
                     plain("dawnskycolor2", Color3(0.0f, 0.0f, 0.0f)),
                     boundedParam("sunrisestarfade", 0.0f, 0.0f, 1.0f),
                     // how far the sunrise stands on its event's first
                     // millisecond (0: it rises from nothing)
                     boundedParam("sunrisestep", 0.0f, 0.0f, 1.0f),
                     // stars: the core's size in pixels at a 1080-line
                     // picture (scaled with the height), the halo's size as a
                     // multiple of it, and how deep they twinkle (0: steady)
                     boundedParam("starsize", 2.0f, 0.0f, 64.0f),
                     boundedParam("starhalo", 2.5f, 0.0f, 16.0f),
                     boundedParam("startwinkle", 0.0f, 0.0f, 1.0f),
                     // caustic light on the ground with the event "caustics" (0: off)
                     boundedParam("causticpower", 0.0f, 0.0f, 4.0f),
                     plain("causticcolor", Color3(0.17f, 0.29f, 0.55f)),
                     // the sky's low part takes the caustic colour by
                     // "skyteal" while the caustic light is on
                     boundedParam("skyteal", 0.0f, 0.0f, 1.0f),
                     boundedParam("totemitemcount", Range(12.0f, 40.0f), 0.0f, static_cast<float>(kMaxTotemItems)),
                     plain("totemradius", Range(12.0f, 45.0f)),
                     plain("totemindividualheight", Range(0.6f, 1.4f)),
                     plain("totemcolor", Range(0.4f, 0.7f)),
                     plain("totemfade", Range(0.12f, 0.35f)),
                     plain("totemtint", Color3(1.0f, 1.0f, 1.0f)),
                     plain("totemtexture", std::string()),
                     plain("totemnearfade", Range(0.0f, 0.0f)),
                     boundedParam("totemitemwidth", 0.35f, 0.0f, kMaxSize),
                     boundedParam("totemitemheight", 0.35f, 0.0f, kMaxSize),
                     plain("totemitemspreadx", Range(-1.5f, 1.5f)),
                     plain("totemitemspready", Range(0.0f, 1.0f)),
                     plain("totemindividualheightspread", Range(0.0f, 30.0f)),
                     plain("raintotemdistance", Range(30.0f, 120.0f)),
                     plain("raintotemstart", Range(0.05f, 0.85f)),
                     plain("raintotemduration", Range(0.02f, 0.1f)),
                     plain("dustradius", Range(5.0f, 60.0f)),
                     plain("dustfade", Range(0.2f, 0.6f)),
                     plain("dustenergy", Range(2.0f, 6.0f)),
                     boundedParam("maxairparticles", 500, 0, kMaxAirParticles),
                     plain("airparticlespawnradius", Range(4.0f, 40.0f)),
                     plain("airparticleenergy", Range(3.0f, 8.0f)),
                     boundedParam("airparticlesize", Range(0.08f, 0.3f), 0.0f, kMaxSize),
                     plain("airparticlealpha", Range(0.3f, 0.8f)),
                     plain("airparticlespeed", Range(0.002f, 0.008f)),
                     plain("airparticlecolor", Color3(0.75f, 0.82f, 1.0f)),
                     // the poem relative to the window (0: fixed pixel layout)
                     boundedParam("poemsize", 0.0f, 0.0f, 0.2f),
                     boundedParam("poemx", 0.09f, 0.0f, 1.0f),
                     boundedParam("poemy", 0.66f, 0.0f, 1.0f),
                 });
    return *table;
}

const ParamTable& pulseParamTable() {
    // The fallbacks are the example production's values, so the scene shows
    // the same picture when its script leaves a parameter out.
    static const ParamTable* table = new ParamTable( // never destroyed
        "pulse", {
                     plain("background", Color3(0.04f, 0.02f, 0.08f)),
                     plain("ringcolor", Color3(1.0f, 0.6f, 0.3f)),
                     boundedParam("ringcount", 6, 0, kMaxRings),
                     plain("ringspeed", 0.35f),
                 });
    return *table;
}

std::vector<const ParamTable*> sceneParamTables() {
    std::vector<const ParamTable*> tables{&titleParamTable(), &stillParamTable(), &pulseParamTable()};
    // The shader scenes' namespaces, as their programs' uniforms stand now.
    for (const ParamTable* table : democore::ShaderSceneList::instance().tables()) tables.push_back(table);
    return tables;
}

TitleParams::TitleParams()
    : logoPos(titleParamTable(), "logopos"), logoDelta(titleParamTable(), "logodelta"),
      logoSize(titleParamTable(), "logosize"), glowSteps(titleParamTable(), "glowsteps"),
      glowXStep(titleParamTable(), "glowxstep"), glowYStep(titleParamTable(), "glowystep"),
      glowBlurAlpha(titleParamTable(), "glowbluralpha"), glowExp(titleParamTable(), "glowexp"),
      splitPower(titleParamTable(), "splitpower"), splitSpeed(titleParamTable(), "splitspeed") {}

PulseParams::PulseParams()
    : background(pulseParamTable(), "background"), ringColor(pulseParamTable(), "ringcolor"),
      ringCount(pulseParamTable(), "ringcount"), ringSpeed(pulseParamTable(), "ringspeed") {}

namespace {
const ParamTable& s() { return stillParamTable(); }
} // namespace

StillParams::StillParams()
    : cameraSeed(s(), "cameraseed"), cameraHeight(s(), "cameraheight"), cameraRadius(s(), "cameraradius"),
      cameraTime(s(), "cameratime"), cameraSpeed(s(), "cameraspeed"), cameraTargetSpeed(s(), "cameratargetspeed"),
      cameraFadeExp(s(), "camerafadeexp"), cutTriggers(s(), "cuttriggers"), pulseTriggers(s(), "pulsetriggers"),
      pulsePower(s(), "pulsepower"), cameraLift(s(), "cameralift"), cameraLiftSpeed(s(), "cameraliftspeed"),
      horizonWarmth(s(), "horizonwarmth"), skyWarmth(s(), "skywarmth"), horizonWarmColor(s(), "horizonwarmcolor"),
      liftZenithColor(s(), "liftzenithcolor"), liftCausticColor(s(), "liftcausticcolor"), groundPulse(s(), "groundpulse"),
      starCount(s(), "starcount"), totemCount(s(), "totemcount"),
      rainTotemCount(s(), "raintotemcount"), dustCount(s(), "dustcount"), effectSpeed1(s(), "effectspeed1"),
      feedPower1(s(), "feedpower1"), noisePower1(s(), "noisepower1"), vorticity1(s(), "vorticity1"),
      timeModifier1(s(), "timemodifier1"), glowSteps(s(), "glowsteps"), glowXStep(s(), "glowxstep"),
      glowYStep(s(), "glowystep"), glowBlurAlpha(s(), "glowbluralpha"), glowExp(s(), "glowexp"),
      groundSquareSize(s(), "groundsquaresize"), groundSquareCount(s(), "groundsquarecount"),
      groundTexture(s(), "groundtexture"), fogStart(s(), "fogstart"), fogEnd(s(), "fogend"),
      starFade(s(), "starfade"), moonSize(s(), "moonsize"), moonDist(s(), "moondist"),
      moonAngle1(s(), "moonangle1"), moonAngle2(s(), "moonangle2"), horizonColor1(s(), "horizoncolor1"),
      horizonColor2(s(), "horizoncolor2"), horizonHeight(s(), "horizonheight"), skyColor1(s(), "skycolor1"),
      skyColor2(s(), "skycolor2"), dawnSkyColor1(s(), "dawnskycolor1"), dawnSkyColor2(s(), "dawnskycolor2"),
      sunriseStarFade(s(), "sunrisestarfade"), sunriseStep(s(), "sunrisestep"), starSize(s(), "starsize"),
      starHalo(s(), "starhalo"), starTwinkle(s(), "startwinkle"), causticPower(s(), "causticpower"),
      causticColor(s(), "causticcolor"), skyTeal(s(), "skyteal"),
      totemItemCount(s(), "totemitemcount"), totemRadius(s(), "totemradius"),
      totemIndividualHeight(s(), "totemindividualheight"), totemColor(s(), "totemcolor"),
      totemFade(s(), "totemfade"), totemTint(s(), "totemtint"), totemTexture(s(), "totemtexture"),
      totemNearFade(s(), "totemnearfade"), totemItemWidth(s(), "totemitemwidth"), totemItemHeight(s(), "totemitemheight"),
      totemItemSpreadX(s(), "totemitemspreadx"), totemItemSpreadY(s(), "totemitemspready"),
      totemIndividualHeightSpread(s(), "totemindividualheightspread"), rainTotemDistance(s(), "raintotemdistance"),
      rainTotemStart(s(), "raintotemstart"), rainTotemDuration(s(), "raintotemduration"),
      dustRadius(s(), "dustradius"), dustFade(s(), "dustfade"), dustEnergy(s(), "dustenergy"),
      maxAirParticles(s(), "maxairparticles"), airParticleSpawnRadius(s(), "airparticlespawnradius"),
      airParticleEnergy(s(), "airparticleenergy"), airParticleSize(s(), "airparticlesize"),
      airParticleAlpha(s(), "airparticlealpha"), airParticleSpeed(s(), "airparticlespeed"),
      airParticleColor(s(), "airparticlecolor"), poemSize(s(), "poemsize"), poemX(s(), "poemx"),
      poemY(s(), "poemy") {}

} // namespace scenes
