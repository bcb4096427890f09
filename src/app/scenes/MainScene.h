#pragma once
// The lobby scene, registered under `lobbywnd` from its construction (and again
// on every entry) until it leaves the screen. Minimal form: the own name, photo
// link and chips labels, the mail mark and the chip shower's amount.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Label.h"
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
    // (the own money when nothing was written yet); "txt_chip_effect" shows "+bet".
    void showChipEffective(int64_t bet = 11);
    // "img_photo" takes the own profile link.
    void updatePhoto();
    using engine::Scene::setName;
    // "txt_name" takes the own short display name.
    void setName();
    void updateActivityPageView();
    // Reopens the page named by `prewnd`: the room list for "roomlistwnd",
    // the tournament hall's Sit-and-Go panel for "sitandgownd", else nothing.
    void returnToPreLayer();

    std::shared_ptr<engine::Label> label(std::string_view name) const;
    const std::string& photoLink() const { return photoLink_; }

private:
    void build();

    std::string photoLink_;
    std::string chipsText_;
    std::optional<int64_t> shownChips_;
    bool mailMark_ = false;
};
