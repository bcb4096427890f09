#pragma once
// Fresh models, a virtual clock and static tables held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/table/TblManager.h"
#include "app/table/TblRow.h"
#include "app/utils/Area.h"
#include "engine/base/Scheduler.h"

// A row of a table held in memory: every column is kept as an extra field.
class LooseRow : public TblRow {
public:
    explicit LooseRow(std::string name) : name_(std::move(name)) {}
    std::string_view className() const override { return name_; }
    int fieldIndex(std::string_view) const override { return -1; }
    TblField* fieldAt(int) override { return nullptr; }

private:
    std::string name_;
};

class ModelTest : public ::testing::Test {
protected:
    // table -> key -> column -> text
    using Table = std::map<std::string, std::map<std::string, std::string>>;
    std::map<std::string, Table> tables;
    std::map<std::string, std::vector<std::string>> order;

    void SetUp() override { reset("id"); }

    void reset(const std::string& area, double epoch = 1700000000.0) {
        engine::resetRuntime(true, epoch);
        setCurrentArea(area);
        tables.clear();
        order.clear();
        TblManager::resetInstance();
        Lang::resetInstance();
        Lang::instance().loadText("Global", R"(<text code="NONE" content="None"/>)");
        WndManager::resetInstance();
        GlobalVars::resetInstance();
        RoomInfoModel::resetInstance();
        LobbyInfoModel::resetInstance();
        ActivityInfoModel::resetInstance();
    }

    // Adds a row and registers the table anew in TblManager, as loaded files would be.
    void row(const std::string& table, const std::string& key, std::map<std::string, std::string> cells) {
        tables[table][key] = std::move(cells);
        order[table].push_back(key);
        rebuildTables();
    }

    void TearDown() override {
        setCurrentArea("id");
        TblManager::resetInstance();
        Lang::resetInstance();
        WndManager::resetInstance();
    }

    ServerInfoModel& server() { return GlobalVars::instance().serverInfoModel; }
    void advance(double seconds) { engine::scheduler().advance(seconds, 1.0); }

private:
    void rebuildTables() {
        TblManager::resetInstance();
        for (const auto& [name, rows] : tables) {
            // Columns named "_X" in the model are "X" in a file; the first holds the key.
            std::vector<std::string> columns;
            for (const auto& [key, cells] : rows)
                for (const auto& [col, text] : cells)
                    if (std::find(columns.begin(), columns.end(), col) == columns.end()) columns.push_back(col);
            std::string text = "key";
            text += std::string(columns.size(), '\t');
            text += "\r\nid";
            for (const auto& c : columns) text += "\t" + (c.rfind('_', 0) == 0 ? c.substr(1) : c);
            std::vector<std::string> written;
            for (const std::string& key : order[name]) {
                // Rows cleared from `tables` since, or added twice, are left out.
                if (!rows.count(key) || std::find(written.begin(), written.end(), key) != written.end()) continue;
                written.push_back(key);
                text += "\r\n" + key;
                const auto& cells = rows.at(key);
                for (const auto& c : columns) {
                    auto it = cells.find(c);
                    text += "\t" + (it == cells.end() ? std::string() : it->second);
                }
            }
            TblManager::instance().setTblStr(name, text);
            std::string className = name;
            TblManager::instance().Create([className] { return std::make_unique<LooseRow>(className); }, name, name);
        }
    }
};
