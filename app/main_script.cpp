// velmora-script: reads a production script exactly as the timeline
// production reads data/script.txt, with no window and no sound, and prints
// what the read did and what it left behind:
//   the read's log lines (without time stamps), then the sections
//   "--- parameters", "--- timeline", "--- events", "--- triggers",
//   "--- beats", "--- config", "--- errors" (what the production cannot
//   play: see ScriptCheck.h) and "--- warnings": the parameters checked
//   against the tables the scenes declare (values outside their safe range,
//   names no scene reads, a type the scene does not read, namespaces no
//   scene reads) and the warnings of ScriptCheck.h, among them the track
//   files beside the script that drive nothing.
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

#include <algorithm>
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
    "usage: velmora-script [--strict] FILE | --tracks FOLDER [--import TEXT | --editor-xml DOC |\n"
    "       --from-editor-xml DOC] | --help\n";

// What --help prints: usage, what is printed, the exit codes.
constexpr const char* kHelp =
    "velmora-script - reads a production script exactly as velmora reads data/script.txt,\n"
    "with no window and no sound, and prints what the read did and left behind.\n"
    "\n"
    "usage: velmora-script [--strict] FILE\n"
    "       velmora-script --tracks FOLDER [--import TEXT]\n"
    "       velmora-script --tracks FOLDER --editor-xml DOC | --from-editor-xml DOC\n"
    "       velmora-script --help\n"
    "\n"
    "options:\n"
    "  --strict     fail (exit 1) on warnings too\n"
    "  --tracks     print the keyframed tracks of FOLDER (data/tracks) as text, one key a\n"
    "               line: <track> <row> <value> <step|linear|smooth|ramp>\n"
    "  --import     read such text from TEXT (- for stdin) and write each track it names\n"
    "               to FOLDER, replacing that track's keys (other tracks stay)\n"
    "  --editor-xml write the tracks of FOLDER as the sync editor's own document DOC\n"
    "               (- for stdout), to open there (File > Open): the editor then shows\n"
    "               every key that plays. Its rows reach the end time of the script\n"
    "               beside FOLDER (FOLDER/../script.txt)\n"
    "  --from-editor-xml\n"
    "               read such a document (saved by the editor, - for stdin) back into\n"
    "               FOLDER: each track it holds with keys replaces that track's keys;\n"
    "               tracks it holds without keys and tracks it does not name stay\n"
    "  -h, --help   print this text and exit\n"
    "\n"
    "output (stdout): the read's log lines as velmora writes them to log.txt (without the\n"
    "time stamps), then the sections --- parameters, --- timeline, --- events,\n"
    "--- triggers, --- beats, --- config, --- errors and --- warnings.\n"
    "errors: what the production cannot play: an empty script, no democonfig or an\n"
    "endtime of 0 or less, a timeline scene that does not exist, an entry whose end is\n"
    "not after its start, a song with no file in the audio/ folder beside the script,\n"
    "a sync clock that names no bpm block (the tracks' rows cannot be placed).\n"
    "warnings: parameters checked against the tables the scenes declare (values outside\n"
    "their safe range, names or types no scene reads, namespaces no scene reads); an\n"
    "event or trigger list no scene asks for while one it asks for is missing (with the\n"
    "near name), a texture block for a picture that is not in graphics/, a trigger with\n"
    "a negative length, endtime, democonfig or an event given twice; each file of the\n"
    "tracks/ folder beside the script that drives nothing (a name that does not decode,\n"
    "an unknown namespace or parameter, a type without tracks, a component the type\n"
    "lacks, no keys), with the near name. File names inside the script are relative\n"
    "to the working folder, as for velmora: run it from the folder that holds data/.\n"
    "A UTF-8 byte-order mark at the start is read as nothing.\n"
    "\n"
    "exit codes:\n"
    "  0  the script read without a parse error and without an error (also after --help)\n"
    "  1  the read reported parse errors (lines starting with \"!! parse error\") or\n"
    "     errors (lines starting with \"error: \"), or with --strict, warnings\n"
    "  2  the file could not be opened (only the error is printed, on stderr), or a bad\n"
    "     command line\n";

// Reads a file, or stdin for "-"; false with a line on stderr.
bool readInput(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    if (platform::readFile(path, text)) return true;
    std::cerr << "velmora-script: cannot read " << path << "\n";
    return false;
}

// The rows an editor's document needs for the production beside the track
// folder: up to the row of the script's end time (read quietly from
// FOLDER/../script.txt), and at least past the last key and the 128 rows of
// a new editor document.
int documentRows(const std::string& folder, const democore::TrackSet& set) {
    std::int64_t rows = 128;
    for (const auto& [name, track] : set.tracks())
        if (!track->keys().empty()) rows = std::max<std::int64_t>(rows, std::int64_t{track->keys().back().row} + 1);
    const auto slash = folder.find_last_of('/');
    const std::string script = (slash == std::string::npos ? std::string(".") : folder.substr(0, slash)) + "/script.txt";
    if (platform::fileExists(script)) {
        std::ostringstream quiet;
        Logger::instance().setStream(&quiet);
        CheckerTarget target;
        ScriptLoader loader;
        democore::addTimelineBlockReaders(loader);
        poemdisk::declarePoetryBlocks(loader);
        if (loader.load(script, target) && target.endTime > 0)
            rows = std::max<std::int64_t>(rows, set.rowOfTime(target.endTime) + 1);
    }
    return static_cast<int>(std::min<std::int64_t>(rows, 0x7fffffff));
}

// --tracks FOLDER [--import TEXT | --editor-xml DOC | --from-editor-xml DOC]:
// the text export and import of the track files, and the sync editor's
// document written from them and read back into them.
int tracksCommand(const std::vector<std::string>& args) {
    using namespace democore;
    const bool withFile = args.size() == 4 && (args[2] == "--import" || args[2] == "--editor-xml" ||
                                               args[2] == "--from-editor-xml");
    if (args.size() != 2 && !withFile) {
        std::cerr << "velmora-script: --tracks takes a folder and optionally --import TEXT, --editor-xml DOC or "
                     "--from-editor-xml DOC\n"
                  << kUsage;
        return 2;
    }
    const std::string& folder = args[1];
    std::ostringstream log;
    Logger::instance().setStream(&log);
    TrackSet& set = TrackSet::instance();
    if (withFile && args[2] != "--editor-xml") {
        // Read into the tracks they name, then written through the one write path.
        std::string text;
        if (!readInput(args[3], text)) return 2;
        std::map<std::string, std::vector<TrackKey>> tracks;
        std::vector<std::string> keyless;
        std::string error;
        if (args[2] == "--import") {
            if (!parseTrackText(text, tracks, error)) {
                std::cerr << "velmora-script: " << args[3] << ": " << error << "\n";
                return 1;
            }
        } else {
            int rows = 0;
            std::vector<EditorTrack> document;
            if (!parseEditorDocument(text, rows, document, error)) {
                std::cerr << "velmora-script: " << args[3] << ": " << error << "\n";
                return 1;
            }
            // A column without keys cannot tell "every key deleted" from "never
            // shown" (a connected editor lists every track Velmora offers): its
            // file stays. A track is removed by deleting its keys and saving.
            for (EditorTrack& t : document) {
                if (t.keys.empty()) keyless.push_back(t.name);
                else tracks[t.name] = std::move(t.keys);
            }
        }
        for (auto& [name, keys] : tracks) {
            if (trackFileName(name).empty()) {
                std::cerr << "velmora-script: track \"" << textTrackName(name) << "\" cannot be a file name (too long)\n";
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
        int written = 0;
        if (!set.saveFolder(folder, &written)) return 1;
        std::cerr << log.str();
        std::cout << "wrote " << tracks.size() << " track(s) to " << folder << "/";
        if (written != static_cast<int>(tracks.size())) std::cout << " (" << written << " file(s) changed)";
        std::cout << "\n";
        if (!keyless.empty())
            std::cout << keyless.size() << " track(s) without keys in the document left as they are (first: "
                      << textTrackName(keyless.front()) << ")\n";
        return 0;
    }
    if (!platform::isDirectory(folder)) {
        std::cerr << "velmora-script: " << folder << " is not a folder\n";
        return 2;
    }
    set.loadFolder(folder);
    // Files that did not read fail the command; a file of 0 keys (no track)
    // is only reported.
    const std::string problems = log.str();
    bool failed = false;
    {
        std::istringstream lines(problems);
        for (std::string line; std::getline(lines, line);)
            failed = failed || line.find(": no keys, read as no track") == std::string::npos;
    }
    if (withFile) {
        std::vector<EditorTrack> tracks;
        for (const auto& [name, track] : set.tracks()) tracks.push_back({name, track->keys()});
        std::string document, error;
        if (!editorDocument(documentRows(folder, set), tracks, document, error)) {
            std::cerr << problems << "velmora-script: " << error << "\n";
            return 1;
        }
        Logger::instance().setStream(&log);
        if (args[3] == "-") {
            std::cout << document;
        } else if (!platform::replaceFile(args[3], document, error)) {
            return 1; // the reason is on stderr already
        } else {
            std::cout << "wrote " << tracks.size() << " track(s) to " << args[3]
                      << " (open it in the sync editor: File > Open)\n";
        }
        std::cerr << problems;
        return failed ? 1 : 0;
    }
    std::cerr << problems;
    std::cout << "# track row value interpolation\n";
    for (const auto& [name, track] : set.tracks()) std::cout << trackToText(name, track->keys());
    return failed ? 1 : 0;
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

    std::cout << "--- parameters\n" << scriptFormDump(parameterDumpText());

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
