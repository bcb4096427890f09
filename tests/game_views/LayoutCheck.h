#pragma once
// Where a window's texts and controls are drawn: every text inside its panel
// and the screen, no two texts over each other, no control under another, the
// close button on screen and not covered. Findings are plain sentences.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lang/Lang.h"
#include "app/lang/LangXml.h"

#include "app/utils/StringTools.h"
#include "app/utils/Utf8.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Widgets.h"

namespace layoutcheck {

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    bool empty() const { return w() <= 0 || h() <= 0; }
    float area() const { return empty() ? 0 : w() * h(); }
    Box meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool inside(const Box& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline Box worldBox(const engine::Node& n, const engine::Rect& r) {
    const engine::Affine m = n.nodeToWorldTransform();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 p : {engine::Vec2{r.minX(), r.minY()}, engine::Vec2{r.maxX(), r.minY()},
                           engine::Vec2{r.minX(), r.maxY()}, engine::Vec2{r.maxX(), r.maxY()}}) {
        engine::Vec2 q = m.apply(p);
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}
inline Box contentBox(const engine::Node& n) {
    const engine::Size s = n.getContentSize();
    return worldBox(n, engine::Rect(0, 0, s.width, s.height));
}

struct Item {
    const engine::Node* node;
    Box box;
    int order;  // in drawing order
    std::string what;
};

struct Scan {
    std::vector<Item> texts, controls, closes, images;
};

inline std::string describe(const engine::Node& n, const std::string& text) {
    std::string t = text.size() > 24 ? std::string(utf8Prefix(text, 20)) + "..." : text;
    for (char& c : t)
        if (c == '\n') c = ' ';
    const engine::Node* named = &n;
    while (named && named->getName().empty()) named = named->getParent();
    return "\"" + t + "\" (" + (named ? named->getName() : "?") + ")";
}

inline bool isClose(const engine::Node& n) {
    std::string s;
    for (char c : n.getName()) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("close") != std::string::npos;
}

inline void scan(const engine::Node& n, Box clip, Scan& out, int& order) {
    if (!n.isVisible() || n.getOpacity() == 0) return;
    if (dynamic_cast<const engine::ClippingNode*>(&n)) clip = clip.meet(contentBox(n));
    if (auto* lay = dynamic_cast<const engine::Layout*>(&n); lay && lay->isClippingEnabled())
        clip = clip.meet(contentBox(n));
    ++order;
    if (auto* l = dynamic_cast<const engine::Label*>(&n)) {
        auto* label = const_cast<engine::Label*>(l);
        if (!l->getString().empty()) {
            Box b = worldBox(n, label->textRect()).meet(clip);
            if (!b.empty()) out.texts.push_back({&n, b, order, describe(n, l->getString())});
        }
    }
    if (auto* b = dynamic_cast<const engine::Button*>(&n); b && b->isTouchEnabled() && b->isEnabled()) {
        Box box = contentBox(n).meet(clip);
        if (!box.empty()) {
            Item it{&n, box, order, "button " + (n.getName().empty() ? std::string("?") : n.getName())};
            out.controls.push_back(it);
            if (isClose(n)) out.closes.push_back(it);
        }
    }
    if (dynamic_cast<const engine::Sprite*>(&n) || dynamic_cast<const engine::ImageView*>(&n)) {
        Box box = contentBox(n).meet(clip);
        if (!box.empty()) out.images.push_back({&n, box, order, n.getName()});
    }
    for (const auto& c : n.getChildren()) scan(*c, clip, out, order);
}

inline bool within(const engine::Node* a, const engine::Node* ancestor) {
    for (const engine::Node* p = a; p; p = p->getParent())
        if (p == ancestor) return true;
    return false;
}

// Findings for the window `wnd` on a screen of the director's size.
inline std::vector<std::string> check(const engine::Node& wnd) {
    const engine::Size win = engine::director().getWinSize();
    const Box screen{0, 0, win.width, win.height};
    Scan s;
    int order = 0;
    scan(wnd, {-1e9f, -1e9f, 1e9f, 1e9f}, s, order);
    std::vector<std::string> out;
    // A page draws a picture over the whole screen first; its sections and
    // panels are boxes on it: a text that sits mostly inside one must stay
    // inside it, and a text between them keeps to the screen.
    const bool page = !s.images.empty() && s.images.front().box.area() >= 0.9f * screen.area();
    // The panel: the window's largest picture that does not cover the screen.
    Box panel = screen;
    float best = 0;
    for (const auto& im : s.images) {
        const float a = im.box.area();
        if (a < 0.9f * screen.area() && a > best && a > 0.08f * screen.area()) {
            best = a;
            panel = im.box;
        }
    }
    constexpr float kSlack = 3;
    if (page) panel = screen;
    for (const auto& t : s.texts) {
        if (!t.box.inside(screen, kSlack)) out.push_back("text off the screen: " + t.what);
        else if (!t.box.inside(panel, kSlack)) out.push_back("text outside its panel: " + t.what);
        else if (page)
            for (const auto& im : s.images) {
                const Box m = t.box.meet(im.box);
                if (im.order < t.order && im.box.area() < 0.9f * screen.area() && im.box.w() >= 2 * t.box.h() &&
                    im.box.h() >= t.box.h() && m.area() > 0.5f * t.box.area() && !t.box.inside(im.box, kSlack)) {
                    out.push_back("text leaves its box: " + t.what);
                    break;
                }
            }
    }
    for (size_t i = 0; i < s.texts.size(); ++i)
        for (size_t j = i + 1; j < s.texts.size(); ++j) {
            const Box m = s.texts[i].box.meet(s.texts[j].box);
            if (m.w() > kSlack && m.h() > kSlack &&
                m.area() > 0.1f * std::min(s.texts[i].box.area(), s.texts[j].box.area()))
                out.push_back("texts overlap: " + s.texts[i].what + " and " + s.texts[j].what);
        }
    for (size_t i = 0; i < s.controls.size(); ++i)
        for (size_t j = i + 1; j < s.controls.size(); ++j) {
            const auto &a = s.controls[i], &b = s.controls[j];
            if (within(a.node, b.node) || within(b.node, a.node)) continue;
            const Box m = a.box.meet(b.box);
            if (m.area() > 0.2f * std::min(a.box.area(), b.box.area()))
                out.push_back("control under another: " + a.what + " under " + b.what);
        }
    for (const auto& c : s.closes) {
        if (!c.box.inside(screen, kSlack)) out.push_back("close button off the screen: " + c.what);
        const float cx = (c.box.x0 + c.box.x1) / 2, cy = (c.box.y0 + c.box.y1) / 2;
        for (const auto& t : s.texts)
            if (t.order > c.order && !within(t.node, c.node) && t.box.holds(cx, cy))
                out.push_back("close button covered by text: " + t.what);
        for (const auto& o : s.controls)
            if (o.order > c.order && o.node != c.node && !within(o.node, c.node) && o.box.holds(cx, cy))
                out.push_back("close button covered by " + o.what);
    }
    return out;
}

// The longest forms the window's values can take: every amount becomes a
// ten-digit amount in the area's form and every name label a long name,
// written through the widget that owns the text so its own fitting runs.
inline bool isAmount(const std::string& s) {
    int digits = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c != '.' && c != ',' && c != ' ' && c != '$' && c != 'K' && c != 'M' && c != 'B' && c != 'R' &&
                 c != 'p' && c != '+' && c != '-' && c != 'x')
            return false;
    }
    return digits > 0;
}
inline std::string longAmount(const std::string& was) {
    std::string out;
    size_t i = 0;
    while (i < was.size() && !(was[i] >= '0' && was[i] <= '9')) out += was[i++];
    out += StringTools::partNum(8888888888LL);
    return out;
}
// A long player name: 24 characters, wide letters, no space to wrap at.
inline const std::string kLongName = "Wahyu_Wicaksono_Wibisono";
// The texts that hold a player's name in a list row or a ranking.
inline bool isNameLabel(const engine::Node& n) {
    const std::string& s = n.getName();
    return s == "playerName" || s.rfind("playerName_", 0) == 0;
}
// The longest text each language key has across the shipped languages, by the
// text it has in the running area's folder (`area`, e.g. "en"): a caption is
// tried at the length another language gives it. Keys whose texts hold
// arguments are left out: what is drawn is not the text as it stands.
using LongestTexts = std::map<std::string, std::string, std::less<>>;
inline size_t glyphs(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
inline LongestTexts longestTexts(const std::string& langDir, const std::string& area) {
    std::map<std::string, std::string> running, longest;
    for (const auto& folder : std::filesystem::directory_iterator(langDir)) {
        if (!folder.is_directory()) continue;
        const bool isRunning = folder.path().filename() == area;
        for (std::string_view group : LANG_XML) {
            std::ifstream in(folder.path() / (std::string(group) + ".xml"), std::ios::binary);
            std::stringstream buf;
            buf << in.rdbuf();
            const std::string text = buf.str();
            for (std::string_view line : langxml::lines(text)) {
                auto code = langxml::attr(line, "code");
                auto content = langxml::attr(line, "content");
                if (!code || !content || content->find('%') != std::string_view::npos) continue;
                const std::string key = langxml::textKey(group, *code);
                if (isRunning) running[key] = std::string(*content);
                std::string& best = longest[key];
                if (glyphs(*content) > glyphs(best)) best = std::string(*content);
            }
        }
    }
    LongestTexts out;
    for (const auto& [key, text] : running) {
        if (text.empty()) continue;
        const std::string& best = longest[key];
        std::string& slot = out[text];
        if (glyphs(best) > glyphs(slot)) slot = best;
    }
    return out;
}
inline std::string longestOf(const LongestTexts& texts, const std::string& s) {
    auto it = texts.find(s);
    return it == texts.end() ? s : it->second;
}
inline void fillLongest(engine::Node& n, const LongestTexts& texts = {}) {
    if (auto* t = dynamic_cast<engine::Text*>(&n)) {
        if (isNameLabel(n)) t->setString(kLongName);
        else if (isAmount(t->getString())) t->setString(longAmount(t->getString()));
        else if (texts.count(t->getString())) t->setString(longestOf(texts, t->getString()));
        return;
    }
    if (auto* b = dynamic_cast<engine::Button*>(&n)) {
        if (isAmount(b->getTitleText())) b->setTitleText(longAmount(b->getTitleText()));
        else if (texts.count(b->getTitleText())) b->setTitleText(longestOf(texts, b->getTitleText()));
    } else if (auto* l = dynamic_cast<engine::Label*>(&n)) {
        // A button's own title is written through the button above.
        const bool title = dynamic_cast<engine::Button*>(n.getParent()) != nullptr;
        if (isNameLabel(n)) l->setString(kLongName);
        else if (title) {
        } else if (isAmount(l->getString())) l->setString(longAmount(l->getString()));
        else if (texts.count(l->getString())) l->setString(longestOf(texts, l->getString()));
    }
    for (const auto& c : n.getChildren()) fillLongest(*c, texts);
}

}  // namespace layoutcheck
