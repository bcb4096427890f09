/*
 * Holds prepared file texts and the tables built from them in one process-wide object. A text is
 * stored under its file name first; Create then builds a table from it and registers it under the
 * row class name. The look-ups all go through table(), so an unregistered name gives a null, zero
 * or empty answer.
 */
#include "app/table/TblManager.h"

#include <algorithm>

namespace {
std::unique_ptr<TblManager>& slot() {
    static std::unique_ptr<TblManager> p = std::make_unique<TblManager>();
    return p;
}
}  // namespace

TblManager& TblManager::instance() { return *slot(); }
// Destroys the old manager with its tables, so a reference from instance() or a pointer from
// table() or GetTblAllData() must not be kept across this call.
void TblManager::resetInstance() { slot() = std::make_unique<TblManager>(); }

void TblManager::setTblStr(const std::string& file, std::string text) { _strs[file] = std::move(text); }

void TblManager::Create(const CsvTbl::RowClass& rowClass, const std::string& file, std::string_view className) {
    if (_tbls.find(className) != _tbls.end()) return;
    CsvTbl tbl;
    auto it = _strs.find(file);
    // A file without stored text is still built, from an empty text, and registered; storing its
    // text afterwards and calling Create again changes nothing.
    tbl.init(rowClass, file, it == _strs.end() ? std::string_view{} : std::string_view(it->second));
    _tbls.emplace(std::string(className), std::move(tbl));
}

const CsvTbl* TblManager::table(std::string_view className) const {
    auto it = _tbls.find(className);
    return it == _tbls.end() ? nullptr : &it->second;
}

std::shared_ptr<const TblRow> TblManager::getTableItemByKey(std::string_view className, std::string_view key) const {
    const CsvTbl* t = table(className);
    return t ? t->getTableItemByKey(key) : nullptr;
}

const CsvTbl::Datas* TblManager::GetTblAllData(std::string_view className) const {
    const CsvTbl* t = table(className);
    return t ? &t->getDatas() : nullptr;
}

int TblManager::GetTblLength(std::string_view className) const {
    const CsvTbl* t = table(className);
    return t ? t->getCount() : 0;
}

std::optional<std::string> TblManager::cell(std::string_view className, std::string_view key,
                                            std::string_view column) const {
    auto row = getTableItemByKey(className, key);
    if (!row) return std::nullopt;
    return row->get(column);
}

int TblManager::dataRowCount(std::string_view className) const { return std::max(0, GetTblLength(className) - 2); }

std::vector<std::string> TblManager::keys(std::string_view className) const {
    const CsvTbl* t = table(className);
    return t ? t->keys() : std::vector<std::string>{};
}
