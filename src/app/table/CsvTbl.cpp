/*
 * Parses a prepared table text into row objects stored by key. The second line names the columns,
 * and each line from the third on becomes one row made by rowClass. The columns are matched to
 * fields once, on a probe row, and that mapping serves all the rows. init clears the earlier
 * contents first, so a table can be loaded again; rows are shared pointers, so one still held by a
 * caller survives that.
 */
#include "app/table/CsvTbl.h"

#include "app/table/TblText.h"
#include "engine/base/Log.h"

void CsvTbl::init(const RowClass& rowClass, std::string keyName, std::string_view text) {
    _keyName = std::move(keyName);
    _datas.clear();
    _keys.clear();
    _rowCount = 0;
    if (text.empty()) return;

    std::vector<std::string_view> lines = tbltext::lines(text);
    _rowCount = static_cast<int>(lines.size());
    if (lines.size() < 2) {
        engine::log("tbl: ", _keyName, " no title list");
        return;
    }

    // Column j goes to the declared field of that name, or is kept as an extra field.
    std::vector<std::string_view> names = tbltext::cells(lines[1]);
    std::vector<std::string> fieldNames;
    std::vector<int> slots;
    fieldNames.reserve(names.size());
    slots.reserve(names.size());
    std::unique_ptr<TblRow> probe = rowClass();
    for (std::string_view n : names) {
        std::string f = "_" + std::string(n);
        // A column "id" is looked up as "_id". A negative index stays in slots as the mark for an
        // extra field.
        int idx = probe->fieldIndex(f);
        if (idx < 0) engine::log(_keyName, "没有字段:", n);
        slots.push_back(idx);
        fieldNames.push_back(std::move(f));
    }

    _datas.reserve(lines.size());
    _keys.reserve(lines.size());
    bool warnedWide = false;
    for (size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string_view> cells = tbltext::cells(lines[i]);
        if (cells.size() > slots.size() && !warnedWide) {
            engine::log("tbl: ", _keyName, " line ", i + 1, " has more cells than columns; extra cells ignored");
            warnedWide = true;
        }
        std::unique_ptr<TblRow> row = rowClass();
        // A short line leaves its remaining fields as rowClass made them; in a long one the cells
        // beyond the last column are dropped.
        size_t n = std::min(cells.size(), slots.size());
        for (size_t j = 0; j < n; ++j) {
            if (slots[j] >= 0) row->fieldAt(slots[j])->set(cells[j]);
            else row->setExtra(fieldNames[j], cells[j]);
        }
        std::string key(cells[0]);
        auto it = _datas.find(key);
        if (it != _datas.end()) {
            if (key.empty()) engine::log(_keyName, "最後一行 應該不是空數據,雖然看著是沒有東西,可能有空格");
            else engine::log(_keyName, " id: ", key, "重复");
            // The last row with a repeated key wins. The key is not listed again, so _keys and
            // _datas keep the same number of entries.
            it->second = std::shared_ptr<const TblRow>(std::move(row));
        } else {
            // Must come before the emplace, which moves the key away.
            _keys.push_back(key);
            _datas.emplace(std::move(key), std::shared_ptr<const TblRow>(std::move(row)));
        }
    }
}

std::shared_ptr<const TblRow> CsvTbl::getTableItemByKey(std::string_view key) const {
    // The transparent hash and comparison allow a search by string_view without building a
    // std::string.
    auto it = _datas.find(key);
    return it == _datas.end() ? nullptr : it->second;
}
