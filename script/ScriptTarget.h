#pragma once
// What a script read fills besides the process-wide registries: the
// production it reads for. Its type decides which blocks are accepted
// (1: the timeline production, 3: the poetry disk).
#include <memory>
#include <string>

namespace poemdisk {
class Poem;
struct SongInfo;
} // namespace poemdisk

// The log line of one timeline entry, written by every production that keeps
// it and by the script checker, so that both print the same read.
void logTimelineEntry(const std::string& scene, int start, int end);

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

    // Poetry disk (type 3): one call per poem and per songinfo block, in
    // script order. The defaults discard the record.
    virtual void addPoem(std::unique_ptr<poemdisk::Poem> poem);
    virtual void addSongInfo(std::unique_ptr<poemdisk::SongInfo> song);
};
