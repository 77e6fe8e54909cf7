// libFuzzer target for the poetry disk's script blocks (poem and songinfo):
// any byte string is read as a whole poetry-disk script. Poem files are
// looked up in data/poems/ of the working folder; run it from a folder
// without one so that every input is only parsed.
// Seed it with the poetry fixtures:
//   poetry_fuzz -max_total_time=600 corpus/ tests/fixtures/poetry/data
#include "FuzzLog.h"
#include "poemdisk/Poem.h"
#include "poemdisk/PoetryBlocks.h"
#include "poemdisk/SongInfo.h"
#include "script/ScriptLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class PoetryTarget : public ScriptTarget, public poemdisk::PoetryBlockTarget {
public:
    base::ProductionType productionType() const override { return base::ProductionType::PoetryDisk; }
    void addPoem(std::unique_ptr<poemdisk::Poem> poem) override {
        checksum_ += poem->title.size() + poem->fileName.size() + poem->lines.size();
    }
    void addSongInfo(std::unique_ptr<poemdisk::SongInfo> song) override { checksum_ += song != nullptr; }

private:
    std::size_t checksum_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    PoetryTarget target;
    ScriptLoader loader;
    poemdisk::addPoetryBlockReaders(loader, target);
    loader.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz", target);
    return 0;
}
