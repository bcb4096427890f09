/*
 * Offers another buy-in for a limited time. Opening the window fills in the price, wires both
 * buttons and starts a countdown, or a plain timer when no countdown animation can be made.
 * Cancel, an accepted purchase and the end of the countdown all close it through dispose, while
 * too few chips leave it open with a toast. The countdown_ pointer is what stopCountdown works on,
 * so clearing it decides whether the animation is still to be stopped.
 */
#include "app/views/tournaments/SecondBuyInWnd.h"

#include <utility>

#include "app/command/RoomCommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/TableDialog.h"
#include "common/DownTip.h"
#include "engine/ui/Widgets.h"

using namespace engine;

// The base is initialised before p_, so p.parent is read while p is still whole; the move comes
// after.
SecondBuyInWnd::SecondBuyInWnd(SecondBuyInParams p)
    : Wnd(KEY, table_dialog::params(p.parent, LAYOUT)), p_(std::move(p)) {}

void SecondBuyInWnd::onOpen() {
    setName(KEY);
    auto root = layout();
    if (!root) return;
    auto& lang = Lang::instance();
    table_dialog::dimAndPlace(*this, p_.scale, p_.x, p_.y, p_.align);
    setText("desc", lang.parse(LangConst::TOURNAMENT_BUYIN_AGAIN_AMOUNT, {StringTools::partNum(p_.chip)}));

    std::weak_ptr<Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<SecondBuyInWnd>(weak.lock()); };
    if (auto no = root->findAs<Button>("noButton")) {
        no->setTitleText(lang.parse(LangConst::GLOBAL_CANCEL));
        no->addClickEventListener([self](Widget*) {
            if (auto w = self()) w->dispose();
        });
    }
    if (auto yes = root->findAs<Button>("yesButton")) {
        yes->setTitleText(lang.parse(LangConst::ROOM_BUYIN));
        yes->addClickEventListener([self](Widget*) {
            if (auto w = self()) w->pressYes();
        });
    }

    // The offer lapses when the countdown has run: the window closes, nothing is
    // sent. The animation's own end event runs this, so its handler is left alone.
    auto lapse = [self] {
        if (auto w = self()) {
            // Dropping the pointer first makes stopCountdown return at once inside dispose, so the
            // handler now running is not replaced under itself.
            w->countdown_.reset();
            w->dispose();
        }
    };
    if (auto holder = root->findByName("anim_bg")) {
        ArmatureParams a;
        a.armatureType = ArmatureManager::OTHER;
        a.id = ArmatureManager::OTHER_COUNTDOWN;
        a.parent = holder.get();
        const Size hs = holder->getContentSize();
        a.x = hs.width / 2;
        a.y = hs.height / 2;
        a.removeFunc = lapse;
        countdown_ = ArmatureManager::instance().createArmature(a);
    }
    if (countdown_) {
        countdown_->setName("countdown");
        countdown_->getAnimation()->playWithIndex(0, -1, 0);
    } else {
        scheduleWndTimer(FALLBACK_SECONDS, lapse);
    }
    playOpen(*root);
}

void SecondBuyInWnd::pressYes() {
    // Holds the window until the method returns, since dispose may release the last other owner.
    auto keep = shared_from_this();
    // Chips equal to the price are enough: 500 chips pay for a buy-in of 500.
    if (GlobalVars::instance().selfInfo->money >= p_.chip) {
        RoomCommand::instance().muBuyinAgain();
        dispose();
        return;
    }
    // The toast stands on the window, so it goes when the window goes.
    auto& lang = Lang::instance();
    DOWNTIP::show(lang.parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {lang.parse(LangConst::GLOBAL_CHIP)}), TOAST_SECONDS,
                  this);
}

void SecondBuyInWnd::stopCountdown() {
    if (!countdown_) return;
    auto* anim = countdown_->getAnimation();
    // The handler goes before the stop, so ending the animation from here cannot trigger the lapse
    // and a second dispose.
    anim->setMovementEventCallFunc(nullptr);
    anim->stop();
    countdown_.reset();
}

void SecondBuyInWnd::dispose() {
    auto keep = shared_from_this();
    stopCountdown();
    Wnd::dispose();
}

// Covers a window taken down without dispose. After a dispose the pointer is already empty and
// stopCountdown does nothing.
void SecondBuyInWnd::onCleanup() {
    stopCountdown();
    Wnd::onCleanup();
}
