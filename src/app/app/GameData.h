#pragma once
// The saved-state record of the device ("data.bin" in the writable directory):
// JSON enciphered with XXTEA under the "saved_state_key" setting, kept by the
// engine's saved-state store with its integrity digest under the
// "saved_state_integrity_key" setting. Writers change a key, then call save().
//   GameData::instance()["vibrateOn"] = false;
//   GameData::instance().save();
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {
class SavedStore;
}

class GameData {
public:
    static constexpr const char* FILE_NAME = "data.bin";

    static GameData& instance();
    static void resetInstance();

    GameData();
    ~GameData();

    // Sets up the store with the current settings' keys.
    void setUp(const std::string& fileName = FILE_NAME);
    // Loads the file into the record; a missing, tampered or undecodable file
    // gives an empty record. False in that case.
    bool load();
    // Fills the start-up defaults in their order (BASE_AREA, CURRENT_AREA, ...).
    void fillDefaults();
    // Writes the whole record (atomically: temporary file, then rename). A failed
    // save is logged; the record in memory stays as it is.
    bool save();

    engine::Value& record() { return data_; }
    const engine::Value& record() const { return data_; }
    engine::Value& operator[](const std::string& key) { return data_[key]; }
    bool has(std::string_view key) const;
    const engine::Value* get(std::string_view key) const;
    void remove(const std::string& key);

private:
    engine::Value data_ = engine::Value::object();
    // The record as the file holds it (null when unknown), so an unchanged record is not rewritten.
    engine::Value onDisk_;
    std::unique_ptr<engine::SavedStore> store_;
};
