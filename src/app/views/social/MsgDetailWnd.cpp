/*
 * Shows a single gift-pack mail and claims what is attached to it. The mail is copied into the
 * window, so the window does not depend on the list it was opened from. On opening, attachments
 * turns the mail's parameters into pairs of kind and count, and getItem draws them into the
 * layout's slots with a picture chosen by pictureOf. The take-reward button sends one claim and
 * stays disabled until claimFailed frees it.
 */
#include "app/views/social/MsgDetailWnd.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MessageConst.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ProxyUtil.h"
#include "app/sdk/Animations.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/StringTools.h"
#include "app/views/common/RowText.h"
#include "app/views/social/SocialRows.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"

using engine::Value;
namespace val = engine::val;

// Connects a lost claim request to claimFailed on the open window. Calling data() on the key gives
// a terminated C string, because WND_KEY is made from a literal.
REQUEST_LOST(MsgDetailWnd, MsgDetailWnd::WND_KEY.data(), URLConst::API_METHOD_FETCH_MAIL_GIFT,
             [](MsgDetailWnd& w) { w.claimFailed(); });

// The sample mail covers three kinds of attachment: chips from "1000", a token entry with count
// "5", and item 3010 with count "2", which fill the first three slots in that order.
WND_CATALOGUE(MsgDetailWnd, [](engine::Node* parent) {
    MsgInfo m;
    m.mailId = 1;
    m.tableId = MessageConst::GIFT_PACKAGE_TABLE_ID;
    m.msgType = MessageConst::MSG_TYPE_GIFT_PACK;
    m.params = {{"Name", "Gift"}, {"Content", "Body"}, {"Chip", "1000"}, {"Gold", "5"}, {"Item", "3010#2"}};
    return MsgDetailWnd::create(parent, m);
});

namespace {

constexpr float kTitleWidth = 450;
constexpr float kCountWidth = 84;
constexpr float kCountFont = 18;

// A positive amount as decimal digits.
bool positiveAmount(const std::string& s) {
    // Eighteen digits always fit a signed 64-bit number, whose largest value has nineteen, so the
    // stoll calls here and in attachments cannot overflow. Signs, spaces and decimal points are
    // refused, and "0" fails the last test.
    if (s.empty() || s.size() > 18) return false;
    for (unsigned char c : s)
        if (c < '0' || c > '9') return false;
    return std::stoll(s) > 0;
}

// Entries "id#count" joined by "|"; the first entry without a "#" ends the list.
void appendEntries(const std::string& list, const std::string& prefix, std::vector<MsgDetailWnd::Attachment>& out) {
    if (list.empty()) return;
    for (const auto& entry : StringTools::split(list, "|")) {
        auto parts = StringTools::split(entry, "#");
        if (parts.size() < 2) return;
        out.emplace_back(prefix + parts[0], parts[1]);
    }
}

}  // namespace

MsgDetailWnd::MsgDetailWnd(MsgInfo mail, engine::Node* parent)
    : Wnd(std::string(WND_KEY), WndParams{parent, 20, 1, true, LAYOUT, {}}), mail_(std::move(mail)) {
    setName("MsgDetailWnd");
}

std::shared_ptr<MsgDetailWnd> MsgDetailWnd::create(engine::Node* parent, const MsgInfo& mail) {
    return makeWnd<MsgDetailWnd>(mail, parent);
}

// The order of the result is the order of the slots: chips, tokens, the pack's fragments, then
// items. Amounts that are missing, zero or not plain digits add no entry.
std::vector<MsgDetailWnd::Attachment> MsgDetailWnd::attachments(const Value& params) {
    std::vector<Attachment> out;
    const std::string chip = val::textOr(params, "Chip");
    if (positiveAmount(chip)) out.emplace_back(CHIP, StringTools::partNum(std::stoll(chip)));
    const std::string gold = val::textOr(params, "Gold");
    if (positiveAmount(gold)) out.emplace_back(TOKEN, gold);
    std::string items = val::textOr(params, "Item");
    // The mail's own "Item" list is replaced only if the pack row is found, and then even by an
    // empty one. With an unknown "Id" the mail's list is used.
    if (const std::string id = val::textOr(params, "Id"); !id.empty()) {
        if (auto pack = proxyutil::row<SpreeData>(id)) {
            // The pack's own items stand in for the mail's.
            items = pack->_Item.str();
            appendEntries(pack->_Fragment.str(), FRAGMENT, out);
        }
    }
    appendEntries(items, "", out);
    return out;
}

// The fixed kinds and the fragment prefix are tested before the item lookups, which expect a plain
// item id. "Fragment_12" gives "RewardCenter/Fragment_12.png", while item 3010 gives
// "prop/g3010.png" if its type is "1" and "gift/g3010.png" otherwise, also when it has no table
// row.
std::string MsgDetailWnd::pictureOf(const std::string& kind) {
    if (kind == CHIP) return "topup/chip0.png";
    if (kind == TOKEN) return "topup/token.png";
    if (kind.rfind(FRAGMENT, 0) == 0) return "RewardCenter/" + kind + ".png";
    if (CheckItemById::isGAFSprite(kind)) return "";
    auto item = proxyutil::row<ItemData>(kind);
    if (item && item->_Type.str() == "1") return "prop/g" + kind + ".png";
    return "gift/g" + kind + ".png";
}

engine::NodePtr MsgDetailWnd::getItem(const engine::NodePtr& slot, const std::string& kind, const std::string& count) {
    const std::string pic = pictureOf(kind);
    const auto size = slot->getContentSize();
    if (!pic.empty()) {
        auto img = std::make_shared<engine::ImageView>(pic);
        img->setName("attachment");
        // Every picture takes three quarters of its slot, whatever size it is drawn at.
        const auto is = img->getContentSize();
        const float side = std::max(is.width, is.height);
        // The longer side decides: a 160 by 120 picture in a slot 80 wide is scaled by 0.75 * 80 /
        // 160 = 0.375 and drawn 60 by 45. A picture without a size would divide by zero, so it
        // takes plain 0.75.
        img->setScale(side > 0 ? 0.75f * size.width / side : 0.75f);
        img->setPosition({size.width / 2, size.height / 2});
        slot->addChild(img);
    } else {
        auto holder = std::make_shared<engine::ImageView>("sprite45.png");
        holder->setName("attachment");
        holder->setPosition({size.width / 2, size.height / 2});
        slot->addChild(holder);
        const std::string key = "g" + kind;
        // When no animation is known for the item, the slot keeps just the holder picture and its
        // count.
        if (GAFConst::has(key)) {
            GAFParams p;
            p.parent = holder.get();
            p.name = GAFConst::nameOf(key);
            p.x = p.y = 22.5f;
            p.scale = 0.75f;
            p.isLoop = true;
            if (auto anim = GAFSprite::create(p)) anim->start();
        }
    }
    auto label = std::make_shared<engine::Text>("x " + count, "Tahoma", kCountFont);
    label->setName("countLabel");
    // The slots stand 90 apart: a longer count is drawn smaller, down to the
    // legible floor, and past it ends with "..." short of the next one's.
    if (const float w = label->getContentSize().width; w > kCountWidth)
        label->setFontSize(std::max(engine::Label::kLegibleFloor, std::floor(kCountFont * kCountWidth * 0.97f / w)));
    label->getLabel()->setMaxLineWidth(kCountWidth);
    // The label is added to the panel, not to the slot, so the slot's own position is used and the
    // label is placed 16 below the slot's lower edge.
    label->setPosition({slot->getPositionX(), slot->getPositionY() - size.height / 2 - 16});
    if (auto holder = findByName("maildetailbg")) holder->addChild(label, 2);
    return slot;
}

void MsgDetailWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    auto bg = need<engine::ImageView>("maildetailbg");
    bg->setPosition({win.width / 2, win.height / 2});
    addDim(150);
    setKeyText("fromNameLabel", LangConst::MAIL_SENDER);
    setKeyText("dateLabel", LangConst::MAIL_SEND_TIME);
    setKeyText("titleLabel", LangConst::MAIL_SUBJECT);
    setKeyText("fromname", LangConst::MAIL_SENDER_TXT);
    need<engine::Text>("date")->setString(socialrows::localDateTime(mail_.time));
    // A long title keeps its size on one line and ends with "..." in its box.
    row_text::setFitting(*need<engine::Text>("title"), val::textOr(mail_.params, "Name"), kTitleWidth);
    auto frame = need<engine::ImageView>("frame");
    auto body = std::make_shared<engine::Text>(val::textOr(mail_.params, "Content"), "Tahoma", 24);
    body->setName("content");
    // The body wraps inside its frame, clear of the attachments below it.
    body->setTextAreaSize({660, frame->getContentSize().height - 12});
    body->setTextHorizontalAlignment(engine::TextHAlign::Left);
    body->setTextVerticalAlignment(engine::TextVAlign::Top);
    body->setAnchorPoint({0, 1});
    body->setPosition({10, frame->getContentSize().height - 6});
    frame->addChild(body);

    const auto all = attachments(mail_.params);
    for (int i = 1; i <= MAX_ITEM; ++i) {
        auto slot = need<engine::ImageView>("item_" + std::to_string(i));
        // Slots are numbered from 1 and attachments from 0. With three attachments, slots 4 to 7
        // are hidden; with nine, the last two are not drawn and are missing from shown_ as well.
        if (static_cast<size_t>(i) <= all.size()) {
            getItem(slot, all[i - 1].first, all[i - 1].second);
            shown_.push_back(all[i - 1]);
        } else {
            slot->setVisible(false);
        }
    }
    confirm_ = need<engine::Button>("confirmbtn");
    close_ = need<engine::Button>("closebtn");
    setKeyText("confirmbtn", LangConst::ACTIVITY_GET_REWARD);
    onClick(confirm_, &MsgDetailWnd::takeReward);
    onClick(close_, [this] { dispose(); });
    playOpen(*bg);
}

// The detail stays up until the server answers: its success closes it (and
// removes the mail); a refusal or a loss says so and frees the button.
void MsgDetailWnd::takeReward() {
    // A second tap while a claim is pending stops here, so one mail is not claimed twice at the
    // same time.
    if (!beginRequest(URLConst::API_METHOD_FETCH_MAIL_GIFT)) return;
    MainUICommand::instance().fetchmsggift({{"mailId", mail_.mailId}});
    confirm_->setEnabled(false);
}

// Frees only the button; a new tap still has to pass beginRequest in takeReward.
void MsgDetailWnd::claimFailed() {
    confirm_->setEnabled(true);
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
}
