#pragma once
// An image from a file (found through the resource resolver), optionally drawn
// as nine slices, with a brightness. A missing image draws a flat box of the
// node's size and never stops the game.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    explicit Sprite(const std::string& file);
    // Loads the image; its size becomes the content size. False when missing
    // (the node keeps its size and draws a flat box).
    bool setTexture(const std::string& file);
    const std::string& getFile() const { return file_; }
    bool hasTexture() const { return tex_ != nullptr; }
    Size getTextureSize() const;
    // Part of the image, in image pixels (y down); default the whole image.
    void setTextureRect(const Rect& px);
    Rect getTextureRect() const { return srcRect_; }

    // Nine slices: insets in image pixels; the corners keep their size when the
    // content size changes.
    void setCapInsets(float left, float top, float right, float bottom);
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }

    // 1 as is; below 1 darker (0 black); above 1 brighter (2 fully white-washed).
    void setBrightness(float b);
    float getBrightness() const { return brightness_; }
    void setFlippedX(bool f);
    void setFlippedY(bool f);

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    // The loaded texture (loading it on first use); nullptr when missing.
    TexturePtr texture(Renderer& r);

protected:
    void ensureLoaded();

    std::string file_;
    TexturePtr tex_;
    bool loadTried_ = false;
    bool explicitRect_ = false;
    Rect srcRect_;
    bool scale9_ = false;
    float capL_ = 0, capT_ = 0, capR_ = 0, capB_ = 0;
    float brightness_ = 1;
    bool flipX_ = false, flipY_ = false;
    Size texSize_;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Textures are loaded through the director's renderer; without one a sprite
// learns its size only when first drawn.
Renderer* activeRenderer();
void setActiveRenderer(Renderer* r);

}  // namespace engine
