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
#include "render/TextureManager.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    const auto type = size > 0 && (data[0] & 1) ? base::ProductionType::PoetryDisk : base::ProductionType::Timeline;
    FuzzTarget target(type);
    ScriptLoader loader;
    // Every block reader of both productions, so every block is reached.
    democore::addTimelineBlockReaders(loader);
    poemdisk::addPoetryBlockReaders(loader, target);
    loader.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz", target);
    // Render-target names outlive a read by design; their pixels need not
    // outlive this input.
    for (const auto& [name, image] : TextureManager::instance().images()) image->releasePixels();
    return 0;
}
