/*
 * Shows the final ranking of a sit-and-go table, with a prize for the places that have one.
 * Opening it turns the ordered list of player ids into places, maps each place to a layout slot
 * and fills the slot with placeholders, then with the player's record if it is already known.
 * Records that come later enter through receivePlayerInfo, which finds the place in playersDic_.
 * The own prize travels separately: noteOwnPrize stores it outside any window, so it may come
 * before or after the opening. Both paths need map_ and playersDic_, which onOpen sets up.
 */
#include "app/views/tournaments/SitngoResultWnd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/table/TblManager.h"
#include "app/table/rows/PointsData.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/TableDialog.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {
constexpr const char* NO_NAME = "...";

using table_dialog::addLabel;

// The record of a player: the own one, or the one kept for another player.
std::shared_ptr<PlayerInfo> recordOf(int64_t playerId) {
    // A null result means that the record has not arrived yet; updatePlayer then leaves the
    // placeholder name standing.
    auto& g = GlobalVars::instance();
    if (g.selfInfo && playerId == g.selfInfo->playerId) return g.selfInfo;
    auto it = g.otherPlayerInfo.find(val::idKey(playerId));
    return it == g.otherPlayerInfo.end() ? nullptr : it->second;
}
}  // namespace

namespace {
// The last prize reported for the own player, with the rule it was won under. Zero chips mean that
// there is none to show.
struct OwnPrize {
    int64_t ruleId = 0;
    int64_t chips = 0;
};
OwnPrize& ownPrize() {
    // One record for the whole program, created at first use. It outlives the windows, and a later
    // prize overwrites it.
    static OwnPrize p;
    return p;
}
}  // namespace

// Stores the prize first and then refreshes a window that is already open. With none open, the
// next onOpen picks the value up by itself.
void SitngoResultWnd::noteOwnPrize(int64_t ruleId, int64_t chips) {
    ownPrize() = {ruleId, chips};
    if (auto w = WndManager::instance().get<SitngoResultWnd>(std::string(WND_KEY))) w->showOwnPrize();
}

void SitngoResultWnd::showOwnPrize() {
    const auto& own = ownPrize();
    auto& g = GlobalVars::instance();
    // The rule must match the current room, so a prize kept from a table of another rule is not
    // written into this ranking.
    if (!g.selfInfo || own.chips <= 0 || own.ruleId != RoomInfoModel::instance().roomInfo.ruleId) return;
    auto it = playersDic_.find(val::idKey(g.selfInfo->playerId));
    if (it == playersDic_.end()) return;
    const int s = slotOf(map_, it->second);
    auto slot = s > 0 ? slotNode(s) : nullptr;
    if (!slot) return;
    const std::string text = "$" + StringTools::partNum(own.chips);
    // The first three slots already have a chips label from fillSlot, so its text is simply
    // replaced.
    if (s <= 3) {
        if (auto chips = std::dynamic_pointer_cast<Label>(slot->findByName("chips"))) chips->setString(text);
        return;
    }
    // A small box names no prize of its own: the own one is written over the place.
    const Size size = slot->getContentSize();
    // A second report finds the label made by the first one and rewrites it instead of stacking
    // another on top.
    auto l = std::dynamic_pointer_cast<Label>(slot->getChildByName("ownPrize"));
    if (!l) {
        l = addLabel(*slot, "ownPrize", text, 16, {size.width / 2, size.height - 14});
        l->setColor({255, 214, 90});
    }
    l->setString(text);
    // The scale is set back first, because a shorter text would otherwise keep the shrink of the
    // longer one before it. A box 100 wide leaves 92, so a text 115 wide is drawn at 0.8.
    l->setScale(1);
    const float w = l->getContentSize().width, room = size.width - 8;
    if (w > room) l->setScale(room / w);
}

// A full table uses the second arrangement of places over slots; any smaller one uses the first.
int SitngoResultWnd::rankMapFor(size_t ids) { return ids >= SLOTS ? 2 : 1; }

// Map and place both count from 1 and are lowered by one for the array. The result 0 means no
// slot, which callers must test or pass to slotNode, where the layout lookup decides.
int SitngoResultWnd::slotOf(int map, int place) {
    if (map < 1 || map > 2 || place < 1 || place > SLOTS) return 0;
    return RANK_MAP[static_cast<size_t>(map - 1)][static_cast<size_t>(place - 1)];
}

SitngoResultWnd::SitngoResultWnd(SitngoResultParams p)
    : Wnd(std::string(WND_KEY), table_dialog::params(p.parent, LAYOUT)), p_(std::move(p)) {
    // Anything but a list becomes an empty one, so onOpen shows no players rather than reading a
    // wrong type.
    if (!p_.players.is_array()) p_.players = Value::array();
}

std::shared_ptr<Node> SitngoResultWnd::slotNode(int slotNo) const {
    auto root = layout();
    return root ? root->findByName("rank_" + std::to_string(slotNo)) : nullptr;
}

void SitngoResultWnd::onOpen() {
    setName(std::string(WND_KEY));
    auto root = layout();
    if (!root) return;
    table_dialog::dimAndPlace(*this, p_.scale, p_.x, p_.y, p_.align);

    auto bg = root->findAs<Widget>("bg");
    const Size bgSize = bg ? bg->getContentSize() : root->getContentSize();
    Node& top = bg ? static_cast<Node&>(*bg) : static_cast<Node&>(*root);
    auto title = addLabel(top, "title", TITLE, 30, {bgSize.width / 2, bgSize.height - 38});
    title->setColor({243, 216, 138});

    std::weak_ptr<Node> weak = weak_from_this();
    if (auto c = root->findAs<Button>("closeButton"))
        c->addClickEventListener([weak](Widget*) {
            if (auto w = std::static_pointer_cast<SitngoResultWnd>(weak.lock())) w->dispose();
        });

    // All slots start hidden and the loop below shows those in use, so a shorter list leaves no
    // empty rows behind.
    for (int s = 1; s <= SLOTS; ++s)
        if (auto n = slotNode(s)) n->setVisible(false);
    // A table seats nine at most: ids past the ninth have no place here.
    const size_t n = std::min<size_t>(p_.players.size(), SLOTS);
    map_ = rankMapFor(n);
    for (size_t i = 0; i < n; ++i) {
        const int place = static_cast<int>(i) + 1;
        // 0 for an entry that is no player id (0 would ask for the own record).
        const int64_t id = std::max<int64_t>(val::integer(p_.players[i]).value_or(0), 0);
        if (id > 0) {
            // Noted before the request goes out, because receivePlayerInfo ignores ids it cannot
            // find here. If an id were listed twice, the later place would replace the earlier.
            playersDic_[val::idKey(id)] = place;
            MainUICommand::instance().loadPlayerInfo({{"player_id", id}});
        }
        const int s = slotOf(map_, place);
        if (s == 0) break;
        auto slot = slotNode(s);
        if (!slot) continue;
        slot->setVisible(true);
        fillSlot(*slot, s, place);
        // Shows a record that is already held without waiting for the answer; fillSlot must have
        // run first, since it creates the name label.
        if (id > 0) updatePlayer(id, place);
    }
    auto third = slotNode(3);
    // Without a third row the first two move down to close the gap.
    if (third && !third->isVisible()) {
        if (auto r1 = slotNode(1)) r1->setPositionY(r1->getPositionY() - ROW1_SHIFT);
        if (auto r2 = slotNode(2)) r2->setPositionY(r2->getPositionY() - ROW2_SHIFT);
    }
    // Comes after the loop because it looks up the own place and writes to labels that the loop
    // has created.
    showOwnPrize();
    playOpen(*root);
}

void SitngoResultWnd::fillSlot(Node& slot, int slotNo, int place) {
    const Size size = slot.getContentSize();
    // Slots past the third are small boxes with room for the place number and the name, so they
    // get no prize labels.
    if (slotNo > 3) {
        auto num = addLabel(slot, "place", std::to_string(place), 20, {size.width / 2, 50});
        num->setColor({243, 216, 138});
        addLabel(slot, "name", NO_NAME, 18, {size.width / 2, 22});
        return;
    }
    const float mid = size.height / 2;
    addLabel(slot, "name", NO_NAME, 24, {120, mid}, {0, 0.5f});
    // The prize of the place (not of the slot); a place without a row won nothing.
    auto& lang = Lang::instance();
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    // The key joins rule and place, so third place under rule 5 reads "5_3".
    auto rec = TblManager::instance().getRow<PointsData>(std::to_string(room.ruleId) + "_" + std::to_string(place));
    const std::string chips = rec ? StringTools::partNum(std::string_view(rec->_Chips.str())) : "0";
    const std::string points = rec ? rec->_Points.str() : "0";
    auto prize = std::make_shared<Node>();
    prize->setName("prize");
    const float left = 290;
    prize->setPosition({left, mid});
    slot.addChild(prize, 2);
    const std::string texts[] = {lang.parse(LangConst::GLOBAL_CHIP) + ": ", "$" + chips,
                                 lang.parse(LangConst::GLOBAL_JIFEN) + ": ", "+" + points};
    const char* names[] = {"chipTitle", "chips", "pointsTitle", "points"};
    float x = 0;
    for (int i = 0; i < 4; ++i) {
        auto l = addLabel(*prize, names[i], texts[i], 24, {x, 0}, {0, 0.5f});
        if (i == 1 || i == 3) l->setColor({255, 214, 90});
        x += l->getContentSize().width;
        // The points stand in their own column unless the chips run past it.
        if (i == 1) x = std::max(x + 30, 230.0f);
    }
    // Very large amounts shrink the prize rather than run past the row.
    const float avail = size.width - left - 12;
    // A row 702 wide leaves 400 for the prize, so one 500 wide is scaled to 0.8 as a whole, which
    // keeps its columns in proportion.
    if (x > avail) prize->setScale(avail / x);
}

// Writes the short name and asks for the picture. It can run repeatedly for the same player, and a
// slot without a name label or photo simply skips that part.
void SitngoResultWnd::updatePlayer(int64_t playerId, int place) {
    auto rec = recordOf(playerId);
    if (!rec) return;
    auto slot = slotNode(slotOf(map_, place));
    if (!slot) return;
    if (auto name = std::dynamic_pointer_cast<Label>(slot->findByName("name"))) name->setString(rec->getShortName());
    auto photo = slot->findByName("photo");
    if (!photo) return;
    std::weak_ptr<Node> weakPhoto = photo;
    // Two weak references, because the photo node may still exist after the window has closed;
    // gone_ is what tells the two states apart.
    std::weak_ptr<Node> weakSelf = weak_from_this();
    getHeadImg(
        rec->userId,
        [weakPhoto, weakSelf](const std::optional<std::string>& path, const Value&) {
            auto self = std::static_pointer_cast<SitngoResultWnd>(weakSelf.lock());
            // A picture that comes after the window left the screen is dropped.
            if (!self || self->gone_) return;
            auto node = weakPhoto.lock();
            if (node && path && !path->empty()) setImg(*path, node);
        },
        rec->photoUrl.empty() ? std::nullopt : std::optional<std::string>(rec->photoUrl));
}

void SitngoResultWnd::receivePlayerInfo(int64_t playerId) {
    auto it = playersDic_.find(val::idKey(playerId));
    // Ids outside this ranking, or whose place has no slot, are ignored, so the method can be
    // called for any player whose record arrives.
    if (it == playersDic_.end() || slotOf(map_, it->second) == 0) return;
    updatePlayer(playerId, it->second);
}

void SitngoResultWnd::dispose() {
    // Raised before the base class closes the window, so a picture delivered from then on is
    // already refused.
    gone_ = true;
    Wnd::dispose();
}

void SitngoResultWnd::onCleanup() {
    // Set here too for a window removed without going through dispose.
    gone_ = true;
    Wnd::onCleanup();
}
