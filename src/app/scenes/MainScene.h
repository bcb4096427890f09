#pragma once
// The lobby scene, registered under `lobbywnd` from its construction (and again
// on every entry) until it leaves the screen. Minimal form: it records every
// operation called on it with its arguments; the chips label keeps the last
// amount written and the mail button its mark.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/views/RecordingWnd.h"
#include "engine/base/Value.h"
#include "engine/core/Scene.h"

class MainScene : public engine::Scene {
public:
    static constexpr std::string_view WND_KEY = "lobbywnd";

    // Builds and registers the scene; a player who still has a table gets the
    // room entry posted again, and a pending new mail marks the mail button.
    static std::shared_ptr<MainScene> create();
    // The scene under `lobbywnd`, or nullptr.
    static std::shared_ptr<MainScene> current();

    MainScene();
    void onEnter() override;
    void onCleanup() override;

    const std::vector<WndCall>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    engine::Value lastArgs(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

    // The chips label: the amount formatted by partNum.
    void setChips(int64_t chips);
    const std::string& chipsText() const { return chipsText_; }
    // The red new-mail mark; a second call adds nothing.
    void getNewMsg();
    void removeNewMsg();
    bool hasMailMark() const { return mailMark_; }
    // Toast LOBBY_NO_ROOM_CAN_ENTER and the waiting spinner removed.
    void findRoomFailed();
    // The chip shower: the label counts up by `bet` from the amount it shows
    // (the own money when nothing was written yet).
    void showChipEffective(int64_t bet = 11);
    void updatePhoto();
    using engine::Scene::setName;
    // The name text from the own short display name.
    void setName();
    void updateActivityPageView();
    void returnToPreLayer();

private:
    void record(std::string name, engine::Value args = nullptr);

    std::vector<WndCall> calls_;
    std::string chipsText_;
    std::optional<int64_t> shownChips_;
    bool mailMark_ = false;
};
