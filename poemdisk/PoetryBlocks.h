#pragma once
#ifndef VELMORA_SEES_POEMDISK
#error "poemdisk/ is not visible here: link velmora_poemdisk, and include only layers below"
#endif
// The poetry disk's script blocks, "poem" and "songinfo", registered with the
// script reader by the disk (the reader itself knows nothing of poems). The
// reader accepts them only for a poetry-disk production.
#include <memory>

class ScriptLoader;

namespace poemdisk {

class Poem;
struct SongInfo;

// Receives each poem and song record in script order.
class PoetryBlockTarget {
public:
    virtual ~PoetryBlockTarget() = default;
    virtual void addPoem(std::unique_ptr<Poem> poem) = 0;
    virtual void addSongInfo(std::unique_ptr<SongInfo> song) = 0;
};

// target must outlive the loader's reads.
void addPoetryBlockReaders(ScriptLoader& loader, PoetryBlockTarget& target);

} // namespace poemdisk
