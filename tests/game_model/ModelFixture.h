#pragma once
// Fresh models, a virtual clock and static tables held in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/info/GlobalVars.h"
#include "app/info/ModelEnv.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "engine/base/Scheduler.h"

class ModelTest : public ::testing::Test {
protected:
    // table -> key -> column -> text
    using Table = std::map<std::string, std::map<std::string, std::string>>;
    std::map<std::string, Table> tables;
    std::map<std::string, std::vector<std::string>> order;
    int seat = 0;

    void SetUp() override { reset("id"); }

    void reset(const std::string& area, double epoch = 1700000000.0) {
        engine::resetRuntime(true, epoch);
        resetModelEnv();
        modelEnv().area = area;
        modelEnv().tableField = [this](std::string_view t, std::string_view k,
                                       std::string_view c) -> std::optional<std::string> {
            auto ti = tables.find(std::string(t));
            if (ti == tables.end()) return std::nullopt;
            auto ri = ti->second.find(std::string(k));
            if (ri == ti->second.end()) return std::nullopt;
            auto ci = ri->second.find(std::string(c));
            if (ci == ri->second.end()) return std::nullopt;
            return ci->second;
        };
        modelEnv().tableRowCount = [this](std::string_view t) {
            auto ti = tables.find(std::string(t));
            return ti == tables.end() ? 0 : static_cast<int>(ti->second.size());
        };
        modelEnv().tableKeys = [this](std::string_view t) { return order[std::string(t)]; };
        modelEnv().langText = [](std::string_view key) { return "<" + std::string(key) + ">"; };
        modelEnv().mySeatIndex = [this] { return seat; };
        GlobalVars::resetInstance();
        RoomInfoModel::resetInstance();
        LobbyInfoModel::resetInstance();
        ActivityInfoModel::resetInstance();
    }

    void row(const std::string& table, const std::string& key,
             std::map<std::string, std::string> cells) {
        tables[table][key] = std::move(cells);
        order[table].push_back(key);
    }

    void TearDown() override { resetModelEnv(); }

    ServerInfoModel& server() { return GlobalVars::instance().serverInfoModel; }
    void advance(double seconds) { engine::scheduler().advance(seconds, 1.0); }
};
