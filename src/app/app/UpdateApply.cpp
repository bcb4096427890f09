/*
 * Reads the stored update list and applies the files staged for it. prepare() picks the list to
 * use, falling back to a built-in one when the stored list is unusable or from an older build.
 * apply() then tests every staged file before it mounts, unpacks or removes anything, so one bad
 * file stops the whole set. The outcome is left in shared values such as VERSION, SVN_VERSION and
 * LOADED_PACKAGES, which MyApp reads for its search paths.
 */
#include "app/app/UpdateApply.h"

#include <cctype>

#include "app/app/Boot.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Md5.h"
#include "engine/services/Zip.h"

using engine::FileSystem;
using engine::Value;

std::vector<std::string> LOADED_PACKAGES;

namespace UpdateApply {
namespace {

// An empty text passes too, so a list with an empty SvnVersion is still accepted.
bool isDigits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool optionalText(const Value& obj, const char* key) {
    const Value* v = engine::val::field(obj, key);
    return !v || v->is_null() || v->is_string();
}

bool validEntry(const Value& e, bool withCode) {
    if (!e.is_object()) return false;
    const Value* name = engine::val::field(e, "name");
    if (!name || !name->is_string() || !isSafeName(name->get<std::string>())) return false;
    if (!optionalText(e, "act")) return false;
    // Only stage entries have their code checked; for remove entries it is ignored.
    return !withCode || optionalText(e, "code");
}

// Takes an optional list member; false when present with the wrong type.
bool takeList(Value& doc, const char* key, bool withCode) {
    Value* v = doc.contains(key) ? &doc[key] : nullptr;
    if (!v || v->is_null()) {
        // Absent and null both become an empty array, so a parsed list has both members as arrays.
        doc[key] = Value::array();
        return true;
    }
    if (!v->is_array()) return false;
    for (const Value& e : *v)
        if (!validEntry(e, withCode)) return false;
    return true;
}

// Ignores letter case, as digests may be written with either.
bool sameHex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string text(const Value& obj, const char* key) { return engine::val::textOr(obj, key); }

const Value& entries(const Value& list, const char* key) {
    static const Value none = Value::array();
    const Value* v = engine::val::field(list, key);
    return v && v->is_array() ? *v : none;
}

void removeFileEntry(const std::string& path) {
    if (FileSystem::exists(path) && !FileSystem::isDirectory(path)) {
        // Emptied before removal, so that a file which cannot be deleted is at least left without
        // its content.
        FileSystem::writeFile(path, "");
        FileSystem::removeFile(path);
    }
}

}  // namespace

// Judges a name by its spelling, so that joined to a folder it stays below it. Whole segments are
// compared: "a/../b" is refused but "a..b" passes. Empty and "." segments are allowed as long as
// one real segment exists, so "a//./b" passes while "." and "./" do not.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    bool anyReal = false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg == "..") return false;
        if (!seg.empty() && seg != ".") anyReal = true;
        start = end + 1;
    }
    return anyReal;
}

// One wrong member rejects the whole list, so apply() does not meet half-valid entries. SvnVersion
// may be missing, a text of digits or a whole number from 0 up; -1 and 1.5 are refused.
std::optional<Value> parseList(std::string_view text) {
    Value doc = engine::val::parseJson(text);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const Value* ver = engine::val::field(doc, "ver");
    if (!ver || !ver->is_string()) return std::nullopt;
    if (!optionalText(doc, "info")) return std::nullopt;
    if (const Value* svn = engine::val::field(doc, "SvnVersion"); svn && !svn->is_null()) {
        if (svn->is_string()) {
            if (!isDigits(svn->get<std::string>())) return std::nullopt;
        } else if (!svn->is_number_unsigned() && !(svn->is_number_integer() && svn->get<int64_t>() >= 0)) {
            return std::nullopt;
        }
    }
    if (!takeList(doc, "stage", true) || !takeList(doc, "remove", false)) return std::nullopt;
    return doc;
}

// The MD5 is taken over the hex text of the content, not the raw bytes, so an ordinary MD5 of the
// file will not match.
std::string contentDigest(std::string_view bytes) { return engine::md5Hex(engine::toHex(bytes, true)); }

bool digestTest(const std::string& path, const Value& code) {
    if (FileSystem::isDirectory(path)) return false;
    auto data = FileSystem::readPath(path);
    if (!data) return false;
    // An entry without a code only needs a file that can be read; a missing file has already
    // failed above.
    if (code.is_null()) return true;
    auto want = engine::val::text(code);
    if (!want) return false;
    return sameHex(contentDigest(*data), *want);
}

Value defaultList() {
    return Value{{"ver", VERSION_PRE + ".0"},
                 {"stage", Value::array()},
                 {"remove", Value::array()},
                 {"SvnVersion", SVN_VERSION}};
}

// Asks apply() to delete the current area's folder under the update directory, so files staged for
// the older build do not cover the new packaged ones.
Value olderBuildList() {
    Value list = defaultList();
    list["remove"].push_back(Value{{"name", CURRENT_AREA}, {"act", "dir"}});
    return list;
}

Prepared prepare() {
    Prepared p;
    fileList = nullptr;
    const std::string dir = boot::updateDir();
    if (!FileSystem::makeDirs(dir)) {
        engine::log("update directory ", dir, " is not available");
        return p;
    }
    p.available = true;
    std::optional<Value> list;
    if (auto body = FileSystem::readPath(dir + LIST_FILENAME)) {
        list = parseList(*body);
        if (!list) engine::log("update list ", LIST_FILENAME, " cannot be used");
    }
    if (!list) {
        // A list of the same build is kept: with the program at 130, a list at 130 is used and one
        // at 120 gives way to olderBuildList(). A list without the number counts as 0.
        p.list = defaultList();
    } else if (engine::val::integer(*list, "SvnVersion").value_or(0) <
               engine::val::integer(Value(SVN_VERSION)).value_or(0)) {
        engine::log("update list ", LIST_FILENAME, " belongs to an older build");
        p.list = olderBuildList();
    } else {
        p.list = std::move(*list);
        p.fromFile = true;
    }
    fileList = p.list;
    return p;
}

Result apply(const Value& list) {
    Result r;
    const std::string dir = boot::updateDir();
    const Value& stage = entries(list, "stage");
    r.passed = true;
    // All tests finish before the first change to the disk below.
    for (const Value& e : stage) {
        const Value* code = engine::val::field(e, "code");
        if (!digestTest(dir + text(e, "name"), code ? *code : Value())) {
            engine::log("staged file ", text(e, "name"), " failed its test");
            r.passed = false;
            break;
        }
    }
    // These two are taken from the list even when a staged file failed its test.
    if (auto info = engine::val::text(list, "info")) VERSION_INFO = *info;
    if (auto svn = engine::val::text(list, "SvnVersion"); svn && !svn->empty()) SVN_VERSION = *svn;

    LOADED_PACKAGES.clear();
    if (r.passed) {
        VERSION = text(list, "ver");
        // Must be read before the new version is written at the end. Archives are unpacked only
        // when it differs: going from "1.0.3" to "1.0.4" unpacks, and the next start with "1.0.4"
        // recorded does not. A missing file counts as empty.
        const std::string applied = FileSystem::readPath(dir + CLIENT_VERSION_FILE).value_or("");
        for (const Value& e : stage) {
            const std::string act = text(e, "act");
            const std::string path = dir + text(e, "name");
            // Packages are collected on each start, whatever version is recorded, because the list
            // of them lives only in memory.
            if (act == "load") {
                LOADED_PACKAGES.push_back(path);
                r.loaded.push_back(path);
            } else if (act == "zip" && VERSION != applied) {
                std::string error;
                if (engine::unpackZip(path, dir, &error)) {
                    r.unpacked.push_back(path);
                } else {
                    engine::log("unpacking ", text(e, "name"), " failed: ", error);
                    r.unpackFailed = true;
                }
            }
        }
        // Follows the unpacking, so a name that is both unpacked and listed for removal ends up
        // removed.
        for (const Value& e : entries(list, "remove")) {
            const std::string path = dir + text(e, "name");
            if (text(e, "act") == "dir") FileSystem::removeTree(path);
            else removeFileEntry(path);
        }
    } else {
        const std::string listPath = dir + LIST_FILENAME;
        // Without this list, the next prepare() falls back to the default one instead of failing
        // on the same files again.
        FileSystem::writeFile(listPath, "");
        FileSystem::removeFile(listPath);
        // This text is recorded as the applied version below, so the next good list differs from
        // it and has its archives unpacked again.
        VERSION = "UNKNOWN";
    }
    // A version whose archives did not all unpack is not recorded, so the next
    // start unpacks them again.
    // Written only when it changes: most starts apply the version already recorded.
    if (!r.unpackFailed && FileSystem::readPath(dir + CLIENT_VERSION_FILE) != VERSION)
        FileSystem::writeFile(dir + CLIENT_VERSION_FILE, VERSION);
    return r;
}

}  // namespace UpdateApply
