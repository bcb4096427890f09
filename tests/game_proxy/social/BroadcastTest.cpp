// The world broadcast: the input box's limits and sending, the banner's label
// rule, its buttons and its own timer on the virtual clock.
#include <gtest/gtest.h>

#include <set>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MsgIDConst.h"
#include "app/lang/LangConst.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/social/BroadCastTopLabel.h"
#include "common/Alert.h"
#include "engine/core/Director.h"
#include "tests/game_views/LayoutCheck.h"

using engine::Value;

namespace {

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string times(const std::string& ch, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += ch;
    return out;
}

// One character of each width: 1, 2, 3 and 4 bytes.
const std::vector<std::string> kChars = {"a", "\xC3\xA9", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"};

class Broadcast : public ProxyFixture {
protected:
    std::vector<std::shared_ptr<BroadCastTopLabel>> banners() const {
        return screen_test::nodesOf<BroadCastTopLabel>(running_.get());
    }
};

TEST(BroadcastLabel, FontSizeAndCutsByLength) {
    struct Case {
        size_t bytes;
        int size;
        bool twoLines;
    };
    for (const Case c : {Case{48, 20, false}, Case{49, 20, false}, Case{53, 20, false}, Case{54, 18, false},
                         Case{77, 12, false}, Case{78, 16, true}, Case{120, 16, true}}) {
        SCOPED_TRACE(c.bytes);
        auto s = BroadCastTopLabel::shownLabel(std::string(c.bytes, 'x'));
        EXPECT_EQ(s.fontSize, c.size);
        EXPECT_EQ(s.text.find('\n') != std::string::npos, c.twoLines);
    }
    EXPECT_EQ(BroadCastTopLabel::shownLabel(std::string(79, 'x')).text.find('\n'), 39u);
    auto longOne = BroadCastTopLabel::shownLabel(std::string(130, 'x'));
    EXPECT_EQ(longOne.text, std::string(60, 'x') + "\n" + std::string(57, 'x') + "...");
    EXPECT_EQ(longOne.fontSize, 16);
}

TEST(BroadcastLabel, CutsNeverSplitACharacter) {
    for (const auto& ch : kChars) {
        for (size_t n : {40u, 41u, 43u, 59u, 60u, 61u, 100u}) {
            SCOPED_TRACE(std::to_string(ch.size()) + " bytes x " + std::to_string(n));
            auto s = BroadCastTopLabel::shownLabel(times(ch, n));
            EXPECT_TRUE(validUtf8(s.text));
            EXPECT_LE(s.text.size(), BroadCastTopLabel::MAX_CHAR + 1);
        }
    }
}

// Stand-ins for the rendered size: 10 units a byte on the longest line, 30 a line.
// Lines of 10 units a byte wrapped at the area's width, 30 units each.
float fakeHeight(const std::string& t) {
    const size_t perLine = static_cast<size_t>(BroadCastInputLayer::INPUT_W / 10);
    return 30.0f * static_cast<float>((t.size() + perLine - 1) / perLine);
}

TEST(BroadcastInput, WhatIsTypedIsNeverBrokenOrCutAndAFullAreaTakesNoMore) {
    // Four lines of 30 are too tall for the area's 118: three lines' worth fits.
    const size_t perLine = static_cast<size_t>(BroadCastInputLayer::INPUT_W / 10);
    EXPECT_TRUE(BroadCastInputLayer::fits(std::string(3 * perLine, 'x'), fakeHeight));
    EXPECT_FALSE(BroadCastInputLayer::fits(std::string(3 * perLine + 1, 'x'), fakeHeight));
    EXPECT_TRUE(BroadCastInputLayer::fits("", fakeHeight));
    // Blank: only spaces and line breaks.
    for (const char* blank : {"", " ", "   ", "\n", " \n\t\r "})
        EXPECT_TRUE(BroadCastInputLayer::blank(blank)) << blank;
    for (const char* said : {"a", " halo ", "\n.\n"}) EXPECT_FALSE(BroadCastInputLayer::blank(said)) << said;
}

TEST_F(Broadcast, AReplyToALongNameKeepsThePrefixWholeAndTheFieldHoldsWhatWasTyped) {
    const std::string prefix = "@" + std::string(40, 'M') + " Santoso Wijayakusuma: ";
    auto box = BroadCastInputLayer::create(running_.get(), {{"prefix", prefix}});
    EXPECT_EQ(box->field()->getString(), prefix);
    for (const char* word : {"halo ", "sekarang ", "kita ", "main"}) box->field()->insertText(word);
    // No line break goes in and nothing is cut: what is sent is what was typed.
    EXPECT_EQ(box->field()->getString(), prefix + "halo sekarang kita main");
    EXPECT_EQ(box->shownText()->getString(), box->field()->getString());
    // The drawn text wraps inside the area, whose box is the area.
    EXPECT_FLOAT_EQ(box->shownText()->getContentSize().width, BroadCastInputLayer::INPUT_W);
    EXPECT_FLOAT_EQ(box->shownText()->getContentSize().height, BroadCastInputLayer::INPUT_H);
    // Typing on once the area is full takes nothing more.
    for (int i = 0; i < 200; ++i) box->field()->insertText("W");
    const std::string full = box->field()->getString();
    box->field()->insertText("W");
    EXPECT_EQ(box->field()->getString(), full);
    EXPECT_EQ(full.rfind(prefix + "halo sekarang kita main", 0), 0u);
}

TEST_F(Broadcast, TheFieldTakesAtMost120Characters) {
    for (const auto& ch : kChars) {
        SCOPED_TRACE(ch.size());
        auto box = BroadCastInputLayer::create(running_.get());
        box->field()->insertText(times(ch, 130));
        const std::string t = box->field()->getString();
        EXPECT_TRUE(validUtf8(t));
        EXPECT_LE(engine::utf8::length(t), 121u);  // with a line break
        box->dispose();
    }
}

TEST_F(Broadcast, SendingSendsTheTextAndBlankTextIsRefused) {
    self().typhonCnt = 2;
    auto box = BroadCastInputLayer::create(running_.get(), {{"prefix", ""}});
    EXPECT_EQ(box->getName(), "BroadCastInputLayer");
    EXPECT_EQ(box->need<engine::Text>("typhonCount")->getString(),
              Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": 2");
    screen_test::press(*box->need<engine::Button>("inputButton"));
    EXPECT_FALSE(posted("item/broadcast"));
    EXPECT_EQ(box->getParent(), running_.get());
    // Spaces and line breaks alone would spend a loudspeaker on nothing shown.
    box->field()->setString("  \n  ");
    screen_test::press(*box->need<engine::Button>("inputButton"));
    EXPECT_FALSE(posted("item/broadcast"));
    box->field()->setString("halo\nsemua");
    screen_test::press(*box->need<engine::Button>("inputButton"));
    ASSERT_TRUE(posted("item/broadcast"));
    EXPECT_EQ(lastPost("item/broadcast")->field("content"), "halo\nsemua");
    // Nothing is spent before the server answers; the box waits for it.
    EXPECT_EQ(self().typhonCnt, 2);
    EXPECT_EQ(box->getParent(), running_.get());
    http_->reply(http_->last()->id, R"({"is_ok":true})");
    EXPECT_EQ(self().typhonCnt, 1);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("broadcastinputwnd"));
}

// The loudspeaker count drops only when the server says the broadcast went out;
// a refusal, a bare value or no body leaves it and only a refusal says why.
TEST_F(Broadcast, ALoudspeakerIsSpentOnlyOnTheServersSuccess) {
    auto lobbyScene = MainScene::create();
    const std::string failed = Lang::instance().parse(LangConst::GLOBAL_BROADCAST_FAILED);
    auto topLabel = []() -> std::string {
        auto w = WndManager::instance().get<Wnd>("roomtoplabel");
        auto l = w ? w->findAs<engine::Label>("text") : nullptr;
        return l ? l->getString() : "";
    };
    struct Case {
        const char* what;
        Value body;
        int64_t countAfter;
        bool failText;
        bool reloads;
    };
    const Case cases[] = {
        {"success", Value{{"is_ok", true}}, 2, false, true},
        {"refused", Value{{"is_ok", false}}, 3, true, false},
        {"no is_ok", Value::object(), 3, true, false},
        {"a bare value", Value(1), 3, true, false},
        {"no body", Value(), 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (auto w = WndManager::instance().get<Wnd>("roomtoplabel")) w->dispose();
        self().typhonCnt = 3;
        http_->clear();
        if (auto old = WndManager::instance().get<BroadCastInputLayer>("broadcastinputwnd")) old->dispose();
        auto box = BroadCastInputLayer::create(lobbyScene.get());
        box->field()->setString("halo");
        screen_test::press(*box->need<engine::Button>("inputButton"));
        ASSERT_TRUE(posted("item/broadcast"));
        EXPECT_EQ(self().typhonCnt, 3);
        reply("item/broadcast", c.body);
        EXPECT_EQ(self().typhonCnt, c.countAfter);
        EXPECT_EQ(topLabel() == failed, c.failText);
        EXPECT_EQ(posted("player/items"), c.reloads);
    }
}

TEST_F(Broadcast, BannerButtonsFollowTheSender) {
    const std::string service = Lang::instance().parse(LangConst::GLOBAL_SERVICE_NOTICE);
    auto notice = BroadCastTopLabel::create(running_.get(),
                                            {{"playerName", service}, {"label", "[x] y"}, {"roomId", 0}, {"time", 15}});
    EXPECT_FALSE(notice->traceButton()->isEnabled());
    EXPECT_FALSE(notice->replyButton()->isEnabled());
    auto player = BroadCastTopLabel::create(
        running_.get(), {{"playerName", "Budi"}, {"label", "[Budi] y"}, {"roomId", 2001}, {"time", 15}});
    EXPECT_TRUE(player->traceButton()->isEnabled());
    EXPECT_TRUE(player->replyButton()->isEnabled());
    screen_test::press(*player->traceButton());
    ASSERT_TRUE(posted("room/enter"));
    EXPECT_EQ(player->getParent(), nullptr);
}

TEST_F(Broadcast, ReplyWritesWithALoudspeakerOrOffersToBuyOne) {
    self().typhonCnt = 0;
    auto b = BroadCastTopLabel::create(running_.get(),
                                       {{"playerName", "Budi"}, {"label", "[Budi] y"}, {"roomId", 0}, {"time", 15}});
    screen_test::press(*b->replyButton());
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getParent(), b.get());
    // The loudspeaker is sold for gold: the question names its gold price, and
    // the purchase is made in gold.
    const std::string question = alert->textLabel()->getString();
    EXPECT_NE(question.find("5 " + Lang::instance().parse(LangConst::GLOBAL_GOLD)), std::string::npos) << question;
    EXPECT_EQ(question.find("0 " + Lang::instance().parse(LangConst::GLOBAL_CHIP)), std::string::npos) << question;
    screen_test::press(*alert->buttonR());
    ASSERT_TRUE(posted("shop/buy"));
    EXPECT_EQ(lastPost("shop/buy")->field("item_id"), "3010");
    EXPECT_EQ(lastPost("shop/buy")->field("buy_type"), "2");
    EXPECT_EQ(b->getParent(), running_.get());
    self().typhonCnt = 1;
    screen_test::press(*b->replyButton());
    auto box = WndManager::instance().get<BroadCastInputLayer>("broadcastinputwnd");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->field()->getString(), "@Budi: ");
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(Broadcast, TheBannerTextKeepsClearOfItsButtonsAndBannersStackWithoutOverlapping) {
    std::vector<std::shared_ptr<BroadCastTopLabel>> shown;
    for (int i = 0; i < BroadCastTopLabel::MAX_SHOWN + 1; ++i)
        shown.push_back(BroadCastTopLabel::create(
            running_.get(),
            {{"playerName", "A"}, {"label", "[A] " + std::string(126, 'x')}, {"roomId", 0}, {"time", 15}}));
    // The oldest gave its place to the newest.
    EXPECT_EQ(shown[0]->getParent(), nullptr);
    ASSERT_EQ(banners().size(), static_cast<size_t>(BroadCastTopLabel::MAX_SHOWN));
    std::set<int> slots;
    for (size_t i = 1; i < shown.size(); ++i) slots.insert(shown[i]->slot());
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
    engine::scheduler().advance(BroadCastTopLabel::SLIDE + 0.1, 0.05);
    std::vector<engine::Rect> strips;
    for (size_t i = 1; i < shown.size(); ++i) {
        auto& b = *shown[i];
        const engine::Rect text = b.labelText()->getWorldBoundingBox();
        const engine::Rect strip = b.need<engine::ImageView>("bg")->getWorldBoundingBox();
        // Inside its strip, left of the trace button, and on the screen.
        EXPECT_LE(text.maxX(), b.traceButton()->getWorldBoundingBox().minX());
        EXPECT_GE(text.minY(), strip.minY() - 0.5f);
        EXPECT_LE(text.maxY(), strip.maxY() + 0.5f);
        EXPECT_LE(strip.maxY(), engine::director().getWinSize().height + 0.5f);
        // No two strips share more than an edge.
        for (const auto& other : strips)
            EXPECT_TRUE(strip.maxY() <= other.minY() + 0.5f || other.maxY() <= strip.minY() + 0.5f);
        strips.push_back(strip);
    }
}

// Three banners at once, each of the longest kind (a two-line label cut at
// 120 bytes, mixed scripts), at every screen size: the layout check finds no
// text off the screen, over another or under a button.
TEST_F(Broadcast, StackedLongBannersPassTheLayoutCheckAtEverySize) {
    const std::string mixed = "[Budi] مرحبا بالجميع Halo 你好 😀 " + std::string(100, 'x');
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::director().resize(w, h);
        // The banners alone, so that the check looks at nothing else on the screen.
        auto holder = std::make_shared<engine::Node>();
        running_->addChild(holder, 70);
        for (int i = 0; i < BroadCastTopLabel::MAX_SHOWN; ++i)
            BroadCastTopLabel::create(holder.get(),
                                      {{"playerName", "Budi"}, {"label", mixed}, {"roomId", 2001}, {"time", 15}});
        ASSERT_EQ(holder->getChildren().size(), static_cast<size_t>(BroadCastTopLabel::MAX_SHOWN));
        engine::scheduler().advance(BroadCastTopLabel::SLIDE + 0.1, 0.05);
        engine::director().drawScene();
        engine::director().drawScene();
        // Each banner passes the check alone, and no text of one lies over a text of another.
        std::string all;
        std::vector<layoutcheck::Item> texts;
        for (const auto& c : holder->getChildren()) {
            for (const auto& f : layoutcheck::check(*c)) all += "\n  " + f;
            layoutcheck::Scan scan;
            int order = 0;
            layoutcheck::scan(*c, {-1e9f, -1e9f, 1e9f, 1e9f}, scan, order);
            for (const auto& t : texts)
                for (const auto& u : scan.texts)
                    if (!t.box.meet(u.box).empty()) all += "\n  over another banner: " + u.what;
            texts.insert(texts.end(), scan.texts.begin(), scan.texts.end());
        }
        EXPECT_TRUE(all.empty()) << all;
        EXPECT_EQ(texts.size(), 3u * BroadCastTopLabel::MAX_SHOWN);  // the text and two captions each
        holder->removeFromParent(true);
    }
    engine::director().resize(1280, 720);
}

TEST_F(Broadcast, EachBannerLeavesOnItsOwnTimer) {
    push(ReceiveMsgIDConst::BROADCAST, {{"lang_code", GlobalVars::instance().serverInfoModel.lang},
                                        {"content", "satu"},
                                        {"player", {{"player_name", "A"}, {"room_id", 1}}}});
    engine::scheduler().advance(5, 0.1);
    push(ReceiveMsgIDConst::BROADCAST, {{"lang_code", GlobalVars::instance().serverInfoModel.lang},
                                        {"content", "dua"},
                                        {"player", {{"player_name", "B"}}}});
    ASSERT_EQ(banners().size(), 2u);
    engine::scheduler().advance(10 + BroadCastTopLabel::SLIDE + 0.2, 0.1);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0]->labelText()->getString(), "[B] dua");
    engine::scheduler().advance(5, 0.1);
    EXPECT_TRUE(banners().empty());
}

TEST_F(Broadcast, ABannerWhoseSceneIsLeftRunsNothingMore) {
    auto b = BroadCastTopLabel::create(running_.get(),
                                       {{"playerName", "A"}, {"label", "[A] x"}, {"roomId", 0}, {"time", 15}});
    EXPECT_EQ(b->wndTimerCount(), 1u);
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::scheduler().advance(0.1);
    EXPECT_EQ(b->wndTimerCount(), 0u);
    engine::scheduler().advance(20, 0.5);
}

}  // namespace
