// The strong-box and login-password windows: what they send, what each reply
// shows, the process-wide unlock lock, the amount rules and the password rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/HTTPRequest.h"
#include "engine/core/Director.h"
#include "app/proxy/MainProxy.h"
#include "app/utils/StringTools.h"
#include "app/views/account/PasswordChangeWnd.h"
#include "app/views/account/PasswordInputWnd.h"
#include "app/views/account/PasswordSetWnd.h"
#include "app/views/account/SecurityForm.h"
#include "app/views/account/StrongBoxChangeWnd.h"
#include "app/views/account/StrongBoxCreateWnd.h"
#include "app/views/account/StrongBoxEntranceWnd.h"
#include "app/views/account/StrongBoxMainWnd.h"

namespace {

using engine::Value;

// Base for the window tests below. A test builds a window itself or lets a server reply open it,
// types into the fields, calls the method behind a button and then feeds the answer by hand.
class Security : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // The wait after a wrong box password outlives its window and would otherwise carry over
        // from one test into the next.
        StrongBoxEntranceWnd::resetTryLock();
        // Each test begins with a new proxy, so nothing an earlier test left in it can act on this
        // test's replies.
        MainProxy::resetInstance();
        MainProxy::instance().init();
    }
    void TearDown() override {
        // The proxy goes before the base fixture takes down what it was set up on.
        MainProxy::resetInstance();
        ProxyFixture::TearDown();
    }
    static auto& server() { return GlobalVars::instance().serverInfoModel; }
    // Looks up the open window of a class by its key and gives null when there is none. It opens
    // nothing itself, so the tests use it both to fetch a window and to prove that it has closed.
    template <typename T>
    static std::shared_ptr<T> open() {
        return WndManager::instance().get<T>(std::string(T::WND_KEY));
    }
    // Types as a player would: enter the field, empty it, insert the text, leave. Leaving matters,
    // because the amount fields then rewrite their text, such as "120000" to "120.000".
    static void typeInto(SecurityWnd& w, const char* name, const std::string& text) {
        auto f = w.field(name);
        // Ends only this helper; the calling test goes on with the failure recorded.
        ASSERT_NE(f, nullptr) << name;
        f->attachWithIME();
        // insertText adds to what is there, so the field is emptied first.
        f->setString("");
        f->insertText(text);
        f->detachWithIME();
    }
    // Gives the latest tip, however old it is. Tests that must prove silence compare the number of
    // tips instead.
    static std::string tipText() { return lastTip() ? lastTip()->params().text : ""; }
    static std::string text(std::string_view key) { return Lang::instance().parse(key); }
    // A node that is missing or isn't a text gives "", so a comparison with a real text fails
    // without a crash.
    static std::string shown(SecurityWnd& w, const char* name) {
        auto t = std::dynamic_pointer_cast<engine::Text>(w.node(name));
        return t ? t->getString() : "";
    }
    // Tells one request from two, for the checks that a second press sends nothing.
    size_t count(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    static void advance(double s) { engine::scheduler().advance(s); }
    // Each window of the group, built on the running scene.
    struct Maker {
        // The name the window is registered under, and also its node name.
        std::string key;
        // Takes the callback to run on close, which may be null, and returns the window as the
        // common base type, so one loop can handle all of them.
        std::function<std::shared_ptr<SecurityWnd>(std::function<void()> onClose)> make;
    };
    // Each entry builds its window only when called, on the scene that is running then. The
    // entries use the fixture, so they must not outlive the test.
    std::vector<Maker> everyWindow() {
        return {
            {"StrongBoxCreateWnd",
             [this](auto onClose) { return StrongBoxCreateWnd::create(running_.get(), Value::object(), onClose); }},
            {"StrongBoxEntranceWnd",
             [this](auto onClose) { return StrongBoxEntranceWnd::create(running_.get(), Value::object(), onClose); }},
            {"StrongBoxChangeWnd",
             [this](auto onClose) { return StrongBoxChangeWnd::create(running_.get(), Value::object(), onClose); }},
            {"StrongBoxMainWnd",
             [this](auto onClose) { return StrongBoxMainWnd::create(running_.get(), Value::object(), onClose); }},
            {"PasswordInputWnd",
             [this](auto onClose) { return PasswordInputWnd::create(running_.get(), Value::object(), onClose); }},
            {"PasswordSetWnd",
             [this](auto onClose) { return PasswordSetWnd::create(running_.get(), Value::object(), onClose); }},
            {"PasswordChangeWnd",
             [this](auto onClose) { return PasswordChangeWnd::create(running_.get(), Value::object(), onClose); }},
        };
    }
};

// ---- rules

TEST(SecurityRules, PasswordLengthCountsBytes) {
    struct Case {
        std::string pwd;
        bool ok;
    } cases[] = {
        {"", false},
        {"12345", false},
        {"123456", true},
        {"123456789012345", true},
        {"1234567890123456", false},
        // Six characters of two bytes each: 12 bytes, accepted.
        {"ééééé\xc3\xa9", true},
        // Eight three-byte characters: 24 bytes, refused though 8 characters.
        {"\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0", false},
    };
    // The rule is 6 to 15 bytes, both ends included: 5 fails, 6 and 15 pass, 16 fails.
    for (const auto& c : cases) EXPECT_EQ(security::validPwdLength(c.pwd), c.ok) << c.pwd;
}

TEST(SecurityRules, CheckEmailLooksAtTheFirstAtSign) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"a@b", true}, {"@b", false}, {"a@", false}, {"ab", false}, {"", false}, {"a@b@", true}, {"@a@b", false},
    };
    // Text is needed on both sides of the first "@". "a@b@" passes, since "b@" follows the first
    // sign, and "@a@b" fails, since nothing stands before it.
    for (const auto& c : cases) EXPECT_EQ(security::checkEmail(c.text), c.ok) << c.text;
}

TEST(SecurityRules, Utf8CutKeepsWholeCharacters) {
    // The limit counts characters, not bytes: in the next line a limit of 2 keeps four bytes. A
    // limit beyond the end gives back the whole text.
    EXPECT_EQ(security::utf8Cut("abc", 2), "ab");
    EXPECT_EQ(security::utf8Cut("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
    EXPECT_EQ(security::utf8Cut("a\xe4\xbd\xa0", 5), "a\xe4\xbd\xa0");
    // A broken tail is dropped, never half-copied.
    EXPECT_EQ(security::utf8Cut("a\xe4\xbd", 5), "a");
}

// One typed amount with the results of two functions: parseAmount gives the chips, and checkNum
// gives the text left in the field.
struct AmountCase {
    const char* area;
    std::string typed;
    // In chips. In the "id" area that is the typed number divided by 10000, with the rest dropped.
    int64_t value;
    bool tooLong;
    std::string left;  // the field's text after leaving it
};

TEST(SecurityRules, AmountsParseInto64BitsAndRefuseMoreThan15Digits) {
    const std::string d15 = "999999999999999", d16 = "1000000000000000";
    // This is 2^63, one more than a signed 64-bit number can hold. The digit limit turns it down
    // before any conversion could overflow.
    const std::string p63 = "9223372036854775808";
    // The two results can differ on purpose of the table: parseAmount takes the digits alone, so
    // "-3" is 3 and "1.5" is 15, while leaving the field turns such a text into "0". In "id",
    // 25000 is 2 chips and the text is cut to "20.000" to match. A text that is too long keeps its
    // digits and counts as 0.
    const AmountCase cases[] = {
        {"global", "0", 0, false, "0"},
        {"global", "7", 7, false, "7"},
        {"global", d15, 999999999999999, false, "999,999,999,999,999"},
        {"global", d16, 0, true, d16},
        {"global", p63, 0, true, p63},
        {"global", " 00500 ", 500, false, "500"},
        {"global", "-3", 3, false, "0"},
        {"global", "12a", 12, false, "0"},
        {"global", "1.5", 15, false, "0"},
        {"global", "", 0, false, "0"},
        {"id", "25000", 2, false, "20.000"},
        {"id", "9999", 0, false, "0"},
        {"id", "1", 0, false, "0"},
        {"id", d15, 99999999999, false, "999.999.999.990.000"},
        {"id", d16, 0, true, d16},
    };
    // A reference to the process-wide language, which selects the amount rules. This test has no
    // fixture to put it back, so the old value is saved and restored by hand.
    auto& lang = GlobalVars::instance().serverInfoModel.lang;
    const std::string saved = lang;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " '" + c.typed + "'");
        lang = std::string(c.area) == "id" ? "id_ID" : "en";
        auto a = security::parseAmount(c.typed);
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.tooLong, c.tooLong);
        EXPECT_EQ(security::checkNum(c.typed), c.left);
    }
    lang = saved;
    // The reverse step: the grouping goes away, and a lone "0" becomes empty.
    EXPECT_EQ(security::renewNum("20.000"), "20000");
    EXPECT_EQ(security::renewNum("0"), "");
}

// ---- strong box

TEST_F(Security, CreateChecksLengthAndSameness) {
    // A reply saying that no password is set opens the window that creates one.
    reply("strongbox", {{"is_set", false}});
    auto w = open<StrongBoxCreateWnd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown(*w, "title"), text(LangConst::STRONGBOX_CREATE_PWD));
    // Both entries are the same, so only the length, five instead of at least six, can be refused.
    typeInto(*w, "setPwdField", "12345");
    typeInto(*w, "confirmPwdField", "12345");
    w->confirm();
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_WRONG_LENGTH));
    // Now both lengths are right and only the last digit differs.
    typeInto(*w, "setPwdField", "123456");
    typeInto(*w, "confirmPwdField", "123457");
    w->confirm();
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_NOT_SAME));
    EXPECT_FALSE(posted("strongbox/setpassword"));
    typeInto(*w, "confirmPwdField", "123456");
    w->confirm();
    ASSERT_NE(lastPost("strongbox/setpassword"), nullptr);
    EXPECT_EQ(lastPost("strongbox/setpassword")->field("new_password"), "123456");
    // A box without a password has no old one to send.
    EXPECT_EQ(lastPost("strongbox/setpassword")->field("old_password"), "");
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_SET_SUC));
    reply("strongbox/setpassword", {{"is_ok", false}});
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_WRONG_PWD));
    // A refusal stores nothing and leaves the same window open for another try.
    EXPECT_TRUE(server().strongBoxPwd.empty());
    EXPECT_EQ(open<StrongBoxCreateWnd>(), w);
    reply("strongbox/setpassword", {{"is_ok", true}});
    // An accepted password closes this window and leads on to the unlock window, where it has to
    // be entered.
    EXPECT_EQ(open<StrongBoxCreateWnd>(), nullptr);
    EXPECT_NE(open<StrongBoxEntranceWnd>(), nullptr);
}

TEST_F(Security, UnlockLockHoldsAcrossAClosedAndReopenedWindow) {
    reply("strongbox", {{"is_set", true}});
    auto w = open<StrongBoxEntranceWnd>();
    ASSERT_NE(w, nullptr);
    typeInto(*w, "inputPwdField", "abcdef");
    w->openBox();
    EXPECT_EQ(count("strongbox/open"), 1u);
    // The password is kept as soon as the request goes out, and the refusal below wipes it again.
    EXPECT_EQ(server().strongBoxPwd, "abcdef");
    // This refusal starts the 30 seconds that the steps below count down.
    reply("strongbox/open", {{"is_ok", false}});
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_WRONG_PWD));
    EXPECT_TRUE(server().strongBoxPwd.empty());
    // The lock, second by second, also for a new window.
    struct Step {
        // Seconds that pass before this step's press, counted from the step before.
        double after;
        // Whether the window is closed and opened anew first, to show that the wait doesn't belong
        // to one window.
        bool reopen;
        bool sends;
        // The seconds the tip must name; not looked at when the press sends.
        int64_t left;
    } steps[] = {
        {0, false, false, 30},
        {1, true, false, 29},
        {28, true, false, 1},
        {1, false, true, 0},
    };
    // The waits add up to 0, 1, 29 and 30 seconds, so the tips name 30, 29 and 1. At 30 the wait
    // is over and the press sends again.
    for (const auto& s : steps) {
        advance(s.after);
        if (s.reopen) {
            w->dispose();
            // The server's answer opens the new window, which starts with an empty field, so the
            // password is typed again.
            reply("strongbox", {{"is_set", true}});
            w = open<StrongBoxEntranceWnd>();
            ASSERT_NE(w, nullptr);
            typeInto(*w, "inputPwdField", "abcdef");
        }
        // Counted just before the press, so earlier requests don't matter.
        const size_t before = count("strongbox/open");
        w->openBox();
        EXPECT_EQ(count("strongbox/open"), before + (s.sends ? 1 : 0));
        if (!s.sends) {
            EXPECT_EQ(tipText(), Lang::instance().parse(LangConst::STRONGBOX_AFTER_TRY, {std::to_string(s.left)}));
        }
    }
    // A wrong length during the lock gets the length toast first.
    reply("strongbox/open", {{"is_ok", false}});
    typeInto(*w, "inputPwdField", "abc");
    w->openBox();
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_WRONG_LENGTH));
}

TEST_F(Security, ChangeShowsHintsAndLeadsToTheUnlockWindow) {
    // Built directly, with no reply to open it, so everything it shows here comes from the typed
    // entries.
    auto w = StrongBoxChangeWnd::create(running_.get());
    typeInto(*w, "oldPwdField", "oldpass1");
    typeInto(*w, "newPwdField_1", "newpass1");
    typeInto(*w, "newPwdField_2", "newpass2");
    w->confirm();
    // Unequal entries are reported twice, by a hint in the window and by a tip, and nothing is
    // sent.
    EXPECT_TRUE(w->node("newDiffHint")->isVisible());
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_NOT_SAME));
    EXPECT_FALSE(posted("strongbox/setpassword"));
    typeInto(*w, "newPwdField_2", "newpass1");
    w->confirm();
    // The hint goes away once the entries agree.
    EXPECT_FALSE(w->node("newDiffHint")->isVisible());
    ASSERT_NE(lastPost("strongbox/setpassword"), nullptr);
    EXPECT_EQ(lastPost("strongbox/setpassword")->field("old_password"), "oldpass1");
    // A marked value, so the checks can tell "left alone" from "emptied" after the refusal.
    server().strongBoxPwd = "before";
    const size_t tipsBefore = tips().size();
    reply("strongbox/setpassword", {{"is_ok", false}});
    EXPECT_TRUE(w->node("oldWrongHint")->isVisible());
    // A wrong old password is reported by the hint alone; the number of tips stays the same.
    EXPECT_EQ(tips().size(), tipsBefore);
    EXPECT_EQ(server().strongBoxPwd, "before");
    reply("strongbox/setpassword", {{"is_ok", true}});
    // After a success the stored password is the new one, not the old one that was sent with it.
    EXPECT_EQ(server().strongBoxPwd, "newpass1");
    EXPECT_EQ(open<StrongBoxChangeWnd>(), nullptr);
    EXPECT_NE(open<StrongBoxEntranceWnd>(), nullptr);
}

// Opens the main window the way the game does, through a successful unlock reply that carries the
// box's chips.
class StrongBoxMain : public Security {
protected:
    // The amount is in chips. The default area shows chips times 10000, so box(12) reads
    // "120.000".
    std::shared_ptr<StrongBoxMainWnd> box(int64_t chips) {
        reply("strongbox/open", {{"is_ok", true}, {"chips", chips}});
        auto w = open<StrongBoxMainWnd>();
        // A non-fatal check, because gtest's fatal ones can't be used in a function that returns a
        // value.
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST_F(StrongBoxMain, DepositAndWithdrawCountOnlyOnIsOk) {
    // The player has 50 chips and the box 12; the sums below follow from these two.
    self().money = 50;
    server().strongBoxPwd = "boxpass1";
    auto w = box(12);
    EXPECT_EQ(shown(*w, "totalLabel"), "120.000");
    typeInto(*w, "getField", "130000");
    // 130000 is 13 chips, one more than the box holds, so it is turned down before any request.
    w->get();
    EXPECT_EQ(tipText(), text(LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD));
    EXPECT_FALSE(posted("strongbox/get"));
    typeInto(*w, "getField", "120000");
    EXPECT_EQ(w->field("getField")->getString(), "120.000");
    w->get();
    ASSERT_NE(lastPost("strongbox/get"), nullptr);
    // The typed 120000 goes out as 12 chips, and the box password kept since the unlock goes with
    // it.
    EXPECT_EQ(lastPost("strongbox/get")->field("chips"), "12");
    EXPECT_EQ(lastPost("strongbox/get")->field("password"), "boxpass1");
    EXPECT_FALSE(w->button("getButton")->isEnabled());
    // The direct call goes around the disabled button, so the window itself must also refuse a
    // second move while one is under way.
    w->get();
    EXPECT_EQ(count("strongbox/get"), 1u);
    // Refused: nothing moves, the failure toast, the button again.
    reply("strongbox/get", {{"is_ok", false}, {"chips", 0}});
    EXPECT_EQ(w->inBoxChips(), 12);
    EXPECT_EQ(self().money, 50);
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_GET_FAIL));
    EXPECT_TRUE(w->button("getButton")->isEnabled());
    // The amount is still in the field after the refusal, so it needs no retyping.
    w->get();
    // The reply's chips are what the box holds now: 0 is left, and the player goes from 50 to 62.
    reply("strongbox/get", {{"is_ok", true}, {"chips", 0}});
    EXPECT_EQ(w->inBoxChips(), 0);
    EXPECT_EQ(self().money, 62);
    EXPECT_EQ(shown(*w, "totalLabel"), "0");
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_GET_SUC));
    // A deposit of all the chips is sent; one more is refused.
    typeInto(*w, "saveField", "630000");
    // 630000 is 63 chips against the 62 held.
    w->save();
    EXPECT_FALSE(posted("strongbox/save"));
    typeInto(*w, "saveField", "620000");
    w->save();
    EXPECT_EQ(lastPost("strongbox/save")->field("chips"), "62");
    // The box now holds 62 and the player 62 - 62 = 0, shown in the box as 62 times 10000.
    reply("strongbox/save", {{"is_ok", true}, {"chips", 62}});
    EXPECT_EQ(self().money, 0);
    EXPECT_EQ(shown(*w, "totalLabel"), "620.000");
}

// A move waits as long as its request lives: a success 20 s late moves the box
// and the own chips from the reply; a request that ends with no reply fails it.
TEST_F(StrongBoxMain, AMoveWaitsAsLongAsItsRequest) {
    self().money = 1000;
    auto w = box(0);
    typeInto(*w, "saveField", "1000000");
    w->save();
    const auto* sent = lastPost("strongbox/save");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("chips"), "100");
    // Kept so that this very request can be answered later, whatever is sent in between.
    const auto id = sent->id;
    advance(20);
    // After 20 seconds without an answer the move is still open: the button stays off and no
    // failure is announced.
    EXPECT_FALSE(w->button("saveButton")->isEnabled());
    EXPECT_NE(tipText(), text(LangConst::STRONGBOX_SAVE_FAIL));
    w->save();
    EXPECT_EQ(count("strongbox/save"), 1u);  // nothing sent twice for one press
    ASSERT_TRUE(http_->reply(id, R"({"is_ok": true, "chips": 100})"));
    EXPECT_EQ(w->inBoxChips(), 100);
    // 100 chips went into the box, so 1000 becomes 900.
    EXPECT_EQ(self().money, 900);
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_SAVE_SUC));
    EXPECT_TRUE(w->button("saveButton")->isEnabled());

    // A delayed failure: the request is lost (no answer); the window says so then, and only then.
    typeInto(*w, "getField", "500000");
    w->get();
    const auto lost = lastPost("strongbox/get")->id;
    advance(20);
    EXPECT_FALSE(w->button("getButton")->isEnabled());
    // Ends the request with no answer at all, which the window treats like a refusal: the failure
    // tip appears and the button works again.
    ASSERT_TRUE(http_->fail(lost, HTTPRequest::ERROR_CODE_NO_ANSWER));
    EXPECT_EQ(tipText(), text(LangConst::STRONGBOX_GET_FAIL));
    EXPECT_TRUE(w->button("getButton")->isEnabled());
    // The 50 chips that were asked for have not moved on either side.
    EXPECT_EQ(w->inBoxChips(), 100);
    EXPECT_EQ(self().money, 900);
}

// The success of a move whose window was closed still brings the own chips up to date.
TEST_F(StrongBoxMain, ALateSuccessAfterTheWindowClosedStillMovesTheOwnChips) {
    self().money = 1000;
    auto w = box(0);
    typeInto(*w, "saveField", "1000000");
    w->save();
    const auto id = lastPost("strongbox/save")->id;
    // The window goes while its request is still open, so the change to the own chips can't depend
    // on it being there.
    w->dispose();
    ASSERT_TRUE(http_->reply(id, R"({"is_ok": true, "chips": 100})"));
    EXPECT_EQ(self().money, 900);
}

TEST_F(StrongBoxMain, TooManyDigitsAreRefusedNotWrapped) {
    self().money = 1000;
    auto w = box(0);
    // The second number is 2^63 followed by four zeros: divided by 10000 it would still be one too
    // large for a signed 64-bit number.
    for (const char* typed : {"10000000000000000000000", "92233720368547758080000"}) {
        typeInto(*w, "saveField", typed);
        // The text stays as typed, neither cut nor grouped, so it can't turn into a smaller amount
        // that would be accepted.
        EXPECT_EQ(w->field("saveField")->getString(), typed);
        w->save();
        EXPECT_EQ(tipText(), text(LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD));
    }
    EXPECT_FALSE(posted("strongbox/save"));
    // Under 10000 it comes to no whole chip, so again no request goes out.
    typeInto(*w, "saveField", "9999");
    w->save();
    EXPECT_FALSE(posted("strongbox/save"));
}

// What an amount typed into one field and the tap of its button come to.
struct SmallAmountCase {
    const char* typed;
    bool leftField;  // the field lost focus before the tap
    // True types into the deposit field and calls save; false does the same for the withdrawal
    // field and get.
    bool deposit;
    const char* sent;  // the chips sent, or nullptr for no request
};

// Calls the buttons' methods directly, so the field can still have the focus when the amount is
// read. The classes that press the button by touch cover the other way.
class StrongBoxSmallAmounts : public StrongBoxMain {
protected:
    void check(const std::vector<SmallAmountCase>& cases) {
        // The player and the box both hold a million chips, so no case is turned down for lack of
        // them.
        self().money = 1000000;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.deposit ? "save '" : "get '") + c.typed + (c.leftField ? "' left" : "'"));
            // Clears the recorded requests, so one sent by the case before can't be taken for this
            // one's.
            http_->clear();
            auto w = box(1000000);
            ASSERT_NE(w, nullptr);
            const char* name = c.deposit ? "saveField" : "getField";
            auto f = w->field(name);
            // Typed by hand and not with typeInto, which would always leave the field.
            f->attachWithIME();
            f->insertText(c.typed);
            if (c.leftField) f->detachWithIME();
            // Taken just before the tap, so only a tip caused by the tap counts.
            const size_t before = tips().size();
            c.deposit ? w->save() : w->get();
            const char* route = c.deposit ? "strongbox/save" : "strongbox/get";
            if (c.sent) {
                ASSERT_NE(lastPost(route), nullptr);
                EXPECT_EQ(lastPost(route)->field("chips"), c.sent);
            } else {
                EXPECT_FALSE(posted(route));
            }
            // Nothing sent means nothing said either.
            if (!c.sent) {
                EXPECT_EQ(tips().size(), before);
            }
            w->dispose();
            advance(4);
        }
    }
};

// The same checks where an amount is typed in chips, without the factor of 10000.
class StrongBoxSmallAmountsGlobal : public StrongBoxSmallAmounts {
protected:
    std::string area() const override { return "global"; }
};

// "id" amounts are typed times 10000: under that the tap does nothing at all.
TEST_F(StrongBoxSmallAmounts, IdAmountUnderOneUnitSendsNothingAndSaysNothing) {
    // 5000 and 9999 stay below one chip, whether the field was left or not, and 10000 is the first
    // amount that is sent. 25000 gives 2 and the remaining 5000 is dropped. Empty text, zeros and
    // letters come to no amount at all.
    check({
        {"5000", false, true, nullptr},
        {"9999", true, true, nullptr},
        {"9999", true, false, nullptr},
        {"1", false, false, nullptr},
        {"10000", true, true, "1"},
        {"25000", false, false, "2"},
        {"", true, true, nullptr},
        {"0", true, true, nullptr},
        {"000", false, true, nullptr},
        {"abc", true, false, nullptr},
    });
}

TEST_F(StrongBoxSmallAmountsGlobal, GlobalAmountsAreSentAsTyped) {
    // 5000 and 9999, which send nothing in the "id" area, go out here as full amounts; only empty
    // text and 0 are left unsent.
    check({
        {"5000", false, true, "5000"},
        {"1", true, true, "1"},
        {"9999", true, false, "9999"},
        {"", true, true, nullptr},
        {"0", true, false, nullptr},
    });
}

// Typed and never left: the press on the button ends the field's editing first,
// so its leave handling cleans the text before the amount is read.
struct PressedAmountCase {
    const char* typed;
    const char* sent;   // the chips sent, or nullptr for no request
    const char* shown;  // the field's text after the press, nullptr: not checked
};

// Presses the real button through the director, so the order of events in one press is tested
// along with the amount.
class StrongBoxPressedAmounts : public StrongBoxMain {
protected:
    void check(const std::vector<PressedAmountCase>& cases) {
        self().money = 1000000;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("typed '") + c.typed + "'");
            http_->clear();
            // The box starts empty, since only deposits are tried; the million chips the player
            // holds are the upper limit.
            auto w = box(0);
            ASSERT_NE(w, nullptr);
            auto f = w->field("saveField");
            f->attachWithIME();
            // Goes to whichever field has the focus, as keys from a keyboard would.
            engine::director().typeText(c.typed);
            // The field must still be in use here, or the press would not be what ends the
            // editing.
            ASSERT_TRUE(f->hasFocus());
            auto b = w->button("saveButton");
            const auto sz = b->getContentSize();
            const auto at = b->convertToWorldSpace({sz.width / 2, sz.height / 2});
            // The first touch point is on the button and outside the field, so it takes the focus
            // away before the button acts.
            engine::director().touchBegan(at);
            engine::director().touchEnded(at);
            EXPECT_FALSE(f->hasFocus());
            if (c.shown) {
                EXPECT_EQ(f->getString(), c.shown);
            }
            if (c.sent) {
                ASSERT_NE(lastPost("strongbox/save"), nullptr);
                EXPECT_EQ(lastPost("strongbox/save")->field("chips"), c.sent);
            } else {
                EXPECT_FALSE(posted("strongbox/save"));
            }
            w->dispose();
            advance(4);
        }
    }
};

class StrongBoxPressedAmountsGlobal : public StrongBoxPressedAmounts {
protected:
    std::string area() const override { return "global"; }
};

TEST_F(StrongBoxPressedAmounts, OnlyAPlainPositiveNumberIsSent) {
    // "-3" and "1.5" hold digits that would parse as 3 and 15, but the field has already turned
    // them into "0" when the amount is read. The 20-digit number is over the limit of 15.
    // 10000000000 divided by 10000 is 1000000, exactly what the player holds.
    check({
        {"-3", nullptr, "0"},
        {"1.5", nullptr, "0"},
        {"-50000", nullptr, "0"},
        {"abc", nullptr, "0"},
        {"", nullptr, "0"},
        {"0", nullptr, "0"},
        {"12345678901234567890", nullptr, nullptr},
        {"10000000000", "1000000", "10.000.000.000"},  // all the chips held, in "id" units
    });
}

TEST_F(StrongBoxPressedAmountsGlobal, OnlyAPlainPositiveNumberIsSent) {
    // One chip more than the million held is not sent, yet the field keeps its grouped text,
    // unlike the entries that aren't plain numbers.
    check({
        {"-3", nullptr, "0"},
        {"1.5", nullptr, "0"},
        {"1000000", "1000000", "1,000,000"},
        {"1000001", nullptr, "1,000,001"},
    });
}

// ---- login password

TEST_F(Security, GateWritesThePasswordOnlyWhenRight) {
    auto w = PasswordInputWnd::create(running_.get());
    typeInto(*w, "inputField", "abc");
    // Three characters bring up the hint, but the hint doesn't block: the confirm below still
    // sends them.
    EXPECT_TRUE(w->node("inputHint")->isVisible());
    w->confirm();
    EXPECT_EQ(lastPost("loginpwdcheck")->field("password"), "abc");
    // Off while the answer is awaited, so one password isn't checked twice.
    EXPECT_FALSE(w->button("yesButton")->isEnabled());
    reply("loginpwdcheck", {{"status", false}});
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_OLD_WRONG));
    EXPECT_TRUE(w->button("yesButton")->isEnabled());
    EXPECT_EQ(server().entrancePwd, "");
    // A refusal empties the field and stores nothing, so the next try starts clean.
    EXPECT_EQ(w->field("inputField")->getString(), "");
    typeInto(*w, "inputField", "right123");
    w->confirm();
    reply("loginpwdcheck", {{"status", true}});
    // Stored only once the server has agreed, and the next request of the start-up follows from
    // the same reply.
    EXPECT_EQ(server().entrancePwd, "right123");
    EXPECT_TRUE(posted("activity/version_spree"));
    // Reset: disabled until a refusal.
    w->resetPassword();
    EXPECT_TRUE(posted("emailloginpwd"));
    EXPECT_FALSE(w->button("resetButton")->isEnabled());
    // A refusal makes the reset available again; after a success, below, it stays off.
    reply("emailloginpwd", {{"is_ok", false}});
    EXPECT_TRUE(w->button("resetButton")->isEnabled());
    w->resetPassword();
    reply("emailloginpwd", {{"is_ok", true}});
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_SEND_SUCCESS));
    EXPECT_FALSE(w->button("resetButton")->isEnabled());
}

// Two entries for the password and its repeat, and whether the confirm button must be on once both
// are typed.
struct SetCase {
    const char* pwd;
    const char* again;
    bool enabled;
};

TEST_F(Security, SetKeepsConfirmDisabledUntilTheEntriesAgree) {
    auto w = PasswordSetWnd::create(running_.get());
    EXPECT_FALSE(w->button("yesButton")->isEnabled());
    // The cases go through one by one what can keep the button off: too short, not the same, too
    // many bytes. The last two are the shortest and longest plain passwords allowed.
    const SetCase cases[] = {
        {"12345", "12345", false},
        {"123456", "123457", false},
        // Eight characters of two bytes: within the field's 15, but 16 bytes.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false},
        {"123456", "123456", true},
        {"123456789012345", "123456789012345", true},
    };
    // All cases share one window, so the button has to follow each new entry and not only the
    // first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pwd);
        typeInto(*w, "inputField", c.pwd);
        typeInto(*w, "confirmField", c.again);
        EXPECT_EQ(w->button("yesButton")->isEnabled(), c.enabled);
    }
    EXPECT_EQ(w->field("emailField")->getMaxLength(), 254);
    // Nothing stands before the "@", so the address is refused and the hint appears; a valid
    // address, below, takes it away.
    typeInto(*w, "emailField", "@x");
    EXPECT_TRUE(w->node("emailHint")->isVisible());
    typeInto(*w, "inputField", "abcdef");
    typeInto(*w, "confirmField", "abcdef");
    typeInto(*w, "emailField", "a@b.id");
    EXPECT_FALSE(w->node("emailHint")->isVisible());
    w->confirm();
    auto sent = lastPost("setloginpwd");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("new_password"), "abcdef");
    // A first password has no old one, and the field goes out empty.
    EXPECT_EQ(sent->field("old_password"), "");
    EXPECT_EQ(sent->field("email"), "a@b.id");
    // Sending alone stores nothing; the password is kept only after the successful reply below.
    EXPECT_EQ(server().entrancePwd, "");
    reply("setloginpwd", {{"is_ok", false}});
    EXPECT_EQ(server().entrancePwd, "");
    // A refusal leaves the window usable with its entries, so the next confirm needs no typing.
    EXPECT_TRUE(w->button("yesButton")->isEnabled());
    w->confirm();
    reply("setloginpwd", {{"is_ok", true}});
    EXPECT_EQ(server().entrancePwd, "abcdef");
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_SET_SUCCESS));
    EXPECT_EQ(open<PasswordSetWnd>(), nullptr);
}

TEST_F(Security, ChangeAndClearTheLoginPassword) {
    server().entrancePwd = "oldpass1";
    auto w = PasswordChangeWnd::create(running_.get());
    typeInto(*w, "oldPwdField", "12345");
    EXPECT_TRUE(w->node("oldPwdHint")->isVisible());
    // The same hint node serves two messages: the length here, and a wrong old password after a
    // refusal below.
    EXPECT_EQ(shown(*w, "oldPwdHint"), text(LangConst::PASSWORD_NEW_WRONG_LENGTH));
    typeInto(*w, "oldPwdField", "oldpass1");
    typeInto(*w, "newPwdField", "newpass1");
    typeInto(*w, "confirmPwdField", "newpass2");
    EXPECT_TRUE(w->node("confirmPwdHint")->isVisible());
    // The old password is right in length, so only the unequal repeat keeps the button off.
    EXPECT_FALSE(w->button("yesButton")->isEnabled());
    typeInto(*w, "confirmPwdField", "newpass1");
    EXPECT_TRUE(w->button("yesButton")->isEnabled());
    w->confirm();
    EXPECT_EQ(lastPost("setloginpwd")->field("new_password"), "newpass1");
    // The old password stays in force until the server agrees, and also after a refusal.
    EXPECT_EQ(server().entrancePwd, "oldpass1");
    reply("setloginpwd", {{"is_ok", false}});
    EXPECT_EQ(shown(*w, "oldPwdHint"), text(LangConst::PASSWORD_OLD_WRONG));
    EXPECT_TRUE(w->node("oldPwdHint")->isVisible());
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_OLD_WRONG));
    EXPECT_EQ(server().entrancePwd, "oldpass1");
    w->confirm();
    reply("setloginpwd", {{"is_ok", true}});
    EXPECT_EQ(server().entrancePwd, "newpass1");
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_RESET_SUCCESS));
    // A successful change leaves the window open with its button off, whereas clearing the
    // password, further down, closes it.
    EXPECT_EQ(open<PasswordChangeWnd>(), w);
    EXPECT_FALSE(w->button("yesButton")->isEnabled());
    w->dispose();
    // Clear: only the old password goes out.
    w = PasswordChangeWnd::create(running_.get());
    typeInto(*w, "oldPwdField", "newpass1");
    // Too short to be a new password on purpose: clearing must not look at this field.
    typeInto(*w, "newPwdField", "x");
    w->setClear(true);
    // The normal background of the field is swapped for the disabled one.
    EXPECT_FALSE(w->node("newPwdBg")->isVisible());
    EXPECT_TRUE(w->node("newPwdDisabled")->isVisible());
    // In this mode the old password alone is enough to switch the button on.
    EXPECT_TRUE(w->button("yesButton")->isEnabled());
    w->confirm();
    auto sent = lastPost("clearloginpwd");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("old_password"), "newpass1");
    reply("clearloginpwd", {{"is_ok", true}});
    // An empty stored password is the state in which the settings offer to set one.
    EXPECT_EQ(server().entrancePwd, "");
    EXPECT_EQ(tipText(), text(LangConst::PASSWORD_CLEAR_SUCCESS));
    EXPECT_EQ(open<PasswordChangeWnd>(), nullptr);
}

TEST_F(Security, EveryWindowHasItsTitleCloseButtonAndKey) {
    for (const auto& c : everyWindow()) {
        SCOPED_TRACE(c.key);
        // Set through a reference by the close callback, so the window has to be disposed of
        // within the same round.
        bool closed = false;
        auto w = c.make([&] { closed = true; });
        EXPECT_EQ(WndManager::instance().getWnd(c.key), w);
        EXPECT_EQ(w->getName(), c.key);
        EXPECT_TRUE(w->isModal());
        EXPECT_FALSE(shown(*w, "title").empty());
        ASSERT_NE(w->button("closeButton"), nullptr);
        w->dispose();
        EXPECT_TRUE(closed);
        // Disposing must also take the window off the manager's list, or its key would still count
        // as open.
        EXPECT_FALSE(WndManager::instance().hasWnd(c.key));
        EXPECT_EQ(w->getParent(), nullptr);
    }
}

// Every window, its close button included, inside the screen at the design
// size and at the wider and narrower shapes, and its panel follows a drag.
TEST_F(Security, EveryWindowFitsTheScreenAndFollowsADrag) {
    // Touching an edge still counts as inside.
    auto inside = [](const engine::Rect& r, engine::Size screen) {
        return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= screen.width && r.maxY() <= screen.height;
    };
    for (auto [pw, ph] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        // Resized before the windows are made, so each is laid out for the shape under test.
        engine::director().resize(pw, ph);
        // Taken from the director and not from pw and ph, so the screen is measured in the same
        // units as the boxes.
        const engine::Size screen = engine::director().getWinSize();
        for (const auto& [key, make] : everyWindow()) {
            SCOPED_TRACE(key + " at " + std::to_string(pw) + "x" + std::to_string(ph));
            auto w = make(nullptr);
            advance(0.5);  // the opening pop is over
            auto panel = w->node("panel");
            ASSERT_NE(panel, nullptr);
            const engine::Rect box = panel->getWorldBoundingBox();
            EXPECT_TRUE(inside(box, screen))
                << box.minX() << "," << box.minY() << " " << box.maxX() << "," << box.maxY();
            EXPECT_TRUE(inside(w->button("closeButton")->getWorldBoundingBox(), screen));
            // Allows 5 percent of the width to either side, which is 64 units on a screen 1280
            // wide.
            EXPECT_NEAR(box.midX(), screen.width / 2, screen.width * 0.05f);
            // A drag that begins beside the panel moves it by as much and closes nothing.
            engine::director().touchBegan({4, 4});
            engine::director().touchMoved({24, 14});
            engine::director().touchEnded({44, 24});
            const engine::Rect moved = panel->getWorldBoundingBox();
            // The touch goes from (4, 4) to (44, 24), so the panel must move by 40 and 20. The
            // last move was only at (24, 14), so the point where the finger lifts counts too.
            EXPECT_NEAR(moved.minX() - box.minX(), 40, 0.5);
            EXPECT_NEAR(moved.minY() - box.minY(), 20, 0.5);
            // The touch began outside the panel, where a plain tap might be meant to close the
            // window; a drag must not.
            EXPECT_TRUE(WndManager::instance().hasWnd(key));
            w->dispose();
        }
    }
    // This fixture's TearDown doesn't touch the size, so the last shape is undone here for the
    // tests that follow.
    engine::director().resize(1280, 720);
}

}  // namespace
