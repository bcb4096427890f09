/*
 * Connects the model environment to the table and text singletons through four lambdas. They
 * capture nothing and ask for the instance at each call, so they keep working after
 * TblManager::resetInstance.
 */
#include "app/utils/DataHooks.h"

#include <algorithm>

#include "app/info/ModelEnv.h"
#include "app/lang/Lang.h"
#include "app/table/TblManager.h"

void installDataHooks() {
    ModelEnv& env = modelEnv();
    env.tableField = [](std::string_view table, std::string_view key,
                        std::string_view column) -> std::optional<std::string> {
        auto row = TblManager::instance().getTableItemByKey(table, key);
        if (!row) return std::nullopt;
        return row->get(column);
    };
    env.tableRowCount = [](std::string_view table) {
        // The length counts two header rows; the clamp turns an unregistered table's 0 - 2 into 0.
        return std::max(0, TblManager::instance().GetTblLength(table) - 2);
    };
    env.tableKeys = [](std::string_view table) {
        const CsvTbl* t = TblManager::instance().table(table);
        return t ? t->keys() : std::vector<std::string>{};
    };
    env.langText = [](std::string_view name) { return Lang::instance().parseName(name); };
}
