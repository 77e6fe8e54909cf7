#pragma once
// One entry of the jukebox's song list, from a songinfo block of the script.
#include <string>

namespace poemdisk {

struct SongInfo {
    std::string fileName; // inside data/audio/
    std::string title;
    std::string composer;
};

} // namespace poemdisk
