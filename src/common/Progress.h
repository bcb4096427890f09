#pragma once
// A horizontal progress bar: the background image with the fill image growing
// from its left edge. New bars show 20 percent.
#include <memory>
#include <string>

#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

class Progress : public engine::Sprite {
public:
    Progress(const std::string& background, const std::string& fill);
    static std::shared_ptr<Progress> create(const std::string& background, const std::string& fill) {
        return std::make_shared<Progress>(background, fill);
    }
    // 0..100 (clamped).
    void setProgress(float percent);
    float getProgress() const;
    std::shared_ptr<engine::ProgressTimer> bar() const { return bar_; }

private:
    std::shared_ptr<engine::ProgressTimer> bar_;
};
