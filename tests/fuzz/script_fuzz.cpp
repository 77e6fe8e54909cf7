// libFuzzer target for the script reader: any byte string is read as a whole
// script into a recording production. The first byte picks the production
// type (timeline or poetry disk) so that both acceptance paths are reached.
// Seed it with the test scripts:
//   script_fuzz -max_total_time=600 corpus/ tests/fixtures/script data
#include "FuzzLog.h"
#include "democore/ScriptBlocks.h"
#include "poemdisk/Poem.h"
#include "poemdisk/PoetryBlocks.h"
#include "poemdisk/SongInfo.h"
#include "script/ScriptLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzTarget : public ScriptTarget, public poemdisk::PoetryBlockTarget {
public:
    explicit FuzzTarget(base::ProductionType type) : type_(type) {}
    base::ProductionType productionType() const override { return type_; }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        checksum_ += scene.size() + static_cast<std::size_t>(start ^ end ^ priority);
    }
    void setEndTime(int ms) override { checksum_ += static_cast<std::size_t>(ms); }
    void addPoem(std::unique_ptr<poemdisk::Poem> poem) override { checksum_ += poem->lines.size(); }
    void addSongInfo(std::unique_ptr<poemdisk::SongInfo> song) override { checksum_ += song->title.size(); }

private:
    base::ProductionType type_;
    std::size_t checksum_ = 0;
};

// A reader with every block reader of both productions, so every block is
// reached. Made once per production type: a read starts from a clean state
// (the loader resets its lines, namespace and hooks), so the registration
// need not be paid for every input.
struct Reader {
    explicit Reader(base::ProductionType type) : target(type) {
        democore::addTimelineBlockReaders(loader);
        poemdisk::addPoetryBlockReaders(loader, target);
    }
    FuzzTarget target;
    ScriptLoader loader;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    static Reader timeline(base::ProductionType::Timeline);
    static Reader poetry(base::ProductionType::PoetryDisk);
    Reader& reader = size > 0 && (data[0] & 1) ? poetry : timeline;
    reader.loader.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz", reader.target);
    return 0;
}
