/*
 * Finds and reads resources through an ordered list of directories and zip archives, and does file
 * work on real paths. One lazily made instance holds the search list and the cached writable
 * directory; the static operations use neither. Relative names walk the list until the first hit,
 * while absolute names bypass it. Nothing here locks the instance's state.
 */
#include "engine/services/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/services/Settings.h"
#include "engine/services/Zip.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<FileSystem>& slot() {
    static std::unique_ptr<FileSystem> p;
    return p;
}

std::string withSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s.push_back('/');
    return s;
}

bool isArchiveEntry(const std::string& p) {
    // The suffix alone decides, so a missing ".zip" path still counts as an archive; the
    // comparison is case-sensitive.
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".zip") == 0) return true;
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileSystem& FileSystem::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<FileSystem>();
    return *p;
}

// References obtained from instance() dangle after this; the next instance() call starts with
// empty paths.
void FileSystem::resetInstance() { slot().reset(); }

std::string FileSystem::writablePath() {
    if (writable_.empty()) {
        std::string dir = Settings::instance().writableDir();
        if (dir.empty()) {
            const char* xdg = std::getenv("XDG_DATA_HOME");
            // A relative XDG_DATA_HOME is ignored. "/data" yields "/data/holdem-client/".
            if (xdg && *xdg == '/') {
                dir = xdg;
            } else {
                const char* home = std::getenv("HOME");
                dir = std::string(home && *home ? home : "/tmp") + "/.local/share";
            }
            dir = withSlash(dir) + "holdem-client";
        }
        writable_ = withSlash(dir);
        // A failure is only logged: the path stays cached and is returned, so later writes are
        // where callers notice it.
        if (!makeDirs(writable_)) log("cannot create the writable directory ", writable_);
    }
    return writable_;
}

// An empty dir clears the cache, which makes the next writablePath() work out the default again.
void FileSystem::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
    if (!writable_.empty()) makeDirs(writable_);
}

void FileSystem::setSearchPaths(const std::vector<std::string>& paths) { paths_ = paths; }

void FileSystem::addSearchPath(const std::string& path, bool front) {
    // Adding a known path moves it instead of duplicating it. The match is on exact text, so "res"
    // and "res/" are two entries.
    auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it != paths_.end()) paths_.erase(it);
    if (front) paths_.insert(paths_.begin(), path);
    else paths_.push_back(path);
}

std::string FileSystem::fullPathForFilename(const std::string& name) {
    if (name.empty()) return {};
    if (isAbsolute(name)) return exists(name) ? name : std::string();
    for (const auto& p : paths_) {
        if (isArchiveEntry(p)) continue;
        std::string full = withSlash(p) + name;
        if (exists(full)) return full;
    }
    return {};
}

std::optional<std::string> FileSystem::readFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (isAbsolute(name)) return readPath(name);
    for (const auto& p : paths_) {
        if (isArchiveEntry(p)) {
            if (auto d = readZipEntry(p, name)) return d;
            continue;
        }
        std::string full = withSlash(p) + name;
        // A directory with the wanted name must not hide a file of that name in a later search
        // path.
        if (isDirectory(full)) continue;
        if (auto d = readPath(full)) return d;
    }
    return std::nullopt;
}

bool FileSystem::isFileFound(const std::string& name) {
    if (name.empty()) return false;
    if (isAbsolute(name)) return exists(name);
    for (const auto& p : paths_) {
        if (isArchiveEntry(p)) {
            auto names = zipEntryNames(p);
            if (std::find(names.begin(), names.end(), name) != names.end()) return true;
            continue;
        }
        if (exists(withSlash(p) + name)) return true;
    }
    return false;
}

std::optional<std::string> FileSystem::readPath(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    bool err = std::ferror(f) != 0;
    std::fclose(f);
    // A read error discards the partial data, so a caller gets the whole file or nothing.
    if (err) return std::nullopt;
    return data;
}

bool FileSystem::writeFile(const std::string& path, std::string_view data) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep simultaneous writers, in this process or another, from sharing a
    // temporary file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("cannot write ", path, ": ", std::strerror(errno));
        return false;
    }
    size_t off = 0;
    bool ok = true;
    int err = 0;
    // write() may accept only part of the data, so the loop goes on from off. An interrupted call
    // is retried, and a zero return is reported as a full disk rather than looping forever.
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        off += size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // The descriptor is closed even after a failure, but err keeps the first cause.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        log("cannot write ", path, ": ", std::strerror(err));
    }
    return ok;
}

bool FileSystem::removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileSystem::makeDirs(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The directory's presence decides the result, not ec, so an already existing directory counts
    // as success.
    return isDirectory(path);
}

bool FileSystem::removeTree(const std::string& path) {
    if (path.empty()) return false;
    // Trailing slashes go because "link/" would make lstat look through a symlink at its target. A
    // lone "/" is kept.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::error_code ec;
    fs::remove_all(p, ec);
    struct stat st;
    // lstat also sees a dangling symlink, which still counts as something left. Any error except
    // ENOENT gives false.
    return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}

std::vector<std::string> FileSystem::listDir(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error part way ends the loop and keeps the names read so far.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool FileSystem::exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace engine
