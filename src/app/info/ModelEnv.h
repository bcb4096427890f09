#pragma once
// What the model needs from modules built on top of it (static tables, texts,
// the table scene, the current area). Those modules install the hooks at
// start-up; an unset hook gives no value, so the model keeps its defaults.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ModelEnv {
    // A cell of a static table: table name ("TournamentData"), row key ("60"),
    // column name ("_Time"). No value when the table, row or column is missing.
    std::function<std::optional<std::string>(std::string_view table, std::string_view key,
                                             std::string_view column)>
        tableField;
    // Data rows of a static table (its lines less the two header lines); 0 when missing.
    std::function<int(std::string_view table)> tableRowCount;
    // Row keys of a static table, in file order.
    std::function<std::vector<std::string>(std::string_view table)> tableKeys;
    // The text of a text key (e.g. "GLOBAL_NONE"); the key itself when unset.
    std::function<std::string(std::string_view key)> langText;
    // The own seat of the running table scene (roomwnd), 0 when none.
    std::function<int()> mySeatIndex;
    // The current area, "id" or "global" (set at boot before any model is made).
    std::string area = "id";

    std::optional<std::string> field(std::string_view table, std::string_view key,
                                     std::string_view column) const {
        return tableField ? tableField(table, key, column) : std::nullopt;
    }
    int rowCount(std::string_view table) const { return tableRowCount ? tableRowCount(table) : 0; }
    std::vector<std::string> keys(std::string_view table) const {
        return tableKeys ? tableKeys(table) : std::vector<std::string>{};
    }
    std::string text(std::string_view key) const {
        return langText ? langText(key) : std::string(key);
    }
    int seatIndex() const { return mySeatIndex ? mySeatIndex() : 0; }
};

ModelEnv& modelEnv();
// Back to no hooks and area "id" (tests).
void resetModelEnv();
