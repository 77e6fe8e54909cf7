// The reader's own blocks besides namespaces: demo configuration and the
// timeline, handed to the production through its target. Every other block
// is read by the block readers the production registered (addBlockReader).
#include "script/ScriptLoader.h"

#include "platform/Files.h"

#include "base/Logger.h"
#include "script/ScriptKeywords.h"

void logTimelineEntry(const std::string& scene, int start, int end) {
    logLine() << "created a timeline entry for scene \"" << scene << "\" at [" << start << "," << end << "]"
              << std::endl;
}

bool ScriptLoader::parseBool(const std::string& token, bool& out) {
    if (token == "true") out = true;
    else if (token == "false") out = false;
    else return false;
    return true;
}

void ScriptLoader::readEntries(const std::function<bool(const Tokens&)>& handle) {
    Tokens tokens;
    while (nextLine(tokens, true)) {
        if (tokens[0] == "}") return;
        if (tokens.size() < 2 || tokens[1] != "=") {
            // The rest of the block is read by the top level.
            reportParseError("syntax error");
            return;
        }
        if (!handle(tokens)) reportParseError("unknown symbol \"" + tokens[0] + "\"");
    }
}

// --- Demo configuration, timeline, synchronisation ---------------------------

void ScriptLoader::readDemoConfig(ScriptTarget& target) {
    if (!openBlock("config must start with {")) return;
    readEntries([&](const Tokens& t) {
        const std::string& key = t[0];
        if (!scriptkeys::contains(scriptkeys::kDemoConfigKeys, key)) return false;
        if (!hasValues(t, 2, 1)) return true;
        const std::string& value = t[2];
        if (key == "sound") {
            bool on = false;
            if (parseBool(value, on)) target.setSoundEnabled(on);
            else reportParseError("cannot parse sound");
        } else if (key == "developermode") {
            bool on = false;
            if (parseBool(value, on)) target.setDeveloperMode(on);
            else reportParseError("cannot parse developermode");
        } else if (key == "song") {
            // The name is joined to the audio folder: it must stay inside it.
            if (platform::isPlainFileName(value)) target.setSongName(value);
            else reportParseError("song must be a plain file name: " + value);
        } else if (key == "endtime") {
            int ms = 100;
            if (!parseInt(value, ms)) reportParseError("cannot parse endtime number");
            target.setEndTime(ms);
        } else if (key == "windowmultisample") {
            bool on = true;
            if (parseBool(value, on)) target.setWindowMultisample(on);
            else reportParseError("cannot parse windowmultisample");
        } else if (key == "quality") {
            base::Quality quality = base::Quality::Full;
            if (base::parseQuality(value, quality)) target.setQuality(quality);
            else reportParseError("cannot parse quality (full, half, low or auto)");
        } else { // jumptime
            int ms = 100;
            if (!parseInt(value, ms)) reportParseError("cannot parse jumptime number");
            target.setJumpTime(ms);
        }
        return true;
    });
}

void ScriptLoader::readTimeline(ScriptTarget& target) {
    if (!openBlock("timeline must start with {")) return;
    static const char* const kFields[] = {"scene name", "start time", "end time", "priority"};
    Tokens t;
    while (nextLine(t, true)) {
        if (t[0] == "}") return;
        if (t.size() < 4) {
            std::string missing;
            for (std::size_t i = t.size(); i < 4; ++i) missing += (missing.empty() ? "" : ", ") + std::string(kFields[i]);
            reportParseError("incomplete timeline entry, missing: " + missing);
            continue;
        }
        // A number that does not parse is 0; the entry is added all the same.
        int start = 0, end = 0, priority = 0;
        if (!parseInt(t[1], start)) reportParseError("cannot parse timeline entry start time");
        if (!parseInt(t[2], end)) reportParseError("cannot parse timeline entry end time");
        if (!parseInt(t[3], priority)) reportParseError("cannot parse timeline entry priority");
        target.addTimelineEntry(t[0], start, end, priority);
    }
}




// --- Textures and render targets --------------------------------------------



// --- Meshes and materials ---------------------------------------------------


