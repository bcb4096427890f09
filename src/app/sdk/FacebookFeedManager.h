#pragma once
// The catalogue of feed kinds and the one operation that posts a feed of a kind,
// asking the player first when the feed table's row says so.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

class FeedData;

struct FeedKind {
    std::string type;
    std::optional<std::string> subType;  // default subType
    std::vector<std::string> texts;      // toast texts for subType 1, 2, ...
};

// What a poster passes with a feed.
struct FeedCallData {
    std::optional<std::string> subType;
    std::vector<std::string> arr;  // values for the description
    std::string extra;
    std::function<void()> callBack;  // after a successful post
};

class FacebookFeedManager {
public:
    // Post styles.
    static constexpr const char* POST_FEED = "0";
    static constexpr const char* POST_FEED_WITHOUT_NAME = "1";
    static constexpr const char* POST_FEED_WITHOUT_DIALOG = "2";
    static constexpr const char* POST_FEED_WITHOUT_DIALOG_NAME = "3";

    static FacebookFeedManager& instance();
    static void resetInstance();
    // Builds the catalogue from the loaded texts (start-up, after the texts).
    static FacebookFeedManager& create();

    FeedKind DAILY_AWARD_FEED;
    FeedKind CARD_TYPE_FEED;
    FeedKind WIN_STREAK_FEED;
    FeedKind DECA_BIG_BLIND_FEED;
    FeedKind NEWBIE_LOGIN_FEED;
    FeedKind SIT_AND_GO_RANK_FEED;
    FeedKind SPIN_AND_GO_RANK_FEED;
    FeedKind RED_BLACK_CARD_FEED;
    FeedKind TOKEN_WHEEL;
    FeedKind SECRETARY;
    FeedKind CAISHEN;
    FeedKind LUCKY_BAG;
    FeedKind RECHARGE_GIFT;

    // Fills the kinds (their toast texts from the text store).
    void buildCatalogue();

    // Posts a feed of a kind; nothing for a guest, without a kind or without a row.
    void call(const FeedKind* kind, FeedCallData data = {});

    // ---- pure steps ----
    // The subType used: the caller's, else the kind's, else "1".
    static std::string subTypeOf(const FeedKind& kind, const std::optional<std::string>& subType);
    // The toast text asked before posting: the kind's text for the subType's
    // number, else the row's name.
    static std::string askText(const FeedKind& kind, const std::string& subType, const FeedData& row);
    // The feed record sent to the phone, for an area ("id" or "global").
    static engine::Value feedRecord(const FeedKind& kind, const std::string& subType, const FeedData& row,
                                    const std::vector<std::string>& values, const std::string& extra,
                                    const std::string& userId, const std::string& area);

private:
    void post(const FeedKind& kind, const std::string& subType, const FeedCallData& data);
};
