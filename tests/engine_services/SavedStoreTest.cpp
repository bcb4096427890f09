/*
 * Checks that a SavedStore gives back either a state it saved intact or nothing, whatever has
 * happened to its files. Each test saves through the store, changes the files behind its back with
 * FileSystem, and loads again. A second save keeps the previous state as the last good one, so
 * tests that save once expect no record after damage, while tests that save twice expect the older
 * record. The FileSystem singleton is pointed at a temporary directory for each test.
 */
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
    // The key is captured by value, because the store keeps the transform long after this function
    // has returned.
    return [key](std::string_view text) -> std::optional<std::string> { return xxtea::encrypt(text, key); };
}
SavedStore::Transform decipher(std::string key) {
    return [key](std::string_view data) { return xxtea::decrypt(data, key); };
}
}  // namespace

class SavedStoreTest : public ::testing::Test {
protected:
    // The store is given the bare name "data.bin", which resolves under the writable path, so that
    // path must be set before any store is used.
    void SetUp() override {
        FileSystem::resetInstance();
        FileSystem::instance().setWritablePath(dir.path);
    }
    // Runs before the member dir is destroyed, so the singleton does not go on pointing at this
    // test's directory.
    void TearDown() override { FileSystem::resetInstance(); }
    // Each call builds a new store over the same file, so a test can save with one pair of keys
    // and try to load with another.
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
    // Samples about 40 positions spread over the file instead of trying each byte: 400 bytes give
    // a step of 10. The max keeps the step at 1 or more for a file under 40 bytes, where the
    // division gives 0 and the loop would never end.
    for (size_t i = 0; i < raw.size(); i += std::max<size_t>(1, raw.size() / 40)) {
        std::string bad = raw;
        bad[i] = char(bad[i] ^ 0x01);
        ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", bad));
        // Only one save was made, so there is no last good state to fall back on and the load must
        // come back empty.
        EXPECT_FALSE(s.load().has_value()) << "byte " << i;
    }
    // One byte short, then no bytes at all: truncation has to be noticed as surely as a changed
    // byte.
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", raw.substr(0, raw.size() - 1)));
    EXPECT_FALSE(s.load().has_value());
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", ""));
    EXPECT_FALSE(s.load().has_value());
    EXPECT_TRUE(logs.contains("saved state"));
}

TEST_F(SavedStoreTest, OtherIntegrityKeyOrCipherKeyGivesNoRecord) {
    ASSERT_TRUE(store().save(record));
    LogCapture quiet;
    const std::string raw = FileSystem::readPath(dir / "data.bin").value();
    EXPECT_FALSE(store("abcd").load().has_value());
    // Kept aside as it was, never lost: the right keys still read it there.
    EXPECT_EQ(FileSystem::readPath(dir / "data.bin.damaged").value_or(""), raw);
    // The failed load moved the file aside, so the same bytes are put back before each further
    // try.
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", raw));
    EXPECT_FALSE(store("w7rk", "zzzz").load().has_value());
    ASSERT_TRUE(FileSystem::writeFile(dir / "data.bin", raw));
    EXPECT_TRUE(store().load().has_value());
}

TEST_F(SavedStoreTest, DamagedStateIsKeptAsideAndTheLastGoodOneLoaded) {
    Value older = record;
    // The two records differ in this one field, which is enough to tell which state a load
    // returned.
    older["lastPlayer"] = "41";
    struct Case {
        const char* what;
        std::string (*damage)(const std::string& raw);
    } cases[] = {
        {"truncated", [](const std::string& raw) { return raw.substr(0, raw.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"random",
         [](const std::string& raw) {
             std::string out(raw.size(), '\0');
             // A fixed pattern instead of real randomness, so a failure can be repeated: the first
             // bytes are 7, 138 and 13.
             for (size_t i = 0; i < out.size(); ++i) out[i] = char((i * 131 + 7) & 0xff);
             return out;
         }},
        {"digest",
         [](const std::string& raw) {
             std::string out = raw;
             // Picks a replacement that always differs from the character there: 'a' becomes 'b'
             // and anything else becomes 'a'. Writing a fixed letter could leave the file
             // unchanged by chance.
             out[10] = out[10] == 'a' ? 'b' : 'a';
             return out;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy left by the previous case, so the check on the damaged file below
        // cannot pass on old data.
        FileSystem::removeFile(dir / "data.bin.damaged");
        auto s = store();
        // The order matters: the second save turns the first one into the last good state, so a
        // damaged current file must lead back to older, not to record.
        ASSERT_TRUE(s.save(older));
        ASSERT_TRUE(s.save(record));
        EXPECT_EQ(FileSystem::readPath(s.lastGoodPath()).has_value(), true);
        const std::string bad = c.damage(FileSystem::readPath(s.path()).value());
        ASSERT_TRUE(FileSystem::writeFile(s.path(), bad));
        LogCapture logs;
        auto back = s.load();
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, older);
        // The copy is compared byte for byte, since it is meant to hold the damaged file exactly
        // as found.
        EXPECT_EQ(FileSystem::readPath(s.damagedPath()).value_or("<none>"), bad);
        EXPECT_TRUE(logs.contains("is damaged"));
        EXPECT_TRUE(logs.contains("kept as " + s.damagedPath()));
        EXPECT_TRUE(logs.contains("loaded the last good state"));
        // The next save writes a new state and leaves the damaged file alone.
        ASSERT_TRUE(s.save(*back));
        EXPECT_EQ(s.load().value_or(Value()), older);
        EXPECT_EQ(FileSystem::readPath(s.damagedPath()).value_or("<none>"), bad);
    }
}

TEST_F(SavedStoreTest, BothStatesDamagedGiveNoRecordWithALogLine) {
    auto s = store();
    ASSERT_TRUE(s.save(record));
    // Two saves are needed so that a current and a last good file both exist before each is
    // overwritten.
    ASSERT_TRUE(s.save(Value{{"a", 1}}));
    ASSERT_TRUE(FileSystem::writeFile(s.path(), "SST1\nbroken"));
    ASSERT_TRUE(FileSystem::writeFile(s.lastGoodPath(), "garbage"));
    LogCapture logs;
    EXPECT_FALSE(s.load().has_value());
    EXPECT_TRUE(logs.contains("damaged too"));
    // A current file gone missing (moved aside earlier) falls back as well.
    ASSERT_TRUE(s.save(record));
    ASSERT_TRUE(s.save(Value{{"a", 2}}));
    FileSystem::removeFile(s.path());
    // The save of {"a", 2} made record the last good state, and that is what comes back once the
    // current file is gone.
    EXPECT_EQ(s.load().value_or(Value()), record);
}

TEST_F(SavedStoreTest, DirectoryInTheWayIsNamedOnEverySave) {
    auto s = store();
    // Makes a directory at the very path where the state file belongs, so the file can be neither
    // written nor read.
    FileSystem::makeDirs(s.path());
    LogCapture logs;
    EXPECT_FALSE(s.save(record));
    EXPECT_FALSE(s.save(record));
    size_t n = 0;
    for (const auto& line : logs.lines())
        if (line.find("cannot be written: the path is a directory") != std::string::npos) ++n;
    // One line for each of the two saves: the message must not be held back after its first
    // appearance.
    EXPECT_EQ(n, 2u);
    EXPECT_FALSE(s.load().has_value());
    EXPECT_TRUE(logs.contains("cannot be read: the path is a directory"));
    // A load that finds a directory must leave it in place and not move it aside like a damaged
    // file.
    EXPECT_TRUE(FileSystem::isDirectory(s.path()));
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
    SavedStore failing(
        "data.bin", "w7rk", [](std::string_view) { return std::optional<std::string>(); }, decipher("qmzv"));
    LogCapture quiet;
    // The transform returns no value, so save() has to give up before it touches data.bin; the
    // next load through the working store shows the old record.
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
    // Uses the same integrity key as the store that wrote the file, so the refusal comes from the
    // load transform and not from the integrity check. The save transform is left empty because
    // this store only loads.
    SavedStore refuses("plain.bin", "k", {}, [](std::string_view) { return std::optional<std::string>(); });
    EXPECT_FALSE(refuses.load().has_value());
    SavedStore garbage("plain.bin", "k", {}, [](std::string_view) { return std::optional<std::string>("{not json"); });
    EXPECT_FALSE(garbage.load().has_value());
}
