/*
 * Shows what a sit-and-go table costs and pays, and offers one button whose meaning depends on the
 * player's chips. Opening it compares the chips with price plus fee, sets the button and hint
 * texts to match, and fills the prize rows from the points table by rule and place. A press makes
 * the comparison again, then either reports the buy-in through the callback or opens the purchase
 * flow. The room is read from the shared room model both times, so that model must still describe
 * this table when the button is pressed.
 */
#include "app/views/tournaments/SitngoBuyPopWnd.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/PointsData.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/TableDialog.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {
constexpr const char* FONT = "Tahoma";
const std::string GAP = "     ";

using table_dialog::addLabel;

// A cost item: the key's text, ": $" and the amount.
std::string item(std::string_view key, int64_t amount) {
    return Lang::instance().parse(key) + ": $" + StringTools::partNum(amount);
}
}  // namespace

// The parent is read for the base before p is moved into p_, because bases are initialised ahead
// of members.
SitngoBuyPopWnd::SitngoBuyPopWnd(SitngoBuyPopParams p)
    : Wnd(KEY, table_dialog::params(p.parent, LAYOUT)), p_(std::move(p)) {}

void SitngoBuyPopWnd::onOpen() {
    setName(KEY);
    auto root = layout();
    if (!root) return;
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const int64_t own = GlobalVars::instance().selfInfo->money;
    auto& lang = Lang::instance();

    table_dialog::dimAndPlace(*this, p_.scale, p_.x, p_.y, p_.align);

    auto bg = root->findAs<Widget>("bg");
    const Size bgSize = bg ? bg->getContentSize() : root->getContentSize();
    // A layout without a bg widget gets its title on the root instead, measured by the root's
    // size.
    Node& top = bg ? static_cast<Node&>(*bg) : static_cast<Node&>(*root);
    auto title = addLabel(top, "title", room.roomName + " " + lang.parse(LangConst::LOBBY_SITNGO_ROOM), 30,
                          {bgSize.width / 2, bgSize.height - 38});
    title->setColor({243, 216, 138});

    // Exactly covering both is enough: with a price of 1000 and a fee of 100, 1099 chips show the
    // recharge text and 1100 the buy-in text.
    recharge_ = own < room.R_Buy + room.R_Fee;
    // The listeners hold the window weakly, so buttons owned by the window do not keep it alive in
    // turn.
    std::weak_ptr<Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<SitngoBuyPopWnd>(weak.lock()); };
    if (auto b = root->findAs<Button>("button")) {
        b->setTitleFontName(FONT);
        b->setTitleFontSize(24);
        b->setTitleText(lang.parse(recharge_ ? LangConst::GLOBAL_RECHARGE_RIGHT_NOW : LangConst::ROOM_BUYIN));
        b->addClickEventListener([self](Widget*) {
            if (auto w = self()) w->pressButton();
        });
    }
    if (auto c = root->findAs<Button>("closeButton"))
        c->addClickEventListener([self](Widget*) {
            if (auto w = self()) w->dispose();
        });

    if (auto hint = root->findByName("hint")) {
        const Size hs = hint->getContentSize();
        const std::string cost = item(LangConst::TOURNAMENT_SITNGO_HOST, room.R_Buy) + GAP +
                                 item(LangConst::TOURNAMENT_SITNGO_FEE, room.R_Fee) + GAP +
                                 item(LangConst::TOURNAMENT_SITNGO_TOTAL_CHIP, own) + "\n" +
                                 item(LangConst::GLOBAL_SMALL_BLIND, room.smallBlindBet) + GAP +
                                 lang.parse(LangConst::TOURNAMENT_BLIND_UPDATE);
        auto costLabel = addLabel(*hint, "costLabel", cost, 16, {hs.width / 2, hs.height - 24});
        costLabel->setHorizontalAlignment(TextHAlign::Center);
        // Long amounts shrink the lines rather than run past the panel.
        const float w = costLabel->getContentSize().width;
        if (w > hs.width) costLabel->setScale(hs.width / w);
        auto hintLabel = addLabel(*hint, "hintLabel",
                                  lang.parse(recharge_ ? LangConst::TOURNAMENT_SNG_NOT_ENOUGH_CHIPS_CANT_SIT
                                                       : LangConst::TOURNAMENT_SNG_HINT_NEED_HOST),
                                  16, {hs.width / 2, 14});
        hintLabel->setColor({255, 214, 90});
    }

    // The rows must be filled before the next test, because fillRow is what hides a row whose
    // place has no prize.
    for (int place = 1; place <= 3; ++place) fillRow(place);
    auto row3 = root->findByName("rank_3");
    if (row3 && !row3->isVisible()) {
        // With row 3 hidden the other two move down into the free space, row 2 further than row 1.
        // A layout that has no rank_3 node at all keeps them where they are.
        if (auto r1 = root->findByName("rank_1")) r1->setPositionY(r1->getPositionY() - ROW1_SHIFT);
        if (auto r2 = root->findByName("rank_2")) r2->setPositionY(r2->getPositionY() - ROW2_SHIFT);
    }
    playOpen(*root);
}

void SitngoBuyPopWnd::fillRow(int place) {
    auto row = layout()->findByName("rank_" + std::to_string(place));
    if (!row) return;
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    // Rows are keyed by rule and place: rule 5, place 2 is looked up as "5_2".
    auto rec = TblManager::instance().getRow<PointsData>(std::to_string(room.ruleId) + "_" + std::to_string(place));
    if (!rec) {
        row->setVisible(false);
        return;
    }
    auto& lang = Lang::instance();
    const float h = row->getContentSize().height;
    const std::string texts[] = {
        "Rank " + std::to_string(place),
        lang.parse(LangConst::GLOBAL_CHIP) + ": ",
        "$" + StringTools::partNum(std::string_view(rec->_Chips.str())),
        lang.parse(LangConst::GLOBAL_JIFEN) + ": ",
        "+" + rec->_Points.str(),
    };
    const char* names[] = {"rank", "chipTitle", "chips", "pointsTitle", "points"};
    // Left to right: the place, then each title hard against its amount.
    float x = 24;
    for (int i = 0; i < 5; ++i) {
        auto l = addLabel(*row, names[i], texts[i], 24, {x, h / 2}, {0, 0.5f});
        if (i == 0) l->setColor({243, 216, 138});
        // Space follows the place and the chip amount; the two titles get none, so their amounts
        // adjoin them.
        const float gap = (i == 0 || i == 2) ? 40.0f : 0.0f;
        x += l->getContentSize().width + gap;
        // Keeps the chip column aligned between rows with short place texts. A place 70 wide ends
        // at 24 + 70 + 40 = 134 and is moved to 150; one 100 wide ends at 164 and stays.
        if (i == 0) x = std::max(x, 150.0f);
    }
}

void SitngoBuyPopWnd::pressButton() {
    // Keeps the window alive through a callback that might release it, since p_ and dispose are
    // still needed.
    auto keep = shared_from_this();
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const auto& self = *GlobalVars::instance().selfInfo;
    // The chips of this moment decide, not those the label was chosen by.
    if (self.money >= room.R_Buy + room.R_Fee) {
        // Only the price is reported as buyMoney; the fee counts in the test above but is not part
        // of the result.
        if (p_.callBack) p_.callBack(SitngoBuyPopParams::Result{room.R_Buy});
    } else {
        PurchaseSDK::showPurchase(self.canUseThirdPartyPurchase());
    }
    // Closes on both paths, so after opening the purchase flow the player has to open the dialog
    // again to sign up.
    dispose();
}
