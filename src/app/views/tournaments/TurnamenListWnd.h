#pragma once
// The tournament hall: a full-screen page over the lobby with three tabs. The
// Sit&Go tab lists the sit-and-go tables (sortable columns, a seat bar, a tap
// enters the table); the Spin&Go tab shows six buy-in cards in a row the
// player drags sideways; the weekend tab shows the two weekend events with
// their start, sign-up and join buttons. Lists live in the lobby model; the
// reply handlers call back through the key "TurnamenListWnd".
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class Progress;

class TurnamenListWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TurnamenListWnd";
    static constexpr const char* LAYOUT = "MatchList/matchlist.json";
    static constexpr const char* RULE_LAYOUT = "room/matchrule/spinandgorule.json";
    static constexpr int SIT_AND_GO = 1;
    static constexpr int SPIN_AND_GO = 2;
    static constexpr int DEWA_JUDI = 3;
    static constexpr int kColumns = 5;
    static constexpr int kCards = 6;
    // The buy-in (chips) each card stands for, in card order: "50M" .. "1B" as
    // the "id" area writes them. The Spin&Go list keeps a kind at its card's place.
    static constexpr std::array<int64_t, kCards> kCardBuyIns = {5000, 8000, 10000, 20000, 50000, 100000};
    static constexpr double kWaitSeconds = 3;
    static constexpr double kTipSeconds = 3;
    static constexpr double kBackSeconds = 0.2;
    static constexpr int64_t kWeekendMinChips = 25000;
    static constexpr int64_t kJoinWindowSeconds = 300;
    // The row of cards rests between these x of its first and last card.
    static constexpr float kFirstCardX = 160;
    static constexpr float kLastCardX = 1120;
    static constexpr float kCardSpacing = 300;

    // `params` may carry "scene" (the lobby); else `parent` plays that part.
    explicit TurnamenListWnd(engine::Node* parent = nullptr, engine::Value params = engine::Value::object());
    static std::shared_ptr<TurnamenListWnd> create(engine::Node* parent = nullptr,
                                                   engine::Value params = engine::Value::object());

    enum class Tab { None, SitAndGo, SpinAndGo, Weekend };
    Tab shownTab() const { return static_cast<Tab>(state_); }
    int state() const { return state_; }

    // Drop the tab's cached list, then select the tab (which asks again).
    void showSitAndGoPanel();
    void showSpinAndGoPanel();
    void showWeekendMatchPanel();
    // Select a tab and draw it from the model.
    void changeToSitAndGo();
    void changeToSpinAndGo();
    void changeToDewaJudi();
    // Draw a tab, or ask for its list while it is missing.
    void handleSitAndGoData();
    void handleSpinAndGoData();
    void handleDewaJudiData();
    void handleBaseData();
    // Does nothing: the hall asks through its tabs.
    void getInfoFromServer() {}

    static std::shared_ptr<Progress> makeRoomProcess(int64_t seated, int64_t seats);
    // A table is being entered: waiting layer on the lobby, key cleared, hall removed at once.
    void enterRoom();
    // Back: key cleared at once, slide out to the right, then removal.
    void dispose() override;
    void addLoadingActionLayer(double seconds = 5);

    // Player actions (the controls call these).
    void touchHeader(int column);  // 1..5
    void chooseRow(size_t index);
    void tapCard(int card);    // 1..6
    void register_(int card);  // 1, 2
    void join(int card);       // 1, 2
    void refresh();
    void showHelp();
    void chooseRuleSelector(int n);  // 1..6
    void topUp();
    // The drag of the Spin&Go row.
    void slideSpinAndGoTab(float distance, double duration, double delay = 0);
    void checkSpinAndGoBtnPosIsLegal();
    void dragBegan(float x);
    void dragMoved(float x);

    // Views for tests and scripts.
    engine::ListViewPtr sitList() const { return list_; }
    const std::vector<engine::Value>& sitRows() const { return rows_; }
    bool ascending(int column) const { return ascending_.at(static_cast<size_t>(column - 1)); }
    engine::ButtonPtr card(int i) const { return cards_.at(static_cast<size_t>(i - 1)); }
    engine::ButtonPtr regButton(int n) const { return reg_.at(static_cast<size_t>(n - 1)); }
    engine::ButtonPtr joinButton(int n) const { return join_.at(static_cast<size_t>(n - 1)); }
    engine::NodePtr weekendCard(int n) const { return dewa_.at(static_cast<size_t>(n - 1)); }
    engine::NodePtr rulePanel(int n) const { return rules_.at(static_cast<size_t>(n - 1)); }
    // The text of row `column` of a Sit&Go record, as its row shows it (5: seated/seats).
    static std::string columnText(const engine::Value& row, int column);
    // "M-D H:m" in the device's local time, no leading zeros.
    static std::string startText(int64_t epochSeconds);
    // Whether a registered weekend player may join now.
    static bool inJoinWindow(int64_t countSec, int64_t secondsToStart);

protected:
    void onOpen() override;

private:
    void buildScreen();
    void buildHelp();
    void selectTab(int state);
    void layCards();
    engine::WidgetPtr makeRowItem();
    void bindRow(engine::Widget& item, size_t index);
    void fillSpinCard(int i, const engine::Value& rec);
    void fillWeekendCard(int n, int64_t muId);
    void notEnoughChips();
    void sendWeekendList();

    engine::Node* scene_ = nullptr;
    int state_ = 0;
    float touchPointX_ = 0, touchPrePointX_ = 0;
    bool closing_ = false;
    // One weekend request per opening, refresh or tab change.
    bool weekendAsked_ = false;
    std::array<bool, kColumns> ascending_{};
    std::array<std::shared_ptr<engine::ImageView>, kColumns> arrows_{};
    std::vector<engine::Value> rows_;
    engine::ListViewPtr list_;
    std::shared_ptr<engine::Sprite> bg_, dewaBg_;
    std::shared_ptr<engine::Text> chips_;
    std::shared_ptr<engine::Widget> roomtitle_, dianzhui_;
    std::array<engine::ButtonPtr, 3> tabs_{};
    std::array<std::shared_ptr<engine::Text>, 3> tabCaptions_{};
    std::array<engine::ButtonPtr, kCards> cards_{};
    std::array<std::vector<std::shared_ptr<engine::Text>>, kCards> cardTexts_{};
    std::array<engine::NodePtr, 2> dewa_{};
    std::array<engine::ButtonPtr, 2> reg_{}, join_{};
    std::array<std::shared_ptr<engine::Text>, 2> btntxt_{};
    std::array<std::vector<std::shared_ptr<engine::Text>>, 2> dewaTexts_{};
    std::array<engine::NodePtr, 3> rules_{};
    std::array<engine::ButtonPtr, kCards> selectors_{};
    std::array<std::shared_ptr<engine::Text>, 8> prizes_{}, chances_{};
    engine::WidgetPtr help_;
};
