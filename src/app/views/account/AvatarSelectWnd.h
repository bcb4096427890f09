#pragma once
// The guest avatar chooser: eight built-in photos over a dim layer, Confirm asks
// the server for the selected one; the in-use mark follows `profileLink`.
// Registered under `AvatarSelectWnd` from construction to dispose.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class AvatarSelectWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "AvatarSelectWnd";
    static constexpr const char* LAYOUT = "selfinfo/AvatarSelectWnd/AvatarSelectWnd.json";
    static constexpr int PHOTO_COUNT = 8;

    // params: scale (1), x, y; `onClose` runs once when it closes.
    explicit AvatarSelectWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<AvatarSelectWnd> create(engine::Node* parent = nullptr,
                                                   engine::Value params = engine::Value::object(),
                                                   std::function<void()> onClose = {});

    void updateUsingPhoto();
    void updateSelectPhoto();

    // Photo i (1..8) touched.
    void selectPhoto(int i);
    void confirm();
    int selectIndex() const { return selectIndex_; }
    engine::ButtonPtr photoItem(int i) const;
    engine::NodePtr usingMark(int i) const;

protected:
    void onOpen() override;

private:
    engine::Value params_;
    int selectIndex_ = 0;
    std::vector<engine::ButtonPtr> photoItems_;
    std::vector<engine::NodePtr> usingMcs_, selectMcs_;
    engine::ButtonPtr confirm_, cancel_, close_;
};
