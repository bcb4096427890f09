/*
 * Checks and formats typed passwords, addresses and amounts, and gives form windows their common
 * behaviour. On opening, the window base dims the screen, fits and centres the panel, and hooks up
 * the close button and the back key. A derived onOpen() runs that first, then fills texts and
 * binds handlers by node name. Name lookups give null when the layout or node is missing, and the
 * binding helpers then do nothing.
 */
#include "app/views/SecurityForm.h"

#include <algorithm>
#include <utility>

#include "app/lang/Lang.h"
#include "app/platform/ScreenUtils.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace security {

bool validPwdLength(std::string_view pwd) { return pwd.size() >= PWD_MIN_CHAR && pwd.size() <= PWD_MAX_CHAR; }

bool checkEmail(std::string_view text) {
    const size_t at = text.find('@');
    // "a@b" and even "a@b@" pass, since only the first at sign counts; "@b" and "a@" fail. An
    // empty text stops at the first test, so size() - 1 cannot wrap.
    return at != std::string_view::npos && at != 0 && at != text.size() - 1;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string digitsOf(std::string_view text) {
    std::string out;
    for (char c : text)
        if (isDigit(c)) out += c;
    return out;
}

// The same area the amount formatting follows.
bool idArea() { return StringTools::isIdArea(); }
}  // namespace

Amount parseAmount(std::string_view text) {
    std::string d = digitsOf(text);
    // Leading zeros do not count towards the digit limit: "000123" becomes "123", and a text of
    // zeros becomes empty and reads as 0.
    const size_t nz = d.find_first_not_of('0');
    d = nz == std::string::npos ? std::string() : d.substr(nz);
    Amount a;
    if (d.size() > MAX_AMOUNT_DIGITS) {
        a.tooLong = true;
        return a;
    }
    // At most 15 digits: no 64-bit overflow is possible.
    for (char c : d) a.value = a.value * 10 + (c - '0');
    // Whole-number division drops the rest: 25000 gives 2 and 9999 gives 0.
    if (idArea()) a.value /= 10000;
    return a;
}

std::string renewNum(std::string_view text) {
    std::string d = digitsOf(text);
    // Only a lone "0" is emptied; "00" stays as it is, and "1.500" becomes "1500".
    return d == "0" ? std::string() : d;
}

std::string checkNum(std::string_view text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return "0";
    // A non-blank character is known to exist, so the second search cannot fail. For two spaces,
    // "42" and one space, the start is 2, the last index 3 and the length 2.
    text = text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
    for (char c : text)
        if (!isDigit(c)) return "0";
    const Amount amount = parseAmount(text);
    // Too many digits for the arithmetic: shown as typed, refused on send.
    if (amount.tooLong) return std::string(text);
    return StringTools::toMoneyID(amount.value);
}

std::string utf8Cut(std::string_view text, size_t chars) {
    size_t i = 0, n = 0;
    while (i < text.size() && n < chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE2 starts a three-byte character. A byte that can
        // start none counts as one character, so the loop always advances.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A last character with missing bytes is left out whole.
        if (i + len > text.size()) break;
        i += len;
        ++n;
    }
    return std::string(text.substr(0, i));
}

}  // namespace security

namespace {
WndParams formParams(std::string layout) {
    WndParams p;
    p.layout = std::move(layout);
    p.modal = true;
    return p;
}
}  // namespace

// Params that are not an object are replaced by an empty one, so params() can be read as an
// object. The name comes from wndKey() because the key argument has already been moved away.
SecurityWnd::SecurityWnd(std::string key, std::string layout, Value params)
    : Wnd(std::move(key), formParams(std::move(layout))),
      params_(params.is_object() ? std::move(params) : Value::object()) {
    // Scripts and tests find the window by its key.
    setName(wndKey());
}

void SecurityWnd::onOpen() {
    auto root = layout();
    if (!root) return;
    // The shade covers the whole screen, whatever its shape.
    if (auto shade = node("shade")) shade->setVisible(false);
    const auto win = engine::director().getWinSize();
    auto dim = std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, 153}, win.width, win.height);
    dim->setName("shade");
    addChild(dim, -1);
    // Must come before fitPanel(), which divides the screen size by the root's scale.
    screenAdapterW(root.get());
    auto panel = node("panel");
    if (panel) {
        fitPanel(*root, *panel);
        // A drag anywhere moves the panel; a touch outside it closes nothing.
        addMoveTouchEvent(root, panel, std::nullopt, true);
    }
    onClick("closeButton", [this] { dispose(); });
    std::weak_ptr<Node> weak = weak_from_this();
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto self = std::static_pointer_cast<SecurityWnd>(weak.lock())) self->dispose();
    });
    if (panel) playOpen(*panel);
}

void SecurityWnd::fitPanel(engine::Node& root, engine::Node& panel) {
    // What the panel draws, its close button at the corner included.
    engine::Rect box(0, 0, panel.getContentSize().width, panel.getContentSize().height);
    for (const auto& child : panel.getChildren()) box = box.unionWith(child->getBoundingBox());
    const float rootScale = root.getScale() > 0 ? root.getScale() : 1.0f;
    // Screen size is turned into root units. On a 1280-wide screen with root scale 2 and margin
    // 12, 640 - 24 = 616 is free, so a box 770 wide gets scale 0.8. As s starts at 1, a small
    // panel is never enlarged.
    const float availW = screen::width() / rootScale - 2 * PANEL_MARGIN;
    const float availH = screen::height() / rootScale - 2 * PANEL_MARGIN;
    float s = 1.0f;
    if (box.size.width > availW) s = std::min(s, availW / box.size.width);
    if (box.size.height > availH) s = std::min(s, availH / box.size.height);
    panel.setScale(s);
    // The middle of what it draws goes to the middle of the screen.
    const engine::Vec2 anchor = panel.getAnchorPoint();
    // How far the drawn middle lies from the anchor, after scaling. With a 400-wide panel, anchor
    // 0.5, box middle 210 and scale 0.8, that is (210 - 200) * 0.8 = 8, so the panel stands 8 left
    // of the centre.
    const engine::Vec2 mid{(box.midX() - anchor.x * panel.getContentSize().width) * s,
                           (box.midY() - anchor.y * panel.getContentSize().height) * s};
    // The window stands at the origin of the scene it is added to.
    const engine::Vec2 centre = root.convertToNodeSpace(screen::centre());
    panel.setPosition(centre.x - mid.x, centre.y - mid.y);
}

void SecurityWnd::dispose() {
    // Keeps the window alive to the end of this method, even if closing drops the last other
    // reference.
    auto keep = shared_from_this();
    Wnd::dispose();
    // Moved out before it runs, so a callback that calls dispose() again does not run twice.
    if (auto fn = std::move(closeCallBack_)) {
        closeCallBack_ = nullptr;
        fn();
    }
}

std::shared_ptr<engine::TextField> SecurityWnd::field(std::string_view name) const {
    return layout() ? layout()->findAs<engine::TextField>(name) : nullptr;
}

engine::ButtonPtr SecurityWnd::button(std::string_view name) const {
    return layout() ? layout()->findAs<engine::Button>(name) : nullptr;
}

engine::NodePtr SecurityWnd::node(std::string_view name) const {
    return layout() ? layout()->findByName(name) : nullptr;
}

void SecurityWnd::setText(std::string_view name, std::string_view langKey) {
    const std::string text = Lang::instance().parse(langKey);
    auto n = node(name);
    // Buttons and texts take their caption through different calls; a missing node or one of
    // another type is left alone.
    if (auto b = std::dynamic_pointer_cast<engine::Button>(n)) {
        b->setTitleText(text);
    } else if (auto t = std::dynamic_pointer_cast<engine::Text>(n)) {
        t->setString(text);
    }
}

void SecurityWnd::onClick(std::string_view name, std::function<void()> fn) {
    auto b = button(name);
    if (!b) return;
    // The window owns the button and the button owns this listener, so a strong pointer here would
    // keep the window alive for good.
    std::weak_ptr<Node> weak = weak_from_this();
    b->addClickEventListener([weak, fn = std::move(fn)](engine::Widget*) {
        // The window may be gone by the time the release arrives.
        if (weak.lock()) fn();
    });
}

void SecurityWnd::onEdit(std::string_view name, std::function<void(bool)> fn) {
    auto f = field(name);
    if (!f) return;
    std::weak_ptr<Node> weak = weak_from_this();
    f->addEventListener([weak, fn = std::move(fn)](engine::TextField*, engine::TextField::EventType t) {
        if (!weak.lock()) return;
        // Gaining focus is not an edit. Losing it reaches fn as true, other events as false.
        if (t == engine::TextField::EventType::AttachWithIME) return;
        fn(t == engine::TextField::EventType::DetachWithIME);
    });
}

void SecurityWnd::toast(const std::string& text) {
    DOWNTIP::show(text, 3, getParent() ? getParent() : nullptr);
}

void SecurityWnd::attachTo(engine::Node* parent) {
    // A window that already has a parent stays where it is and is not added twice.
    if (parent && !getParent()) parent->addChild(shared_from_this());
}
