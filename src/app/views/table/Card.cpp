/*
 * Draws a playing card from two sprites at the same spot, and a panel of hand ranks with a marker
 * that slides between rows. Which side of a card shows is a matter of horizontal scale: the hidden
 * side has width 0, and a flip narrows one side and then widens the other. setPos must come first,
 * since it adds the sprites to the card; later calls act on face and back together so that they
 * never part. The grey copy and the border are children of the face and follow its place and
 * scale. The panel's row_ remembers the marker's target row, from which the next slide is timed.
 */
#include "app/views/table/Card.h"

#include <cmath>
#include <cstdlib>

#include "app/room/TableConst.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "engine/core/Action.h"

using namespace engine;

namespace {
// Separate tags let a flip be stopped without ending a move, and the other way round.
constexpr int kFlipTag = 7301;
constexpr int kMoveTag = 7302;
}  // namespace

std::shared_ptr<Card> Card::create(Node* parent, CardInfo info, float scale, int z) {
    auto c = std::make_shared<Card>(info, scale);
    if (parent) parent->addChild(c, z);
    return c;
}

Card::Card(CardInfo info, float scale) : info_(info), scale_(scale) {
    face_ = std::make_shared<Sprite>(CardConst::cardImage(info_.cardSuit, info_.cardNum));
    face_->setName("cardFace");
    grey_ = std::make_shared<Sprite>(CardConst::cardImage(info_.cardSuit, info_.cardNum));
    grey_->setName("cardGrey");
    back_ = std::make_shared<Sprite>(std::string(CardConst::CARD_BACK_IMAGE));
    back_->setName("cardBack");
    border_ = std::make_shared<Sprite>(std::string(CardConst::CARD_BORDER_IMAGE));
    border_->setName("cardBorder");
    for (auto& s : {face_, back_}) s->setAnchorPoint({0.5f, 0.5f});
}

void Card::setPos(float x, float y, bool visible, bool faceUp) {
    // Only the first call counts, as the sprites can be added just once; placeAt, setX and setY
    // move the card afterwards.
    if (placed_) return;
    placed_ = true;
    for (auto& s : {face_, back_}) {
        s->setPosition(x, y);
        s->setScale(scale_);
        addChild(s);
    }
    const Size fs = getFullSize();
    grey_->setAnchorPoint({0.5f, 0.5f});
    // Half the unscaled size is the face's centre in its own space; the face's scale then applies
    // to its children too.
    grey_->setPosition(fs.width / 2, fs.height / 2);
    grey_->setBrightness(0.5f);  // -0.5 on the filter's -1..1 scale
    grey_->setVisible(false);
    face_->addChild(grey_, 1);
    border_->setAnchorPoint({0.5f, 0.5f});
    border_->setPosition(fs.width / 2, fs.height / 2);
    face_->addChild(border_, 2);
    if (faceUp) {
        setFace();
    } else {
        setBack();
    }
    setCardVisible(visible);
    border_->setVisible(false);
}

void Card::setFace() {
    // A flip still running would go on changing the scales set below, so it is stopped on both
    // sides first.
    face_->stopActionByTag(kFlipTag);
    back_->stopActionByTag(kFlipTag);
    face_->setScale(scale_, scale_);
    back_->setScale(0, scale_);
    isFace_ = true;
}

void Card::setBack() {
    face_->stopActionByTag(kFlipTag);
    back_->stopActionByTag(kFlipTag);
    back_->setScale(scale_, scale_);
    face_->setScale(0, scale_);
    isFace_ = false;
}

// The old side narrows to nothing in the first 0.2 s, the new one waits that long and widens until
// 0.4 s. A hidden card is made visible first. Called during a flip, it turns back from the width
// the old side has by then.
void Card::flipCard(bool) {
    SoundManager::instance().playSound(SoundConst::FLIP_CARD);
    setCardVisible(true);
    SpritePtr from = isFace_ ? face_ : back_;
    SpritePtr to = isFace_ ? back_ : face_;
    from->stopActionByTag(kFlipTag);
    to->stopActionByTag(kFlipTag);
    to->setScale(0, scale_);
    auto out = scaleTo(FLIP_HALF, 0, scale_);
    out->setTag(kFlipTag);
    from->runAction(out);
    auto in = seq(delayTime(FLIP_HALF), scaleTo(FLIP_HALF, scale_, scale_));
    in->setTag(kFlipTag);
    to->runAction(in);
    // Changes as the flip starts, so isFace() already names the coming side while isFaceDrawn()
    // waits for the turn to end.
    isFace_ = !isFace_;
}

// Ends face up whatever side was showing, because the card is put on its back before the flip.
void Card::turnAround() {
    setBack();
    flipCard();
}

void Card::moveBy(float dx, float dy, double duration) {
    // Both sides move, the hidden one too, so a flip during the move turns in place.
    for (auto& s : {face_, back_}) {
        auto a = engine::moveBy(duration, {dx, dy});
        a->setTag(kMoveTag);
        s->runAction(a);
    }
}

void Card::placeAt(float x, float y) {
    for (auto& s : {face_, back_}) {
        s->stopActionByTag(kMoveTag);
        s->setPosition(x, y);
    }
}

// The face answers for both sides, since every move here is applied to both.
engine::Vec2 Card::cardPosition() const { return face_->getPosition(); }

void Card::setX(float x) {
    face_->setPositionX(x);
    back_->setPositionX(x);
}

void Card::setY(float y) {
    face_->setPositionY(y);
    back_->setPositionY(y);
}

void Card::setCardRotation(float degrees) {
    face_->setRotation(degrees);
    back_->setRotation(degrees);
}

void Card::setCardAnchor(Vec2 a) {
    face_->setAnchorPoint(a);
    back_->setAnchorPoint(a);
}

void Card::setCardVisible(bool shown) {
    face_->setVisible(shown);
    back_->setVisible(shown);
}

void Card::showBorder() { border_->setVisible(true); }
void Card::clearBorder() { border_->setVisible(false); }
void Card::fold() { grey_->setVisible(true); }
void Card::notNeed() { fold(); }
void Card::clear() { grey_->setVisible(false); }

bool Card::isFaceDrawn() const {
    if (!isFace_ || !placed_ || !face_->isVisible()) return false;
    // isFace_ alone is not enough: during a flip the face still has its action and is not yet at
    // full width. The small tolerance allows for float rounding at the end of the scaling.
    return face_->getActionByTag(kFlipTag) == nullptr && std::abs(face_->getScaleX() - scale_) < 1e-4f;
}

Size Card::getFullSize() const {
    // A card let go reads the stand-in size of no card.
    if (disposed_) return {64, 92};
    // The picture's own size comes first, then the sprite's content size, then the fixed card
    // size; a width of 0 means that source has nothing to give.
    if (face_->hasTexture() || !face_->getContentSize().width) {
        const Size ts = face_->getTextureSize();
        if (ts.width > 0) return ts;
    }
    const Size cs = face_->getContentSize();
    if (cs.width > 0) return cs;
    return {static_cast<float>(CardConst::CARD_WIDTH), static_cast<float>(CardConst::CARD_HEIGHT)};
}

Size Card::getScaleSize(float scale) const {
    const Size f = getFullSize();
    return {f.width * scale, f.height * scale};
}

void Card::dispose() {
    removeFromParent(true);
    disposed_ = true;
}

CardBack::CardBack() : Sprite(std::string(CardConst::CARD_BACK_IMAGE)) {
    setName("cardBack");
    setAnchorPoint({0.5f, 0.5f});
}

CardTypeLayer::CardTypeLayer(CardTypeLayerParams p) : p_(p), scale_(p.scale) {}

std::shared_ptr<CardTypeLayer> CardTypeLayer::create(CardTypeLayerParams p) {
    auto l = std::make_shared<CardTypeLayer>(p);
    l->setName("cardTypeLayer");
    // Must follow make_shared: build takes weak_from_this, which is still empty inside a
    // constructor.
    l->build();
    if (p.parent) p.parent->addChild(l, 40);
    return l;
}

void CardTypeLayer::build() {
    button_ = std::make_shared<Button>("room/cardTypeLayer/cardtypebtn1.png", "room/cardTypeLayer/cardtypebtn2.png");
    button_->setName("cardTypeButton");
    button_->setContentSize({64, 64});
    button_->setAnchorPoint(p_.align);
    button_->setPosition(p_.x, p_.y);
    // The button is owned by this layer, so its listener holds the layer weakly to avoid a cycle.
    std::weak_ptr<Node> weak = weak_from_this();
    button_->addClickEventListener([weak](Widget*) {
        if (auto self = std::static_pointer_cast<CardTypeLayer>(weak.lock()))
            self->setPanelVisible(!self->isPanelVisible());
    });
    addChild(button_, 1);
    panel_ = std::make_shared<Sprite>("room/cardTypeLayer/cardtypepanel.png");
    panel_->setName("cardTypePanel");
    panel_->setAnchorPoint(p_.align);
    panel_->setPosition(p_.x, p_.y);
    panel_->setVisible(false);
    addChild(panel_, 2);
    cover_ = std::make_shared<Sprite>("room/cardTypeLayer/cover.png");
    cover_->setName("cardTypeCover");
    cover_->setAnchorPoint({0.5f, 0.5f});
    cover_->setPosition(rowPos(0));
    cover_->setVisible(false);
    panel_->addChild(cover_, 1);
    // The hands' names come from the area's language, so the panel's picture carries none.
    const auto& names = CardConst::CARD_TYPE_NAME;
    for (int t = 0; t <= CardConst::ROYAL_FLUSH; ++t) {
        // Numbers run against the row index: row 0 gets ROYAL_FLUSH + 1 and the ROYAL_FLUSH row
        // gets 1.
        std::string text = std::to_string(CardConst::ROYAL_FLUSH + 1 - t) + ".";
        // A hand without a name keeps its number alone.
        if (t < static_cast<int>(names.size()) && !names[t].empty()) text += " " + names[t];
        auto row = std::make_shared<Label>(text, "Arial", 22);
        row->setName("cardTypeRow" + std::to_string(t));
        row->setAnchorPoint({0, 0.5f});
        row->setPosition(ROW_TEXT_X, rowPos(t).y);
        panel_->addChild(row, 2);
    }
}

void CardTypeLayer::setPanelVisible(bool shown) { panel_->setVisible(shown); }
bool CardTypeLayer::isPanelVisible() const { return panel_->isVisible(); }

// Puts the marker on a row at once, ending any slide. A negative type hides it, and one past the
// last row is held to the last.
void CardTypeLayer::setCardType(int t) {
    cover_->stopAllActions();
    if (t < 0) {
        cover_->setVisible(false);
        return;
    }
    if (t > CardConst::ROYAL_FLUSH) t = CardConst::ROYAL_FLUSH;
    cover_->setVisible(true);
    cover_->setPosition(rowPos(t));
    row_ = t;
}

// Slides the marker at 0.05 s a row: from row 0 to row 4 takes 0.2 s. A hidden marker appears at
// row 0 and starts from there, whatever row it had before.
void CardTypeLayer::moveCardType(int t) {
    if (t < 0) {
        cover_->stopAllActions();
        cover_->setVisible(false);
        return;
    }
    if (t > CardConst::ROYAL_FLUSH) t = CardConst::ROYAL_FLUSH;
    if (!cover_->isVisible()) {
        cover_->stopAllActions();
        cover_->setVisible(true);
        cover_->setPosition(rowPos(0));
        row_ = 0;
    }
    cover_->stopAllActions();
    const double secs = ROW_SECONDS * std::abs(t - row_);
    // Set as the slide starts, so a call that interrupts it measures from the row it was heading
    // for, not from where the marker is.
    row_ = t;
    if (secs <= 0) {
        // Needed even for the same row: the slide stopped above may have left the marker between
        // rows.
        cover_->setPosition(rowPos(t));
        return;
    }
    cover_->runAction(easeInOut(moveTo(secs, rowPos(t))));
}

void CardTypeLayer::changePositionForTutorial(float x, float y) {
    panel_->setAnchorPoint({1, 0});
    panel_->setPosition(x, y);
    button_->setPosition(261, 0);
    // The factor builds on the present scale: from 1, a first call gives 0.9 and a second 0.81.
    scale_ *= 0.9f;
    panel_->setScale(scale_);
}
