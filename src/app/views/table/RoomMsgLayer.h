#pragma once
// The table's chat: the chat bar at the bottom-left (the latest line, opens
// the panel) and the chat panel (log, quick phrases, text box, three emote
// pages). Lines and emotes are only shown when the table server passes them
// back; sending closes the panel. The panel's content is built when it is
// first shown, so entering a table pays only for the chat bar.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class RoomMsgLayer : public engine::Node {
public:
    static constexpr size_t STILL_BYTES = 16;
    static constexpr double SECONDS_PER_BYTE = 0.25;
    static constexpr float BAR_W = 300, BAR_H = 44;

    explicit RoomMsgLayer(std::function<void()> showPanel);

    void showMsg(const std::string& label);
    void removeMsg();
    std::shared_ptr<engine::Label> msgLabel() const { return label_; }

private:
    void scrollOnce(double seconds);
    std::function<void()> showPanel_;
    std::shared_ptr<engine::Label> label_;
};

struct RoomMsgPanelParams {
    engine::Node* parent = nullptr;
    float scale = 1;
    engine::Vec2 align{0.5f, 0};
    float x = 0, y = 0;
};

class RoomMsgPanel : public Wnd {
public:
    static constexpr const char* KEY = "roommsgwnd";
    static constexpr int QUICK_PHRASES = 10;
    static constexpr int INPUT_CHARS = 49;
    static constexpr float W = 900, H = 520, LOG_W = 860, ROW_H = 45;

    explicit RoomMsgPanel(RoomMsgPanelParams p);

    // The typed text as sent: white space trimmed and any broken UTF-8
    // sequence dropped, so no partial character reaches the table.
    static std::string chatText(std::string_view typed);

    void appendFormateMsg(const std::string& text);
    // Built (on the first call) and shown.
    void show();
    void closePanel();
    void sendQuickMsg(const std::string& text);
    void sendMsg();
    // An empty message: the blank-line notice and the panel stays open.
    void sendMsgCommand(const std::string& message);
    size_t logSize() const;

protected:
    void onOpen() override;
    void onShown() override { build(); }
    void visit(engine::Renderer& r, const engine::Affine& parentWorld, uint8_t parentOpacity) override;

private:
    void build();
    void initFace(std::string_view set, engine::Node& page);
    void pressFace(std::string_view set, int number);
    void selectPage(int index);
    void showArea(bool faces);
    void showFaces() { showArea(true); }
    void showPhrases() { showArea(false); }
    RoomMsgPanelParams p_;
    engine::NodePtr root_, qrPanel_, facePanel_;
    std::array<engine::CheckBoxPtr, 3> faceTabs_{};
    std::array<engine::NodePtr, 3> facePages_{};
    std::shared_ptr<engine::ListView> log_;
    std::shared_ptr<engine::TextField> input_;
    // Log lines (oldest first) that came before the log was built.
    std::deque<std::string> early_;
};
