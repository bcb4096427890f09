/*
 * Builds real archives with libzip in a temporary directory and runs the engine's unpacking,
 * single-entry reading and name listing on them. The helper stores entry names exactly as given,
 * which lets the tests create names that point outside the target. Outcomes are judged by what
 * lies on disk afterwards as well as by the return values. Where failures are expected, a log
 * capture is set up before the call.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Zip.h"
#include "TempDir.h"

using namespace engine;

namespace {

// Writes an archive with the given raw entry names (directories end in "/").
bool makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    // ZIP_TRUNCATE drops the old content when the path exists. The first test writes the same
    // archive twice and then expects to find only the second set of names.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    // Bound by reference on purpose: the data pointers given to libzip must reach into the
    // caller's vector, which outlives zip_close. A copy made per round would be gone by then.
    for (const auto& [name, data] : entries) {
        if (!name.empty() && name.back() == '/') {
            if (zip_dir_add(z, name.c_str(), ZIP_FL_ENC_RAW) < 0) return false;
            continue;
        }
        // libzip copies the buffer only at close: keep the data alive until then.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) < 0) {
            // libzip takes over the source only when the add succeeds, so after a failure it is
            // still ours to free. Freeing a null source does nothing.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The archive is written to disk here, so errors such as an unwritable path may show up only
    // now.
    return zip_close(z) == 0;
}

}  // namespace

TEST(Zip, UnpacksNestedEntriesAndReadsOneEntry) {
    TempDir dir;
    const std::string zipPath = dir / "res.zip";
    std::vector<std::pair<std::string, std::string>> entries = {
        {"a.txt", "alpha"}, {"sub/", ""}, {"sub/deep/b.txt", "beta"}, {"empty.txt", ""}};
    ASSERT_TRUE(makeZip(zipPath, entries));
    FileSystem::writeFile(dir / "out_a.txt", "stale");
    ASSERT_TRUE(unpackZip(zipPath, dir / "out"));
    // The "?" fallback keeps a missing file apart from an empty one, which matters for empty.txt
    // below.
    EXPECT_EQ(FileSystem::readPath(dir / "out/a.txt").value_or("?"), "alpha");
    EXPECT_EQ(FileSystem::readPath(dir / "out/sub/deep/b.txt").value_or("?"), "beta");
    EXPECT_EQ(FileSystem::readPath(dir / "out/empty.txt").value_or("?"), "");
    // Replaces what is there.
    ASSERT_TRUE(makeZip(zipPath, {{"a.txt", "new"}}));
    ASSERT_TRUE(unpackZip(zipPath, dir / "out"));
    EXPECT_EQ(FileSystem::readPath(dir / "out/a.txt").value_or("?"), "new");

    EXPECT_EQ(readZipEntry(zipPath, "a.txt").value_or("?"), "new");
    // A missing entry and a missing archive both give no value instead of an empty string.
    EXPECT_FALSE(readZipEntry(zipPath, "missing").has_value());
    EXPECT_FALSE(readZipEntry(dir / "nope.zip", "a.txt").has_value());
    EXPECT_EQ(zipEntryNames(zipPath), std::vector<std::string>{"a.txt"});
}

TEST(Zip, TraversalEntriesWriteNothingOutsideAndReportFailure) {
    TempDir dir;
    const std::string zipPath = dir / "evil.zip";
    ASSERT_TRUE(makeZip(zipPath, {{"good.txt", "ok"},
                                  {"../x", "escaped"},
                                  {"/abs", "absolute"},
                                  {"sub/../../y", "escaped too"},
                                  {"..\\z", "backslash"},
                                  {"sub/..", "dots"}}));
    // The hostile names really are in the archive as written.
    auto names = zipEntryNames(zipPath);
    // Proves that libzip did not tidy the names on the way in; otherwise the test could pass
    // without testing anything.
    ASSERT_NE(std::find(names.begin(), names.end(), "../x"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "/abs"), names.end());
    LogCapture logs;
    std::string why;
    // One refused entry makes the whole call return false, yet it does not stop or undo the
    // entries that are fine. Callers can find files in the target after a failure.
    EXPECT_FALSE(unpackZip(zipPath, dir / "target", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(logs.contains("refused"));
    // The good entry is written; nothing lands beside or above the target.
    EXPECT_EQ(FileSystem::readPath(dir / "target/good.txt").value_or("?"), "ok");
    // From target, "../x" would land at x beside it, and "sub/../../y" climbs out of sub and then
    // out of target to y.
    EXPECT_FALSE(FileSystem::exists(dir / "x"));
    EXPECT_FALSE(FileSystem::exists(dir / "y"));
    EXPECT_FALSE(FileSystem::exists("/abs"));
    // Listing both directories in full also catches odd results, such as a file whose name
    // contains the backslash or a leftover sub directory.
    EXPECT_EQ(FileSystem::listDir(dir.path), (std::vector<std::string>{"evil.zip", "target"}));
    EXPECT_EQ(FileSystem::listDir(dir / "target"), std::vector<std::string>{"good.txt"});
}

TEST(Zip, SymlinkInsideTheTargetCannotLeadOut) {
    TempDir dir;
    FileSystem::makeDirs(dir / "target");
    FileSystem::makeDirs(dir / "outside");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "target/link").c_str()), 0);
    // The entry name has no dots and no leading slash, so it looks harmless as text. Only the link
    // already on disk leads it out, and a check of names alone would miss that.
    ASSERT_TRUE(makeZip(dir / "l.zip", {{"link/evil.txt", "x"}}));
    LogCapture quiet;
    EXPECT_FALSE(unpackZip(dir / "l.zip", dir / "target"));
    EXPECT_TRUE(FileSystem::listDir(dir / "outside").empty());
}

TEST(Zip, BrokenArchivesFailCleanly) {
    TempDir dir;
    LogCapture quiet;
    // Starts with the signature of a zip entry but lacks the directory at the end, so opening has
    // to fail on structure and not on the first bytes.
    FileSystem::writeFile(dir / "junk.zip", "PK\x03\x04 not really a zip");
    EXPECT_FALSE(unpackZip(dir / "junk.zip", dir / "t"));
    EXPECT_FALSE(unpackZip(dir / "missing.zip", dir / "t"));
    EXPECT_FALSE(readZipEntry(dir / "junk.zip", "a").has_value());
    EXPECT_TRUE(zipEntryNames(dir / "junk.zip").empty());
    // An entry larger than the caller's limit is not read.
    ASSERT_TRUE(makeZip(dir / "big.zip", {{"big", std::string(1000, 'b')}}));
    // The limit is inclusive: an entry of 1000 bytes is refused at 999 and read at 1000.
    EXPECT_FALSE(readZipEntry(dir / "big.zip", "big", 999).has_value());
    EXPECT_TRUE(readZipEntry(dir / "big.zip", "big", 1000).has_value());
}
