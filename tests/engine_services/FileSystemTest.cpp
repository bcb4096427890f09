/*
 * Tests file access on real files in a temporary folder: where the writable path comes from, how
 * names are looked up, and how writing and removing behave. Lookup goes through the FileSystem
 * singleton and its ordered list of folders and archives, while the static functions work on full
 * paths and need no such list. The fixture resets FileSystem and Settings around each test,
 * because the writable path depends on both.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include "engine/services/FileSystem.h"
#include "engine/services/Settings.h"
#include "TempDir.h"

using namespace engine;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::resetInstance();
        FileSystem::resetInstance();
    }
    // Runs before dir is destroyed, so neither singleton keeps a path into the folder after that.
    void TearDown() override {
        FileSystem::resetInstance();
        Settings::resetInstance();
    }
    TempDir dir;
};

TEST_F(FileSystemTest, WritablePathFromSettingOrXdg) {
    Settings::instance().set("writable_dir", dir / "w");
    EXPECT_EQ(FileSystem::instance().writablePath(), dir / "w/");
    EXPECT_TRUE(FileSystem::isDirectory(dir / "w"));

    // Settings must go too, or writable_dir would still decide the path instead of XDG_DATA_HOME.
    FileSystem::resetInstance();
    Settings::resetInstance();
    // Copied into a string, as setenv may invalidate the pointer from getenv.
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(FileSystem::instance().writablePath(), dir / "xdg/holdem-client/");
    if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST_F(FileSystemTest, SearchPathsFirstHitWinsIncludingArchives) {
    auto& fs = FileSystem::instance();
    FileSystem::makeDirs(dir / "upd");
    FileSystem::makeDirs(dir / "res/img");
    FileSystem::writeFile(dir / "upd/both.txt", "from update");
    FileSystem::writeFile(dir / "res/both.txt", "from res");
    FileSystem::writeFile(dir / "res/img/only.png", "png");
    // An archive in the middle holding "zipped.txt" and "both.txt".
    {
        int err = 0;
        zip_t* z = zip_open((dir / "pack.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // With a last argument of 0, zip_source_buffer leaves the memory to the caller, and libzip
        // reads it as late as zip_close, so the arrays must live until then. The - 1 drops the
        // closing zero: 7 - 1 = 6 bytes for "zipped".
        static const char a[] = "zipped";
        static const char b[] = "from zip";
        zip_file_add(z, "zipped.txt", zip_source_buffer(z, a, sizeof a - 1, 0), 0);
        zip_file_add(z, "res-only.txt", zip_source_buffer(z, b, sizeof b - 1, 0), 0);
        zip_file_add(z, "both.txt", zip_source_buffer(z, b, sizeof b - 1, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    fs.setSearchPaths({dir / "upd/", dir / "pack.zip", dir / "res"});
    // both.txt is in all three places; upd comes first in the list and wins.
    EXPECT_EQ(fs.readFile("both.txt").value_or("?"), "from update");
    EXPECT_EQ(fs.readFile("zipped.txt").value_or("?"), "zipped");
    EXPECT_EQ(fs.readFile("img/only.png").value_or("?"), "png");
    EXPECT_FALSE(fs.readFile("nothing.txt").has_value());
    EXPECT_FALSE(fs.readFile("").has_value());
    EXPECT_EQ(fs.fullPathForFilename("both.txt"), dir / "upd/both.txt");
    EXPECT_EQ(fs.fullPathForFilename("img/only.png"), dir / "res/img/only.png");
    EXPECT_EQ(fs.fullPathForFilename("nothing.txt"), "");
    EXPECT_TRUE(fs.isFileFound("zipped.txt"));
    EXPECT_FALSE(fs.isFileFound("nothing.txt"));

    // The archive moved to the front wins over the update folder.
    fs.addSearchPath(dir / "pack.zip", true);
    EXPECT_EQ(fs.searchPaths().front(), dir / "pack.zip");
    // Still three: adding a known path moves it and leaves no second entry.
    EXPECT_EQ(fs.searchPaths().size(), 3u);
    EXPECT_EQ(fs.readFile("both.txt").value_or("?"), "from zip");

    // Absolute names are read directly.
    EXPECT_EQ(fs.readFile(dir / "res/both.txt").value_or("?"), "from res");
    EXPECT_EQ(fs.fullPathForFilename(dir / "res/both.txt"), dir / "res/both.txt");
    EXPECT_EQ(fs.fullPathForFilename(dir / "res/none"), "");
}

TEST_F(FileSystemTest, AtomicWriteLeavesNoTemporaryAndReplaces) {
    const std::string p = dir / "f.txt";
    EXPECT_TRUE(FileSystem::writeFile(p, "one"));
    // 3 + 1 + 5 = 9 bytes; without the length the string would end at the zero byte.
    EXPECT_TRUE(FileSystem::writeFile(p, std::string("two\0bytes", 9)));
    EXPECT_EQ(FileSystem::readPath(p).value_or("?"), std::string("two\0bytes", 9));
    EXPECT_EQ(FileSystem::listDir(dir.path), std::vector<std::string>{"f.txt"});
    // writeFile doesn't create missing parent folders.
    EXPECT_FALSE(FileSystem::writeFile(dir / "no/such/dir/f", "x"));
    EXPECT_TRUE(FileSystem::exists(p));
    EXPECT_TRUE(FileSystem::removeFile(p));
    EXPECT_FALSE(FileSystem::exists(p));
    EXPECT_FALSE(FileSystem::removeFile(p));
}

TEST_F(FileSystemTest, RemoveTreeDoesNotFollowSymlinksAndReportsTruthfully) {
    FileSystem::makeDirs(dir / "tree/a/b");
    FileSystem::writeFile(dir / "tree/a/b/f", "x");
    FileSystem::makeDirs(dir / "keep");
    FileSystem::writeFile(dir / "keep/precious", "y");
    ASSERT_EQ(::symlink((dir / "keep").c_str(), (dir / "tree/link").c_str()), 0);
    // The link is listed as an entry of its own, and the exact comparison needs the names in a
    // fixed order.
    EXPECT_EQ(FileSystem::listDir(dir / "tree"), (std::vector<std::string>{"a", "link"}));
    EXPECT_TRUE(FileSystem::removeTree(dir / "tree/"));
    EXPECT_FALSE(FileSystem::exists(dir / "tree"));
    EXPECT_EQ(FileSystem::readPath(dir / "keep/precious").value_or("?"), "y");
    // A tree that isn't there counts as removed, unlike removeFile, which returns false for a
    // missing file.
    EXPECT_TRUE(FileSystem::removeTree(dir / "never-there"));
    EXPECT_FALSE(FileSystem::removeTree(""));
    EXPECT_TRUE(FileSystem::listDir(dir / "never-there").empty());
    EXPECT_TRUE(FileSystem::makeDirs(dir / "x/y/z"));
    EXPECT_TRUE(FileSystem::makeDirs(dir / "x/y/z"));
    FileSystem::writeFile(dir / "plain", "p");
    // A folder that already exists counts as success, a plain file in its place does not.
    EXPECT_FALSE(FileSystem::makeDirs(dir / "plain"));
}
