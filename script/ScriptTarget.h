#pragma once
// What a script read fills besides the process-wide registries: the
// production it reads for. Its type decides which blocks are accepted
// (1: the timeline production, 3: the poetry disk).
#include <string>

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual int productionType() const = 0;

    // Timeline production (type 1): one call per timeline line, in script order.
    virtual void addTimelineEntry(const std::string& scene, int start, int end, int priority) {
        (void)scene, (void)start, (void)end, (void)priority;
    }
    // Timeline production (type 1): the democonfig endtime.
    virtual void setEndTime(int ms) { (void)ms; }

    // --- Poetry disk (type 3): addPoem and addSongInfo join here.
};
