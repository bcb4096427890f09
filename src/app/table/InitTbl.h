#pragma once
// Loads the 31 static tables of the area's language into TblManager at start-up.
#include <array>
#include <string>
#include <string_view>

#include "app/table/CsvTbl.h"

// The three table folders, set by InitTbl::init.
extern std::string TABLE_UPD_PATH;
extern std::string TABLE_PATH;
extern std::string TABLE_ANDROID_PATH;

class InitTbl {
public:
    struct Table {
        std::string_view className;
        std::string_view file;
        CsvTbl::RowClass rowClass;
    };
    // The tables, in load order.
    static const std::array<Table, 31>& tables();

    // Appends the three table folders to the search paths, then loads every table.
    static void init();
    // Reads and registers every table through the current search paths.
    static void load();
};
