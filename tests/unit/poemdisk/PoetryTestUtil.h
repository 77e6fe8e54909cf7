#pragma once
// Shared helpers of the poetry disk tests: the fixture folder as working
// folder (each test runs in its own process), key presses on the unopened
// window's input state, and a disk built from a script without a window.
#include "../script/ScriptTestUtil.h"
#include "app/DemoSystem.h"
#include "poemdisk/PoetryDisk.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace poetrytest {

// The fixture holds data/poetry.txt and data/poems/.
inline void enterFixture() {
    if (chdir(VELMORA_FIXTURES "/poetry") != 0) std::abort();
}

// A fresh working folder of this process with data/poems/ (for scripts written by the test).
inline std::string enterTempFolder() {
    const std::string dir = "/tmp/velmora-poetry-" + std::to_string(getpid());
    const std::string cmd = "mkdir -p " + dir + "/data/poems";
    if (std::system(cmd.c_str()) != 0 || chdir(dir.c_str()) != 0) std::abort();
    return dir;
}

inline void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Key hits last one frame: clear them all, then mark the keys of this frame.
inline void press(std::initializer_list<int> keys) {
    Input& input = DemoSystem::instance().window().input();
    input.keyHit.fill(0);
    for (int k : keys) input.keyHit[static_cast<std::size_t>(k)] = 1;
    DemoSystem::instance().takeInputSnapshot();
}
inline void hold(int key, bool down) {
    DemoSystem::instance().window().input().keyDown[static_cast<std::size_t>(key)] = down ? 1 : 0;
    DemoSystem::instance().takeInputSnapshot();
}

inline std::unique_ptr<poemdisk::Poem> poem(const std::string& title, int lines = 0) {
    auto p = std::make_unique<poemdisk::Poem>();
    p->title = title;
    for (int i = 0; i < lines; ++i) p->lines.push_back("line " + std::to_string(i + 1));
    return p;
}

// A disk of type 3 without window or audio, reading script (which may not exist).
inline std::unique_ptr<poemdisk::PoetryDisk> disk(const std::string& script = "data/none.txt") {
    return std::make_unique<poemdisk::PoetryDisk>(base::ProductionType::PoetryDisk, script);
}

// Runs frames of frameMs each on the disk's own counter, starting at *now.
inline void run(poemdisk::PoetryDisk& d, uint32_t& now, int ms, int frameMs = 10) {
    for (int t = 0; t < ms; t += frameMs) {
        now += static_cast<uint32_t>(frameMs);
        d.updateAt(now);
    }
}

} // namespace poetrytest
