/*
 * Maps an area to its language, font, update prompts and store page. Each pair lists the "id"
 * value first and the "global" value second, and PerArea::of chooses between them. The texts are
 * constants, while the store pages are strings that can be replaced at run time.
 */
#pragma once
// Areas, languages, fonts, store prompts and store pages.
#include <string>
#include <string_view>

#include "app/const/AreaText.h"

struct SysConst {
    static constexpr std::string_view AREA_ID_ID = "id";
    static constexpr std::string_view AREA_GLOBAL = "global";
    static constexpr std::string_view LANG_ID_ID = "id_ID";
    static constexpr std::string_view LANG_GLOBAL = "en";
    // No area maps to this language in AREA_TO_LANG.
    static constexpr std::string_view LANG_ZH_TW = "zh_TW";

    // The order matters: swapping the two values would give each area the other's language.
    static constexpr AreaText AREA_TO_LANG{"id_ID", "en"};
    static constexpr AreaText FONT_NAME_TABLE{"Tahoma", "Arial"};
    static constexpr AreaText BIG_CHANGE_LABEL_ANDROID{
        "Update versi terbaru melalui Google Play dan dapatkan PAKET BONUS!",
        "Update to the lastest version NOW from Google Play, and Receive a BONUS PACK!"};
    static constexpr AreaText BIG_CHANGE_LABEL_IOS{
        "Update versi terbaru melalui App Store dan dapatkan PAKET BONUS!",
        "Update to the lastest version NOW from App Store, and Receive a BONUS PACK!"};
    static constexpr AreaText SMALL_CHANGE_LABEL{"Sistem menemukan update terbaru, download sekarang?",
                                                 "Please update the latest game resource"};

    // Store pages: settings (the start-up may replace them); the iOS page of
    // area "global" is empty.
    static inline AreaSetting APP_URL_ANDROID{"https://play.google.com/store/apps/details?id=id.poker.client",
                                              "https://play.google.com/store/apps/details?id=global.poker.client"};
    // Check for an empty page before opening it.
    static inline AreaSetting APP_URL_IOS{"https://apps.apple.com/app/id0000000000", ""};

    // "global" gives "en"; "id" and an unknown area such as "xx" both give "id_ID".
    static std::string langOfArea(std::string_view area) { return std::string(AREA_TO_LANG.of(area)); }
};
