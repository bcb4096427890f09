#pragma once
// A value per area ("id" and "global"); any other area reads the "id" value.
#include <string>
#include <string_view>

template <typename T>
struct PerArea {
    T id;
    T global;
    const T& of(std::string_view area) const { return area == "global" ? global : id; }
};

using AreaText = PerArea<std::string_view>;
using AreaSetting = PerArea<std::string>;
