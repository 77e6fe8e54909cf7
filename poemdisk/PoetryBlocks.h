#pragma once
// The poetry disk's script blocks, "poem" and "songinfo", registered with the
// script reader by this layer (the reader itself knows nothing of poems):
// read by a poetry-disk production only, refused by the others.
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
// The same keywords without their readers, for a production of another type
// (the timeline production), which refuses them by name.
void declarePoetryBlocks(ScriptLoader& loader);

} // namespace poemdisk
