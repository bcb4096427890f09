#pragma once
// The text store: the 30 text files of the area's language in one dictionary by
// text key. Callers name LangConst constants and call parse.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/table/CsvTbl.h"
#include "app/utils/StringTools.h"

// The text groups, in load order.
inline constexpr std::array<std::string_view, 30> LANG_XML{"Activity",
                                                           "Broadcast",
                                                           "Card",
                                                           "Detail",
                                                           "Dialog",
                                                           "Face",
                                                           "Feed",
                                                           "Font",
                                                           "GameSetting",
                                                           "Global",
                                                           "GM",
                                                           "Help",
                                                           "Lobby",
                                                           "Mail",
                                                           "NoviceTip",
                                                           "PrivateRoom",
                                                           "RedBlackCard",
                                                           "Room",
                                                           "RoomService",
                                                           "Shop",
                                                           "StrongBox",
                                                           "Task",
                                                           "Tournament",
                                                           "TutorialTip",
                                                           "VIP",
                                                           "SignIn",
                                                           "RechargeGift",
                                                           "Password",
                                                           "NationalFestival",
                                                           "Rank"};

// The three text folders, set by Lang::init.
extern std::string LANG_XML_UPD_PATH;
extern std::string LANG_XML_PATH;
extern std::string LANG_XML_ANDROID_PATH;

class Lang {
public:
    // The store in use; empty until init (start-up calls create()).
    static Lang& instance();
    // A fresh, empty store (tests).
    static void resetInstance();
    // A fresh store, loaded: what start-up calls once after the static tables.
    static Lang& create();

    // Appends the three text folders to the search paths and loads every group.
    void init();
    // Loads one file ("Global.xml") through the search paths into the dictionary.
    void initXML(std::string_view fileName);
    // Loads one group from a text already read (the loading rules of initXML).
    void loadText(std::string_view group, std::string_view text);

    // The text of a key (a LangConst value); "" for an unknown key. Without
    // arguments the content is returned as it stands, placeholders included.
    std::string parse(std::string_view key) const;
    std::string parse(std::string_view key, const StrArgs& args) const;
    // The same for a name built at run time ("NOVICETIP_3"): "" when LangConst has no such name.
    std::string parseName(std::string_view name, const StrArgs& args = {}) const;

    const StrEntry* entry(std::string_view key) const;
    size_t size() const { return _dict.size(); }

private:
    std::unordered_map<std::string, StrEntry, TblKeyHash, std::equal_to<>> _dict;
};
