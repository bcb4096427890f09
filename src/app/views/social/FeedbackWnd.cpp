/*
 * Runs the form for writing to the support desk, from choosing a kind to handling the result of
 * the send. selectCheckType() keeps the tick boxes exclusive and kind() reads them back when
 * sending, so the boxes themselves hold the choice. send() claims the request and blocks its
 * button; afterwards sent() closes the form, or sendFailed() allows another try with the note
 * still in place.
 */
#include "app/views/social/FeedbackWnd.h"

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ProxyUtil.h"
#include "app/views/social/FeedbackReviewWnd.h"
#include "app/views/account/SecurityForm.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"

WND_CATALOGUE(FeedbackWnd, [](engine::Node* parent) { return FeedbackWnd::create(parent); });

// Gives a lost submit the same ending as a refused one. Without it the button that send() disabled
// would stay disabled.
REQUEST_LOST(FeedbackWnd, FeedbackWnd::WND_KEY.data(), URLConst::API_METHOD_GM_CHAT_SUBMIT,
             [](FeedbackWnd& w) { w.sendFailed(); });

FeedbackWnd::FeedbackWnd(engine::Node* parent) : Wnd(std::string(WND_KEY), WndParams{parent, 10, 1, true, LAYOUT, {}}) {
    setName("FeedbackWnd");
}

std::shared_ptr<FeedbackWnd> FeedbackWnd::create(engine::Node* parent) { return makeWnd<FeedbackWnd>(parent); }

void FeedbackWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    addDim(150);
    auto bg = need<engine::ImageView>("reportbg");
    bg->setPosition({win.width / 2, win.height / 2});
    setKeyText("sendbtn", LangConst::ACTIVITY_SEND_TO_FB_FRIEND);
    // The review button's caption is the same word in every area.
    need<engine::Button>("reviewbtn")->setTitleText("Catatan");
    need<engine::Button>("reviewbtn")->setTitleFontSize(26);
    need<engine::Button>("sendbtn")->setTitleFontSize(26);
    setKeyText("mainTitle", LangConst::GM_FEEDBACK);
    setKeyText("reportLabel1", LangConst::GM_INPUT_DESC_BELOW);
    setKeyText("reportLabel2", LangConst::GM_SELECT_TYPE);
    // The layout's own field is hidden because the NoteInput created below takes the typing.
    need<engine::TextField>("TextField")->setVisible(false);
    const std::array<std::string_view, 4> kinds = {LangConst::DETAIL_REPORT_KIND_1, LangConst::DETAIL_REPORT_KIND_2,
                                                   LangConst::DETAIL_REPORT_KIND_3, LangConst::DETAIL_REPORT_KIND_4};
    // Widget names and kinds count from 1, the arrays from 0: kind 3 uses "reporttick3",
    // "reportkind3" and ticks_[2].
    for (int i = 1; i <= 4; ++i) {
        ticks_[i - 1] = need<engine::CheckBox>("reporttick" + std::to_string(i));
        setKeyText("reportkind" + std::to_string(i), kinds[i - 1]);
        // The number is captured by value, so each listener keeps its own kind. The event type is
        // ignored, so tapping the box that is already ticked ticks it again instead of leaving
        // none.
        ticks_[i - 1]->addEventListener(
            [this, i](engine::CheckBox*, engine::CheckBox::EventType) { selectCheckType(i); });
    }

    auto frame = need<engine::ImageView>("topframe");
    NoteInput::Params p;
    p.placeholder = Lang::instance().parse(LangConst::GM_INPUT_DETAIL) + std::string(72, ' ');
    // Together with the left offset of 20 this leaves 20 free on both sides: a frame 600 wide
    // gives a note 560 wide.
    p.width = frame->getContentSize().width - 40;
    note_ = NoteInput::create(p);
    note_->setPosition({20, frame->getContentSize().height - 28});
    frame->addChild(note_);

    onClick(need<engine::Button>("closebtn"), [this] { dispose(); });
    onClick(need<engine::Button>("sendbtn"), &FeedbackWnd::send);
    onClick(need<engine::Button>("reviewbtn"), &FeedbackWnd::openReview);
    // On a short screen the panel shrinks so that its close button stays on it.
    if (auto root = layout()) SecurityWnd::fitPanel(*root, *bg);
    playOpen(*bg);
}

// A kind outside 1 to 4 matches no box and clears them all, after which kind() reports 1.
void FeedbackWnd::selectCheckType(int kind) {
    for (int i = 1; i <= 4; ++i) ticks_[i - 1]->setSelected(i == kind);
}

// If several boxes are ticked the lowest number wins: with 2 and 4 ticked the result is 2.
int FeedbackWnd::kind() const {
    for (int i = 1; i <= 4; ++i)
        if (ticks_[i - 1]->isSelected()) return i;
    return 1;
}

void FeedbackWnd::send() {
    // Sent whatever its length, an empty note too; one at a time.
    if (!beginRequest(URLConst::API_METHOD_GM_CHAT_SUBMIT)) return;
    // Reached only when the request was claimed, so a second tap during a pending send changes
    // nothing. sendFailed() is what enables the button again.
    need<engine::Button>("sendbtn")->setEnabled(false);
    // Kind and note are read at this moment, and the note is not cleared, so it is still there for
    // another try.
    MainUICommand::instance().submitGMChat({{"type", kind()}, {"msg", note_->text()}});
}

void FeedbackWnd::sent() {
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_SEND_SUCCESS));
    dispose();
}

void FeedbackWnd::sendFailed() {
    need<engine::Button>("sendbtn")->setEnabled(true);
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_SEND_FAILED));
}

// The answers open on the running scene and so remain after this form is disposed. A note not yet
// sent is not passed on.
void FeedbackWnd::openReview() {
    FeedbackReviewWnd::create(proxyutil::runningScene());
    dispose();
}
