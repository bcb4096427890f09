#pragma once
// The line and cell rules of the table files: lines end with CR LF (a lone LF does
// not), empty lines are skipped, cells are split at single TAB bytes and taken
// byte for byte. Shared by the loader and the row-class generator.
#include <string_view>
#include <vector>

namespace tbltext {

// Every piece of `text` cut at CR LF, the piece after the last CR LF included.
inline std::vector<std::string_view> cutCrLf(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find("\r\n", start);
        if (at == std::string_view::npos) break;
        out.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    out.push_back(text.substr(start));
    return out;
}

// The number of pieces `cutCrLf` gives.
inline size_t pieceCount(std::string_view text) {
    size_t n = 1;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// The file text as the loader keeps it: every piece but the last, joined again by
// CR LF (so a last line without its CR LF is dropped, and a text without any CR LF
// is empty).
inline std::string_view prepare(std::string_view text) {
    size_t last = text.rfind("\r\n");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last);
}

// The non-empty pieces of a prepared text: the table's lines.
inline std::vector<std::string_view> lines(std::string_view prepared) {
    std::vector<std::string_view> out;
    if (prepared.empty()) return out;
    for (std::string_view p : cutCrLf(prepared))
        if (!p.empty()) out.push_back(p);
    return out;
}

inline std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = line.find('\t', start);
        if (at == std::string_view::npos) break;
        out.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

}  // namespace tbltext
