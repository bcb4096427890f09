#pragma once
// One playing card (face, darkened face, back, highlight border), a node whose
// face and back are placed in its parent's space; a lone card back; the
// hand-ranking panel of the table.
#include <memory>

#include "app/info/CardInfo.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

class Card : public engine::Node {
public:
    static constexpr float DEFAULT_SCALE = 0.9f;
    static constexpr double FLIP_HALF = 0.2;  // each side's half of a flip
    static constexpr int CARD_Z = 100;        // the parent's z of a card added by create

    explicit Card(CardInfo info, float scale = DEFAULT_SCALE);
    // A card added to `parent` (none: standing alone until added); drawn from setPos on.
    static std::shared_ptr<Card> create(engine::Node* parent, CardInfo info, float scale = DEFAULT_SCALE,
                                        int z = CARD_Z);

    // Place, anchor, rotation and visibility are the face's and the back's.
    void setPos(float x, float y, bool visible = false, bool faceUp = false);
    void setFace();
    void setBack();
    void flipCard(bool isCommCard = false);
    void turnAround();
    void moveBy(float dx, float dy, double duration);
    // Back to a point at once, stopping a move under way (a flip goes on).
    void placeAt(float x, float y);
    engine::Vec2 cardPosition() const;
    void setX(float x);
    void setY(float y);
    void setCardRotation(float degrees);
    void setCardAnchor(engine::Vec2 a);
    void setCardVisible(bool shown);
    // The node stays at its parent's origin: the card's own calls above move and show it.
    void setVisible(bool) = delete;
    bool isVisible() const = delete;
    engine::Vec2 getPosition() const = delete;
    void setRotation(float) = delete;
    void setAnchorPoint(engine::Vec2) = delete;
    void setPosition(float, float) = delete;
    void showBorder();
    void clearBorder();
    void fold();
    void notNeed();
    void clear();
    engine::Size getFullSize() const;
    engine::Size getScaleSize() const { return getScaleSize(scale_); }
    engine::Size getScaleSize(float scale) const;
    // The card leaves its parent.
    void dispose();

    const CardInfo& cardInfo() const { return info_; }
    bool isFace() const { return isFace_; }
    // The face is on screen, fully turned: a shown card of another seat counts
    // as shown only from then on.
    bool isFaceDrawn() const;
    bool isGreyed() const { return grey_ && grey_->isVisible(); }
    bool hasBorder() const { return border_ && border_->isVisible(); }
    float scale() const { return scale_; }
    engine::SpritePtr face() const { return face_; }
    engine::SpritePtr back() const { return back_; }

private:
    CardInfo info_;
    float scale_;
    bool isFace_ = false;
    bool placed_ = false;
    bool disposed_ = false;
    engine::SpritePtr face_, grey_, back_, border_;
};

class CardBack : public engine::Sprite {
public:
    CardBack();
};

struct CardTypeLayerParams {
    engine::Vec2 align{0.5f, 0.5f};
    float x = 0, y = 0;
    engine::Node* parent = nullptr;
    float scale = 1;
};

class CardTypeLayer : public engine::Node {
public:
    static constexpr float ROW_X = 197, ROW_Y0 = 47, ROW_STEP = 61, ROW_TEXT_X = 30;
    static constexpr double ROW_SECONDS = 0.05;

    explicit CardTypeLayer(CardTypeLayerParams p);
    static std::shared_ptr<CardTypeLayer> create(CardTypeLayerParams p);

    void setPanelVisible(bool shown);
    bool isPanelVisible() const;
    void setCardType(int t);
    void moveCardType(int t);
    void changePositionForTutorial(float x, float y);

    engine::ButtonPtr button() const { return button_; }
    engine::SpritePtr panel() const { return panel_; }
    engine::SpritePtr cover() const { return cover_; }
    static engine::Vec2 rowPos(int t) { return {ROW_X, ROW_Y0 + ROW_STEP * static_cast<float>(t)}; }

private:
    void build();
    CardTypeLayerParams p_;
    float scale_;
    int row_ = 0;
    engine::ButtonPtr button_;
    engine::SpritePtr panel_, cover_;
};
