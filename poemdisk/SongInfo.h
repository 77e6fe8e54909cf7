#pragma once
#ifndef VELMORA_SEES_POEMDISK
#error "poemdisk/ is not visible here: link velmora_poemdisk, and include only layers below"
#endif
// One entry of the jukebox's song list, from a songinfo block of the script.
#include <string>

namespace poemdisk {

struct SongInfo {
    std::string fileName; // inside data/audio/
    std::string title;
    std::string composer;
};

} // namespace poemdisk
