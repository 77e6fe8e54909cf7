#pragma once
// The spline library: splines by name, and the spline files
// data/splines/<name>.txt. Owned by the production's ScriptContext;
// instance() is the active production's library.
//
// File format, one entry per line:
//   name = <name>
//   points = <key count>
//   type = <0..5>
//   stiffness = <float>
//   tension = <float>
//   bias = <float>
//   controlpoint <index> = <time> <value> <true|false> <partner>   (one per key)
#include "demomath/Spline.h"

#include <map>
#include <string>

class SplineManager {
public:
    static SplineManager& instance();

    SplineManager() = default;
    SplineManager(const SplineManager&) = delete;
    SplineManager& operator=(const SplineManager&) = delete;

    // Folder the files live in, ending in '/'.
    static constexpr const char* kFolder = "data/splines/";

    // Refers to the spline under its current name (replacing any other); the
    // caller keeps it alive for as long as it is registered.
    void addSpline(Spline& spline);
    // nullptr after logging "cannot find spline <name>".
    Spline* getSpline(const std::string& name) const;
    // The same without the log line.
    Spline* findSpline(const std::string& name) const;
    // The named spline at the current demo time; 0 when it is not registered.
    float valueNow(const std::string& name) const;

    // Reads data/splines/<fileName>.txt into spline, adding its keys to those
    // already there. False when the name is not a plain file name or the file
    // cannot be read (the spline is then left as it was).
    bool loadSpline(const std::string& fileName, Spline& spline);
    // Writes spline to data/splines/<its name>.txt, replacing the file. False
    // (with a log line) when the name is not a plain file name or the file
    // cannot be written.
    bool saveSpline(const Spline& spline);

    // The reader and writer behind the two above, without files. Lines are
    // lower-cased before reading; unknown lines are ignored; lines too short
    // or with numbers that do not parse are logged with their line number.
    static void parseSpline(const std::string& text, Spline& spline);
    static std::string formatSpline(const Spline& spline);

private:
    std::map<std::string, Spline*> splines_;
};
