#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <time.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
} // namespace

std::vector<DirEntry> listDirectory(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    for (const auto& entry : it) {
        std::error_code fec;
        if (!entry.is_regular_file(fec)) continue;
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<DirEntry> out;
    out.reserve(names.size());
    for (const auto& n : names) out.push_back(DirEntry{lower(n), joinPath(folder, n)});
    return out;
}

bool readFile(const std::string& path, std::string& contents) {
    // A folder opens as a stream on Linux and reads as empty: not a file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    contents = ss.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.flush();
    return static_cast<bool>(out);
}

bool writeFile(const std::string& path, const std::string& contents, std::string& error) {
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    const bool wrote = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    int reason = wrote ? 0 : errno;
    if (std::fflush(f) != 0 && !reason) reason = errno ? errno : EIO;
    if (std::fclose(f) != 0 && !reason) reason = errno ? errno : EIO;
    if (!wrote && !reason) reason = EIO;
    if (reason == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(reason);
    return false;
}

bool replaceFile(const std::string& path, const std::string& contents, std::string& error) {
    const fs::path target(path);
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".saving");
    if (!writeFile(temporary.string(), contents, error)) return false;
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<double> msSinceStatusChange(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec - st.st_ctim.tv_sec) * 1000.0 +
           static_cast<double>(now.tv_nsec - st.st_ctim.tv_nsec) / 1e6;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string findFileNoCase(const std::string& folder, const std::string& name) {
    const std::string wanted = lower(name);
    for (const auto& e : listDirectory(folder))
        if (e.name == wanted) return e.path;
    return {};
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    return true;
}

} // namespace platform
