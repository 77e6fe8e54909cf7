/*
 * Keeps a registry of splines by name and moves their data between Spline objects and text files,
 * one file per spline in kFolder. loadSpline finds and reads the file and hands its text to
 * parseSpline, which fills the given spline line by line; saveSpline writes what formatSpline
 * produces, in the layout parseSpline reads. Loading does not register a spline: addSpline does
 * that, and the lookups and valueNow see only registered ones. The registry holds plain pointers,
 * so a registered spline must outlive its use here.
 */
#include "script/SplineManager.h"
#include "script/ScriptContext.h"

#include "base/NumberParse.h"
#include "base/DemoTime.h"
#include "base/Logger.h"
#include "base/Tokenizer.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// Whole-token numbers (base/NumberParse.h).
template <typename T> bool parseNumber(const std::string& token, T& out) { return base::parseNumber(token, out); }

void logBadLine(int lineNumber, const char* what) {
    logLine() << "SplineManager::parseSpline() - " << what << " on line " << lineNumber << std::endl;
}

// Float header value: kept as it was when the token does not parse.
void readFloat(const std::vector<std::string>& tokens, int lineNumber, float& field) {
    // Reads tokens[2] unchecked; parseSpline has already made sure of three tokens.
    if (!parseNumber(tokens[2], field)) logBadLine(lineNumber, "bad number");
}

} // namespace

// Gives the manager of the script context that is current at the time of the call.
SplineManager& SplineManager::instance() { return ScriptContext::current().splines(); }

// The key is the name at this moment, and a later setName does not move the entry. A second spline
// of the same name replaces the first.
void SplineManager::addSpline(Spline& spline) { splines_[spline.name()] = &spline; }

// The silent lookup, for callers to whom a missing spline is no error; getSpline logs it.
Spline* SplineManager::findSpline(const std::string& name) const {
    const auto it = splines_.find(name);
    return it == splines_.end() ? nullptr : it->second;
}

Spline* SplineManager::getSpline(const std::string& name) const {
    const auto it = splines_.find(name);
    if (it == splines_.end()) {
        logLine() << "cannot find spline " << name << std::endl;
        return nullptr;
    }
    return it->second;
}

// An unknown name gives 0 and a log line on each call.
float SplineManager::valueNow(const std::string& name) const {
    const Spline* spline = getSpline(name);
    return spline ? spline->evaluate(base::demoTime()) : 0.0f;
}

bool SplineManager::loadSpline(const std::string& fileName, Spline& spline) {
    // The name becomes part of a path, so it is checked before any file is touched. A refused name
    // leaves the spline as it was.
    if (!platform::isPlainFileName(fileName)) {
        logLine() << "SplineManager::loadSpline() - refusing spline name \"" << fileName << "\"" << std::endl;
        return false;
    }
    const std::string path = std::string(kFolder) + fileName + ".txt";
    std::string text;
    bool read = platform::readFile(path, text);
    if (!read) {
        // Names typed in the editor may differ in case from the file's.
        const std::string real = platform::findFileNoCase(kFolder, fileName + ".txt");
        read = !real.empty() && platform::readFile(real, text);
    }
    if (!read) {
        // After a failed read the empty text is still parsed, which changes nothing in the spline;
        // only the return value tells the caller.
        text.clear();
        logLine() << "Could not open file " << path << "for reading" << std::endl;
    }
    logLine() << "loadspline file " << path << std::endl;
    parseSpline(text, spline);
    return read;
}

// Nothing here clears the spline first: settings without a line keep their values, and points it
// already has are not removed. Lines take effect one at a time, so a bad one does not undo those
// before it.
void SplineManager::parseSpline(const std::string& text, Spline& spline) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The whole line is lowered, values included, so "name = Cam" names the spline "cam".
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::vector<std::string> tokens = base::tokenize(line);
        if (tokens.empty()) continue;
        const std::string& key = tokens[0];
        // These lines have the form "key = value", with the value at index 2. A first word that is
        // neither one of these nor "controlpoint" is passed over without a log line.
        const bool header = key == "name" || key == "points" || key == "type" || key == "stiffness" ||
                            key == "tension" || key == "bias";
        if (header) {
            if (tokens.size() < 3) {
                logBadLine(lineNumber, "too few tokens");
                continue;
            }
            if (key == "name") {
                spline.setName(tokens[2]);
            } else if (key == "type") {
                unsigned type = spline.type();
                if (parseNumber(tokens[2], type)) spline.setType(type);
                else logBadLine(lineNumber, "bad number");
            } else if (key == "stiffness") {
                // Starts from the current value, so that setting it again after a bad number
                // changes nothing.
                float v = spline.stiffness();
                readFloat(tokens, lineNumber, v);
                spline.setStiffness(v);
            } else if (key == "tension") {
                float v = spline.tension();
                readFloat(tokens, lineNumber, v);
                spline.setTension(v);
            } else if (key == "bias") {
                float v = spline.bias();
                readFloat(tokens, lineNumber, v);
                spline.setBias(v);
            }
            // "points" is informative only: the keys are counted as they come.
        } else if (key == "controlpoint") {
            // controlpoint <index> = <time> <value> [<split> [<partner>]]
            if (tokens.size() < 5) {
                logBadLine(lineNumber, "too few tokens");
                continue;
            }
            // In "controlpoint 3 = 1500 0.5 true 2" the time is token 3, the value token 4, the
            // split flag token 5 and the partner token 6. The index 3 is not used.
            ControlPoint point;
            // A bad time or value counts as 0 and the point is still added, whereas a line with
            // too few tokens is dropped.
            if (!parseNumber(tokens[3], point.time)) {
                point.time = 0;
                logBadLine(lineNumber, "bad number");
            }
            if (!parseNumber(tokens[4], point.value)) {
                point.value = 0.0f;
                logBadLine(lineNumber, "bad number");
            }
            // A missing flag, or any word other than "true", means no split.
            point.split = tokens.size() > 5 && tokens[5] == "true";
            // The partner is re-derived by the re-link in addPoint.
            point.partner = -1;
            if (tokens.size() > 6) parseNumber(tokens[6], point.partner);
            spline.addPoint(point);
        }
    }
}

std::string SplineManager::formatSpline(const Spline& spline) {
    std::ostringstream out;
    // Keeps the decimal point a "." under any global locale. At the stream's default six
    // significant digits 0.12345678 is saved as 0.123457.
    out.imbue(std::locale::classic());
    // The blanks around "=" matter, because parseSpline counts tokens: "type=2" would be a single
    // word and match no key.
    out << "name = " << spline.name() << "\n";
    out << "points = " << spline.pointCount() << "\n";
    out << "type = " << spline.type() << "\n";
    out << "stiffness = " << spline.stiffness() << "\n";
    out << "tension = " << spline.tension() << "\n";
    out << "bias = " << spline.bias() << "\n";
    int index = 0;
    for (const ControlPoint& p : spline.controlPoints())
        out << "controlpoint " << index++ << " = " << p.time << " " << p.value << " " << (p.split ? "true" : "false")
            << " " << p.partner << "\n";
    return out.str();
}

bool SplineManager::saveSpline(const Spline& spline) {
    // The spline's own name selects the file, so renaming a spline before saving writes to another
    // file.
    if (!platform::isPlainFileName(spline.name())) {
        logLine() << "SplineManager::saveSpline() - refusing spline name \"" << spline.name() << "\"" << std::endl;
        return false;
    }
    const std::string path = std::string(kFolder) + spline.name() + ".txt";
    // Through the atomic write path: a failed save (full disk, a kill)
    // leaves the old file whole and says why on stderr and in the log.
    std::string error;
    if (!platform::replaceFile(path, formatSpline(spline), error)) {
        logLine() << "SplineManager::saveSpline() - Could not open file " << path << " for writing" << std::endl;
        return false;
    }
    return true;
}
