/*
 * Builds the catalogue of feed kinds and carries a feed from the caller to FacebookSDK. A call
 * settles the subType, finds the feed table row under type and subType, then either posts at once
 * or shows a toast whose callback posts. Posting merges the row's texts, the caller's values and
 * the player's name into one record and hands it over as JSON. The toast texts are copied out of
 * Lang when the catalogue is built, so the language texts must be loaded before the first use.
 */
#include "app/sdk/FacebookFeedManager.h"

#include <memory>

#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/FacebookSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/FeedData.h"
#include "app/utils/Area.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {
std::unique_ptr<FacebookFeedManager>& slot() {
    static std::unique_ptr<FacebookFeedManager> p;
    return p;
}

FeedKind kind(std::string type, std::optional<std::string> subType, std::vector<std::string> texts = {}) {
    return FeedKind{std::move(type), std::move(subType), std::move(texts)};
}
}  // namespace

FacebookFeedManager& FacebookFeedManager::instance() {
    auto& p = slot();
    if (!p) {
        p = std::make_unique<FacebookFeedManager>();
        p->buildCatalogue();
    }
    return *p;
}

void FacebookFeedManager::resetInstance() { slot().reset(); }

// Replaces an existing manager, so references to it and pointers to its kinds are dead after this
// call.
FacebookFeedManager& FacebookFeedManager::create() {
    slot() = std::make_unique<FacebookFeedManager>();
    slot()->buildCatalogue();
    return *slot();
}

void FacebookFeedManager::buildCatalogue() {
    const Lang& lang = Lang::instance();
    auto t = [&](std::string_view key) { return lang.parse(key); };
    const std::string youGet = t(LangConst::FEED_YOU_GET);
    DAILY_AWARD_FEED = kind("1", "1", {youGet + t(LangConst::FEED_DAILY_REWARD)});
    // The order of the cards matters: askText takes the text at subType minus one, so "1" asks
    // about three of a kind and "7" about a royal flush.
    std::vector<std::string> cards;
    for (std::string_view card :
         {LangConst::CARD_THREE_OF_A_KIND, LangConst::CARD_STRAIGHT, LangConst::CARD_FLUSH, LangConst::CARD_FULL_HOUSE,
          LangConst::CARD_FOUR_OF_A_KIND, LangConst::CARD_STRAIGHT_FLUSH, LangConst::CARD_ROYAL_FLUSH})
        cards.push_back(youGet + t(LangConst::GLOBAL_CARD_TYPE) + t(card));
    // Without a default here, a caller that names no subType gets "1" from subTypeOf.
    CARD_TYPE_FEED = kind("2", std::nullopt, cards);
    WIN_STREAK_FEED = kind("3", std::nullopt,
                           {youGet + lang.parse(LangConst::GLOBAL_WIN_STREAK, {"3"}),
                            youGet + lang.parse(LangConst::GLOBAL_WIN_STREAK, {"5"})});
    DECA_BIG_BLIND_FEED = kind("4", "1", {youGet + t(LangConst::FEED_DECADE_BIG_BLIND)});
    // The kinds from here on carry no texts, so their toast shows the row's name.
    NEWBIE_LOGIN_FEED = kind("7", "1");
    SIT_AND_GO_RANK_FEED = kind("8", "1");
    SPIN_AND_GO_RANK_FEED = kind("8", "4");
    RED_BLACK_CARD_FEED = kind("8", "5");
    TOKEN_WHEEL = kind("8", "6");
    SECRETARY = kind("8", "7");
    CAISHEN = kind("9", "1");
    LUCKY_BAG = kind("9", "3");
    RECHARGE_GIFT = kind("9", "4");
}

std::string FacebookFeedManager::subTypeOf(const FeedKind& kind, const std::optional<std::string>& subType) {
    // An empty string counts as not given, both here and for the kind's default.
    if (subType && !subType->empty()) return *subType;
    if (kind.subType && !kind.subType->empty()) return *kind.subType;
    return "1";
}

std::string FacebookFeedManager::askText(const FeedKind& kind, const std::string& subType, const FeedData& row) {
    auto n = engine::val::integer(Value(subType));
    // With seven texts, "7" picks texts[6], while "8" or text that is no number falls through to
    // the row's name. The lower bound matters because 0 would pass the size test and then index
    // before the first element.
    if (n && *n >= 1 && static_cast<size_t>(*n) <= kind.texts.size()) return kind.texts[*n - 1];
    return row._Name.str();
}

Value FacebookFeedManager::feedRecord(const FeedKind& kind, const std::string& subType, const FeedData& row,
                                      const std::vector<std::string>& values, const std::string& extra,
                                      const std::string& userId, const std::string& area) {
    StrArgs args(values.begin(), values.end());
    const std::string description =
        StringTools::strReplaceByOrder(StrEntry{row._Description.str(), row._Order.str()}, args, "|");
    // Just the exact area "id" posts without a dialog; every other area text takes the dialog
    // style.
    const bool id = area == "id";
    return Value{{"userId", userId},
                 {"isShowDialog", id ? "0" : "1"},
                 {"type", kind.type},
                 {"subType", subType},
                 {"message", row._Message.str()},
                 {"name", row._Name.str()},
                 {"caption", row._Caption.str()},
                 {"picture", row._Picture.str()},
                 {"link", row._Link.str()},
                 {"description", description},
                 {"feedStyle", id ? POST_FEED_WITHOUT_DIALOG : POST_FEED},
                 {"extraData", extra}};
}

void FacebookFeedManager::post(const FeedKind& kind, const std::string& subType, const FeedCallData& data) {
    // The row key joins both parts, such as "8_4" for SPIN_AND_GO_RANK_FEED.
    auto row = TblManager::instance().getRow<FeedData>(kind.type + "_" + subType);
    if (!row) return;
    GlobalVars& gv = GlobalVars::instance();
    std::vector<std::string> values = data.arr;
    // The player's name goes last so that the caller's values keep their positions; with no player
    // loaded an empty string holds its place.
    values.push_back(gv.selfInfo ? gv.selfInfo->playerName : std::string());
    Value record =
        feedRecord(kind, subType, *row, values, data.extra, gv.selfInfo ? gv.selfInfo->userId : "", currentArea());
    // Copied out because data is a reference that may be gone by the time the phone answers.
    auto callBack = data.callBack;
    FacebookSDK::instance().postFeed(record.dump(), [callBack](const std::string& result) {
        if (!FacebookSDK::isPostSuccess(result)) return;
        DOWNTIP::show(Lang::instance().parse(LangConst::FEED_PUBLISH_NEWS_ON_FB), 5);
        if (callBack) callBack();
    });
}

void FacebookFeedManager::call(const FeedKind* kind, FeedCallData data) {
    if (!kind || GlobalVars::instance().serverInfoModel.isAnonymous) return;
    const std::string subType = subTypeOf(*kind, data.subType);
    auto row = TblManager::instance().getRow<FeedData>(kind->type + "_" + subType);
    if (!row) return;
    // Just the exact text "0" skips the question; an empty or other value asks first.
    if (row->_ShowAlert.str() == "0") {
        post(*kind, subType, data);
        return;
    }
    // Copies: the toast may outlive the caller's kind reference (the catalogue is
    // made anew in tests).
    FeedKind k = *kind;
    DownTipParams params;
    params.text = askText(k, subType, *row);
    params.time = 10;
    params.feed = "share";
    // Fetches the manager when the toast calls back instead of capturing this, which create or
    // resetInstance may have destroyed meanwhile. The row is looked up again then, too.
    params.callBack = [k, subType, data] { FacebookFeedManager::instance().post(k, subType, data); };
    DOWNTIP::show(params);
}
