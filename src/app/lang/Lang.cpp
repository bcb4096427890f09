/*
 * Fills one dictionary from the language files and answers text lookups from it. create() swaps in
 * an empty store and runs init, which passes each group through initXML to loadText. The parse
 * functions then read through entry(), so an unknown key ends as an empty text rather than an
 * error.
 */
#include "app/lang/Lang.h"

#include <memory>

#include "app/lang/LangConst.h"
#include "app/lang/LangXml.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

std::string LANG_XML_UPD_PATH;
std::string LANG_XML_PATH;
std::string LANG_XML_ANDROID_PATH;

namespace {
std::unique_ptr<Lang>& slot() {
    static std::unique_ptr<Lang> p = std::make_unique<Lang>();
    return p;
}
}  // namespace

Lang& Lang::instance() { return *slot(); }
// Destroys the previous store, so references to it and pointers from entry() become invalid.
void Lang::resetInstance() { slot() = std::make_unique<Lang>(); }

Lang& Lang::create() {
    resetInstance();
    instance().init();
    return instance();
}

void Lang::init() {
    // Must come before the loop, since initXML finds its files through these search paths.
    const AreaDataPaths paths = addAreaDataSearchPaths("lang");
    LANG_XML_UPD_PATH = paths.upd;
    LANG_XML_PATH = paths.res;
    LANG_XML_ANDROID_PATH = paths.android;
    for (std::string_view group : LANG_XML) initXML(std::string(group) + ".xml");
}

void Lang::initXML(std::string_view fileName) {
    std::string name(fileName);
    // An unreadable file counts as empty text, so loading goes on with the next group.
    std::string text = engine::FileSystem::instance().readFile(name).value_or(std::string{});
    // "Global.xml" gives the group "Global", which becomes part of each text key.
    std::string_view group = std::string_view(name).substr(0, name.find('.'));
    loadText(group, text);
    engine::debugLog(2, name, ": ", langxml::lines(text).size());
}

void Lang::loadText(std::string_view group, std::string_view text) {
    for (std::string_view line : langxml::lines(text)) {
        auto code = langxml::attr(line, "code");
        if (!code) continue;
        auto content = langxml::attr(line, "content");
        if (!content) continue;
        auto order = langxml::attr(line, "order");
        // A repeated key overwrites the earlier entry. Its order is reassigned even when the line
        // has none, so no old order stays beside new content.
        StrEntry& e = _dict[langxml::textKey(group, *code)];
        e.content.assign(*content);
        e.order.assign(order ? *order : std::string_view{});
    }
}

const StrEntry* Lang::entry(std::string_view key) const {
    auto it = _dict.find(key);
    return it == _dict.end() ? nullptr : &it->second;
}

std::string Lang::parse(std::string_view key) const {
    const StrEntry* e = entry(key);
    return e ? e->content : std::string{};
}

std::string Lang::parse(std::string_view key, const StrArgs& args) const {
    const StrEntry* e = entry(key);
    // Checked first because the replacement below needs an entry to dereference.
    if (!e) return {};
    return StringTools::strReplaceByOrder(*e, args, ",");
}

std::string Lang::parseName(std::string_view name, const StrArgs& args) const {
    auto key = LangConst::keyOf(name);
    if (!key) return {};
    return args.empty() ? parse(*key) : parse(*key, args);
}
