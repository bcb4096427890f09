/*
 * Shows numbered photos and keeps two separate marks on them: the one in use, read from
 * `profileLink`, and the one selected, held in selectIndex_. Opening binds the widgets, places the
 * layout and starts the selection at the photo in use. A touch moves only the selection; confirm
 * sends it and leaves both the window and the in-use mark alone, so updateUsingPhoto has to be
 * called once the link has changed.
 */
#include "app/views/account/AvatarSelectWnd.h"

#include <charconv>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"

using engine::Value;

WND_CATALOGUE(AvatarSelectWnd, [](engine::Node* parent) { return AvatarSelectWnd::create(parent); });

namespace {
// Layout and modality are set here over whatever the caller passed; parent and onClose come
// through unchanged.
WndParams chooserParams(WndParams p) {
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
    // The whole text must be a number: "3" gives 3, while "3a" stops early and gives 0, which
    // matches no photo.
    if (ec != std::errc() || end != link->data() + link->size()) return 0;
    return n;
}
}  // namespace

// Params that are not an object are replaced by an empty one, so the scale and position lookups in
// onOpen fall back to their defaults.
AvatarSelectWnd::AvatarSelectWnd(Value params, WndParams base)
    : Wnd(std::string(WND_KEY), chooserParams(std::move(base))),
      params_(params.is_object() ? std::move(params) : Value::object()) {
    setName("AvatarSelectWnd");
}

std::shared_ptr<AvatarSelectWnd> AvatarSelectWnd::create(engine::Node* parent, Value params,
                                                         std::function<void()> onClose) {
    WndParams p;
    p.parent = parent;
    p.onClose = std::move(onClose);
    return makeWnd<AvatarSelectWnd>(std::move(params), std::move(p));
}

void AvatarSelectWnd::onOpen() {
    for (int n = 1; n <= PHOTO_COUNT; ++n) {
        auto item = need<engine::Button>("photoItem_" + std::to_string(n));
        // Photo n lands at index n - 1 in all three vectors; the mark loops and the accessors rely
        // on that.
        photoItems_.push_back(item);
        usingMcs_.push_back(need(*item, "usingMc"));
        selectMcs_.push_back(need(*item, "selectMc"));
        setImg(std::string(ANONYMOUS_PHOTO_PATH) + std::to_string(n) + ".png", need(*item, "photoMc"));
        onClick(item, [this, n] { selectPhoto(n); });
    }
    confirm_ = need<engine::Button>("confirmbtn");
    cancel_ = need<engine::Button>("cancelbtn");
    close_ = need<engine::Button>("closebtn");
    setKeyText("confirmbtn", LangConst::GLOBAL_CONFIRM);
    setKeyText("cancelbtn", LangConst::GLOBAL_CANCEL);
    setKeyText("title", LangConst::ROOMSERVICE_DETAIL_PROFILE);
    onClick(confirm_, &AvatarSelectWnd::confirm);
    onClick(cancel_, [this] { dispose(); });
    onClick(close_, [this] { dispose(); });

    addDim();
    coverWindowsBelow();
    auto root = layout();
    if (root) {
        const float scale = static_cast<float>(engine::val::numOr(params_, "scale", 1));
        screenAdapterH(root.get());
        // Multiplied, not assigned, to keep the scale already on the root: 0.8 with a `scale` of
        // 0.5 gives 0.4.
        root->setScale(root->getScaleX() * scale);
        const float x = static_cast<float>(engine::val::numOr(params_, "x", screen::centreX()));
        const float y = static_cast<float>(engine::val::numOr(params_, "y", screen::centreY()));
        // With the anchor in the middle, x and y name the centre of the window, not its corner.
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition({x, y});
    }
    updateUsingPhoto();
    // Set before updateSelectPhoto, which compares each mark with it.
    selectIndex_ = linkNumber();
    updateSelectPhoto();
    if (root) playOpen(*root);
}

engine::ButtonPtr AvatarSelectWnd::photoItem(int i) const {
    return i >= 1 && i <= static_cast<int>(photoItems_.size()) ? photoItems_[i - 1] : nullptr;
}

engine::NodePtr AvatarSelectWnd::usingMark(int i) const {
    return i >= 1 && i <= static_cast<int>(usingMcs_.size()) ? usingMcs_[i - 1] : nullptr;
}

// A link that gives 0 or a number above the photo count hides every mark.
void AvatarSelectWnd::updateUsingPhoto() {
    const int inUse = linkNumber();
    for (int n = 1; n <= static_cast<int>(usingMcs_.size()); ++n) usingMcs_[n - 1]->setVisible(n == inUse);
}

void AvatarSelectWnd::updateSelectPhoto() {
    for (int n = 1; n <= static_cast<int>(selectMcs_.size()); ++n) selectMcs_[n - 1]->setVisible(n == selectIndex_);
}

void AvatarSelectWnd::selectPhoto(int i) {
    // An index outside the range is ignored and the earlier selection stays.
    if (i < 1 || i > PHOTO_COUNT) return;
    selectIndex_ = i;
    updateSelectPhoto();
}

void AvatarSelectWnd::confirm() {
    const auto& link = GlobalVars::instance().selfInfo->profileLink;
    // Confirming the photo already in use sends nothing: index 3 against link "3" returns here.
    if (std::to_string(selectIndex_) == link.value_or("")) return;
    MainUICommand::instance().anonymousChangeAvatar(Value{{"id", selectIndex_}});
}
