/*
 * Lists the player's earlier support notes with their answers. onOpen() lays out an empty list and
 * asks for the tickets, and the rows are added when onReceiveData() gets the reply. For each
 * ticket rowText() builds the string and rowHeight() measures that same string, so font and width
 * must match those of the drawn row. CheckButton swaps this window for the writing form.
 */
#include "app/views/social/FeedbackReviewWnd.h"

#include <algorithm>
#include <ctime>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ProxyUtil.h"
#include "app/views/social/SocialRows.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/account/SecurityForm.h"
#include "engine/core/Label.h"
#include "engine/core/Director.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(FeedbackReviewWnd, [](engine::Node* parent) { return FeedbackReviewWnd::create(parent); });

namespace {
constexpr float kRowWidth = 700;
constexpr float kTextLeft = 10;
// 700 less 10 on both sides gives 680. The measuring label and the drawn text both use it, so they
// wrap alike.
constexpr float kTextWidth = kRowWidth - 2 * kTextLeft;
constexpr float kFontSize = 22;
constexpr engine::Color3B kCream{250, 236, 200};

std::string ticketText(const Value& t, const char* key) { return val::textOr(t, key); }

// Estimates lines at 65 bytes each, rounded up: 0 bytes give 0, 65 give 1 and 66 give 2. Line
// breaks within the text are not counted.
size_t linesOf(const std::string& s) { return (s.size() + 64) / 65; }

// Accepts the flag as a number or as text: 1, 1.0 and "1" mean answered, 0 and "0" do not. A
// missing or null flag means unanswered, and so does text that std::stod rejects by throwing.
bool answered(const Value& t) {
    const Value* d = val::field(t, "is_done");
    if (!d || d->is_null()) return false;
    if (auto i = val::integer(*d)) return *i != 0;
    if (d->is_number()) return d->get<double>() != 0;
    if (auto s = val::text(*d)) {
        try {
            return std::stod(*s) != 0;
        } catch (...) {
            return false;
        }
    }
    return false;
}

}  // namespace

FeedbackReviewWnd::FeedbackReviewWnd(engine::Node* parent)
    : Wnd(std::string(WND_KEY), WndParams{parent, 10, 1, true, LAYOUT, {}}) {
    setName("FeedbackReviewWnd");
}

std::shared_ptr<FeedbackReviewWnd> FeedbackReviewWnd::create(engine::Node* parent, Value) {
    return makeWnd<FeedbackReviewWnd>(parent);
}

void FeedbackReviewWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    addDim(150);
    auto bg = need<engine::ImageView>("reviewbg");
    bg->setPosition({win.width / 2, win.height / 2});
    setKeyText("reviewTitle", LangConst::GM_CUSTOMER_SERVICE);
    need<engine::Button>("CheckButton")->setTitleText("Kembali");
    need<engine::Button>("CheckButton")->setTitleFontSize(26);
    list_ = std::make_shared<engine::ListView>();
    list_->setName("reviewlist");
    list_->setContentSize({750, 400});
    list_->setBounceEnabled(false);
    list_->setClippingEnabled(true);
    list_->setBackGroundColor({0, 0, 0, 255});
    list_->setBackGroundColorEnabled(true);
    list_->setGravity(engine::ListView::Gravity::Left);
    need<engine::Widget>("reviewlistarea")->addChild(list_);
    onClick(need<engine::Button>("CloseButton"), [this] { dispose(); });
    // The form is put on the running scene, not on this window, so it stays when this window is
    // disposed.
    onClick(need<engine::Button>("CheckButton"), [this] {
        FeedbackWnd::create(proxyutil::runningScene());
        dispose();
    });
    // Requested after list_ is built and attached, since onReceiveData() adds its rows to that
    // list.
    MainUICommand::instance().loadGmChat();
    // On a short screen the panel shrinks so that its close button stays on it.
    if (auto root = layout()) SecurityWnd::fitPanel(*root, *bg);
    playOpen(*bg);
}

// A note of 130 bytes and an answer of 10 count as 2 + 1 lines, giving 110 + 3 * 27 = 191. The
// larger of this and the measured height, plus a margin of 4, is used.
float FeedbackReviewWnd::rowHeight(const Value& t) {
    const float counted =
        110.0f + static_cast<float>(linesOf(ticketText(t, "msg")) + linesOf(ticketText(t, "replied_msg"))) * 27.0f;
    // Wide characters wrap to more lines than their bytes say: the row is
    // never shorter than its text as drawn, so rows never overlap.
    engine::Label probe(rowText(t), "Tahoma", kFontSize);
    probe.setDimensions(kTextWidth, 0);
    return std::max(counted, probe.getContentSize().height + 4);
}

// An unanswered ticket shows the waiting text even if it carries a reply. Without own player data
// the name is left empty, and a missing creation time is formatted as 0.
std::string FeedbackReviewWnd::rowText(const Value& t) {
    auto& lang = Lang::instance();
    const auto& own = GlobalVars::instance().selfInfo;
    std::string out = (own ? own->playerName : std::string()) + " ( " +
                      socialrows::localDateTime(val::intOr(t, "created_time", 0)) + " ) :\n";
    out += ticketText(t, "msg") + "\n";
    out += "[ " + lang.parse(LangConst::GM_CUSTOMER_SERVICE) + " ] :\n";
    out += (answered(t) ? ticketText(t, "replied_msg") : lang.parse(LangConst::GM_WAIT_FOR_REPLY)) + "\n";
    // Closes the row with a dashed line that separates it from the next ticket. It is part of the
    // measured text, so the height includes it.
    out += std::string(85, '-') + "\n";
    return out;
}

// A reply that is not an array is ignored, and entries that are not objects are skipped. Rows are
// appended without clearing the list, so a second call adds below the first.
void FeedbackReviewWnd::onReceiveData(const Value& tickets) {
    if (!tickets.is_array()) return;
    for (const auto& t : tickets) {
        if (!t.is_object()) continue;
        const float h = rowHeight(t);
        auto row = std::make_shared<engine::Layout>();
        row->setName("reviewrow");
        row->setContentSize({kRowWidth, h});
        auto text = std::make_shared<engine::Text>(rowText(t), "Tahoma", kFontSize);
        text->setName("reviewtext");
        text->setTextColor(kCream);
        // The text area is as high as the row and stands at its bottom left corner, so top
        // alignment makes the text start at the row's upper edge.
        text->setTextAreaSize({kTextWidth, h});
        text->setTextHorizontalAlignment(engine::TextHAlign::Left);
        text->setTextVerticalAlignment(engine::TextVAlign::Top);
        text->setAnchorPoint({0, 0});
        text->setPosition({kTextLeft, 0});
        row->addChild(text);
        list_->pushBackCustomItem(row);
    }
    list_->refreshView();
}
