#pragma once
// What a script read fills besides the active production's registries: the
// production it reads for. Its type decides which blocks are accepted.
#include "base/ProductionType.h"
#include "base/Quality.h"

#include <memory>
#include <string>

// The log line of one timeline entry, written by every production that keeps
// it and by the script checker, so that both print the same read.
void logTimelineEntry(const std::string& scene, int start, int end);

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual base::ProductionType productionType() const = 0;

    // Timeline production (type 1): one call per timeline line, in script order.
    virtual void addTimelineEntry(const std::string& scene, int start, int end, int priority) {
        (void)scene, (void)start, (void)end, (void)priority;
    }
    // Timeline production (type 1): the democonfig endtime.
    virtual void setEndTime(int ms) { (void)ms; }
    // Timeline production: the rest of the democonfig block, in script order.
    virtual void setSoundEnabled(bool on) { (void)on; }
    virtual void setDeveloperMode(bool on) { (void)on; }
    virtual void setSongName(const std::string& name) { (void)name; }
    virtual void setJumpTime(int ms) { (void)ms; }
    virtual void setQuality(base::Quality quality) { (void)quality; }
    virtual void setWindowMultisample(bool on) { (void)on; }
};
