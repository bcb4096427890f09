#pragma once
// One loaded static table: records by the text of their first cell.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/table/TblRow.h"

struct TblKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class CsvTbl {
public:
    using RowClass = std::function<std::unique_ptr<TblRow>()>;
    using Datas = std::unordered_map<std::string, std::shared_ptr<const TblRow>, TblKeyHash, std::equal_to<>>;

    // Builds the table from a prepared file text (see tbltext::prepare); `keyName`
    // is the file name used in log lines.
    void init(const RowClass& rowClass, std::string keyName, std::string_view text);

    std::shared_ptr<const TblRow> getTableItemByKey(std::string_view key) const;
    const Datas& getDatas() const { return _datas; }
    // Non-empty lines parsed, the two header rows included.
    int getCount() const { return _rowCount; }
    // Row keys in file order (a repeated key keeps its first place).
    const std::vector<std::string>& keys() const { return _keys; }
    const std::string& keyName() const { return _keyName; }

private:
    Datas _datas;
    int _rowCount = 0;
    std::string _keyName;
    std::vector<std::string> _keys;
};
