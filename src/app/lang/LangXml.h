#pragma once
// Line-based reading of the text files: an entry is one line holding code="..."
// and content="...", and maybe order="...". Attribute names match only at a word
// boundary ("border" is not "order"); a value runs to the next double quote on
// the line and is taken as it stands (no entity decoding). The first occurrence
// of an attribute on a line counts. Shared by the text store and the key-table
// generator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace langxml {

inline bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

inline std::optional<std::string_view> attr(std::string_view line, std::string_view name) {
    size_t from = 0;
    while (true) {
        size_t at = line.find(name, from);
        if (at == std::string_view::npos) return std::nullopt;
        from = at + 1;
        if (at > 0 && isWordChar(line[at - 1])) continue;
        size_t p = at + name.size();
        while (p < line.size() && line[p] == ' ') ++p;
        if (p >= line.size() || line[p] != '=') continue;
        ++p;
        while (p < line.size() && line[p] == ' ') ++p;
        if (p >= line.size() || line[p] != '"') continue;
        ++p;
        size_t end = line.find('"', p);
        // A value without its closing quote on the line is no value.
        if (end == std::string_view::npos) return std::nullopt;
        return line.substr(p, end - p);
    }
}

// Lines cut at LF (a CR before the LF stays at the line's end).
inline std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find('\n', start);
        if (at == std::string_view::npos) break;
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

inline std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The text key of an entry: lower-case(group + "_" + code).
inline std::string textKey(std::string_view group, std::string_view code) {
    std::string k(group);
    k += '_';
    k += code;
    return lower(k);
}

}  // namespace langxml
