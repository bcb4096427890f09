#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/SavedStore.h"
#include "engine/services/Xxtea.h"
#include "TempDir.h"

using namespace engine;

namespace {
// The cipher pair the saved state uses: XXTEA under a text key.
SavedStore::Transform encipher(std::string key) {
    return [key](std::string_view text) -> std::optional<std::string> { return xxtea::encrypt(text, key); };
}
SavedStore::Transform decipher(std::string key) {
    return [key](std::string_view data) { return xxtea::decrypt(data, key); };
}
}  // namespace

class SavedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::resetInstance();
        FileSystem::instance().setWritablePath(dir.path);
    }
    void TearDown() override { FileSystem::resetInstance(); }
    SavedStore store(std::string integrity = "w7rk", std::string cipher = "qmzv") {
        return SavedStore("data.bin", integrity, encipher(cipher), decipher(cipher));
    }
    TempDir dir;
    Value record = {{"currentArea", "id"},
                    {"vibrateOn", true},
                    {"localNotification", Value::object()},
                    {"playerPhotoDic", {{"1001", {{"photoName", "1001_5"}, {"time", 5}}}}},
                    {"lastPlayer", "0"}};
};

TEST_F(SavedStoreTest, RoundTripKeepsTypesAndEmptyMaps) {
    auto s = store();
    EXPECT_FALSE(s.load().has_value());  // first start: no file
    ASSERT_TRUE(s.save(record));
    EXPECT_EQ(s.path(), dir / "data.bin");
    auto back = s.load();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    EXPECT_TRUE((*back)["localNotification"].is_object());
    // The file holds no plain JSON.
    auto raw = FileSystem::readPath(dir / "data.bin").value_or("");
    EXPECT_EQ(raw.find("currentArea"), std::string::npos);
}

TEST_F(SavedStoreTest, FlippedByteAnywhereGivesNoRecord) {
    auto s = store();
    ASSERT_TRUE(s.save(record));
    const std::string raw = FileSystem::readPath(dir / "data.bin").value();
    LogCapture logs;
    for (size_t i = 0; i < raw.size(); i += std::max<size_t>(1, raw.size() / 40)) {
        std::string bad = raw;
        bad[i] = char(bad[i] ^ 0x01);
        ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", bad));
        EXPECT_FALSE(s.load().has_value()) << "byte " << i;
    }
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", raw.substr(0, raw.size() - 1)));
    EXPECT_FALSE(s.load().has_value());
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", ""));
    EXPECT_FALSE(s.load().has_value());
    EXPECT_TRUE(logs.contains("saved state"));
}

TEST_F(SavedStoreTest, OtherIntegrityKeyOrCipherKeyGivesNoRecord) {
    ASSERT_TRUE(store().save(record));
    LogCapture quiet;
    EXPECT_FALSE(store("abcd").load().has_value());
    EXPECT_FALSE(store("w7rk", "zzzz").load().has_value());
    EXPECT_TRUE(store().load().has_value());
}

TEST_F(SavedStoreTest, InterruptedWriteLeavesTheOldFileReadable) {
    auto s = store();
    ASSERT_TRUE(s.save(record));
    // A crash after writing part of the next state to the temporary file and
    // before the rename: the temporary is left behind, data.bin is untouched.
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin.tmp99999_0", "SST1\npartial"));
    auto back = s.load();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    // A failing save transform writes nothing and keeps the old state.
    SavedStore failing("data.bin", "w7rk", [](std::string_view) { return std::optional<std::string>(); },
                       decipher("qmzv"));
    LogCapture quiet;
    EXPECT_FALSE(failing.save(Value{{"other", 1}}));
    EXPECT_EQ(s.load().value_or(Value()), record);
    // A later good save replaces it.
    Value next = record;
    next["lastPlayer"] = "77";
    ASSERT_TRUE(s.save(next));
    EXPECT_EQ(s.load().value_or(Value()), next);
}

TEST_F(SavedStoreTest, LoadTransformFailureOrNonJsonGivesNoRecord) {
    SavedStore plain("plain.bin", "k");
    ASSERT_TRUE(plain.save(Value{{"a", 1}}));
    EXPECT_EQ(plain.load().value_or(Value()), (Value{{"a", 1}}));
    LogCapture quiet;
    SavedStore refuses("plain.bin", "k", {}, [](std::string_view) { return std::optional<std::string>(); });
    EXPECT_FALSE(refuses.load().has_value());
    SavedStore garbage("plain.bin", "k", {}, [](std::string_view) { return std::optional<std::string>("{not json"); });
    EXPECT_FALSE(garbage.load().has_value());
}
