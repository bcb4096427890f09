/*
 * Reads zip archives through libzip: unpacks a whole archive to a folder, loads one entry into
 * memory, or lists the file entries. Each public function opens the archive read-only for its own
 * call, and a ZipPtr closes it on every return path. Unpacking checks an entry's name, creates its
 * folder, checks where that folder really is, and only then writes the file. A bad entry does not
 * stop the ones after it.
 */
#include "engine/services/Zip.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

namespace engine {

namespace {

// Nothing is ever changed in an archive here, so the handle is dropped with zip_discard, which
// writes nothing back.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr openArchive(const std::string& path) {
    int err = 0;
    return ZipPtr(zip_open(path.c_str(), ZIP_RDONLY, &err));
}

// An entry name is safe when it is relative and has no ".." component (either
// separator counts, so a name written on another system cannot climb either).
bool safeName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // Any name with a colon as its second character is refused, such as "C:x".
    if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
    size_t start = 0;
    // Looks at one component per pass, so "a/../b" is refused while "a..b" is accepted. The <=
    // lets an empty last component through the loop once; start then passes the size and the loop
    // ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

// Resolves symlinks and returns the path with a trailing slash, or an empty string when it cannot
// be resolved. The slash matters to under: the root "/a/b/" is no prefix of "/a/bc/".
std::string realDir(const std::string& dir) {
    char* r = ::realpath(dir.c_str(), nullptr);
    if (!r) return {};
    std::string s(r);
    std::free(r);
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

bool under(const std::string& path, const std::string& root) { return path.compare(0, root.size(), root) == 0; }

std::string parentOf(const std::string& p) {
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// Streams one entry to a temporary file next to the target and renames it into
// place (so an existing symlink at the target is replaced, never followed).
bool writeEntry(zip_t* z, zip_uint64_t index, const std::string& target, std::string& why) {
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) {
        why = "cannot open entry";
        return false;
    }
    // The temporary file sits in the target's own folder so that the rename stays within one
    // directory; the process id keeps two processes from sharing a name.
    std::string tmp = target + ".unzip" + std::to_string(::getpid());
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        zip_fclose(f);
        why = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            why = "corrupt entry";
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buf, 1, size_t(n), out) != size_t(n)) {
            ok = false;
            why = "write failed";
            break;
        }
    }
    zip_fclose(f);
    // Buffered data may only reach the disk on close, so a failure here counts as a failed write.
    // An earlier reason in why is kept.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        why = "write failed";
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = "rename failed";
    }
    // No partial file is left behind, and whatever stood at the target is untouched because the
    // rename did not happen.
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

bool unpackZip(const std::string& archive, const std::string& targetDir, std::string* error) {
    auto report = [&](const std::string& msg) {
        log("unzip ", archive, ": ", msg);
        // Only the first message is stored; later ones are just logged. A string that is not empty
        // on entry keeps its text.
        if (error && error->empty()) *error = msg;
    };
    ZipPtr z = openArchive(archive);
    if (!z) {
        report("cannot open the archive");
        return false;
    }
    if (!FileSystem::makeDirs(targetDir)) {
        report("cannot create " + targetDir);
        return false;
    }
    const std::string root = realDir(targetDir);
    if (root.empty()) {
        report("cannot resolve " + targetDir);
        return false;
    }
    bool all = true;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A missing name becomes an empty one, which safeName refuses.
        std::string name = raw ? raw : "";
        if (!safeName(name)) {
            report("refused entry \"" + name + "\"");
            all = false;
            continue;
        }
        const bool isDir = name.back() == '/';
        std::string target = root + name;
        std::string dir = isDir ? target : parentOf(target);
        if (!FileSystem::makeDirs(dir)) {
            report("cannot create the folder of \"" + name + "\"");
            all = false;
            continue;
        }
        // A folder that is a symlink (already there, or made by an earlier entry's
        // path) must not lead the entry out of the target.
        std::string realParent = realDir(dir);
        if (realParent.empty() || !under(realParent, root)) {
            report("refused entry \"" + name + "\" (outside the target)");
            all = false;
            continue;
        }
        if (isDir) continue;
        std::string why;
        // Built from the resolved folder that was just checked, not from the path as the entry
        // spelled it. A later entry of the same name replaces the earlier file.
        std::string finalPath = realParent + target.substr(target.find_last_of('/') + 1);
        if (!writeEntry(z.get(), zip_uint64_t(i), finalPath, why)) {
            report("entry \"" + name + "\": " + why);
            all = false;
        }
    }
    return all;
}

std::optional<std::string> readZipEntry(const std::string& archive, const std::string& name, size_t maxSize) {
    ZipPtr z = openArchive(archive);
    if (!z) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z.get(), name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    // Checked before the buffer is allocated, so the declared size cannot ask for more than
    // maxSize.
    if (st.size > maxSize) {
        log("zip entry ", name, " of ", archive, " too large");
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen(z.get(), name.c_str(), 0);
    if (!f) return std::nullopt;
    std::string data(size_t(st.size), '\0');
    zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), st.size);
    char extra;
    // One more read must report the end of the entry. A result of 1 means it is longer than
    // declared and a negative one is a read error; both fail the check below.
    zip_int64_t more = zip_fread(f, &extra, 1);
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size || more != 0) {
        log("zip entry ", name, " of ", archive, " unreadable");
        return std::nullopt;
    }
    return data;
}

std::vector<std::string> zipEntryNames(const std::string& archive) {
    std::vector<std::string> out;
    ZipPtr z = openArchive(archive);
    if (!z) return out;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Uses the same flags as the lookup in readZipEntry, whereas unpackZip takes the raw name
        // bytes.
        const char* n = zip_get_name(z.get(), zip_uint64_t(i), 0);
        if (n && *n && n[std::strlen(n) - 1] != '/') out.emplace_back(n);
    }
    return out;
}

}  // namespace engine
