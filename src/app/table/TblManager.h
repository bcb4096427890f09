#pragma once
// The process-wide registry of the static tables, by row class name.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/table/CsvTbl.h"

class TblManager {
public:
    static TblManager& instance();
    static void resetInstance();

    // The prepared text of a table file, by file name ("item").
    void setTblStr(const std::string& file, std::string text);
    // Builds and registers a table from its stored text; nothing when the class
    // name is already registered.
    void Create(const CsvTbl::RowClass& rowClass, const std::string& file, std::string_view className);
    template <typename Row>
    void Create(const std::string& file) {
        Create([] { return std::make_unique<Row>(); }, file, Row::CLASS_NAME);
    }

    // The record with this key text; nothing for an unknown class or key.
    std::shared_ptr<const TblRow> getTableItemByKey(std::string_view className, std::string_view key) const;
    // All records, in no order; nullptr for an unregistered class name.
    const CsvTbl::Datas* GetTblAllData(std::string_view className) const;
    // Row count with the two header rows; 0 for an unregistered class name.
    int GetTblLength(std::string_view className) const;
    const CsvTbl* table(std::string_view className) const;
    // One cell by column name ("_Time"); none when the table, row or column is missing.
    std::optional<std::string> cell(std::string_view className, std::string_view key, std::string_view column) const;
    // Data rows (the two header rows left out); 0 for an unregistered class name.
    int dataRowCount(std::string_view className) const;
    // Row keys in file order; empty for an unregistered class name.
    std::vector<std::string> keys(std::string_view className) const;

    // Typed look-up: getRow<RoomlistruleData>("5").
    template <typename Row>
    std::shared_ptr<const Row> getRow(std::string_view key) const {
        return std::static_pointer_cast<const Row>(getTableItemByKey(Row::CLASS_NAME, key));
    }

private:
    std::map<std::string, std::string, std::less<>> _strs;
    std::map<std::string, CsvTbl, std::less<>> _tbls;
};
