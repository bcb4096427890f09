/*
 * Moves chips between the player and the strong box, with one pending record for deposits and one
 * for withdrawals. The save and get methods both go through move, which checks the amount, fills
 * the record, disables the button and sends the request. The success and failure methods end in
 * finish, which closes the record and enables the button again. A new total arrives through
 * updateInBoxChips, which has to run before the success call if it is to replace the computed
 * total.
 */
#include "app/views/account/StrongBoxMainWnd.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"

using engine::Value;

WND_CATALOGUE(StrongBoxMainWnd, [](engine::Node* parent) { return StrongBoxMainWnd::create(parent); });
// A move whose request was lost failed: the box and the chips stay.
REQUEST_LOST(StrongBoxMainWnd, StrongBoxMainWnd::WND_KEY.data(), URLConst::API_STRONG_BOX_SAVE,
             [](StrongBoxMainWnd& w) { w.saveFailed(); });
// A lost withdrawal ends the same way as a refused one, so its button does not stay disabled.
REQUEST_LOST(StrongBoxMainWnd, StrongBoxMainWnd::WND_KEY.data(), URLConst::API_STRONG_BOX_GET,
             [](StrongBoxMainWnd& w) { w.getFailed(); });

StrongBoxMainWnd::StrongBoxMainWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {
    // Reads the base's copy through params(), because the constructor's own argument has already
    // been moved from. Without a "chips" entry the box starts at 0.
    inBoxChips_ = engine::val::integer(this->params(), "chips").value_or(0);
}

std::shared_ptr<StrongBoxMainWnd> StrongBoxMainWnd::create(engine::Node* parent, Value params,
                                                           std::function<void()> onClose) {
    return makeWnd<StrongBoxMainWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

void StrongBoxMainWnd::onOpen() {
    SecurityWnd::onOpen();
    totalLabel_ = need<engine::Text>("totalLabel");
    saveField_ = need<engine::TextField>("saveField");
    getField_ = need<engine::TextField>("getField");
    saveButton_ = need<engine::Button>("saveButton");
    getButton_ = need<engine::Button>("getButton");
    setKeyText("title", LangConst::STRONGBOX_MAIN);
    setText("total", Lang::instance().parse(LangConst::STRONGBOX_TOTAL_DEPOSITS) + ":");
    setKeyText("saveButton", LangConst::STRONGBOX_SAVE_CHIPS);
    setKeyText("getButton", LangConst::STRONGBOX_GET_CHIPS);
    // Shows the starting total; no move is active yet, so no pending record is touched.
    updateInBoxChips(inBoxChips_);
    for (const auto& f : {saveField_, getField_}) {
        f->setMaxLength(MAX_CHAR);
        // The listener is stored in the field itself, so a strong pointer here would make the
        // field keep itself alive.
        std::weak_ptr<engine::TextField> weak = f;
        f->addEventListener([weak](engine::TextField*, engine::TextField::EventType t) {
            auto tf = weak.lock();
            if (!tf) return;
            if (t == engine::TextField::EventType::AttachWithIME) tf->setString(security::renewNum(tf->getString()));
            if (t == engine::TextField::EventType::DetachWithIME) tf->setString(security::checkNum(tf->getString()));
        });
    }
    onClick(saveButton_, &StrongBoxMainWnd::save);
    onClick(getButton_, &StrongBoxMainWnd::get);
}

void StrongBoxMainWnd::save() { move(true); }
void StrongBoxMainWnd::get() { move(false); }

// Runs one move in the given direction. In the "id" area the typed amount is divided by 10000, so
// 50000 asks for 5 server units, and the limit is compared in those units.
void StrongBoxMainWnd::move(bool deposit) {
    Pending& p = deposit ? save_ : get_;
    // A second press while the same direction is waiting does nothing.
    if (p.active) return;
    // A field still focused shows bare digits: they read the same.
    const security::Amount amount = security::parseAmount((deposit ? saveField_ : getField_)->getString());
    // A deposit is limited by the player's own money, a withdrawal by the box total.
    const int64_t limit = deposit ? GlobalVars::instance().selfInfo->money : inBoxChips_;
    // Tested before the value, so an amount with too many digits gets a toast and does not end in
    // the silent return below.
    if (amount.tooLong) {
        toast(Lang::instance().parse(LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD));
        return;
    }
    // Empty, not digits, or under one unit after the "id" division: nothing at all.
    if (amount.value <= 0) return;
    if (amount.value > limit) {
        toast(Lang::instance().parse(LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD));
        return;
    }
    // The move waits as long as its request lives: the reply, or word that none will come.
    p = Pending{amount.value, inBoxChips_, false, true};
    (deposit ? saveButton_ : getButton_)->setEnabled(false);
    // The record is filled before the request goes out, so that finish finds it active whenever
    // the answer comes. A withdrawal also carries the password kept from unlocking.
    if (deposit) {
        MainUICommand::instance().strongboxSave({{"chips", amount.value}});
    } else {
        MainUICommand::instance().strongboxGet(
            {{"chips", amount.value}, {"password", GlobalVars::instance().serverInfoModel.strongBoxPwd}});
    }
}

// Ends a move once: with no active record it returns, so a repeated or late call changes nothing.
// On success without a reported total, a box of 500 becomes 700 after a deposit of 200, or 300
// after a withdrawal of 200.
void StrongBoxMainWnd::finish(bool deposit, bool ok) {
    Pending& p = deposit ? save_ : get_;
    if (!p.active) return;
    p.active = false;
    (deposit ? saveButton_ : getButton_)->setEnabled(true);
    if (!ok) {
        inBoxChips_ = p.boxBefore;
        updateInBoxChips(inBoxChips_);
        toast(Lang::instance().parse(deposit ? LangConst::STRONGBOX_SAVE_FAIL : LangConst::STRONGBOX_GET_FAIL));
        return;
    }
    // A success without the new total: the box moved by the amount asked.
    if (!p.totalKnown) updateInBoxChips(p.boxBefore + (deposit ? p.amount : -p.amount));
    toast(Lang::instance().parse(deposit ? LangConst::STRONGBOX_SAVE_SUC : LangConst::STRONGBOX_GET_SUC));
}

std::optional<int64_t> StrongBoxMainWnd::pendingAmount(bool deposit) const {
    const Pending& p = deposit ? save_ : get_;
    // The amount stays in the record after a move ends, so the active flag decides whether it
    // counts.
    return p.active ? std::optional<int64_t>(p.amount) : std::nullopt;
}

void StrongBoxMainWnd::updateInBoxChips(int64_t chips) {
    inBoxChips_ = chips;
    // Marks the total as reported for a waiting move, so finish does not add or subtract the
    // amount a second time.
    if (save_.active) save_.totalKnown = true;
    if (get_.active) get_.totalKnown = true;
    // The label is null until onOpen has bound it; the total is still kept and shown then.
    if (totalLabel_) totalLabel_->setString(StringTools::toMoneyID(chips));
}

void StrongBoxMainWnd::saveSuccess() { finish(true, true); }
void StrongBoxMainWnd::getSuccess() { finish(false, true); }
void StrongBoxMainWnd::saveFailed() { finish(true, false); }
void StrongBoxMainWnd::getFailed() { finish(false, false); }
