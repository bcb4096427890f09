#pragma once
// A table opened at a chosen screen size with the client's own layouts, and the
// screen put back to 1280x720 afterwards.
#include <string>
#include <utility>
#include <vector>

#include "HandFixture.h"
#include "engine/core/Director.h"
#include "tests/support/TableClient.h"

class SizedTableFixture : public HandFixture {
protected:
    static inline const std::vector<std::pair<int, int>> SIZES = {{1280, 720}, {1600, 720}, {1024, 768}};

    // The layouts as the client finds them, wherever the test is started from.
    table_client::ClientResources resources_;

    void TearDown() override {
        engine::director().resize(1280, 720);
        HandFixture::TearDown();
    }
    void openAt(std::pair<int, int> size) {
        engine::director().resize(size.first, size.second);
        if (scene_) scene_->dispose();
        engine::director().replaceScene(openScene());
        run(0.05);
    }
    // "[x0,y0 x1,y1]" of a box, for failure messages.
    static std::string where(const engine::Rect& r) {
        return "[" + std::to_string(static_cast<int>(r.minX())) + "," + std::to_string(static_cast<int>(r.minY())) +
               " " + std::to_string(static_cast<int>(r.maxX())) + "," + std::to_string(static_cast<int>(r.maxY())) +
               "]";
    }
};
