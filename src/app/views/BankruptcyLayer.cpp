/*
 * Whether the popup offers the claim is settled at construction from the own record, so later
 * changes to that record do not alter what the button does.
 */
#include "app/views/BankruptcyLayer.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/command/ActivityCommand.h"
#include "app/info/GlobalVars.h"

using engine::Value;

BankruptcyLayer::BankruptcyLayer(Value params)
    : PanelWnd(std::string(WND_KEY), LangConst::GM_GET_BANKRUPTCY, std::move(params)),
      offersClaim_(GlobalVars::instance().selfInfo->canClaimBankruptcy()) {}

std::shared_ptr<BankruptcyLayer> BankruptcyLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<BankruptcyLayer>(std::move(params));
    w->attachTo(parent);
    return w;
}

void BankruptcyLayer::pressButton() {
    // Keeps the window alive until the method returns, even if dispose drops its last other owner.
    auto keep = shared_from_this();
    if (offersClaim_) ActivityCommand::instance().getBankruptcyReward();
    dispose();
}
