#pragma once
// The national festival: six task rows that lead to their features, the rules
// behind a hint button, and the play pop-up for the one task the client tracks
// (50 hands during the festival, then a claim).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

// The play pop-up, built from the festival record as it stands; a plain layer
// that leaves the window under it usable.
class NationalFestivalPlayPopup : public Wnd {
public:
    explicit NationalFestivalPlayPopup(float scale);
    static std::shared_ptr<NationalFestivalPlayPopup> create(engine::Node* parent, float scale = 1);
    engine::ButtonPtr leftButton() const { return left_; }
    engine::ButtonPtr rightButton() const { return right_; }
    std::string message() const;
    std::string countText() const;
    void tapLeft();

protected:
    void onOpen() override;

private:
    float scale_;
    engine::ButtonPtr left_, right_, close_;
    std::shared_ptr<engine::Text> message_, count_;
};

class NationalFestivalWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "NationalFestivalWnd";
    static constexpr int ROW_NUM = 6;
    static constexpr float ROW_PITCH = 55;
    using PlayPopup = NationalFestivalPlayPopup;

    // params: "scale" (default 1).
    explicit NationalFestivalWnd(engine::Value params);
    static std::shared_ptr<NationalFestivalWnd> create(engine::Node* parent,
                                                       engine::Value params = engine::Value::object());

    // The festival record changed; nothing on screen follows it.
    void handleData() {}

    void tapRow(int row);  // 1..6
    void toggleHint();
    std::shared_ptr<PlayPopup> openPlayPopup();
    engine::ButtonPtr rowButton(int row) const { return rows_.at(static_cast<size_t>(row - 1)); }
    bool hintShown() const;
    std::string hintText() const;

protected:
    void onOpen() override;

private:
    engine::Value params_;
    float scale_;
    std::array<engine::ButtonPtr, ROW_NUM> rows_;
    engine::NodePtr panel_, hint_;
};
