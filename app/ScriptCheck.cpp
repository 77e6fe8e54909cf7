/*
 * Finds mistakes in a production's script and in the files beside it, and returns them as lines of
 * text, errors apart from warnings. checkScript works from the script's raw text, read again for
 * missing or repeated blocks, and from the singletons (SyncManager, TextureManager,
 * ShaderSceneList, TrackSet), which must already hold the script's data. The tracks have their own
 * pass in checkTracks, which logTrackFindings also runs by itself. Names that match nothing go to
 * nearest, which measures them with nameDistance.
 */
#include "app/ScriptCheck.h"

#include "base/Logger.h"
#include "base/Tokenizer.h"
#include "democore/ShaderScenes.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"
#include "platform/Files.h"
#include "render/TextureManager.h"
#include "scenes/SceneList.h"
#include "scenes/SceneParams.h"
#include "script/ParamTable.h"
#include "scenes/ShaderScene.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace {

std::string lowered(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 becomes where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The nearest of names to name, when it is near enough to be a typo of it.
std::string nearest(const std::string& name, const std::set<std::string>& names) {
    std::string best;
    int bestDistance = 0;
    for (const std::string& n : names) {
        const int d = nameDistance(name, n);
        // Later names must be strictly closer, so of two at equal distance the first in the set's
        // order stays.
        if (best.empty() || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    // The allowance grows with length: up to 8 characters 2 edits pass, 9 allow 3 and 12 allow 4.
    const int allowed = std::max<int>(2, static_cast<int>(name.size()) / 3);
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

// Names defined but not asked for while others are asked for and not
// defined: each unused one is a likely typo of a missing one.
void typoWarnings(const std::string& kind, const std::set<std::string>& asked, const std::set<std::string>& defined,
                  std::vector<std::string>& warnings) {
    std::set<std::string> missing, unused;
    std::set_difference(asked.begin(), asked.end(), defined.begin(), defined.end(), std::inserter(missing, missing.end()));
    std::set_difference(defined.begin(), defined.end(), asked.begin(), asked.end(), std::inserter(unused, unused.end()));
    // An unused name with nothing missing, or a missing one with nothing unused, cannot be
    // explained as a typo, so neither is reported here.
    if (missing.empty() || unused.empty()) return;
    for (const std::string& u : unused) {
        const std::string near = nearest(u, missing);
        std::string line = kind + " " + u + ": no scene asks for it, while the scenes ask for ";
        if (!near.empty()) {
            line += kind + " " + near + ", which is not defined (a typo of " + near + "?)";
        } else {
            std::string list;
            for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
            line += "undefined " + kind + (missing.size() == 1 ? " " : "s ") + list;
        }
        warnings.push_back(line);
    }
}

// Keys and blocks given twice: a second democonfig block, endtime twice,
// an event or a beat clock (bpm block) of one name twice. The later one
// wins in the read.
void duplicateWarnings(const std::string& text, std::vector<std::string>& warnings) {
    // The raw text is read because a repeat no longer shows once the later value has won. The
    // counters are compared with exactly 2, so a name given three times yields one warning, at the
    // line of its second appearance.
    ScriptLoader lines;
    lines.readText(text);
    std::map<std::string, int> events, beatClocks;
    int democonfigs = 0, endtimes = 0;
    bool inBlock = false, inDemoconfig = false;
    for (const ScriptLine& line : lines.lines()) {
        const auto tokens = base::tokenize(line.text);
        if (tokens.empty()) continue;
        if (!inBlock) {
            // The opening brace follows its header on a line of its own, so this must leave the
            // loop step before inDemoconfig is set again; otherwise the brace would clear what the
            // democonfig header had set.
            if (tokens[0] == "{") {
                inBlock = true;
                continue;
            }
            inDemoconfig = tokens[0] == "democonfig";
            if (inDemoconfig && ++democonfigs == 2)
                warnings.push_back("line " + std::to_string(line.number) +
                                   ": a second democonfig block (its values replace the first's)");
            if (tokens[0] == "event" && tokens.size() >= 2 && ++events[tokens[1]] == 2)
                warnings.push_back("line " + std::to_string(line.number) + ": event " + tokens[1] +
                                   " is given twice (the later one wins)");
            if (tokens[0] == "bpm" && tokens.size() >= 2 && ++beatClocks[tokens[1]] == 2)
                warnings.push_back("line " + std::to_string(line.number) + ": bpm " + tokens[1] +
                                   " is given twice (the later one wins)");
            continue;
        }
        if (tokens[0] == "}") {
            inBlock = false;
            inDemoconfig = false;
            continue;
        }
        // endtimes runs on across blocks, so one endtime in each of two democonfig blocks is
        // reported too, besides the warning about the second block.
        if (inDemoconfig && lowered(tokens[0]) == "endtime" && ++endtimes == 2)
            warnings.push_back("line " + std::to_string(line.number) + ": endtime is given twice (the later one wins)");
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The stem of a file name with escape as the escape character (two hex
// digits of either case after it); empty when an escape is broken.
std::string unescaped(const std::string& stem, char escape) {
    std::string out;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != escape) {
            out.push_back(stem[i]);
            continue;
        }
        // Both digits must lie inside the stem: in "ab%4" the escape starts at 2, and 2 + 2
        // reaches the size 4, so it is broken. Callers treat this like an empty stem and drop it.
        if (i + 2 >= stem.size() || hexValue(stem[i + 1]) < 0 || hexValue(stem[i + 2]) < 0) return {};
        // With % as the escape, %3A gives 3 * 16 + 10 = 58, the colon, so fade%3Aamount becomes
        // fade:amount.
        out.push_back(static_cast<char>(hexValue(stem[i + 1]) * 16 + hexValue(stem[i + 2])));
        i += 2;
    }
    return out;
}

// What the stem of a track file that drives nothing was meant to name: the
// rule spelt loosely (upper-case hex, plain characters escaped), or the sync
// players' "<prefix>_<name>" with '-' escapes. Of several readings a drivable
// one wins. How it was written goes to how; empty when it reads as neither.
std::string meantTrackName(const std::string& stem, const std::set<std::string>& channels, std::string& how) {
    std::vector<std::pair<std::string, std::string>> readings; // name, how
    if (const std::string loose = unescaped(stem, '%'); !loose.empty())
        readings.push_back({loose, "escaped otherwise than the rule says"});
    // A prefix or a name may hold underscores itself, so each one is tried as the end of the
    // prefix. sync_fade-3aamount is cut after sync, and the rest unescapes to fade:amount.
    for (std::size_t underscore = stem.find('_'); underscore != std::string::npos;
         underscore = stem.find('_', underscore + 1)) {
        const std::string name = unescaped(stem.substr(underscore + 1), '-');
        if (!name.empty())
            readings.push_back({name, "named as the sync players name theirs (prefix " +
                                          (underscore ? stem.substr(0, underscore) : std::string("empty")) + ")"});
    }
    // All readings are tried against the channels before the weaker test for a colon below, so a
    // drivable name found late wins over an earlier reading that merely looks like a track name.
    for (const auto& [name, written] : readings)
        if (channels.count(name)) {
            how = written;
            return name;
        }
    for (const auto& [name, written] : readings)
        if (name.find(':') != std::string::npos) {
            how = written;
            return name;
        }
    return {};
}

// Why a track of that name drives no parameter of the tables (empty when it
// drives one), and the track it may have been meant to be: the parameter's
// one track when the name gives it a component it lacks, the near name when
// the namespace or the parameter is unknown.
struct Undriven {
    std::string why, near;
};
// Takes the name apart from the left: the namespace up to the first colon, then the parameter,
// then a component. A step that fails returns its own reason; a match among the parameter's
// channels returns an empty why.
Undriven whyUndriven(const std::string& name, const std::vector<const ParamTable*>& tables,
                     const std::set<std::string>& channels) {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return {"no namespace (a track is named namespace:parameter)", nearest(name, channels)};
    const std::string ns = name.substr(0, colon), rest = name.substr(colon + 1);
    const ParamTable* table = nullptr;
    for (const ParamTable* t : tables)
        if (t->ns() == ns) table = t;
    if (!table) return {"no scene reads the namespace " + ns, nearest(name, channels)};
    const ParamSpec* spec = table->find(rest);
    std::string component;
    // The full name is looked up first, so a parameter whose own name holds a dot is still found.
    // Otherwise cam:pos.w is split at the first dot into the parameter pos and the component .w,
    // dot included.
    if (!spec && rest.find('.') != std::string::npos) {
        component = rest.substr(rest.find('.'));
        spec = table->find(rest.substr(0, rest.find('.')));
    }
    if (!spec)
        return {ns + " has no parameter " + (component.empty() ? rest : rest.substr(0, rest.find('.'))),
                nearest(name, channels)};
    const std::vector<std::string> own = drivableChannels(ns, *spec);
    const std::string what = ns + "." + spec->name + " is " + (spec->type == ParamType::Int ? "an " : "a ") +
                             paramTypeName(spec->type);
    if (own.empty()) return {what + ", and strings, booleans and blend modes have no tracks", {}};
    if (std::find(own.begin(), own.end(), name) != own.end()) return {};
    if (own.size() == 1) return {what + ": it has no component " + component, own.front()};
    std::string list;
    // Takes the part from the last dot, such as .x. Several channels of one parameter must be told
    // apart by a dot, as substr would throw without one.
    for (const std::string& c : own) list += (list.empty() ? "" : " ") + c.substr(c.rfind('.'));
    return {what + (component.empty() ? ": its tracks name a component, " : ": it has no component " + component + ", only ") +
                list,
            {}};
}

} // namespace

// Checks the sync clock, then the name of each .track file in the tracks folder beside the script.
// readErrors adds the contents of files whose names fit; a file whose name already fails is not
// opened in either case.
ScriptFindings checkTracks(const std::string& scriptPath, bool readErrors) {
    ScriptFindings out;
    // The rows: a clock that names no bpm block leaves them at 120 bpm.
    const democore::SyncSettings& sync = democore::TrackSet::instance().settings();
    const auto& clocks = SyncManager::instance().beatClocks();
    if (!sync.clock.empty() && !clocks.count(sync.clock)) {
        std::set<std::string> names;
        for (const auto& [name, clock] : clocks) names.insert(name);
        const std::string near = nearest(sync.clock, names);
        const std::string hint = near.empty() ? std::string() : " (did you mean " + near + "?)";
        if (sync.rowsPerSecond)
            out.warnings.push_back("sync clock " + sync.clock + ": no bpm block is called " + sync.clock +
                                   "; unused, since rows places the rows" + hint);
        else
            out.errors.push_back("sync clock " + sync.clock + ": no bpm block is called " + sync.clock +
                                 ", so the tracks' rows cannot be placed (they would play at 120 bpm)" + hint);
    }

    const std::filesystem::path parent = std::filesystem::path(scriptPath).parent_path();
    // parent_path is empty for a bare file name such as demo.txt; without the dot the folder would
    // become /tracks at the root of the file system.
    const std::string folder = (parent.empty() ? std::string(".") : parent.string()) + "/tracks";
    const std::vector<const ParamTable*> tables = scenes::sceneParamTables();
    std::set<std::string> channels;
    for (const ParamTable* table : tables)
        for (const std::string& c : drivableChannels(*table)) channels.insert(c);
    for (const platform::DirEntry& entry : platform::listDirectory(folder)) {
        const std::string file = entry.path.substr(entry.path.find_last_of('/') + 1);
        if (!file.ends_with(".track")) continue;
        const std::string stem = file.substr(0, file.size() - 6);
        const std::string name = democore::trackNameOfFile(file);
        const Undriven undriven =
            name.empty() ? Undriven{"its name does not decode (the rule writes every character but letters, digits, "
                                    "_ and - as %xx in lower-case hex)",
                                    {}}
                         : whyUndriven(name, tables, channels);
        const std::string& why = undriven.why;
        if (!why.empty()) {
            std::string line = "track file " + file + (name.empty() ? "" : " (" + name + ")") + " drives nothing: " + why;
            // What it was meant to be: another spelling of a name, or a near name.
            std::string how;
            const std::string meant = meantTrackName(stem, channels, how);
            // A file spelt by the rule but naming an unknown parameter reads back as its own name;
            // that says nothing new, so it falls through to the near name.
            if (!meant.empty() && meant != name) {
                line += "; it reads as " + meant + ", " + how;
                // A reading that drives a parameter leads to the exact file name to use. One that
                // does not, such as fade:amont, is compared with the channels once more, so a
                // wrong spelling and a typo in one name are both untangled.
                if (channels.count(meant))
                    line += ": rename it " + democore::trackFileName(meant);
                else if (const std::string near = nearest(meant, channels); !near.empty())
                    line += ": did you mean " + near + " (the file " + democore::trackFileName(near) + ")?";
            } else if (!undriven.near.empty()) {
                line += " (did you mean " + undriven.near + "? its file is " + democore::trackFileName(undriven.near) + ")";
            }
            out.warnings.push_back(line);
            continue;
        }
        const std::string lead = "track file " + file + " (" + name + ") drives nothing: ";
        if (!readErrors) continue;
        std::string bytes, error;
        std::vector<democore::TrackKey> keys;
        // The order matters: decoding needs the bytes, and the keys exist after decoding, so a
        // file gets at most one of these warnings.
        if (!platform::readFile(entry.path, bytes)) out.warnings.push_back(lead + "it cannot be read");
        else if (!democore::decodeTrack(bytes, keys, error)) out.warnings.push_back(lead + error);
        else if (keys.empty())
            out.warnings.push_back(lead + "it holds no keys (the parameter keeps the script's value)");
    }
    return out;
}

// Passes false, so no track file is read: the log gets the findings about the clock and the file
// names, errors first.
void logTrackFindings(const std::string& scriptPath) {
    const ScriptFindings findings = checkTracks(scriptPath, false);
    for (const std::string& e : findings.errors) logLine() << "tracks: error: " << e << std::endl;
    for (const std::string& w : findings.warnings) logLine() << "tracks: " << w << std::endl;
}

// Counts the insertions, deletions and replacements that turn a into b, keeping one row of the
// table. From kik to kick is 1; two swapped neighbours, as in fdae for fade, count 2. Upper and
// lower case differ. An empty a gives the length of b.
int nameDistance(const std::string& a, const std::string& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value one column to the left, which the writes to row
        // have already replaced; up saves the next one before row[j] changes.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

ScriptFindings checkScript(const ScriptCheckInput& in) {
    ScriptFindings out;
    if (in.empty) {
        out.errors.push_back("the script holds nothing but blanks and comments: velmora refuses to start");
        return out;
    }
    const std::filesystem::path folder = std::filesystem::path(in.scriptPath).parent_path();
    const std::string dataFolder = folder.empty() ? std::string(".") : folder.string();

    // The configuration.
    bool democonfig = false;
    {
        // An end time of 0 can come from a missing block or from the endtime key, so the text is
        // searched to tell the two apart.
        ScriptLoader lines;
        lines.readText(in.text);
        for (const ScriptLine& line : lines.lines())
            if (base::tokenize(line.text)[0] == "democonfig") democonfig = true;
    }
    if (!democonfig)
        out.errors.push_back("no democonfig block: the end time stays 0 and the production ends at once");
    else if (in.endTime <= 0)
        out.errors.push_back("endtime " + std::to_string(in.endTime) + ": the production ends at once");
    if (!in.song.empty()) {
        const std::string audio = dataFolder + "/audio";
        if (!platform::isPlainFileName(in.song))
            out.errors.push_back("song " + in.song + ": not a plain file name (it would be refused)");
        else if (platform::findFileNoCase(audio, in.song).empty())
            out.errors.push_back("song " + in.song + ": no such file in " + audio + "/ (the production plays in silence)");
    }

    // The timeline.
    const auto registered = scenes::sceneNames();
    std::set<std::string> sceneSet(registered.begin(), registered.end());
    checkShaderScenes(dataFolder, out);
    // Shader scenes come from a list of their own; without them here, a timeline entry that plays
    // one could be reported as unknown.
    for (const auto& s : democore::ShaderSceneList::instance().settings()) sceneSet.insert(s.name);
    std::set<std::string> asksEvents, asksLists;
    for (const auto& e : in.entries) {
        const std::string where =
            "timeline entry " + e.scene + " " + std::to_string(e.start) + " " + std::to_string(e.end) + ": ";
        if (!sceneSet.count(e.scene)) {
            const std::string near = nearest(e.scene, sceneSet);
            out.errors.push_back(where + "no scene is called " + e.scene +
                                 (near.empty() ? std::string(" (its time stays black)") : " (did you mean " + near + "?)"));
        }
        if (e.end <= e.start) out.errors.push_back(where + "the end is not after the start (never drawn)");
        auto needs = scenes::sceneSyncNeeds(e.scene);
        // A shader scene's needs come from the uniforms of its shader and replace what was looked
        // up by name, also when a registered scene has the same name.
        if (const auto* shaderScene = democore::ShaderSceneList::instance().find(e.scene)) {
            bool found = false;
            needs = scenes::shaderSceneSyncNeeds(shaderSceneUniforms(dataFolder, shaderScene->shader, found));
        }
        asksEvents.insert(needs.events.begin(), needs.events.end());
        asksLists.insert(needs.triggerLists.begin(), needs.triggerLists.end());
    }

    // Synchronisation data the scenes look for under other names.
    const SyncManager& sync = SyncManager::instance();
    std::set<std::string> events, lists;
    for (const auto& [name, e] : sync.events()) events.insert(name);
    for (const auto& [name, l] : sync.triggerLists()) lists.insert(name);
    typoWarnings("event", asksEvents, events, out.warnings);
    typoWarnings("trigger list", asksLists, lists, out.warnings);
    for (const auto& [name, list] : sync.triggerLists()) {
        // With endTime 60000 and triggers at 59000, 60000 and 61000, late ends at 2 and firstLate
        // at 60000, as late++ gives 0 just for the first hit. First means first in the list's
        // order. Without a positive endTime nothing counts as late.
        int late = 0, firstLate = 0;
        for (const Trigger& t : list->triggers()) {
            if (t.length < 0)
                out.warnings.push_back("trigger list " + name + ": the trigger at " + std::to_string(t.time) +
                                       " has a negative length " + std::to_string(t.length) + " (never on)");
            // Music analysis of a whole song pasted into a shorter production.
            if (in.endTime > 0 && t.time >= in.endTime && late++ == 0) firstLate = t.time;
        }
        if (late > 0)
            out.warnings.push_back("trigger list " + name + ": " + std::to_string(late) +
                                   (late == 1 ? " trigger starts" : " triggers start") + " at or after endtime " +
                                   std::to_string(in.endTime) + ", the first at " + std::to_string(firstLate) +
                                   " (never seen)");
    }

    // Texture blocks of pictures: the picture must be in graphics/.
    std::set<std::string> pictures;
    for (const auto& entry : platform::listDirectory(dataFolder + "/graphics")) pictures.insert(entry.name);
    for (const auto& [name, settings] : TextureManager::instance().textureSettings()) {
        const std::string n = lowered(name);
        // Names without one of these endings are not taken for picture files and are passed over;
        // more than 4 characters means that something stands before the ending.
        const bool picture = n.size() > 4 && (n.ends_with(".png") || n.ends_with(".jpg"));
        if (!picture || pictures.count(n)) continue;
        const std::string near = nearest(n, pictures);
        if (!near.empty())
            out.warnings.push_back("texture " + name + ": no such picture in " + dataFolder +
                                   "/graphics/, the settings are used by nothing (a typo of " + near + "?)");
    }

    duplicateWarnings(in.text, out.warnings);

    // The keyframed tracks beside the script.
    const ScriptFindings tracks = checkTracks(in.scriptPath);
    out.errors.insert(out.errors.end(), tracks.errors.begin(), tracks.errors.end());
    out.warnings.insert(out.warnings.end(), tracks.warnings.begin(), tracks.warnings.end());
    return out;
}

std::string scriptFormDump(const std::string& dump) {
    // The dump writes a texture's wrap as true (repeat) or false (clamp); the
    // script's texture block takes repeat or clamp.
    std::string out;
    std::size_t begin = 0;
    while (begin < dump.size()) {
        std::size_t end = dump.find('\n', begin);
        end = end == std::string::npos ? dump.size() : end + 1;
        std::string line = dump.substr(begin, end - begin);
        // The whole line is compared, tab and newline included, so the same words at another depth
        // stay as they are, as does a last line without a newline.
        if (line == "\twrap = true\n") line = "\twrap = repeat\n";
        else if (line == "\twrap = false\n") line = "\twrap = clamp\n";
        out += line;
        begin = end;
    }
    return out;
}
