#include "engine/services/SavedStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Md5.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "SST1\n";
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
    return FileSystem::instance().writablePath() + file_;
}

bool SavedStore::save(const Value& record) {
    std::string text;
    try {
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
    return FileSystem::writeFile(path(), file);
}

std::optional<Value> SavedStore::load() {
    auto data = FileSystem::readPath(path());
    if (!data) return std::nullopt;
    std::string_view d(*data);
    const size_t head = kTag.size() + kDigestHex + 1;
    if (d.size() < head || d.substr(0, kTag.size()) != kTag || d[head - 1] != '\n') {
        log("saved state ", file_, ": not a saved-state file");
        return std::nullopt;
    }
    std::string_view stored = d.substr(kTag.size(), kDigestHex);
    std::string_view payload = d.substr(head);
    std::string want = digestOf(key_, payload);
    if (want.size() != kDigestHex || CRYPTO_memcmp(want.data(), stored.data(), kDigestHex) != 0) {
        log("saved state ", file_, ": integrity check failed");
        return std::nullopt;
    }
    std::string text;
    if (load_) {
        auto t = load_(payload);
        if (!t) {
            log("saved state ", file_, ": load transform failed");
            return std::nullopt;
        }
        text = std::move(*t);
    } else {
        text = std::string(payload);
    }
    Value v = Value::parse(text, nullptr, false);
    if (v.is_discarded()) {
        log("saved state ", file_, ": content is not JSON");
        return std::nullopt;
    }
    return v;
}

}  // namespace engine
