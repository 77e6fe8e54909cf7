// velmora-script: reads a production script exactly as the timeline
// production reads data/script.txt, with no window and no sound, and prints
// what the read did and what it left behind:
//   the read's log lines (without time stamps), then the sections
//   "--- parameters", "--- timeline", "--- events", "--- triggers",
//   "--- beats", "--- config".
// Exit code: 0 when the read reported no parse error, 1 when it reported
// one, 2 when the file could not be opened (or no single file was given).
#include "base/Logger.h"
#include "democore/SyncManager.h"
#include "democore/ParameterDump.h"
#include "democore/ScriptBlocks.h"
#include "script/ScriptLoader.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stands in for the timeline production: keeps what the script gives it.
class CheckerTarget : public ScriptTarget {
public:
    struct Entry {
        std::string scene;
        int start, end, priority;
    };
    base::ProductionType productionType() const override { return base::ProductionType::Timeline; }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        entries.push_back({scene, start, end, priority});
    }
    void setEndTime(int ms) override { endTime = ms; }
    void setSoundEnabled(bool on) override { sound = on; }
    void setDeveloperMode(bool on) override { developerMode = on; }
    void setSongName(const std::string& name) override { song = name; }
    void setJumpTime(int ms) override { jumpTime = ms; }

    std::vector<Entry> entries;
    // The production's own values before a script sets them.
    int endTime = 0;
    int jumpTime = 0;
    std::string song;
    bool developerMode = true;
    bool sound = true;
};

// True when line starts with the logger's "YYYY-MM-DD hh:mm:ss" + five blanks.
bool hasTimeStamp(const std::string& line) {
    static const std::string shape = "dddd-dd-dd dd:dd:dd     ";
    if (line.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = line[i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmora-script FILE" << std::endl;
        return 2;
    }
    std::ostringstream log;
    Logger::instance().setStream(&log);

    CheckerTarget target;
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    const bool opened = loader.load(argv[1], target);
    Logger::instance().setStream(nullptr);

    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);)
        std::cout << (hasTimeStamp(line) ? line.substr(24) : line) << "\n";

    std::cout << "--- parameters\n" << parameterDumpText();

    std::cout << "--- timeline\n";
    for (const auto& e : target.entries) std::cout << e.scene << " " << e.start << " " << e.end << " " << e.priority << "\n";

    const SyncManager& sync = SyncManager::instance();
    std::cout << "--- events\n";
    for (const auto& [name, e] : sync.events()) std::cout << name << " " << e->time << " " << e->length << "\n";

    std::cout << "--- triggers\n";
    for (const auto& [name, list] : sync.triggerLists()) {
        std::cout << name << ":";
        const char* separator = "";
        for (const Trigger& t : list->triggers()) {
            std::cout << separator << " " << t.time << " " << t.length << " " << t.power;
            separator = ";";
        }
        std::cout << "\n";
    }

    std::cout << "--- beats\n";
    for (const auto& [name, c] : sync.beatClocks()) std::cout << name << " " << c->bpm << " " << c->offset << "\n";

    std::cout << "--- config\n"
              << "endtime = " << target.endTime << "\n"
              << "jumptime = " << target.jumpTime << "\n"
              << "song = " << target.song << "\n"
              << "developermode = " << (target.developerMode ? 1 : 0) << "\n"
              << "sound = " << (target.sound ? 1 : 0) << "\n";
    std::cout.flush();

    if (!opened) return 2;
    return loader.parseErrorCount() > 0 ? 1 : 0;
}
