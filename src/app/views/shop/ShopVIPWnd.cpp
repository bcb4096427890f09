/*
 * Shows the privileges of one VIP card as a titled list of picture rows. The vipType in params_
 * selects the table row: onOpen takes the title from it, and handleData fills the list from the
 * fixed kGroups table, adding the card's own chips and prop. A card with no table row still opens,
 * with an empty title, no chip amount and no prop. Every way of closing that goes through dispose
 * runs the close callback after the window is gone.
 */
#include "app/views/shop/ShopVIPWnd.h"

#include <array>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/TblManager.h"
#include "app/table/rows/ItemData.h"
#include "app/table/rows/VipData.h"
#include "app/utils/StringTools.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;
namespace val = engine::val;

// The catalogue passes only a parent, so the entry supplies a card type itself.
WND_CATALOGUE(ShopVIPWnd, [](engine::Node* parent) { return ShopVIPWnd::create(parent, {{"vipType", 1}}); });

namespace {

// One row of the page. Each slot key serves twice: in upper case it names the picture file, and
// parsed by Lang it gives the caption.
struct Group {
    std::string_view title;
    std::array<std::string_view, 4> slots;  // "" : the card's prop in row 1 slot 3, else hidden
};
// The privileges are the same for every card; row 1 slot 1 shows the card's chips.
const std::array<Group, 4> kGroups{{
    {LangConst::VIP_CHIP_REWARD, {LangConst::VIP_SOME_CHIPS, LangConst::VIP_TRIPLE_CHEST, "", ""}},
    {LangConst::VIP_GIFT_REWARD,
     {LangConst::VIP_WEEK_PACKAGE, LangConst::VIP_ACTIVE_PRIVILEGE, LangConst::VIP_AUTO_SIGN, ""}},
    {LangConst::VIP_FUNC_REWARD, {LangConst::VIP_ROOM_PRIVILEGE, LangConst::VIP_FREE_NORMAL_FACE, "", ""}},
    {LangConst::VIP_SPECIAL_REWARD, {LangConst::VIP_EXCLUSIVE_FACE, LangConst::VIP_HONOUR_LABEL, "", ""}},
}};

std::string upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Not modal: its own touch listener takes every touch (outside closes, on the
// panel drags), which a modal swallow listener on the same node would come before.
ShopVIPWnd::ShopVIPWnd(Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, false, LAYOUT, nullptr}),
      params_(std::move(params)),
      closeCallBack_(std::move(closeCallBack)) {
    setName("ShopVIPWnd");
    // The vipType and scale lookups work by key and need an object.
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<ShopVIPWnd> ShopVIPWnd::create(engine::Node* parent, Value params,
                                               std::function<void()> closeCallBack) {
    auto w = makeWnd<ShopVIPWnd>(std::move(params), std::move(closeCallBack));
    w->attachTo(parent);
    return w;
}

void ShopVIPWnd::onOpen() {
    addDim();
    coverWindowsBelow();
    const engine::Size win = engine::director().getWinSize();
    auto panel = need<engine::Widget>("vipPanel");
    const float scale = static_cast<float>(val::numOr(params_, "scale", getScaleH()));
    // The requested scale is capped so the panel cannot outgrow the screen: at 1280 x 720 the
    // ratios are about 1.499 and 1.5, so a request of 2 becomes 1.499.
    panel->setScale(std::min(scale, std::min(win.width / 854.0f, win.height / 480.0f)));
    panel->setPosition({win.width / 2, win.height / 2});
    if (auto root = layout()) root->setContentSize(win);
    auto close = need<engine::Button>("closeButton");
    onClick(close, [this] { dispose(); });
    list_ = need<engine::ListView>("vipList");
    auto vip = TblManager::instance().getRow<VipData>(val::idKey(params_.value("vipType", Value())));
    setText("vipTitle", vip ? vip->_Name.str() : std::string());
    // A touch beginning outside the panel closes the page; one on it drags it.
    const engine::Size size = panel->getContentSize();
    // The content size is unscaled, so it is multiplied by the panel's scale to match what is on
    // screen; this has to follow setScale.
    addMoveTouchEvent(shared_from_this(), panel,
                      engine::Size{size.width * panel->getScaleX(), size.height * panel->getScaleY()});
    handleData();
}

void ShopVIPWnd::handleData() {
    // Emptying the list first lets the method run again without doubling the rows.
    list_->removeAllItems();
    auto& tbl = TblManager::instance();
    auto vip = tbl.getRow<VipData>(val::idKey(params_.value("vipType", Value())));
    const std::string chips =
        vip ? StringTools::partNum(vip->_Chips.intOr(0)) + " " + Lang::instance().parse(LangConst::GLOBAL_CHIP) : "";
    // Only the part before the hash is the id: "12#3" gives "12". Without a hash, find returns
    // npos and the whole text is taken.
    const std::string propId = vip ? vip->_PropId.str().substr(0, vip->_PropId.str().find('#')) : "";
    auto prop = tbl.getRow<ItemData>(propId);
    for (size_t r = 0; r < kGroups.size(); ++r) {
        auto row = engine::LayoutLoader::instance().load(ROW_LAYOUT);
        // All rows load the same layout, so if one fails the rest are not tried.
        if (!row) break;
        row->setName("vipRow_" + std::to_string(r + 1));
        if (auto t = row->findAs<engine::Text>("splName")) t->setString(Lang::instance().parse(kGroups[r].title));
        for (size_t i = 0; i < 4; ++i) {
            auto pic = row->findAs<engine::ImageView>("item_" + std::to_string(i + 1));
            // A picture the layout lacks is skipped together with its caption.
            if (!pic) continue;
            const std::string_view key = kGroups[r].slots[i];
            std::string caption;
            if (!key.empty()) {
                pic->loadTexture("NewListWnd/" + upper(key) + ".png");
                // The first slot keeps its key's picture but shows the card's chip amount as
                // caption.
                caption = r == 0 && i == 0 ? chips : Lang::instance().parse(key);
            } else if (r == 0 && i == 2 && !propId.empty()) {
                // If the prop's item row is missing, the picture is still requested by id and the
                // caption stays empty.
                pic->loadTexture("prop/g" + propId + ".png");
                pic->setScale(0.75f);
                caption = prop ? prop->_Name.str() : std::string();
            } else {
                pic->setVisible(false);
                // Skips the caption too, so a hidden slot leaves no text behind.
                continue;
            }
            auto cap = std::make_shared<engine::Text>(caption, "Arial", 10);
            cap->setName("caption_" + std::to_string(i + 1));
            // Places the caption 34 units below the picture's position, so a picture at y 50 has
            // its caption at 16. It is a child of the row and not of the picture, so the prop's
            // 0.75 scale does not shrink it.
            cap->setPosition({pic->getPositionX(), pic->getPositionY() - 34});
            row->addChild(cap, 3);
        }
        list_->pushBackCustomItem(row);
    }
    list_->refreshView();
}

void ShopVIPWnd::dispose() {
    // The callback is moved to a local first, because closing may release the window and its
    // members. Clearing the field means a second dispose finds nothing to call, and running the
    // callback last lets it open another window once this one is closed.
    auto cb = std::move(closeCallBack_);
    closeCallBack_ = nullptr;
    Wnd::dispose();
    if (cb) cb();
}
