/*
 * Keeps the device's saved state as one JSON object in memory and mirrors it to an enciphered
 * file. setUp() must have built the store before anything is read or written, so load() and save()
 * call it themselves when it is missing. A copy of what the file last held travels beside the
 * record, and save() compares the two to decide whether to write.
 */
#include "app/app/GameData.h"

#include "app/app/Boot.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/SavedStore.h"
#include "engine/services/Settings.h"
#include "engine/services/Xxtea.h"

using engine::Value;

namespace {
std::unique_ptr<GameData>& slot() {
    static std::unique_ptr<GameData> p;
    return p;
}
}  // namespace

GameData& GameData::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<GameData>();
    return *p;
}

void GameData::resetInstance() { slot() = std::make_unique<GameData>(); }

GameData::GameData() = default;
GameData::~GameData() = default;

void GameData::setUp(const std::string& fileName) {
    auto& s = engine::Settings::instance();
    const std::string cipher = s.savedStateKey();
    // The store hands the record's JSON text through these and keeps the digest
    // over the ciphertext.
    engine::SavedStore::Transform save = [cipher](std::string_view json) -> std::optional<std::string> {
        return engine::xxtea::encrypt(json, cipher);
    };
    engine::SavedStore::Transform load = [cipher](std::string_view bytes) -> std::optional<std::string> {
        return engine::xxtea::decrypt(bytes, cipher);
    };
    // A new store may name another file or use other keys, so the old copy proves nothing and the
    // next save() has to write.
    onDisk_ = nullptr;
    store_ = std::make_unique<engine::SavedStore>(fileName, s.savedStateIntegrityKey(), save, load);
}

bool GameData::load() {
    if (!store_) setUp();
    auto v = store_->load();
    if (!v || !v->is_object()) {
        data_ = Value::object();
        onDisk_ = nullptr;
        return false;
    }
    data_ = std::move(*v);
    onDisk_ = data_;
    return true;
}

void GameData::fillDefaults() {
    auto mapWhenAbsent = [this](const char* k) {
        // A value of the wrong type is replaced as well as a missing one, so later code can index
        // these keys as maps.
        if (!has(k) || !data_[k].is_object()) data_[k] = Value::object();
    };
    if (!has("baseArea")) data_["baseArea"] = BASE_AREA;
    // Unlike baseArea, which keeps its first value, this follows the running build on each call.
    data_["currentArea"] = CURRENT_AREA;
    mapWhenAbsent("localNotification");
    mapWhenAbsent("newFunctionOpenList");
    mapWhenAbsent("photoBlacklist");
    if (!has("hasShowSimpleRoomRule")) data_["hasShowSimpleRoomRule"] = false;
    mapWhenAbsent("playerPhotoDic");
    mapWhenAbsent("inviteOfflineNotificationDic");
    if (!has("vibrateOn")) data_["vibrateOn"] = true;
    if (!has("lastPlayer")) data_["lastPlayer"] = "0";
    if (!has("currentPlayer")) data_["currentPlayer"] = "0";
}

bool GameData::save() {
    if (!store_) setUp();
    // The file must still exist: an unchanged record is written again if the file was deleted
    // meanwhile.
    if (!onDisk_.is_null() && onDisk_ == data_ && engine::FileSystem::exists(store_->path())) return true;
    if (!store_->save(data_)) {
        engine::log("GameData: saving ", store_->path(), " failed");
        // With the copy forgotten, the next save() tries again even if the record has not changed.
        onDisk_ = nullptr;
        return false;
    }
    onDisk_ = data_;
    return true;
}

bool GameData::has(std::string_view key) const {
    const Value* v = get(key);
    // A key stored as null counts as absent, so fillDefaults() gives it its default.
    return v && !v->is_null();
}

const Value* GameData::get(std::string_view key) const { return engine::val::field(data_, key); }

void GameData::remove(const std::string& key) {
    if (data_.is_object()) data_.erase(key);
}
