/*
 * Draws the signed-in player's own profile page from `selfInfo` and keeps its balance current.
 * Opening looks up the layout's nodes, builds the background and head picture, wires the buttons
 * and fills in the figures, in that order, since the later steps use nodes found or built earlier.
 * A repeating timer then compares the live chips and gold with the amounts last drawn, which the
 * first fill and the timer share. The photo arrives through a callback and may come after the page
 * has gone.
 */
#include "app/views/account/UserInfo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/CardInfo.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/room/TableConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/account/AvatarSelectWnd.h"
#include "app/views/shop/PackageWnd.h"
#include "common/Progress.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using engine::Value;

namespace {
WndParams pageParams() {
    WndParams p;
    p.layout = UserInfo::LAYOUT;
    p.modal = true;
    return p;
}

// Dereferences without a check, so `selfInfo` must be set before the page is opened and stay set
// while it polls.
const PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
}  // namespace

WND_CATALOGUE(UserInfo, [](engine::Node* parent) { return UserInfo::create(parent); });

UserInfo::UserInfo(Value) : Wnd(std::string(WND_KEY), pageParams()) { setName("UserInfo"); }

std::shared_ptr<UserInfo> UserInfo::create(engine::Node* parent, Value params) {
    auto w = makeWnd<UserInfo>(std::move(params));
    w->attachTo(parent);
    return w;
}

void UserInfo::onOpen() {
    headSlot_ = need("headSlot");
    expSlot_ = need("expSlot");
    bestHandSlot_ = need("bestHandSlot");
    lev_ = need("lev");
    topUp1_ = need<engine::Button>("topupbtn1");
    topUp2_ = need<engine::Button>("topupbtn2");
    strongBox_ = need<engine::Button>("strongbtn");
    package_ = need<engine::Button>("packbtn");
    close_ = need<engine::Button>("closebtn");
    // `init` needs `headSlot_`, and `handleData` needs `expSlot_`, `lev_` and `bestHandSlot_`, so
    // the lookups above come first. `handleData` also records the drawn balance, which gives the
    // first poll something to compare with.
    init();
    bindButtonFunc();
    handleData();
    // A deposit, a purchase or a win elsewhere moves the balance while the page is open.
    schedule([this](double) { followBalance(); }, BALANCE_POLL);
}

// Runs four times a second, so a label is rewritten only when its amount differs from the one last
// drawn. Chips and gold are compared separately, and a change in one leaves the other label alone.
void UserInfo::followBalance() {
    const PlayerInfo& p = self();
    if (p.money != shownMoney_) {
        shownMoney_ = p.money;
        setText("chipsLabel", StringTools::partNum(p.money));
    }
    if (p.yuanbao != shownGold_) {
        shownGold_ = p.yuanbao;
        setText("goldLabel", std::to_string(p.yuanbao));
    }
}

void UserInfo::init() {
    auto bg = std::make_shared<engine::Sprite>(BG_IMAGE);
    bg->setName("mainBg");
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    // The order of -1 puts the background beneath children of order 0 and above.
    addChild(bg, -1);
    if (auto root = layout()) {
        screenAdapterH(root.get());
        // Half the scaled size is taken off the screen centre, which treats the position as the
        // lower-left corner: a root 1000 wide at scale 0.8 starts 400 left of the centre. The
        // scale is read after `screenAdapterH`, so what that call sets is counted.
        root->setPosition({screen::centreX() - root->getContentSize().width * root->getScaleX() / 2,
                           screen::centreY() - root->getContentSize().height * root->getScaleY() / 2});
    }

    // The head picture: the photo clipped to a circle, a ring behind, a frame over.
    head_ = std::make_shared<engine::Node>();
    head_->setName("headPic");
    // The parts inside this 150 by 150 box sit at (75, 75), its middle. Change the size and those
    // positions have to change with it.
    head_->setContentSize({150, 150});
    head_->setAnchorPoint({0.5f, 0.5f});
    head_->setPosition(headSlot_->getPosition());
    if (auto* holder = headSlot_->getParent()) holder->addChild(head_, 5);
    auto ring = std::make_shared<engine::Sprite>("selfinfo/head_ring.png");
    ring->setPosition({75, 75});
    head_->addChild(ring, 0);
    auto clip = std::make_shared<engine::ClippingNode>(std::make_shared<engine::Sprite>("common/head1.png"));
    // The threshold lets the mask picture's alpha cut the shape, instead of its full rectangle.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition({75, 75});
    head_->addChild(clip, 1);
    photo_ = std::make_shared<engine::Sprite>("playerInit.png");
    photo_->setName("headPhoto");
    photo_->setContentSize({130, 130});
    // The photo has no position of its own and stays at the clip's origin, the middle of the box.
    // At 130 wide in a box of 150 it leaves a margin of 10 on either side for the ring and frame.
    clip->addChild(photo_);
    auto frame = std::make_shared<engine::Sprite>("selfinfo/head_frame.png");
    frame->setPosition({75, 75});
    head_->addChild(frame, 2);
    if (GlobalVars::instance().serverInfoModel.isAnonymous) {
        // The listener belongs to `head_`, which the page itself holds. A strong pointer here
        // would make the page keep itself alive through its own child.
        std::weak_ptr<engine::Node> weak = weak_from_this();
        ::addTouchListener(head_, [weak] {
            if (auto self = std::static_pointer_cast<UserInfo>(weak.lock())) self->showAvatarSelectWnd();
        });
    }
    updatePhoto();

    need("pen")->setVisible(false);
    setKeyText("strongboxLabel", LangConst::STRONGBOX_STRONGBOX);
    setKeyText("packageLabel", LangConst::GLOBAL_INTERACTIVE_PROP);
    setKeyText("winRateTitle", LangConst::DETAIL_WIN_RATE);
    setKeyText("maxChipsTitle", LangConst::DETAIL_MAX_CHIPS);
    setKeyText("bestHandTitle", LangConst::DETAIL_BEST_HAND);
    setKeyText("maxPotTitle", LangConst::DETAIL_MAX_PORT);
}

void UserInfo::bindButtonFunc() {
    onClick(topUp1_, &UserInfo::topUp);
    onClick(topUp2_, &UserInfo::topUp);
    onClick(strongBox_, &UserInfo::openStrongBox);
    onClick(package_, &UserInfo::openPackage);
    onClick(close_, [this] { dispose(); });
}

void UserInfo::topUp() { PurchaseSDK::showPurchase(self().canUseThirdPartyPurchase()); }
void UserInfo::openStrongBox() { MainUICommand::instance().strongboxCheck(); }
void UserInfo::openPackage() { PackageWnd::create(this); }

// Can be called again on an open page: the labels are overwritten, and the experience bar and card
// row are replaced.
void UserInfo::handleData() {
    const PlayerInfo& p = self();
    setText("nameLabel", p.playerName);
    setText("idLabel", "ID:" + std::to_string(p.playerId));
    setText("chipsLabel", StringTools::partNum(p.money));
    setText("goldLabel", std::to_string(p.yuanbao));
    // Kept in step with the labels just written, so the next poll does not draw the same amounts
    // again.
    shownMoney_ = p.money;
    shownGold_ = p.yuanbao;
    setText("levelLabel", "Lv." + std::to_string(p.level));
    setText("winRateLabel", p.winRate());
    setText("maxChipsLabel", StringTools::partNum(p.highestMoney));
    setText("maxPotLabel", StringTools::partNum(p.highestWinPool));
    // Without this a second call would leave the earlier bar under the new one.
    if (exp_) exp_->removeFromParent();
    exp_ = makeExpProcess(static_cast<double>(p.Exp), EXP_FULL);
    exp_->setName("expBar");
    exp_->setPosition(expSlot_->getPosition());
    exp_->setScale(expSlot_->getScaleX(), expSlot_->getScaleY());
    // The slot's position is copied unconverted, so `expSlot_` has to lie in the coordinate space
    // of `lev_` for the bar to land on it.
    lev_->addChild(exp_);
    handleBestHand();
}

// The old row goes first, so a hand that is no longer five cards leaves an empty slot and a null
// `bestHandRow_` rather than outdated cards.
void UserInfo::handleBestHand() {
    if (bestHandRow_) {
        bestHandRow_->removeFromParent();
        bestHandRow_.reset();
    }
    const auto& hand = self().bestHand;
    if (hand.size() != 5) return;
    bestHandRow_ = std::make_shared<engine::Node>();
    bestHandRow_->setName("bestHandCards");
    constexpr float kScale = 0.7f;
    constexpr float kStep = 36;  // narrower than a card at 0.7: each overlaps the one before
    for (size_t i = 0; i < hand.size(); ++i) {
        CardInfo card(hand[i]);
        auto s = std::make_shared<engine::Sprite>(CardConst::cardImage(card.cardSuit, card.cardNum));
        s->setName("bestCard" + std::to_string(i + 1));
        s->setScale(kScale);
        // Subtracting 2, the middle index of five, centres the row on its origin: the cards stand
        // at -72, -36, 0, 36 and 72. The rising draw order puts a later card over the one before.
        s->setPosition({(static_cast<float>(i) - 2.0f) * kStep, 0});
        bestHandRow_->addChild(s, static_cast<int>(i));
    }
    bestHandRow_->setPosition(bestHandSlot_->getPosition());
    if (auto* holder = bestHandSlot_->getParent()) holder->addChild(bestHandRow_);
}

void UserInfo::updatePhoto() {
    if (!photo_) return;
    // The placeholder goes up before the request, and stays if the answer brings no path or an
    // empty one.
    setImg("playerInit.png", photo_);
    std::weak_ptr<engine::Node> weak = photo_;
    const PlayerInfo& p = self();
    getHeadImg(p.userId, [weak](const std::optional<std::string>& path, const Value&) {
        // A picture that arrives after the page has closed is dropped.
        if (auto node = weak.lock(); node && path && !path->empty()) setImg(*path, node);
    });
}

// A `max` of zero or less gives an empty bar instead of a division by zero. The clamp holds the
// result within 0 to 100: 500 of 2000 gives 25, while 2500 of 2000 would be 125 and is drawn as
// 100.
std::shared_ptr<Progress> UserInfo::makeExpProcess(double num, double max) {
    auto bar = Progress::create("selfinfo/zprocess2.png", "selfinfo/zprocess1.png");
    const double pct = max > 0 ? num / max * 100 : 0;
    bar->setProgress(static_cast<float>(std::clamp(pct, 0.0, 100.0)));
    return bar;
}

void UserInfo::showAvatarSelectWnd() {
    // A chooser still registered under its key is closed first, so pressing the picture twice does
    // not stack two of them.
    if (auto old = WndManager::instance().get<AvatarSelectWnd>(std::string(AvatarSelectWnd::WND_KEY))) old->dispose();
    auto scene = engine::director().getRunningScene();
    // The chooser goes on the running scene, or on the page's own parent when no scene is running.
    AvatarSelectWnd::create(scene ? scene.get() : getParent(), Value{{"scale", 1}});
}
