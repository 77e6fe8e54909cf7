#pragma once
// A shared library opened at run time (dlopen), for C libraries the engine
// uses only on some paths: linking them would make every start of the
// program pay for loading them and everything they depend on.
#include <memory>
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens the library by its file name (a soname such as "libaubio.so.5"
    // is looked up as the dynamic linker does). nullptr with the linker's
    // reason in error when it cannot be opened.
    static std::unique_ptr<SharedLibrary> open(const std::string& name, std::string& error);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of a symbol, or nullptr when the library has none by that name.
    void* symbol(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// Lowers the calling thread's scheduling priority to the lowest, so that
// background work (analysis of a song) only takes what the frame leaves.
void lowerThisThreadPriority();

} // namespace platform
