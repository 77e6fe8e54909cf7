/*
 * Turns inotify events into a list of saved files for a whole folder tree. One inotify descriptor
 * serves the tree: addFolder puts a watch on a folder, records which relative path the watch
 * stands for and descends into its sub-folders. The constructor starts this at the root, and poll
 * drains the pending events, maps each watch back to its path, and adds or drops folders as they
 * come and go. A failed start leaves an object whose poll returns an empty list.
 */
#include "platform/FileWatch.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
// A file saved in place is closed after writing; one saved through a
// temporary file arrives by a rename. A new folder is watched as it appears.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
// IN_CREATE is asked for only to notice new sub-folders; IN_ONLYDIR makes the call fail if the
// path is no folder.
constexpr uint32_t kFolderEvents = kFileEvents | IN_CREATE | IN_DELETE_SELF | IN_ONLYDIR;
} // namespace

struct FileWatch::Impl {
    int fd = -1;
    std::string root;
    std::string error;
    std::map<int, std::string> folders; // watch descriptor -> folder relative to root ("" for root)

    void addFolder(const std::string& relative) {
        const std::string path = relative.empty() ? root : root + "/" + relative;
        const int wd = inotify_add_watch(fd, path.c_str(), kFolderEvents);
        if (wd < 0) {
            // The first failure is kept, so a later one cannot hide it.
            if (error.empty()) error = "cannot watch " + path + ": " + std::strerror(errno);
            return;
        }
        // inotify gives the same descriptor for a folder already watched, so adding one twice
        // merely rewrites its path.
        folders[wd] = relative;
        // Folders below it (also those made between its creation and now).
        std::error_code ec;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code dec;
            const std::string name = it->path().filename().string();
            if (!name.empty() && name[0] != '.' && it->is_directory(dec))
                addFolder(relative.empty() ? name : relative + "/" + name);
        }
    }
};

FileWatch::FileWatch(const std::string& root) : impl_(std::make_unique<Impl>()) {
    impl_->root = root;
    while (impl_->root.size() > 1 && impl_->root.back() == '/') impl_->root.pop_back();
    impl_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (impl_->fd < 0) {
        impl_->error = std::string("cannot start watching files: ") + std::strerror(errno);
        return;
    }
    std::error_code ec;
    if (!fs::is_directory(impl_->root, ec)) {
        impl_->error = "cannot watch " + impl_->root + ": not a folder";
        return;
    }
    impl_->addFolder("");
}

FileWatch::~FileWatch() {
    if (impl_->fd >= 0) close(impl_->fd);
}

// The root is added first, so without its watch the map stays empty.
bool FileWatch::ok() const { return impl_->fd >= 0 && !impl_->folders.empty(); }
const std::string& FileWatch::error() const { return impl_->error; }

std::vector<std::string> FileWatch::poll() {
    std::vector<std::string> out;
    if (impl_->fd < 0) return out;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(impl_->fd, buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more pending
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advances before any continue below. The name is padded: "sky.fs" takes 16 bytes
            // after a 16-byte header, so the next event starts 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            const auto folder = impl_->folders.find(ev->wd);
            if (folder == impl_->folders.end()) continue;
            // A deleted folder sends both events; the first erases the entry and the second then
            // finds none.
            if (ev->mask & (IN_DELETE_SELF | IN_IGNORED)) {
                impl_->folders.erase(folder);
                continue;
            }
            if (ev->len == 0) continue;
            const std::string name = ev->name;
            if (name.empty() || name[0] == '.') continue;
            const std::string relative = folder->second.empty() ? name : folder->second + "/" + name;
            if (ev->mask & IN_ISDIR) {
                if (ev->mask & (IN_CREATE | IN_MOVED_TO)) impl_->addFolder(relative);
                continue;
            }
            // A file's IN_CREATE stops here; it is reported once its writer closes it.
            if (ev->mask & kFileEvents) out.push_back(relative);
        }
    }
    return out;
}

} // namespace platform
