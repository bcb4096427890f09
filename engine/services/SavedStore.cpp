/*
 * Stores one record as a tagged file with a keyed digest and reads it back with a fallback. save()
 * goes from JSON text through the transform to the digest, and decode() undoes these steps in
 * reverse, checking the digest before the load transform sees a byte. save() also uses decode(),
 * to make sure that only a state that reads back whole becomes the ".last" file. load() tries the
 * current file first, then that one.
 */
#include "engine/services/SavedStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Md5.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "SST1\n";
// HMAC-SHA256 gives 32 bytes, so 64 hex digits; digestOf() returns an empty text on failure, which
// callers notice by comparing with this length.
constexpr size_t kDigestHex = 64;

std::string digestOf(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out, &len))
        return {};
    return toHex(std::string_view(reinterpret_cast<const char*>(out), len));
}

}  // namespace

SavedStore::SavedStore(std::string fileName, std::string integrityKey, Transform save, Transform load)
    : file_(std::move(fileName)), key_(std::move(integrityKey)), save_(std::move(save)), load_(std::move(load)) {}

std::string SavedStore::path() const {
    if (FileSystem::isAbsolute(file_)) return file_;
    // Joined as they stand, so the separator has to come from writablePath(). Worked out at each
    // call, not kept.
    return FileSystem::instance().writablePath() + file_;
}

std::string SavedStore::lastGoodPath() const { return path() + ".last"; }
std::string SavedStore::damagedPath() const { return path() + ".damaged"; }

bool SavedStore::save(const Value& record) {
    const std::string target = path();
    if (FileSystem::isDirectory(target)) {
        log("saved state ", target, " cannot be written: the path is a directory");
        return false;
    }
    std::string text;
    try {
        // Compact output; bytes that are not valid UTF-8 become replacement characters instead of
        // making dump() throw.
        text = record.dump(-1, ' ', false, Value::error_handler_t::replace);
    } catch (const std::exception& e) {
        log("saved state ", file_, ": cannot encode: ", e.what());
        return false;
    }
    std::string payload;
    if (save_) {
        auto t = save_(text);
        if (!t) {
            log("saved state ", file_, ": save transform failed");
            return false;
        }
        payload = std::move(*t);
    } else {
        payload = std::move(text);
    }
    std::string digest = digestOf(key_, payload);
    if (digest.size() != kDigestHex) return false;
    std::string file;
    file.reserve(kTag.size() + kDigestHex + 1 + payload.size());
    file.append(kTag).append(digest).append("\n").append(payload);
    // The state being replaced becomes the last good one, written the same
    // atomic way, so one of the two always reads back whole.
    if (auto current = FileSystem::readPath(target)) {
        std::string why;
        // A damaged current file never replaces the last good one. Identical bytes are skipped,
        // since copying them would lose the older state that ".last" still holds.
        if (*current != file && decode(*current, why)) FileSystem::writeFile(lastGoodPath(), *current);
    }
    return FileSystem::writeFile(target, file);
}

std::optional<Value> SavedStore::decode(std::string_view d, std::string& why) const {
    // 5 + 64 + 1 = 70: the digest takes bytes 5 to 68, the line break is byte 69 and the payload
    // starts at 70. An empty payload passes this layout check.
    const size_t head = kTag.size() + kDigestHex + 1;
    if (d.empty()) {
        why = "empty file";
        return std::nullopt;
    }
    if (d.size() < head || d.substr(0, kTag.size()) != kTag || d[head - 1] != '\n') {
        why = "not a saved-state file";
        return std::nullopt;
    }
    std::string_view stored = d.substr(kTag.size(), kDigestHex);
    std::string_view payload = d.substr(head);
    std::string want = digestOf(key_, payload);
    // The length is checked first because CRYPTO_memcmp reads 64 bytes from both sides; the stored
    // side has them, as the file is at least 70 bytes long.
    if (want.size() != kDigestHex || CRYPTO_memcmp(want.data(), stored.data(), kDigestHex) != 0) {
        why = "integrity check failed";
        return std::nullopt;
    }
    std::string text;
    if (load_) {
        auto t = load_(payload);
        if (!t) {
            why = "load transform failed";
            return std::nullopt;
        }
        text = std::move(*t);
    } else {
        text = std::string(payload);
    }
    Value v = val::parseJson(text);
    if (v.is_discarded()) {
        why = "content is not JSON";
        return std::nullopt;
    }
    return v;
}

std::optional<Value> SavedStore::load() {
    const std::string target = path();
    if (FileSystem::isDirectory(target)) {
        log("saved state ", target, " cannot be read: the path is a directory");
        return std::nullopt;
    }
    std::string why;
    if (auto data = FileSystem::readPath(target)) {
        if (auto v = decode(*data, why)) return v;
        // Never overwritten by the defaults that follow: kept for a look later.
        const std::string aside = damagedPath();
        // Once the file is moved, the next save finds no current state and leaves ".last" alone.
        // If the move fails, that save still rejects the file through decode().
        const bool kept = std::rename(target.c_str(), aside.c_str()) == 0;
        log("saved state ", file_, " is damaged (", why, ")",
            kept ? "; kept as " + aside : "; could not be moved aside");
    } else if (!FileSystem::exists(lastGoodPath())) {
        return std::nullopt;  // first start
    }
    auto last = FileSystem::readPath(lastGoodPath());
    if (!last) {
        log("saved state ", file_, ": no last good state, starting from defaults");
        return std::nullopt;
    }
    // Checked as strictly as the current file, but left in place when it fails; the current file
    // is not rewritten from it until the next save.
    auto v = decode(*last, why);
    if (!v) {
        log("saved state ", file_, ": the last good state is damaged too (", why, "), starting from defaults");
        return std::nullopt;
    }
    log("saved state ", file_, ": loaded the last good state");
    return v;
}

}  // namespace engine
