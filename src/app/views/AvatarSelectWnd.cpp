/*
 * Lets a guest pick one of a fixed row of numbered photos and sends the choice to the server.
 * Opening places the panel, collects the photo buttons and their marks, then derives two things
 * from the own `profileLink`: which photo is marked as in use and which one starts out selected.
 * Clicking a photo only moves the selection mark; the command goes out on confirm. Photo numbers
 * count from 1 throughout, while the vectors behind them count from 0.
 */
#include "app/views/AvatarSelectWnd.h"

#include <charconv>
#include <string>
#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"

using engine::Value;

namespace {
WndParams chooserParams() {
    WndParams p;
    p.layout = AvatarSelectWnd::LAYOUT;
    p.modal = true;
    return p;
}

// `profileLink` read as a number; 0 when it is not one.
int linkNumber() {
    const auto& link = GlobalVars::instance().selfInfo->profileLink;
    if (!link || link->empty()) return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(link->data(), link->data() + link->size(), n);
    // The whole text must be a number: "12" gives 12, while "12a" stops before its end and gives
    // 0, as does a value too large for int. Photos count from 1, so 0 marks none of them.
    if (ec != std::errc() || end != link->data() + link->size()) return 0;
    return n;
}
}  // namespace

AvatarSelectWnd::AvatarSelectWnd(Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), chooserParams()),
      params_(params.is_object() ? std::move(params) : Value::object()),
      closeCallBack_(std::move(closeCallBack)) {
    // Scripts and tests find the chooser by its key.
    setName(std::string(WND_KEY));
}

std::shared_ptr<AvatarSelectWnd> AvatarSelectWnd::create(engine::Node* parent, Value params,
                                                         std::function<void()> closeCallBack) {
    auto w = makeWnd<AvatarSelectWnd>(std::move(params), std::move(closeCallBack));
    // A window that already has a parent by now is not added a second time.
    if (parent && !w->getParent()) parent->addChild(w);
    return w;
}

void AvatarSelectWnd::onOpen() {
    addDim(64);
    auto root = layout();
    if (root) {
        const float scale = static_cast<float>(engine::val::numOr(params_, "scale", 1));
        screenAdapterH(root.get());
        // Multiplies the scale that screenAdapterH left on the root instead of replacing it, so
        // the `scale` parameter works on top of the screen fit: 0.8 from the adapter and 0.5 from
        // the parameter give 0.4.
        root->setScale(root->getScaleX() * scale);
        const float x = static_cast<float>(engine::val::numOr(params_, "x", screen::centreX()));
        const float y = static_cast<float>(engine::val::numOr(params_, "y", screen::centreY()));
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition({x, y});
    }
    // The buttons must be collected first: both update calls walk the vectors that initPanel
    // fills, and would find them empty before it.
    initPanel();
    updateUsingPhoto();
    selectIndex_ = linkNumber();
    updateSelectPhoto();
    if (root) playOpen(*root);
}

void AvatarSelectWnd::initPanel() {
    auto root = layout();
    if (!root) return;
    // The listeners hold a weak pointer because the buttons belong to the window's own tree; a
    // shared one would form a cycle and keep the window alive. weak_from_this is empty until a
    // shared_ptr owns the window, so this cannot run from the constructor.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    auto me = [weak] { return std::static_pointer_cast<AvatarSelectWnd>(weak.lock()); };
    for (int n = 1; n <= PHOTO_COUNT; ++n) {
        auto item = root->findAs<engine::Button>("photoItem_" + std::to_string(n));
        // A missing button is stored as null too, so that photo n stays at index n - 1 even when
        // the layout has gaps.
        photoItems_.push_back(item);
        usingMcs_.push_back(item ? item->findByName("usingMc") : nullptr);
        if (!item) continue;
        if (auto pic = item->findByName("photoMc"))
            setImg(std::string(ANONYMOUS_PHOTO_PATH) + std::to_string(n) + ".png", pic);
        item->addClickEventListener([me, n](engine::Widget*) {
            if (auto self = me()) self->selectPhoto(n);
        });
    }
    auto& lang = Lang::instance();
    if (auto ok = root->findAs<engine::Button>("confirmbtn")) {
        ok->setTitleText(lang.parse(LangConst::GLOBAL_CONFIRM));
        ok->addClickEventListener([me](engine::Widget*) {
            if (auto self = me()) self->confirm();
        });
    }
    for (const char* name : {"cancelbtn", "closebtn"}) {
        auto b = root->findAs<engine::Button>(name);
        if (!b) continue;
        if (std::string_view(name) == "cancelbtn") b->setTitleText(lang.parse(LangConst::GLOBAL_CANCEL));
        b->addClickEventListener([me](engine::Widget*) {
            if (auto self = me()) self->dispose();
        });
    }
    if (auto title = root->findAs<engine::Text>("title"))
        title->setString(lang.parse(LangConst::ROOMSERVICE_DETAIL_PROFILE));
}

engine::ButtonPtr AvatarSelectWnd::photoItem(int i) const {
    return i >= 1 && i <= static_cast<int>(photoItems_.size()) ? photoItems_[i - 1] : nullptr;
}

engine::NodePtr AvatarSelectWnd::usingMark(int i) const {
    return i >= 1 && i <= static_cast<int>(usingMcs_.size()) ? usingMcs_[i - 1] : nullptr;
}

void AvatarSelectWnd::updateUsingPhoto() {
    const int inUse = linkNumber();
    // Shows one mark and hides the others in the same pass; when the link is no photo number, all
    // of them end up hidden.
    for (int n = 1; n <= static_cast<int>(usingMcs_.size()); ++n)
        if (auto mark = usingMcs_[n - 1]) mark->setVisible(n == inUse);
}

void AvatarSelectWnd::updateSelectPhoto() {
    for (int n = 1; n <= static_cast<int>(photoItems_.size()); ++n) {
        auto item = photoItems_[n - 1];
        if (!item) continue;
        if (auto sel = item->findByName("selectMc")) sel->setVisible(n == selectIndex_);
    }
}

void AvatarSelectWnd::selectPhoto(int i) {
    // Out-of-range numbers leave the current selection as it is.
    if (i < 1 || i > PHOTO_COUNT) return;
    selectIndex_ = i;
    updateSelectPhoto();
}

void AvatarSelectWnd::confirm() {
    const auto& link = GlobalVars::instance().selfInfo->profileLink;
    // Compared as text: with link "3" and photo 3 selected nothing is sent. The window stays open
    // either way; only dispose closes it.
    if (std::to_string(selectIndex_) == link.value_or("")) return;
    MainUICommand::instance().anonymousChangeAvatar(Value{{"id", selectIndex_}});
}

void AvatarSelectWnd::dispose() {
    // The key is given up first, then the callback runs, and the base teardown comes last, so the
    // callback runs before Wnd::dispose.
    WndManager::instance().removeWndIf(std::string(WND_KEY), this);
    if (auto fn = std::move(closeCallBack_)) fn();
    Wnd::dispose();
}
