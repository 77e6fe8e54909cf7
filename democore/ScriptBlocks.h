#pragma once
// Block readers this layer gives the script reader: the synchronisation
// blocks fill the sync registry (SyncManager), which a read empties first.
class ScriptLoader;

namespace democore {

// "bpm", "trigger", "event" and "sync", read by the timeline production only.
void addSyncBlockReaders(ScriptLoader& loader);
// The same keywords without their readers (and "shaderscene"), for a
// production of another type (the poetry disk), which refuses them by name.
void declareSyncBlocks(ScriptLoader& loader);
// Everything the timeline production reads besides the reader's own blocks:
// the resource blocks (render/), the synchronisation blocks and the
// shader scenes (democore/ShaderScenes.h).
void addTimelineBlockReaders(ScriptLoader& loader);

} // namespace democore
