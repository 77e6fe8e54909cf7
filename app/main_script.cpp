// velmora-script: reads a production script exactly as the timeline
// production reads data/script.txt, with no window and no sound, and prints
// what the read did and what it left behind:
//   the read's log lines (without time stamps), then the sections
//   "--- parameters", "--- timeline", "--- events", "--- triggers",
//   "--- beats", "--- config", "--- errors" (what the production cannot
//   play: see ScriptCheck.h) and "--- warnings": the parameters checked
//   against the tables the scenes declare (values outside their safe range,
//   names no scene reads, a type the scene does not read, namespaces no
//   scene reads) and the warnings of ScriptCheck.h.
// Exit code: 0 when the read reported no parse error and no error, 1 when
// it did (or, with --strict, when there was a warning), 2 when the file
// could not be opened (or no single file was given).
#include "democore/CoreContext.h"
#include "render/RenderContext.h"
#include "script/ScriptContext.h"
#include "app/ScriptCheck.h"
#include "base/Logger.h"
#include "democore/ParameterDump.h"
#include "democore/ScriptBlocks.h"
#include "poemdisk/PoetryBlocks.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "scenes/SceneParams.h"
#include "script/ParamTable.h"
#include "script/ScriptLoader.h"

#include <iostream>
#include <iterator>
#include <map>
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
        logTimelineEntry(scene, start, end);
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

constexpr const char* kUsage =
    "usage: velmora-script [--strict] FILE | --tracks FOLDER [--import TEXT] | --help\n";

// What --help prints: usage, what is printed, the exit codes.
constexpr const char* kHelp =
    "velmora-script - reads a production script exactly as velmora reads data/script.txt,\n"
    "with no window and no sound, and prints what the read did and left behind.\n"
    "\n"
    "usage: velmora-script [--strict] FILE\n"
    "       velmora-script --tracks FOLDER [--import TEXT]\n"
    "       velmora-script --help\n"
    "\n"
    "options:\n"
    "  --strict     fail (exit 1) on warnings too\n"
    "  --tracks     print the keyframed tracks of FOLDER (data/tracks) as text, one key a\n"
    "               line: <track> <row> <value> <step|linear|smooth|ramp>\n"
    "  --import     read such text from TEXT (- for stdin) and write each track it names\n"
    "               to FOLDER, replacing that track's keys (other tracks stay)\n"
    "  -h, --help   print this text and exit\n"
    "\n"
    "output (stdout): the read's log lines as velmora writes them to log.txt (without the\n"
    "time stamps), then the sections --- parameters, --- timeline, --- events,\n"
    "--- triggers, --- beats, --- config, --- errors and --- warnings.\n"
    "errors: what the production cannot play: an empty script, no democonfig or an\n"
    "endtime of 0 or less, a timeline scene that does not exist, an entry whose end is\n"
    "not after its start, a song with no file in the audio/ folder beside the script.\n"
    "warnings: parameters checked against the tables the scenes declare (values outside\n"
    "their safe range, names or types no scene reads, namespaces no scene reads); an\n"
    "event or trigger list no scene asks for while one it asks for is missing (with the\n"
    "near name), a texture block for a picture that is not in graphics/, a trigger with\n"
    "a negative length, endtime, democonfig or an event given twice. File names inside\n"
    "the script are relative to the working folder, as for velmora: run it from the\n"
    "folder that holds data/. A UTF-8 byte-order mark at the start is read as nothing.\n"
    "\n"
    "exit codes:\n"
    "  0  the script read without a parse error and without an error (also after --help)\n"
    "  1  the read reported parse errors (lines starting with \"!! parse error\") or\n"
    "     errors (lines starting with \"error: \"), or with --strict, warnings\n"
    "  2  the file could not be opened (only the error is printed, on stderr), or a bad\n"
    "     command line\n";

// --tracks FOLDER [--import TEXT]: the text export and import of the track files.
int tracksCommand(const std::vector<std::string>& args) {
    using namespace democore;
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--import")) {
        std::cerr << "velmora-script: --tracks takes a folder and optionally --import TEXT\n" << kUsage;
        return 2;
    }
    const std::string& folder = args[1];
    std::ostringstream log;
    Logger::instance().setStream(&log);
    TrackSet& set = TrackSet::instance();
    if (args.size() == 4) {
        std::string text;
        if (args[3] == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        } else if (!platform::readFile(args[3], text)) {
            std::cerr << "velmora-script: cannot read " << args[3] << "\n";
            return 2;
        }
        std::map<std::string, std::vector<TrackKey>> tracks;
        std::string error;
        if (!parseTrackText(text, tracks, error)) {
            std::cerr << "velmora-script: " << args[3] << ": " << error << "\n";
            return 1;
        }
        for (auto& [name, keys] : tracks) {
            if (trackFileName(name).empty()) {
                std::cerr << "velmora-script: track \"" << name << "\" cannot be a file name (too long)\n";
                return 1;
            }
            set.setKeys(set.obtain(name), std::move(keys));
        }
        // A failed write is said once, by the write path, under this
        // program's name; the folder is made here so that its failure is too.
        setProgramName("velmora-script");
        if (!platform::isDirectory(folder) && !platform::makeDirectories(folder, error)) {
            std::cerr << "velmora-script: " << error << "\n";
            return 1;
        }
        if (!set.saveFolder(folder)) return 1;
        std::cerr << log.str();
        std::cout << "wrote " << tracks.size() << " track(s) to " << folder << "/\n";
        return 0;
    }
    if (!platform::isDirectory(folder)) {
        std::cerr << "velmora-script: " << folder << " is not a folder\n";
        return 2;
    }
    set.loadFolder(folder);
    std::cerr << log.str(); // files that did not read
    std::cout << "# track row value interpolation\n";
    for (const auto& [name, track] : set.tracks()) std::cout << trackToText(name, track->keys());
    return log.str().empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The checker reads into a production of its own (no window, no GUI),
    // active for the whole run.
    ScriptContext script;
    render::RenderContext render;
    democore::CoreContext core(script.params());
    ScriptContext::Scope scriptActive(script);
    render::RenderContext::Scope renderActive(render);
    democore::CoreContext::Scope coreActive(core);
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
    }
    if (!args.empty() && args[0] == "--tracks") return tracksCommand(args);
    bool strict = false;
    if (!args.empty() && args[0] == "--strict") {
        strict = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) {
        std::cerr << "velmora-script: give one script file\n" << kUsage;
        return 2;
    }
    const std::string& file = args[0];
    std::ostringstream log;
    Logger::instance().setStream(&log);

    CheckerTarget target;
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    poemdisk::declarePoetryBlocks(loader);
    const bool opened = loader.load(file, target);
    Logger::instance().setStream(nullptr);
    std::string text;
    platform::readFile(file, text);
    if (!opened) {
        // Nothing was read: no report of defaults, only the error.
        std::cerr << "velmora-script: cannot open " << file << " for reading\n";
        return 2;
    }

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

    // What the production cannot play, and what it plays otherwise than meant.
    ScriptCheckInput input;
    input.scriptPath = file;
    input.text = text;
    input.empty = loader.lines().empty();
    for (const auto& e : target.entries) input.entries.push_back({e.scene, e.start, e.end});
    input.endTime = target.endTime;
    input.song = target.song;
    const ScriptFindings findings = checkScript(input);
    std::cout << "--- errors\n";
    for (const std::string& e : findings.errors) std::cout << "error: " << e << "\n";

    // The tables come from the scenes' own code, so the checker knows exactly
    // what the production reads.
    std::vector<std::string> warnings = checkParameters(ParamRegistry::instance(), scenes::sceneParamTables());
    warnings.insert(warnings.end(), findings.warnings.begin(), findings.warnings.end());
    std::cout << "--- warnings\n";
    for (const std::string& w : warnings) std::cout << "warning: " << w << "\n";
    std::cout.flush();
    if (!findings.errors.empty())
        std::cerr << "velmora-script: " << findings.errors.size() << " error(s): the production cannot play this script"
                  << std::endl;
    if (!warnings.empty())
        std::cerr << "velmora-script: " << warnings.size() << " warning(s)" << (strict ? ", failing (--strict)" : "")
                  << std::endl;

    if (loader.parseErrorCount() > 0 || !findings.errors.empty()) return 1;
    return strict && !warnings.empty() ? 1 : 0;
}
