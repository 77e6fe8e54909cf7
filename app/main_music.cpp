// velmora-music: analyses a song the production can play (with the same
// decoder) and prints what an author syncing to it needs, as script blocks
// ready to paste into data/script.txt or as JSON for tools.
// Exit code: 0 after an analysis, 1 when the song cannot be analysed (no
// file, not audio, too short, silent, aubio missing) or --write fails, 2 for
// a command line that cannot be read.
#include "base/Logger.h"
#include "musicanalysis/MusicAnalyzer.h"
#include "musicanalysis/MusicReport.h"
#include "platform/Files.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Goes to stderr after a complaint about the command line, while kHelp goes to stdout. Neither is
// built from the parser in main, so a new option has to be added here, in kHelp and in the loop
// there.
constexpr const char* kUsage =
    "usage: velmora-music [--beats] [--onsets] [--sensitivity S] [--meter N] [--length MS]\n"
    "                     [--min-bpm BPM] [--json] [--write FILE] SONG | --help\n";

constexpr const char* kHelp =
    "velmora-music - finds a song's tempo, beats, attacks and sections and prints them as\n"
    "blocks of the production script (ready to paste into data/script.txt) or as JSON.\n"
    "The song is read with the production's own decoder (Ogg Vorbis, FLAC, WAV, ...).\n"
    "\n"
    "usage: velmora-music [options] SONG\n"
    "       velmora-music --help\n"
    "\n"
    "always printed: a bpm block \"beat\" (bpm, offset of the first beat) with the\n"
    "confidence in a comment (and, when the tempo changes, each tempo with the time it\n"
    "starts), and the trigger list \"sections\" with each boundary's time, bar and beat in\n"
    "comments.\n"
    "\n"
    "options:\n"
    "  --beats           also the trigger list \"beats\": every beat\n"
    "  --onsets          also the trigger list \"onsets\": every attack, its strength as power\n"
    "  --sensitivity S   onset sensitivity, 0 (clear attacks only) to 1 (every ripple);\n"
    "                    default 0.5\n"
    "  --meter N         beats per bar; adds the trigger list \"bars\" (first beat of each\n"
    "                    bar). Bar numbers in the comments assume 4 without it\n"
    "  --length MS       length of the beat, bar and onset pulses; default 200\n"
    "  --min-bpm BPM     every tempo is reported between BPM and twice BPM (a pulse found\n"
    "                    faster or slower is halved or doubled); default 70\n"
    "  --json            JSON instead of script blocks (everything, for tools)\n"
    "  --write FILE      write to FILE instead of standard output; an existing FILE is\n"
    "                    replaced only when velmora-music wrote it\n"
    "  -h, --help        print this text and exit\n"
    "\n"
    "exit codes:\n"
    "  0  the song was analysed (also after --help)\n"
    "  1  the song cannot be analysed (no such file, not audio, too short, silent, aubio\n"
    "     missing) or FILE cannot be written: one line on stderr\n"
    "  2  a command line that cannot be read\n";

// Returns the exit code, so main can complain and leave in one statement. The message comes
// without program name or line end.
int usageError(const std::string& message) {
    std::cerr << "velmora-music: " << message << "\n" << kUsage;
    return 2;
}

// True only when the whole text is one number: strtod stops at the first character it cannot use,
// so "12x" leaves end on the x and fails. Empty text needs its own test, since there end already
// points at the terminator. value is overwritten even when the result is false.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A pass of its own ahead of the parsing, so help wins wherever it stands: "--bogus --help"
    // prints the help and returns 0.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
    musicanalysis::AnalysisOptions analysis;
    musicanalysis::ReportOptions report;
    bool json = false;
    std::string writePath, song;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the argument after the option and moves i onto it, so the loop does not take the
        // value for an option or a song. Both bounds are allowed. "nan" passes number() but fails
        // the comparisons, and an option at the end of the line fails before args is indexed.
        const auto value = [&](double& v, double lo, double hi) {
            if (i + 1 >= args.size()) return false;
            return number(args[++i], v) && v >= lo && v <= hi;
        };
        double v = 0.0;
        if (a == "--beats") report.beats = true;
        else if (a == "--onsets") report.onsets = true;
        else if (a == "--json") json = true;
        else if (a == "--sensitivity") {
            if (!value(v, 0.0, 1.0)) return usageError("--sensitivity takes a number from 0 to 1");
            analysis.sensitivity = v;
        } else if (a == "--meter") {
            // The range is tested first, which keeps the cast within int. The cast then drops any
            // fraction: 3.5 becomes 3, differs from v and is refused, while "4.0" passes.
            if (!value(v, 1.0, 16.0) || v != static_cast<int>(v)) return usageError("--meter takes a whole number from 1 to 16");
            analysis.meter = static_cast<int>(v);
            report.bars = true;
        } else if (a == "--length") {
            if (!value(v, 0.0, 60000.0) || v != static_cast<int>(v)) return usageError("--length takes whole milliseconds, 0 to 60000");
            report.pulseMs = static_cast<int>(v);
        } else if (a == "--min-bpm") {
            if (!value(v, 10.0, 400.0)) return usageError("--min-bpm takes a tempo from 10 to 400");
            analysis.minBpm = v;
        } else if (a == "--write") {
            // An empty name is refused because an empty writePath means standard output further
            // down. Any other text is taken as it stands, so "--write --json" names a file
            // "--json".
            if (i + 1 >= args.size() || args[i + 1].empty()) return usageError("--write takes a file name");
            writePath = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            // Catches a lone "-" too. A song whose name starts with a dash has to be given with a
            // folder, as in "./-song.ogg".
            return usageError("unknown option " + a);
        } else if (song.empty()) {
            song = a;
        } else {
            return usageError("give one song");
        }
    }
    if (song.empty()) return usageError("give one song");
    report.songName = song;

    // Tested before the analysis, so a refusal comes without waiting for it.
    if (!writePath.empty() && platform::fileExists(writePath)) {
        // Never replace a file the author wrote (a script, say) with the analysis.
        std::string old;
        const std::string header = musicanalysis::kReportHeader;
        // An unreadable file, or one shorter than the header (an empty one included), counts as
        // foreign. Only the start is compared, so changes made further down an earlier report do
        // not protect it from being replaced.
        if (!platform::readFile(writePath, old) || old.compare(0, header.size(), header) != 0) {
            std::cerr << "velmora-music: " << writePath << ": not replaced: velmora-music did not write it\n";
            return 1;
        }
    }

    musicanalysis::MusicAnalysis result;
    std::string error;
    // A failure returns before anything is written, so an earlier report in writePath stays as it
    // was.
    if (!musicanalysis::analyseSong(song, analysis, result, error)) {
        std::cerr << "velmora-music: " << song << ": " << error << "\n";
        return 1;
    }
    const std::string text = json ? musicanalysis::jsonText(result, report) : musicanalysis::scriptText(result, report);
    if (writePath.empty()) {
        std::cout << text;
        return 0;
    }
    // The write path says why it failed, once, under this program's name.
    setProgramName("velmora-music");
    if (!platform::replaceFile(writePath, text, error)) return 1;
    return 0;
}
