/*
 * Builds a real zip file on disk with libzip, creating its folder and replacing an older archive.
 */
#pragma once
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Writes a zip archive of the given (name, content) entries.
inline void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : files) {
        // The last argument 0 leaves the bytes with the caller, so files must stay alive until
        // zip_close has written them.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}
