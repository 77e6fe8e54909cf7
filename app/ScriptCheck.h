#pragma once
// What the script checker (velmora-script) finds beyond the read's parse
// errors: what the production cannot play (errors) and what plays, but
// hardly as the author meant (warnings).
//
// Errors: an empty script (velmora refuses to start); no democonfig block or
// an endtime of 0 or less (the production ends at once); a timeline scene
// that is not registered (its time is black); an entry whose end is not
// after its start (never drawn); a song with no file in the audio/ folder
// beside the script (the production plays in silence).
// A `sync` clock that names no bpm block while `rows` is not given (the
// tracks' rows cannot be placed: they would play at 120 bpm).
// Warnings: an event or trigger list that no scene of the timeline asks for
// while one it asks for is not defined (a typo: the near name is
// suggested); a texture block naming a picture that is not in graphics/
// while a near name is; a trigger with a negative length; endtime, a
// democonfig block, an event or a bpm block of one name given twice (the
// later one wins); triggers at or after endtime (never seen: music analysis
// of a whole song pasted into a shorter production); each file of tracks/
// beside the script that drives nothing (see checkTracks).
#include <string>
#include <vector>

class ScriptLoader;

struct ScriptCheckInput {
    std::string scriptPath; // its folder holds audio/ and graphics/
    std::string text;       // the script as read (for duplicates)
    bool empty = false;     // the read found nothing but blanks and comments
    struct Entry {
        std::string scene;
        int start, end;
    };
    std::vector<Entry> entries;
    int endTime = 0;
    std::string song;
};

struct ScriptFindings {
    std::vector<std::string> errors, warnings;
};

// Checks a script that was read into the active production's registries (sync
// data, parameters, texture settings) and gave input.
ScriptFindings checkScript(const ScriptCheckInput& input);

// The tracks beside the script (tracks/ in its folder) against the scenes'
// parameter tables and the sync data read into the active production:
// errors, the sync clock above; warnings, one line per track file that
// drives nothing, with the near name where there is one:
//   a file name that is not escaped by the track file rule (upper-case hex,
//   the players' "<prefix>_<name with -XX escapes>.track"), a name without a
//   namespace, a namespace no scene declares, a parameter its namespace
//   lacks, a parameter type that has no tracks (strings, booleans, blend
//   modes), a component the type lacks (or none on a vector or colour), and
//   with readErrors, a file that does not read and a file with no keys.
ScriptFindings checkTracks(const std::string& scriptPath, bool readErrors = true);
// Start-up: the same findings in the log, once, one line each ("tracks:
// ..."), but for the files the track read itself already names (readErrors
// off).
void logTrackFindings(const std::string& scriptPath);
// The script's shader scenes (democore/ShaderScenes.h), a function of its
// own: errors for a block whose shader has no .fs in shaders/, a texture
// picture that is not in graphics/ or a name the program's own scenes take;
// warnings for a standard uniform of the wrong type, a sampler texN without
// its textureN, a track "NAME:x" that drives no uniform. It publishes each
// namespace's table as the sources declare it, so the parameter check of
// the namespace (unknown names, a mistyped value) runs against the uniforms.
void checkShaderScenes(const std::string& dataFolder, ScriptFindings& out);

// The uniforms the shader sources of program shader declare (shaders/ in
// dataFolder: shader.vs when there is one, shader.fs); found is false when
// there is no shader.fs.
namespace render {
struct ActiveUniform;
}
std::vector<render::ActiveUniform> shaderSceneUniforms(const std::string& dataFolder, const std::string& shader,
                                                       bool& found);

// Edit distance (insertions, deletions, substitutions) between two names.
int nameDistance(const std::string& a, const std::string& b);

// The parameter and texture-setting dump as the script itself writes it:
// a texture's wrap as repeat or clamp (the dump writes true or false).
std::string scriptFormDump(const std::string& dump);
