#pragma once
// The sync-editor link of the running production (developer mode, when the
// script's sync block names an editor): made, moved to another address or
// dropped as the script says after every read, and run once per frame
// before the production updates. The player build has none.
namespace democore {
class Demo;
}

// The interactive run's production (nullptr at its end drops the link);
// captures never install one.
void installSyncLink(democore::Demo* demo);
// Once per frame, before the production updates; nothing when none is installed.
void updateSyncLink();
