/*
 * Holds the text checks and the window base that the login-password windows share. The security
 * functions work on plain text and keep no state: they test passwords and addresses, and read,
 * format or cut typed input. SecurityWnd turns a layout into a modal panel: onOpen finds the
 * panel, fits it to the screen and wires the ways to close it. Subclasses call that onOpen first,
 * then bind their own fields and listen through onEdit.
 */
#include "app/views/account/SecurityForm.h"

#include <algorithm>
#include <utility>

#include "app/lang/Lang.h"
#include "app/platform/ScreenUtils.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace security {

// Counts bytes, both limits included; a letter such as "é" in UTF-8 counts as two.
bool validPwdLength(std::string_view pwd) { return pwd.size() >= PWD_MIN_CHAR && pwd.size() <= PWD_MAX_CHAR; }

bool checkEmail(std::string_view text) {
    const size_t at = text.find('@');
    // Only the first '@' is looked at, and it needs text on both sides: "a@b" passes, "@b" and
    // "a@" do not. Empty text has no '@' and fails at the first test.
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

// Characters other than digits are dropped and leading zeros do not count towards the limit:
// "001,250" becomes 1250. Text without digits gives 0.
Amount parseAmount(std::string_view text) {
    std::string d = digitsOf(text);
    const size_t nz = d.find_first_not_of('0');
    d = nz == std::string::npos ? std::string() : d.substr(nz);
    Amount a;
    if (d.size() > MAX_AMOUNT_DIGITS) {
        a.tooLong = true;
        return a;
    }
    // At most 15 digits: no 64-bit overflow is possible.
    for (char c : d) a.value = a.value * 10 + (c - '0');
    // Integer division drops the rest: in that area 25000 becomes 2 and 9999 becomes 0.
    if (idArea()) a.value /= 10000;
    return a;
}

std::string renewNum(std::string_view text) {
    std::string d = digitsOf(text);
    // Only a single zero turns into empty text; "00" stays as it is.
    return d == "0" ? std::string() : d;
}

// Stricter than parseAmount: after trimming, one character that is not a digit makes the result
// "0", so "12a" gives "0" and " 12 " is read as 12.
std::string checkNum(std::string_view text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return "0";
    text = text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
    for (char c : text)
        if (!isDigit(c)) return "0";
    const Amount amount = parseAmount(text);
    // Too many digits for the arithmetic: shown as typed, refused on send.
    if (amount.tooLong) return std::string(text);
    return StringTools::toMoneyID(amount.value);
}

// Cuts by characters, never inside one: "aé" is three bytes, and a limit of 1 returns "a". The
// lead byte gives the length; a stray byte counts as one character, and a sequence cut short at
// the end is dropped.
std::string utf8Cut(std::string_view text, size_t chars) {
    size_t i = 0, n = 0;
    while (i < text.size() && n < chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) break;
        i += len;
        ++n;
    }
    return std::string(text.substr(0, i));
}

}  // namespace security

// Leaves layout and modal unset, since formParams fills them in for every window of this kind.
WndParams securityParams(engine::Node* parent, std::function<void()> onClose, int zOrder) {
    WndParams p;
    p.parent = parent;
    p.zOrder = zOrder;
    p.onClose = std::move(onClose);
    return p;
}

namespace {
WndParams formParams(std::string layout, WndParams base) {
    base.layout = std::move(layout);
    base.modal = true;
    return base;
}
}  // namespace

SecurityWnd::SecurityWnd(std::string key, std::string layout, Value params, WndParams base)
    : Wnd(std::move(key), formParams(std::move(layout), std::move(base))),
      params_(params.is_object() ? std::move(params) : Value::object()) {
    setName(wndKey());
}

void SecurityWnd::onOpen() {
    // The dim covers the whole screen, whatever its shape.
    addDim(153);
    panel_ = need("panel");
    closeButton_ = need<engine::Button>("closeButton");
    if (auto root = layout()) {
        screenAdapterW(root.get());
        fitPanel(*root, *panel_);
        // A drag anywhere moves the panel; a touch outside it closes nothing.
        addMoveTouchEvent(root, panel_, std::nullopt, true);
    }
    onClick(closeButton_, [this] { dispose(); });
    // A weak pointer keeps the handler from owning the window; the locked one holds it alive until
    // dispose returns. dispose is virtual, so a subclass's own closing steps run too.
    std::weak_ptr<Node> weak = weak_from_this();
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto self = std::static_pointer_cast<SecurityWnd>(weak.lock())) self->dispose();
    });
    playOpen(*panel_);
}

void SecurityWnd::fitPanel(engine::Node& root, engine::Node& panel) {
    // What the panel draws, its close button at the corner included.
    engine::Rect box(0, 0, panel.getContentSize().width, panel.getContentSize().height);
    // Children may reach past the panel's own size, so the box grows to take them in.
    for (const auto& child : panel.getChildren()) box = box.unionWith(child->getBoundingBox());
    // The panel is measured in the root's units, so the screen size is divided by the root's
    // scale: 1000 wide at scale 2 leaves 500 before margins. A scale of zero or less counts as 1.
    const float rootScale = root.getScale() > 0 ? root.getScale() : 1.0f;
    const float availW = screen::width() / rootScale - 2 * PANEL_MARGIN;
    const float availH = screen::height() / rootScale - 2 * PANEL_MARGIN;
    // Starting from 1 means the panel is shrunk but never enlarged. The tighter side wins: a box
    // 1200 wide with 900 available gives 0.75.
    float s = 1.0f;
    if (box.size.width > availW) s = std::min(s, availW / box.size.width);
    if (box.size.height > availH) s = std::min(s, availH / box.size.height);
    panel.setScale(s);
    // The middle of what it draws goes to the middle of the screen.
    const engine::Vec2 anchor = panel.getAnchorPoint();
    // Offset from the anchor to the middle of the box. For a panel 400 wide, anchored at 0.5, with
    // a box from 0 to 440, it is 220 - 200 = 20 at scale 1, so the panel stands 20 left of centre.
    const engine::Vec2 mid{(box.midX() - anchor.x * panel.getContentSize().width) * s,
                           (box.midY() - anchor.y * panel.getContentSize().height) * s};
    // The window stands at the origin of the scene it is added to.
    const engine::Vec2 centre = root.convertToNodeSpace(screen::centre());
    panel.setPosition(centre.x - mid.x, centre.y - mid.y);
}

std::shared_ptr<engine::TextField> SecurityWnd::field(std::string_view name) const {
    return findAs<engine::TextField>(name);
}

engine::ButtonPtr SecurityWnd::button(std::string_view name) const { return findAs<engine::Button>(name); }

engine::NodePtr SecurityWnd::node(std::string_view name) const { return findByName(name); }

// Calls fn with true when the field loses the input focus and false for other events; gaining
// focus is skipped, so hints do not react to it.
void SecurityWnd::onEdit(const std::shared_ptr<engine::TextField>& field, std::function<void(bool)> fn) {
    std::weak_ptr<Node> weak = weak_from_this();
    field->addEventListener([weak, fn = std::move(fn)](engine::TextField*, engine::TextField::EventType t) {
        // Subclass callbacks capture a plain `this`, so an event that comes after the window is
        // gone must stop here.
        if (!weak.lock()) return;
        if (t == engine::TextField::EventType::AttachWithIME) return;
        fn(t == engine::TextField::EventType::DetachWithIME);
    });
}

void SecurityWnd::toast(const std::string& text) { DOWNTIP::show(text, 3, getParent() ? getParent() : nullptr); }
