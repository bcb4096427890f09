/*
 * Hands lists of image names to the shared Preloader, one function for each screen or window. The
 * functions keep no state and do not depend on one another, so they can be called in any order.
 * Two of the lists are fixed, while the table's is completed at run time from number ranges, the
 * server's language and the emote sets.
 */
#include "app/scenes/ScreenPreload.h"

#include <string>
#include <vector>

#include "app/const/FaceConst.h"
#include "app/info/GlobalVars.h"
#include "engine/core/ImagePreload.h"

namespace screen_preload {

// Six of these names, the default heads, stand in the table's list too, so neither list relies on
// the other having been queued.
void lobby() {
    engine::image::Preloader::instance().queue({
        "common/mainBg.jpg",
        "common/130white.png",
        "common/head1.png",
        "common/head2.png",
        "common/women.png",
        "friend/head1.png",
        "friend/head2.png",
        "playerInit.png",
        "ceshi2.png",
        "lobby/arrow_left.png",
        "lobby/arrow_right.png",
        "lobby/btn_activity.png",
        "lobby/btn_activitycenter.png",
        "lobby/btn_friend.png",
        "lobby/btn_mail.png",
        "lobby/btn_match.png",
        "lobby/btn_quick.png",
        "lobby/btn_rank.png",
        "lobby/btn_redblack.png",
        "lobby/btn_report.png",
        "lobby/btn_rooms.png",
        "lobby/btn_setting.png",
        "lobby/btn_shop.png",
        "lobby/btn_slot.png",
        "lobby/btn_tutorial.png",
        "lobby/btn_wheel.png",
        "lobby/chip_icon.png",
        "lobby/gamesun.png",
        "lobby/selfinfo_bg.png",
        "lobby/topup.png",
    });
}

// Needs the language in serverInfoModel to be set before the call, because one file name is built
// from it.
void table() {
    // A vector rather than a list passed straight to the queue, because the loops below add to it.
    std::vector<std::string> names = {
        "room/bg.jpg",
        "room/table.png",
        "room/betplate.png",
        "room/betplate_left.png",
        "room/btn_red.png",
        "room/btn_yellow.png",
        "room/checkbutton.png",
        "room/countdown.png",
        "room/dealer.png",
        "room/dealerpoint.png",
        "room/gameHint.png",
        "room/infobar.png",
        "room/menubtn.png",
        "room/menupanel.png",
        "room/sitbutton.png",
        "room/activity/panel.png",
        "room/activity/rewardBtn.png",
        "room/activity/row_chest.png",
        "room/activity/row_dailyReward.png",
        "room/activity/row_recharge.png",
        "room/buypopwnd/checkbox.png",
        "room/cardTypeLayer/cardtypebtn1.png",
        "room/cardTypeLayer/cardtypepanel.png",
        "room/cardTypeLayer/cover.png",
        "room/raiseslider/add_btn.png",
        "room/raiseslider/minus_btn.png",
        "room/raiseslider/quick_btn.png",
        "room/raiseslider/raisebar_bg.png",
        "room/sliderbar/slider_bar_button.png",
        "room/sliderbar/slider_bar_v.png",
        "room/sliderbar/slider_track_v.png",
        "room/RoomMsgPanel/chat_btn.png",
        "images/common/alert_panel.png",
        "images/common/btn_blue.png",
        "images/common/btn_close.png",
        "images/common/btn_green.png",
        "images/common/tab_off.png",
        "images/common/tab_on.png",
        "login1/login_butbg.png",
        // The seats' default heads, so a snapshot fills the seats without decoding.
        "common/head1.png",
        "common/head2.png",
        "common/women.png",
        "friend/head1.png",
        "friend/head2.png",
        "playerInit.png",
        "common/130black.png",
        "room/clock.png",
        "room/bubble.png",
        "room/player/self.png",
        "room/player/selfbg.png",
        "room/player/other.png",
        "room/player/otherbg.png",
        "room/player/winbg.png",
        "room/player/statusframe.png",
        "room/player/chipsframe.png",
        "room/player/sitdowneffect.png",
        "sprite45.png",
        "sprite80.png",
        "default_icon_s.png",
    };
    // Both ends count: state0 to state11, twelve images.
    for (int i = 0; i <= 11; ++i) names.push_back("room/player/state" + std::to_string(i) + ".png");
    // These are numbered from 1, so there are ten, cardtype1 to cardtype10.
    for (int i = 1; i <= 10; ++i) names.push_back("room/player/cardtype" + std::to_string(i) + ".png");
    // Only the current language's image is queued: "en" gives room/youWin_en.png. A language set
    // later is not covered until this runs again.
    names.push_back("room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png");
    // The chat panel's three emote pages.
    for (const auto& set : FaceConst::FACE_SETS) {
        // A std::string, so that the name below can be joined with +.
        const std::string type(set.type);
        // Emotes are numbered from 0: a set of type "a" with length 3 gives face_a_0 to face_a_2,
        // and a length of 0 adds nothing.
        for (int i = 0; i < FaceConst::FaceTypeLength(type); ++i)
            names.push_back("room/RoomMsgPanel/face_" + type + "_" + std::to_string(i) + ".png");
    }
    // Queued once, after the loops, so that the built names go in with the fixed ones.
    engine::image::Preloader::instance().queue(names);
}

void rankWindow() {
    engine::image::Preloader::instance().queue({
        "rank/addfriendbtn1.png",
        "rank/closebtn.png",
        "rank/firstrank.png",
        "rank/itembg.png",
        "rank/krimbtn1.png",
        "rank/newslidebg.png",
        "rank/otherrank.png",
        "rank/secrank.png",
        "rank/smallchips.png",
        "rank/thirdrank.png",
        "rank/xslideitem.png",
    });
}

}  // namespace screen_preload
