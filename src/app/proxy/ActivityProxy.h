#pragma once
// The activity reply handlers: one per activity route (and the guest play-count
// push), bound once per process. Each writes the client model and calls the
// window that shows it through its WndManager key, only while the key is set.
#include <functional>
#include <string>
#include <string_view>

#include "app/event/SocketEvent.h"
#include "engine/core/Node.h"

// Window methods the replies call by WndManager key. A window enters its own
// methods from its file, as it enters the window catalogue:
//
//     ACTIVITY_WND_METHOD(LuckyBagWnd, "luckybagwnd", receiveData,
//                         [](LuckyBagWnd& w, const engine::Value&) { w.receiveData(); });
//
// so a reply finds nothing to call while a window is not open (or not built).
class ActivityWndMethods {
public:
    using Fn = std::function<void(engine::Node&, const engine::Value&)>;
    static ActivityWndMethods& instance();
    void bind(const std::string& key, const std::string& method, Fn fn);
    void unbind(const std::string& key, const std::string& method);
    // Calls the method of the window under `key`; false when no window is
    // registered there or it has no such method.
    bool call(const std::string& key, const std::string& method, const engine::Value& arg = engine::Value()) const;
    bool has(const std::string& key, const std::string& method) const;
    // The method bound under `key`, empty when none (to put it back after a stand-in).
    Fn get(const std::string& key, const std::string& method) const;
};

template <typename W>
struct ActivityWndMethodEntry {
    ActivityWndMethodEntry(const char* key, const char* method, std::function<void(W&, const engine::Value&)> fn) {
        ActivityWndMethods::instance().bind(key, method, [fn](engine::Node& n, const engine::Value& a) {
            if (auto* w = dynamic_cast<W*>(&n)) fn(*w, a);
        });
    }
};
#define ACTIVITY_WND_METHOD(Class, key, method, ...) \
    static const ActivityWndMethodEntry<Class> activityWndMethod_##Class##_##method { key, #method, __VA_ARGS__ }

// Opens a window of the catalogue by class name on `parent`; null (and a log
// line) while no such window is built.
engine::NodePtr openActivityWnd(const std::string& className, engine::Node* parent);

class ActivityProxy {
public:
    static ActivityProxy& instance();
    static void resetInstance();

    // Registers the activity listeners once per process; a later call does nothing.
    void init();
    // The first activity list of the process opens the centre (tests reset it).
    static bool& firstActivityList();

    // Daily loops.
    static void canClaimGuestReward(const SocketEvent& e);
    static void onDailyRewardStatus(const SocketEvent& e);
    static void onGetDailyReward(const SocketEvent& e);
    static void onGet7DayList(const SocketEvent& e);
    static void onGet7DayReward(const SocketEvent& e);
    static void onReceiveBankruptcy(const SocketEvent& e);
    static void onSigninList(const SocketEvent& e);
    static void onSignResult(const SocketEvent& e);
    static void onSigninWeeksReward(const SocketEvent& e);
    static void onSigninDaysReward(const SocketEvent& e);
    static void onLivenessData(const SocketEvent& e);
    static void onLivenessReward(const SocketEvent& e);
    static void onLivenessFace(const SocketEvent& e);
    static void onLivenessActivityWnd(const SocketEvent& e);
    static void onFirstRechargeStatus(const SocketEvent& e);
    static void onFirstRechargeReward(const SocketEvent& e);
    static void receiveJihuoma(const SocketEvent& e);
    // Claims whose window closes on the press hear of their loss here.
    static void onRequestLost(const SocketEvent& e);

    // Activity list, lucky bag, wheels and games.
    static void receiveTempActivityList(const SocketEvent& e);
    static void onLuckyBagData(const SocketEvent& e);
    static void onLuckyBagRankList(const SocketEvent& e);
    static void onLuckyBagAward(const SocketEvent& e);
    static void onLuckyBagRoomList(const SocketEvent& e);
    static void onLuckyBagSelfRecord(const SocketEvent& e);
    static void onLuckyBagReset(const SocketEvent& e);
    static void receiveCaishen(const SocketEvent& e);
    static void receiveCaishenStart(const SocketEvent& e);
    static void onTokenWheelData(const SocketEvent& e);
    static void onTokenWheelPlay(const SocketEvent& e);
    static void receiveTurntableTimes(const SocketEvent& e);
    static void receiveTurntableResult(const SocketEvent& e);
    static void novTimes(const SocketEvent& e);
    static void playNovTurnTable(const SocketEvent& e);
    static void playSuperTurnTable(const SocketEvent& e);
    static void onRedBlackCard(const SocketEvent& e);
    static void choseNoviceSigninType(const SocketEvent& e);

    // Event progress.
    static void onRechargeGiftData(const SocketEvent& e);
    static void onRechargeGiftReward(const SocketEvent& e);
    static void onLftarGameData(const SocketEvent& e);
    static void onLftarGameReward(const SocketEvent& e);
    static void onSecretaryData(const SocketEvent& e);
    static void onSecretaryReward(const SocketEvent& e);
    static void onSecretaryUpgrade(const SocketEvent& e);
    static void onTreasureBowlData(const SocketEvent& e);
    static void onTreasureBowlReward(const SocketEvent& e);
    static void onTreasureBowlRank(const SocketEvent& e);
    static void onNationalFestivalData(const SocketEvent& e);
    static void onNationalFestivalReward(const SocketEvent& e);

    // One-off claims.
    static void getSeniorReward(const SocketEvent& e);
    static void getLotteryWorldReward(const SocketEvent& e);
    static void getCardPlayReward(const SocketEvent& e);
    static void getChristmasReward(const SocketEvent& e);
    static void getChristmasTopupReward(const SocketEvent& e);
    static void doNovicesigninAction(const SocketEvent& e);
    static void onGetCardTypeReward(const SocketEvent& e);
    static void onGet50MReward(const SocketEvent& e);
    static void onGetScoreLotteryReward(const SocketEvent& e);
    static void onGetLuckCardTypeReward(const SocketEvent& e);
    static void onGetQuestionReward(const SocketEvent& e);
    static void oneNationalDayHandReward(const SocketEvent& e);
    static void oneNationalDayPlayReward(const SocketEvent& e);
    static void oneNationalDayRechargeReward(const SocketEvent& e);
    static void onAnniversary2LandingReward(const SocketEvent& e);
    static void onAnniversary2PlayReward(const SocketEvent& e);
    static void onAnniversary2RechargeReward(const SocketEvent& e);
    static void onRechargeRebate(const SocketEvent& e);

    // Prize names of the one-off claims (lists A, B, C), "" outside a list.
    static std::string prizeName(char list, int64_t prize);

private:
    bool inited_ = false;
};
