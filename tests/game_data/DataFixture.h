#pragma once
// A scratch folder used as the search paths, writable directory and working
// directory of one test; everything is put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/game_data_XXXXXX";
        root_ = mkdtemp(tmpl);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setWritablePath(root_ + "/w/");
        engine::FileSystem::instance().setSearchPaths({});
        setCurrentArea("id");
        GlobalVars::resetInstance();
        TblManager::resetInstance();
        Lang::resetInstance();
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(root_);
        engine::FileSystem::resetInstance();
        setCurrentArea("id");
        GlobalVars::resetInstance();
        TblManager::resetInstance();
        Lang::resetInstance();
    }
    // Writes bytes as they are (no line-end conversion) to root/<rel>.
    std::string write(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::path(root_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string root_;
    std::filesystem::path oldCwd_;
};
