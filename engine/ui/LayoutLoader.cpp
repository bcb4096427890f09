/*
 * Builds widget trees from JSON layout descriptions. A file name becomes a cache key, the file is
 * read and parsed into a tree of WidgetSpec, and that tree is kept with its design size. Each load
 * then builds fresh widgets from the kept specs, so callers do not share widgets while repeated
 * loads skip reading and parsing. Parsing is tolerant of single fields, which fall back to
 * defaults, but a structural error rejects the whole document. Loading from a file then gives an
 * empty panel, while building from a given document returns null and an error text.
 */
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/FileSystem.h"
#include "engine/ui/UiResource.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {

// One widget of a parsed file, with its fields read once.
struct WidgetSpec {
    std::string type, name;
    int tag = Node::kInvalidTag;
    // Optional fields separate "not given" from a real value. When one is empty the build step
    // leaves the widget's own default, or the size its image gave it, untouched.
    std::optional<Vec2> position, anchor;
    std::optional<Size> size;
    float scaleX = 1, scaleY = 1, rotation = 0;
    bool visible = true;
    int opacity = 255;
    // For text labels and text fields, color serves as the text colour when textColor is absent;
    // for other widgets it is applied to the widget itself.
    std::optional<Color3B> color, textColor;
    int z = 0;
    std::optional<bool> touchEnabled;
    bool enabled = true;
    std::string image, text, font;
    float fontSize = 0;
    Value options;  // type-specific, read at build
    std::vector<WidgetSpec> children;
};

// What the cache holds for one file. It is only read after parsing, so any number of widget trees
// can be built from it.
struct LayoutLoader::Entry {
    WidgetSpec root;
    Size design;
};

namespace {

std::unique_ptr<LayoutLoader>& slot() {
    static std::unique_ptr<LayoutLoader> l;
    return l;
}

std::optional<float> number(const Value& v) {
    if (v.is_number()) return v.get<float>();
    return std::nullopt;
}

// Accepts [x, y] or an object with x/y or width/height, so points and sizes share one reader:
// {"width": 640, "height": 960} gives (640, 960). Both halves must be numbers, otherwise the field
// counts as not given.
std::optional<Vec2> pair(const Value* v) {
    if (!v) return std::nullopt;
    if (v->is_array() && v->size() == 2) {
        auto a = number((*v)[0]), b = number((*v)[1]);
        if (a && b) return Vec2{*a, *b};
    }
    if (v->is_object()) {
        auto x = val::num(*v, "x"), y = val::num(*v, "y");
        if (!x) x = val::num(*v, "width");
        if (!y) y = val::num(*v, "height");
        if (x && y) return Vec2{static_cast<float>(*x), static_cast<float>(*y)};
    }
    return std::nullopt;
}

// Returns -1 for a character that is not a hex digit, which the colour reader takes as a malformed
// string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)].
std::optional<Color4B> colour(const Value* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        uint8_t c[4] = {0, 0, 0, 255};
        // Reads one channel from each pair of digits after the '#'. "#ff8000" has size 7, so i
        // runs 0 to 2 and gives 15*16+15 = 255, 8*16+0 = 128 and 0; alpha keeps its preset 255.
        // Nine characters add a fourth pass that sets alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color4B{c[0], c[1], c[2], c[3]};
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        uint8_t c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v->size(); ++i) {
            auto n = number((*v)[i]);
            if (!n) return std::nullopt;
            // Clamped before the cast, since converting an out-of-range float to uint8_t is
            // undefined. 300 becomes 255 and fractions are cut off.
            c[i] = static_cast<uint8_t>(std::clamp(*n, 0.0f, 255.0f));
        }
        return Color4B{c[0], c[1], c[2], c[3]};
    }
    return std::nullopt;
}

// Drops the alpha, for fields that have no use for it; an eight-digit string is still accepted.
std::optional<Color3B> colour3(const Value* v) {
    auto c = colour(v);
    if (!c) return std::nullopt;
    return Color3B{c->r, c->g, c->b};
}

std::string str(const Value& obj, std::string_view key) {
    const Value* v = val::field(obj, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Accepts true/false or a number, where anything but 0 is true. Other types, strings among them,
// count as not given, so "false" in quotes does not switch a flag off.
std::optional<bool> flag(const Value& obj, std::string_view key) {
    const Value* v = val::field(obj, key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return std::nullopt;
}

float numOr(const Value& obj, std::string_view key, float def) {
    const Value* v = val::field(obj, key);
    if (!v) return def;
    auto n = number(*v);
    return n ? *n : def;
}

// Fills out from one JSON object and recurses into its children. Only three things fail: too deep
// nesting, a widget that is not an object, and children that are not a list. On failure error
// holds the reason and out may be half filled, so callers must discard it.
bool parseSpec(const Value& j, WidgetSpec& out, std::string& error, int depth) {
    // The root is depth 0, so 65 levels pass. The limit also bounds the recursion in buildWidget,
    // which walks the same tree.
    if (depth > 64) {
        error = "nested too deep";
        return false;
    }
    if (!j.is_object()) {
        error = "a widget is not an object";
        return false;
    }
    out.type = str(j, "type");
    if (out.type.empty()) out.type = "Panel";
    out.name = str(j, "name");
    // Only a whole number is taken; anything else leaves the invalid tag.
    if (auto t = val::field(j, "tag"); t && t->is_number_integer()) out.tag = t->get<int>();
    out.position = pair(val::field(j, "position"));
    out.anchor = pair(val::field(j, "anchor"));
    // A negative width or height is raised to 0.
    if (auto s = pair(val::field(j, "size"))) out.size = Size{std::max(0.0f, s->x), std::max(0.0f, s->y)};
    // A single number scales both axes; a pair sets them separately.
    if (const Value* sc = val::field(j, "scale")) {
        if (auto n = number(*sc)) out.scaleX = out.scaleY = *n;
        else if (auto p = pair(sc)) out.scaleX = p->x, out.scaleY = p->y;
    }
    out.rotation = numOr(j, "rotation", 0);
    if (auto v = flag(j, "visible")) out.visible = *v;
    out.opacity = static_cast<int>(std::clamp(numOr(j, "opacity", 255), 0.0f, 255.0f));
    out.color = colour3(val::field(j, "color"));
    out.textColor = colour3(val::field(j, "textColor"));
    out.z = static_cast<int>(numOr(j, "zOrder", 0));
    out.touchEnabled = flag(j, "touchEnabled");
    if (auto e = flag(j, "enabled")) out.enabled = *e;
    out.image = str(j, "image");
    out.text = str(j, "text");
    out.font = str(j, "font");
    out.fontSize = numOr(j, "fontSize", 0);
    // Options are always stored as an object, so the build step can look up keys without checking
    // the type first.
    if (const Value* o = val::field(j, "options"); o && o->is_object()) out.options = *o;
    else out.options = Value::object();
    if (const Value* kids = val::field(j, "children")) {
        if (!kids->is_array()) {
            error = "children of \"" + out.name + "\" is not a list";
            return false;
        }
        // Sized in one go, so each child is parsed in place. One bad child fails the whole
        // document, and its message is passed up unchanged.
        out.children.resize(kids->size());
        for (size_t i = 0; i < kids->size(); ++i)
            if (!parseSpec((*kids)[i], out.children[i], error, depth + 1)) return false;
    }
    return true;
}

// A word that is not known, like an empty one, means left.
TextHAlign hAlign(const std::string& s) {
    if (s == "center") return TextHAlign::Center;
    if (s == "right") return TextHAlign::Right;
    return TextHAlign::Left;
}

TextVAlign vAlign(const std::string& s) {
    if (s == "center") return TextVAlign::Center;
    if (s == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Top;
}

// Four numbers or nothing: one bad entry discards the whole set, so a widget does not get partly
// filled insets. The order in the file is the order handed to setCapInsets.
std::optional<std::array<float, 4>> insets(const Value* v) {
    if (!v || !v->is_array() || v->size() != 4) return std::nullopt;
    std::array<float, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        auto n = number((*v)[i]);
        if (!n) return std::nullopt;
        out[i] = *n;
    }
    return out;
}

// Shared by plain panels and scrolling containers, which are Layouts too.
void applyPanelOptions(Layout& l, const WidgetSpec& s) {
    const Value& o = s.options;
    if (auto c = colour(val::field(o, "backgroundColor"))) {
        Color4B bg = *c;
        // Replaces the alpha that came with the colour: "#000000" with backgroundOpacity 128 gives
        // alpha 128. It has no effect without a background colour.
        if (const Value* op = val::field(o, "backgroundOpacity"))
            if (auto n = number(*op)) bg.a = static_cast<uint8_t>(std::clamp(*n, 0.0f, 255.0f));
        l.setBackGroundColor(bg);
    }
    // The widget's common image field wins over backgroundImage in the options.
    std::string bgImage = s.image.empty() ? str(o, "backgroundImage") : s.image;
    if (!bgImage.empty()) {
        auto caps = insets(val::field(o, "capInsets"));
        // Giving cap insets turns nine-slice drawing on by itself, even if scale9 is false.
        l.setBackGroundImage(bgImage, caps || flag(o, "scale9").value_or(false));
        if (caps) l.setBackGroundImageCapInsets((*caps)[0], (*caps)[1], (*caps)[2], (*caps)[3]);
    }
    if (auto c = flag(o, "clipping")) l.setClippingEnabled(*c);
}

// The default is passed in because it differs by container: pages scroll horizontally, other
// scroll views vertically.
ScrollView::Direction scrollDirection(const std::string& d, ScrollView::Direction def) {
    if (d == "vertical") return ScrollView::Direction::Vertical;
    if (d == "horizontal") return ScrollView::Direction::Horizontal;
    if (d == "both") return ScrollView::Direction::Both;
    if (d == "none") return ScrollView::Direction::None;
    return def;
}

// Makes the widget, then applies type-specific options, then the common fields, then children by
// recursion. It has no failure result: an unknown type becomes a plain panel, so its children
// still appear.
WidgetPtr buildWidget(const WidgetSpec& s) {
    WidgetPtr w = createWidgetOfType(s.type);
    if (!w) {
        debugLog(1, "layout: unknown widget type ", s.type, " of \"", s.name, "\", made a panel");
        w = std::make_shared<Layout>();
    }
    const Value& o = s.options;
    w->setName(s.name);
    w->setTag(s.tag);
    if (s.anchor) w->setAnchorPoint(*s.anchor);

    // Images first: they may give the widget its size.
    if (auto* b = dynamic_cast<Button*>(w.get())) {
        // Insets take precedence; scale9 is consulted only when no usable insets are given. The
        // image view branch follows the same rule.
        if (auto c = insets(val::field(o, "capInsets"))) b->setCapInsets((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
        else if (auto on = flag(o, "scale9")) b->setScale9Enabled(*on);
        b->loadTextures(s.image, str(o, "pressed"), str(o, "disabled"));
        if (!s.text.empty()) b->setTitleText(s.text);
        if (!s.font.empty()) b->setTitleFontName(s.font);
        if (s.fontSize > 0) b->setTitleFontSize(s.fontSize);
        if (s.textColor) b->setTitleColor(*s.textColor);
        if (auto off = pair(val::field(o, "titleOffset"))) b->setTitleOffset(*off);
        // Only the pressed scale can be set from a file; the released scale is fixed at 1.
        if (const Value* ps = val::field(o, "pressScale"))
            if (auto n = number(*ps)) b->setPressAndReleaseScale(*n, 1.0f);
    } else if (auto* cb = dynamic_cast<CheckBox*>(w.get())) {
        // The common image field serves as the unselected background; the other four pictures come
        // from the options.
        cb->loadTextures(s.image, str(o, "backgroundSelected"), str(o, "cross"), str(o, "backgroundDisabled"),
                         str(o, "crossDisabled"));
        if (auto sel = flag(o, "selected")) cb->setSelected(*sel);
    } else if (auto* sl = dynamic_cast<Slider*>(w.get())) {
        sl->setDirection(str(o, "direction") == "vertical" ? Slider::Direction::Vertical
                                                           : Slider::Direction::Horizontal);
        sl->loadBarTexture(s.image.empty() ? str(o, "bar") : s.image);
        sl->loadProgressBarTexture(str(o, "progress"));
        sl->loadSlidBallTextures(str(o, "ball"), str(o, "ballPressed"), str(o, "ballDisabled"));
    } else if (auto* tf = dynamic_cast<TextField*>(w.get())) {
        if (!s.font.empty()) tf->setFontName(s.font);
        if (s.fontSize > 0) tf->setFontSize(s.fontSize);
        // textColor is preferred and color is the fallback. If both are absent the field keeps its
        // own colour.
        if (auto c = s.textColor ? s.textColor : s.color) tf->setTextColor(*c);
        if (auto c = colour3(val::field(o, "placeholderColor"))) tf->setPlaceHolderColor(*c);
        tf->setPlaceHolder(str(o, "placeholder"));
        // Zero or a negative number is ignored, leaving the field's own limit setting as it was.
        if (const Value* ml = val::field(o, "maxLength"))
            if (auto n = number(*ml); n && *n > 0) tf->setMaxLength(static_cast<int>(*n));
        if (auto pw = flag(o, "password")) tf->setPasswordEnabled(*pw);
        if (std::string pc = str(o, "passwordChar"); !pc.empty()) tf->setPasswordStyleText(pc);
        if (auto ed = flag(o, "editable")) tf->setEditable(*ed);
        if (std::string a = str(o, "align"); !a.empty()) tf->setTextHorizontalAlignment(hAlign(a));
        tf->setString(s.text);
    } else if (auto* lb = dynamic_cast<LoadingBar*>(w.get())) {
        lb->loadTexture(s.image);
        lb->setDirection(str(o, "direction") == "right" ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
        lb->setPercent(numOr(o, "percent", 0));
    } else if (auto* iv = dynamic_cast<ImageView*>(w.get())) {
        iv->loadTexture(s.image);
        if (auto c = insets(val::field(o, "capInsets"))) iv->setCapInsets((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
        else if (auto on = flag(o, "scale9")) iv->setScale9Enabled(*on);
    } else if (auto* tx = dynamic_cast<Text*>(w.get())) {
        if (!s.font.empty()) tx->setFontName(s.font);
        if (s.fontSize > 0) tx->setFontSize(s.fontSize);
        if (auto c = s.textColor ? s.textColor : s.color) tx->setTextColor(*c);
        if (std::string a = str(o, "align"); !a.empty()) tx->setTextHorizontalAlignment(hAlign(a));
        if (std::string a = str(o, "valign"); !a.empty()) tx->setTextVerticalAlignment(vAlign(a));
        tx->setString(s.text);
    }
    // A separate chain from the one above. The scroll view test must come before the Layout test,
    // because a scroll view is also a Layout and would otherwise lose its direction and bounce
    // settings.
    if (auto* sv = dynamic_cast<ScrollView*>(w.get())) {
        applyPanelOptions(*sv, s);
        bool page = dynamic_cast<PageView*>(sv) != nullptr;
        sv->setDirection(scrollDirection(str(o, "direction"),
                                         page ? ScrollView::Direction::Horizontal : ScrollView::Direction::Vertical));
        if (auto b = flag(o, "bounce")) sv->setBounceEnabled(*b);
    } else if (auto* lay = dynamic_cast<Layout*>(w.get())) {
        applyPanelOptions(*lay, s);
    }

    // Comes after the images, so a size in the file overrides one taken from a texture.
    if (s.size) w->setContentSize(*s.size);
    if (s.position) w->setPosition(*s.position);
    if (s.scaleX != 1 || s.scaleY != 1) w->setScale(s.scaleX, s.scaleY);
    if (s.rotation != 0) w->setRotation(s.rotation);
    if (!s.visible) w->setVisible(false);
    if (s.opacity != 255) w->setOpacity(static_cast<uint8_t>(s.opacity));
    // Text and text fields are left out because color was already considered as their text colour
    // above; applying it here as well would colour them twice.
    if (s.color && !dynamic_cast<Text*>(w.get()) && !dynamic_cast<TextField*>(w.get())) w->setColor(*s.color);
    if (s.touchEnabled) w->setTouchEnabled(*s.touchEnabled);
    if (!s.enabled) w->setEnabled(false);
    w->setLocalZOrder(s.z);

    auto* sv = dynamic_cast<ScrollView*>(w.get());
    auto* list = dynamic_cast<ListView*>(w.get());
    auto* pages = dynamic_cast<PageView*>(w.get());
    if (list) {
        list->setItemsMargin(numOr(o, "itemMargin", 0));
        std::string g = str(o, "gravity");
        if (g == "left") list->setGravity(ListView::Gravity::Left);
        else if (g == "right") list->setGravity(ListView::Gravity::Right);
        else if (g == "top") list->setGravity(ListView::Gravity::Top);
        else if (g == "bottom") list->setGravity(ListView::Gravity::Bottom);
        else if (!g.empty())
            list->setGravity(list->getDirection() == ScrollView::Direction::Horizontal
                                 ? ListView::Gravity::CenterVertical
                                 : ListView::Gravity::CenterHorizontal);
    }
    for (const WidgetSpec& c : s.children) {
        WidgetPtr child = buildWidget(c);
        // Lists and pages are tested before the general scroll view because they are scroll views
        // as well, yet take children through their own calls. In those two the file order decides
        // the sequence, and no z order is passed along.
        if (list) list->pushBackCustomItem(child);
        else if (pages) pages->addPage(child);
        else if (sv) sv->addItemChild(child, c.z);
        else w->addChild(child, c.z);
    }
    // Only plain scroll views take an inner size from the file. The jump comes last, once the
    // children and the inner size are in place.
    if (sv && !list && !pages) {
        if (auto is = pair(val::field(o, "innerSize"))) sv->setInnerContainerSize({is->x, is->y});
        sv->jumpToTop();
    }
    return w;
}

}  // namespace

// Maps a type name to a new widget; names are case-sensitive and some have two spellings. Returns
// null for an unknown name and leaves the substitute to the caller.
WidgetPtr createWidgetOfType(const std::string& type) {
    if (type == "Panel" || type == "Layout") return std::make_shared<Layout>();
    if (type == "Node" || type == "Widget") return std::make_shared<Widget>();
    if (type == "Button") return std::make_shared<Button>();
    if (type == "CheckBox") return std::make_shared<CheckBox>();
    if (type == "Slider") return std::make_shared<Slider>();
    if (type == "TextField") return std::make_shared<TextField>();
    if (type == "ListView") return std::make_shared<ListView>();
    if (type == "ScrollView") return std::make_shared<ScrollView>();
    if (type == "PageView") return std::make_shared<PageView>();
    if (type == "LoadingBar") return std::make_shared<LoadingBar>();
    if (type == "ImageView") return std::make_shared<ImageView>();
    if (type == "Text" || type == "Label") return std::make_shared<Text>();
    return nullptr;
}

LayoutLoader& LayoutLoader::instance() {
    auto& l = slot();
    if (!l) l = std::make_unique<LayoutLoader>();
    return *l;
}

void LayoutLoader::resetInstance() { slot().reset(); }

LayoutLoader::LayoutLoader() = default;
LayoutLoader::~LayoutLoader() = default;

// Stands in for a layout that could not be loaded, so load still returns a widget. It takes the
// fallback size if one is set, otherwise the window size.
WidgetPtr LayoutLoader::emptyPanel() const {
    auto p = std::make_shared<Layout>();
    p->setContentSize(hasFallback_ ? fallback_ : director().getWinSize());
    return p;
}

// The key names the resolved file, so different names that resolve to one path share an entry. A
// resolver, when set, replaces the whole lookup. Otherwise a path from uiResolve is tried first,
// then the file system, marked with the "archive:" prefix. An empty key means not found.
std::string LayoutLoader::keyFor(const std::string& file) const {
    if (resolver_) return resolver_(file);
    std::string p = uiResolve(file);
    if (p.empty() && !file.empty() && FileSystem::instance().isFileFound(file)) p = "archive:" + file;
    return p;
}

// Returns the cached entry or reads, parses and stores it; null on failure. The pointer belongs to
// the cache and is good only while the entry stays there, so use it at once and do not keep it
// across clearCache. Failures are not stored, so the next call tries the file again.
const LayoutLoader::Entry* LayoutLoader::entryFor(const std::string& file, bool logFailure) {
    std::string key = keyFor(file);
    if (key.empty()) {
        if (logFailure) log("layout: cannot find ", file, ", showing an empty panel");
        return nullptr;
    }
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    // An "archive:" key is only a marker, so the read uses the original name; any other key is
    // itself the path to open.
    std::optional<std::string> bytes =
        key.rfind("archive:", 0) == 0 ? FileSystem::instance().readFile(file) : FileSystem::readPath(key);
    if (!bytes) {
        if (logFailure) log("layout: cannot read ", file, ", showing an empty panel");
        return nullptr;
    }
    Value doc = val::parseJson(*bytes, val::kMaxFileJsonDepth);
    // Broken JSON arrives as a discarded value, which has to be ruled out before the document is
    // searched.
    if (doc.is_discarded()) {
        if (logFailure) log("layout: ", file, " is not valid JSON, showing an empty panel");
        return nullptr;
    }
    auto e = std::make_shared<Entry>();
    const Value* root = doc.is_object() ? val::field(doc, "root") : nullptr;
    std::string error;
    if (!root || !parseSpec(*root, e->root, error, 0)) {
        if (logFailure)
            log("layout: ", file, " is not a layout (", root ? error : std::string("no root widget"),
                "), showing an empty panel");
        return nullptr;
    }
    // A usable designSize in the file wins, then the fallback, then the window size. A root
    // without a size takes the result: with designSize [640, 960] it becomes 640 by 960. Nested
    // widgets get no such default.
    e->design = hasFallback_ ? fallback_ : director().getWinSize();
    if (auto d = pair(val::field(doc, "designSize"))) e->design = {d->x, d->y};
    if (!e->root.size) e->root.size = e->design;
    // Stored only after everything has succeeded, so the cache holds no half-parsed layouts.
    cache_[key] = e;
    return e.get();
}

WidgetPtr LayoutLoader::load(const std::string& file) {
    const Entry* e = entryFor(file, true);
    if (!e) return emptyPanel();
    return buildWidget(e->root);
}

// Does the reading and parsing ahead of time without building widgets; a later load of the same
// key then only builds.
bool LayoutLoader::preload(const std::string& file) { return entryFor(file, true) != nullptr; }

// Works out the key but does not read the file, so asking does not fill the cache.
bool LayoutLoader::isCached(const std::string& file) const {
    std::string key = keyFor(file);
    return !key.empty() && cache_.count(key) > 0;
}

void LayoutLoader::clearCache() { cache_.clear(); }

// May read and cache the file as a side effect. Failures are not logged here, and the answer is
// then the same size an empty panel would get.
Size LayoutLoader::designSizeOf(const std::string& file) {
    const Entry* e = entryFor(file, false);
    if (e) return e->design;
    return hasFallback_ ? fallback_ : director().getWinSize();
}

// Builds straight from a document in memory, bypassing the cache. Unlike load it returns null on
// failure, and writes the reason only if error is given.
WidgetPtr LayoutLoader::build(const Value& doc, std::string* error) {
    const Value* root = doc.is_object() ? val::field(doc, "root") : nullptr;
    WidgetSpec desc;
    std::string err;
    if (!root) err = "no root widget";
    if (!root || !parseSpec(*root, desc, err, 0)) {
        if (error) *error = err;
        return nullptr;
    }
    // The same order of size sources as for files, worked out only when the root has no size of
    // its own.
    if (!desc.size) {
        Size d = hasFallback_ ? fallback_ : director().getWinSize();
        if (auto ds = pair(val::field(doc, "designSize"))) d = {ds->x, ds->y};
        desc.size = d;
    }
    return buildWidget(desc);
}

}  // namespace engine
