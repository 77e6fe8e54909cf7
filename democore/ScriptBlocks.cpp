// The script's synchronisation blocks (bpm, trigger, event), read into the
// sync registry this layer owns, and the set of block readers the timeline
// production hands the script reader.
#include "democore/ScriptBlocks.h"

#include "democore/ShaderScenes.h"
#include "democore/SyncManager.h"
#include "democore/TrackSet.h"
#include "render/ScriptBlocks.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptLoader.h"

#include <memory>

namespace democore {

namespace {

void readBpm(ScriptLoader& reader, const std::string& name) {
    auto clock = std::make_unique<BeatClock>();
    clock->name = name;
    if (reader.openBlock("BPM must start with {")) {
        reader.readEntries([&](const ScriptLoader::Tokens& t) {
            if (!scriptkeys::contains(scriptkeys::kBpmKeys, t[0])) return false;
            if (t[0] == "bpm") {
                if (reader.hasValues(t, 2, 1) && !reader.parseFloat(t[2], clock->bpm)) reader.reportParseError("cannot parse BPM value!");
            } else { // offset
                if (reader.hasValues(t, 2, 1) && !reader.parseInt(t[2], clock->offset)) reader.reportParseError("cannot parse BPM offset!");
            }
            return true;
        });
    }
    // Registered even when the block stopped early.
    SyncManager::instance().addBeatClock(name, std::move(clock));
}

void readTrigger(ScriptLoader& reader, const std::string& name) {
    auto list = std::make_unique<TriggerList>(name);
    if (reader.openBlock("triggers must start with {")) {
        ScriptLoader::Tokens t;
        while (reader.nextLine(t, true)) {
            if (t[0] == "}") break;
            if (t.size() < 2) {
                reader.reportParseError("incomplete trigger, missing: length");
                continue;
            }
            // A number that does not parse is 0 (a zero length never pulses).
            Trigger trigger;
            if (!reader.parseInt(t[0], trigger.time)) reader.reportParseError("cannot parse trigger time!");
            if (!reader.parseInt(t[1], trigger.length)) reader.reportParseError("cannot parse trigger length!");
            // The power is read only from a line of exactly three tokens.
            if (t.size() == 3 && !reader.parseFloat(t[2], trigger.power)) {
                reader.reportParseError("cannot parse trigger power");
                trigger.power = 1.0f;
            }
            list->add(trigger);
        }
    }
    SyncManager::instance().addTriggerList(name, std::move(list));
}

void readEvent(ScriptLoader& reader, const std::string& name) {
    auto event = std::make_unique<Event>();
    event->name = name;
    if (reader.openBlock("Event must start with {")) {
        reader.readEntries([&](const ScriptLoader::Tokens& t) {
            if (!scriptkeys::contains(scriptkeys::kEventKeys, t[0])) return false;
            if (t[0] == "time") {
                if (reader.hasValues(t, 2, 1) && !reader.parseInt(t[2], event->time)) reader.reportParseError("cannot parse event time!");
            } else { // length
                if (reader.hasValues(t, 2, 1) && !reader.parseInt(t[2], event->length)) reader.reportParseError("cannot parse event value!");
            }
            return true;
        });
    }
    SyncManager::instance().addEvent(name, std::move(event));
}

// The row grid of the tracks and the sync editor to connect to. No name on
// the header line.
void readSync(ScriptLoader& reader) {
    SyncSettings& settings = TrackSet::instance().settings();
    if (!reader.openBlock("sync must start with {")) return;
    reader.readEntries([&](const ScriptLoader::Tokens& t) {
        if (!scriptkeys::contains(scriptkeys::kSyncKeys, t[0])) return false;
        if (!reader.hasValues(t, 2, 1)) return true;
        if (t[0] == "rows") {
            float rows = 0.0f;
            if (!reader.parseFloat(t[2], rows) || !(rows > 0.0f))
                reader.reportParseError("cannot parse sync rows (rows per second, above 0)");
            else
                settings.rowsPerSecond = rows;
        } else if (t[0] == "clock") {
            settings.clock = t[2];
        } else { // editor: off, on (127.0.0.1:1338), host, or host:port
            const std::string& v = t[2];
            if (v == "off") {
                settings.editorHost.reset();
                return true;
            }
            if (v == "on") {
                settings.editorHost = "127.0.0.1";
                settings.editorPort = 1338;
                return true;
            }
            const auto colon = v.rfind(':');
            int port = 1338;
            if (colon != std::string::npos &&
                (!reader.parseInt(v.substr(colon + 1), port) || port < 1 || port > 65535)) {
                reader.reportParseError("cannot parse sync editor port (host:port, port 1 to 65535)");
                return true;
            }
            const std::string host = colon == std::string::npos ? v : v.substr(0, colon);
            settings.editorHost = host.empty() ? std::string("127.0.0.1") : host;
            settings.editorPort = port;
        }
        return true;
    });
}

// The synchronisation blocks are the timeline production's. "sync" takes
// no name (one given is ignored): the tracks' row grid and the sync editor.
ScriptLoader::BlockKeyword syncBlock(const char* keyword, bool named, const char* refusal) {
    return {keyword, named, base::ProductionType::Timeline, refusal};
}
const ScriptLoader::BlockKeyword kBpm = syncBlock("bpm", true, "beat not supported in this prod type");
const ScriptLoader::BlockKeyword kTrigger = syncBlock("trigger", true, "triggers not supported in this prod type");
const ScriptLoader::BlockKeyword kEvent = syncBlock("event", true, "events not supported in this prod type");
const ScriptLoader::BlockKeyword kSync = syncBlock("sync", false, "sync not supported in this prod type");

} // namespace

void addSyncBlockReaders(ScriptLoader& loader) {
    // A new read starts from an empty registry (once the file is open).
    loader.addResetHook([] {
        SyncManager::instance().clear();
        TrackSet::instance().settings() = SyncSettings{};
    });
    loader.addBlockReader(kBpm, [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readBpm(r, name); });
    loader.addBlockReader(kTrigger,
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readTrigger(r, name); });
    loader.addBlockReader(kEvent, [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readEvent(r, name); });
    loader.addBlockReader(kSync, [](ScriptLoader& r, const std::string&, ScriptTarget&) { readSync(r); });
}

void declareSyncBlocks(ScriptLoader& loader) {
    for (const ScriptLoader::BlockKeyword* block : {&kBpm, &kTrigger, &kEvent, &kSync}) loader.declareBlock(*block);
    declareShaderSceneBlock(loader);
}

void addTimelineBlockReaders(ScriptLoader& loader) {
    render::addResourceBlockReaders(loader);
    addSyncBlockReaders(loader);
    addShaderSceneBlockReader(loader);
}

} // namespace democore
