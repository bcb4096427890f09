#pragma once
// A row record of a static table. Fields are named "_" + column name and hold the
// cell text; a field without a cell keeps its class default: empty text, or the
// number 0 for an "int" column.
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TblField {
public:
    enum Kind { Text, Int };
    TblField() = default;
    explicit TblField(Kind kind) : number_(kind == Int) {}

    // The cell text; the number default reads as "0".
    const std::string& str() const {
        static const std::string zero = "0";
        return number_ ? zero : text_;
    }
    // True while the field keeps the number default of an "int" column.
    bool isNumber() const { return number_; }
    bool empty() const { return !number_ && text_.empty(); }
    // The text read as a whole number (a fraction is dropped); none when not numeric.
    std::optional<long long> toInt() const;
    std::optional<double> toNumber() const;
    long long intOr(long long def) const { return toInt().value_or(def); }

    void set(std::string_view cell) {
        text_.assign(cell);
        number_ = false;
    }

    operator const std::string&() const { return str(); }
    bool operator==(std::string_view s) const { return str() == s; }

private:
    std::string text_;
    bool number_ = false;
};

class TblRow {
public:
    virtual ~TblRow() = default;
    virtual std::string_view className() const = 0;
    // Index of a declared field by its name ("_R_Blind"), -1 when not declared.
    virtual int fieldIndex(std::string_view field) const = 0;
    virtual TblField* fieldAt(int index) = 0;
    const TblField* fieldAt(int index) const { return const_cast<TblRow*>(this)->fieldAt(index); }

    // Any field by name: declared, or a column the class does not declare.
    const TblField* field(std::string_view name) const {
        int i = fieldIndex(name);
        if (i >= 0) return fieldAt(i);
        auto it = extra_.find(name);
        return it == extra_.end() ? nullptr : &it->second;
    }
    // The field's text, none when the record has no such field.
    std::optional<std::string> get(std::string_view name) const {
        const TblField* f = field(name);
        return f ? std::optional<std::string>(f->str()) : std::nullopt;
    }
    void setExtra(std::string_view name, std::string_view cell) {
        auto it = extra_.find(name);
        if (it == extra_.end()) it = extra_.emplace(std::string(name), TblField{}).first;
        it->second.set(cell);
    }

private:
    std::map<std::string, TblField, std::less<>> extra_;
};

namespace tblrow {
// Linear search over a generated name list (row classes have at most ~20 fields).
template <typename Names>
int indexOf(const Names& names, std::string_view field) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == field) return static_cast<int>(i);
    return -1;
}
}  // namespace tblrow
