#pragma once
// The file system as the game sees it: a writable directory, ordered resource
// search paths (a directory or a zip archive each; the first hit wins), and file
// operations. Paths use "/"; directory paths returned end with "/".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
public:
    static FileSystem& instance();
    static void resetInstance();

    // The writable directory: the "writable_dir" setting, else $XDG_DATA_HOME or
    // ~/.local/share, plus "/holdem-client/". Created on first use.
    std::string writablePath();
    void setWritablePath(const std::string& dir);

    // Search paths, in order. An entry ending in ".zip" (or naming an existing
    // regular file) is an archive whose entries are looked up by relative name.
    // Relative directory entries are taken as they stand (relative to the working
    // directory).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return paths_; }

    // Absolute names are returned when they exist. A relative name is looked up in
    // the directory entries of the search paths in order; "" when not found.
    // Archive entries have no path of their own: use readFile for them.
    std::string fullPathForFilename(const std::string& name);
    // Through the search paths (directories and archives alike, first hit wins);
    // absolute paths are read directly.
    std::optional<std::string> readFile(const std::string& name);
    // True when readFile would find the name.
    bool isFileFound(const std::string& name);

    // Direct file operations on real paths.
    static std::optional<std::string> readPath(const std::string& path);
    // Atomic: written to a temporary file in the same directory, synced, then
    // renamed over path. A crash before the rename leaves the old file intact.
    static bool writeFile(const std::string& path, std::string_view data);
    static bool removeFile(const std::string& path);
    // mkdir -p; true when the directory exists afterwards.
    static bool makeDirs(const std::string& path);
    // Removes a directory tree (symlinks are removed, never followed); true only
    // when nothing is left at path (also when nothing was there).
    static bool removeTree(const std::string& path);
    // Names (not paths) of the entries of a directory, sorted; empty when unreadable.
    static std::vector<std::string> listDir(const std::string& path);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

private:
    std::string writable_;
    std::vector<std::string> paths_;
};

}  // namespace engine
