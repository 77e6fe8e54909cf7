#include "app/ScriptCheck.h"

#include "base/Tokenizer.h"
#include "democore/ShaderScenes.h"
#include "democore/SyncManager.h"
#include "platform/Files.h"
#include "render/TextureManager.h"
#include "scenes/SceneList.h"
#include "scenes/ShaderScene.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace {

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The nearest of names to name, when it is near enough to be a typo of it.
std::string nearest(const std::string& name, const std::set<std::string>& names) {
    std::string best;
    int bestDistance = 0;
    for (const std::string& n : names) {
        const int d = nameDistance(name, n);
        if (best.empty() || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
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
// an event of one name twice. The later one wins in the read.
void duplicateWarnings(const std::string& text, std::vector<std::string>& warnings) {
    ScriptLoader lines;
    lines.readText(text);
    std::map<std::string, int> events;
    int democonfigs = 0, endtimes = 0;
    bool inBlock = false, inDemoconfig = false;
    for (const ScriptLine& line : lines.lines()) {
        const auto tokens = base::tokenize(line.text);
        if (tokens.empty()) continue;
        if (!inBlock) {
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
            continue;
        }
        if (tokens[0] == "}") {
            inBlock = false;
            inDemoconfig = false;
            continue;
        }
        if (inDemoconfig && lowered(tokens[0]) == "endtime" && ++endtimes == 2)
            warnings.push_back("line " + std::to_string(line.number) + ": endtime is given twice (the later one wins)");
    }
}

} // namespace

int nameDistance(const std::string& a, const std::string& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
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
    for (const auto& [name, list] : sync.triggerLists())
        for (const Trigger& t : list->triggers())
            if (t.length < 0)
                out.warnings.push_back("trigger list " + name + ": the trigger at " + std::to_string(t.time) +
                                       " has a negative length " + std::to_string(t.length) + " (never on)");

    // Texture blocks of pictures: the picture must be in graphics/.
    std::set<std::string> pictures;
    for (const auto& entry : platform::listDirectory(dataFolder + "/graphics")) pictures.insert(entry.name);
    for (const auto& [name, settings] : TextureManager::instance().textureSettings()) {
        const std::string n = lowered(name);
        const bool picture = n.size() > 4 && (n.ends_with(".png") || n.ends_with(".jpg"));
        if (!picture || pictures.count(n)) continue;
        const std::string near = nearest(n, pictures);
        if (!near.empty())
            out.warnings.push_back("texture " + name + ": no such picture in " + dataFolder +
                                   "/graphics/, the settings are used by nothing (a typo of " + near + "?)");
    }

    duplicateWarnings(in.text, out.warnings);
    return out;
}
