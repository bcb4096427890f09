/*
 * Gives generators one path-to-text map that emit either writes out or checks against the disk.
 * Reading and writing both use binary mode, so the comparison is byte for byte. A file that
 * differs or cannot be opened is counted and the loop goes on, so one run can report several.
 */
#pragma once
// File helpers shared by the developer generators.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gen {

// An empty file gives an empty string; nullopt means the file could not be opened.
inline std::optional<std::string> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Does not descend into subdirectories. A directory that cannot be opened gives an empty list, as
// the error code is not passed on.
inline std::vector<std::filesystem::path> listFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    // Directory order is unspecified; sorting gives the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Writes the outputs, or with `check` compares them with the files on disk and
// reports every one that differs. Returns the process exit code.
inline int emit(const std::map<std::filesystem::path, std::string>& outputs, bool check) {
    int bad = 0;
    for (const auto& [path, text] : outputs) {
        if (check) {
            auto cur = readAll(path);
            // A file that cannot be read counts as different, so a new output not yet on disk is
            // reported too.
            if (!cur || *cur != text) {
                std::cerr << "out of date: " << path.string() << "\n";
                ++bad;
            }
            continue;
        }
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open also leaves the stream in a failed state, so this one test covers it.
        if (!out) {
            std::cerr << "cannot write " << path.string() << "\n";
            ++bad;
        }
    }
    if (check && bad) std::cerr << bad << " generated file(s) differ: rerun the generator and commit\n";
    return bad ? 1 : 0;
}

// Accepts ASCII letters, digits and underscores with no leading digit: "tab_1" passes, while
// "1tab", "a-b" and the empty string do not.
inline bool isIdentifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace gen
