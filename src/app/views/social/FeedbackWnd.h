#pragma once
// The support desk's writing form: the kind of note (four tick boxes), the
// note itself (a NoteInput over "topframe"), send and the way to the answers
// of earlier notes. It keeps the key "FeedbackWnd" while open, so the answer
// to its send reaches it: the form closes on the server's success and stays,
// with its note, on a refusal or a loss.
#include <array>
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "app/views/social/NoteInput.h"
#include "engine/ui/Widgets.h"

class FeedbackWnd : public Wnd {
public:
    static constexpr const char* LAYOUT = "report/report.json";
    static constexpr std::string_view WND_KEY = "FeedbackWnd";
    static constexpr size_t MAX_WORD = 53;

    explicit FeedbackWnd(engine::Node* parent = nullptr);
    static std::shared_ptr<FeedbackWnd> create(engine::Node* parent = nullptr);

    // Ticks box `kind` (1..4) alone.
    void selectCheckType(int kind);
    // The first ticked kind, 1 when none is.
    int kind() const;
    void send();
    // The answer to the send: success closes the form; a refusal or a loss
    // says the note did not go and frees the send button.
    void sent();
    void sendFailed();
    void openReview();
    std::shared_ptr<NoteInput> note() const { return note_; }

protected:
    void onOpen() override;

private:
    std::array<engine::CheckBoxPtr, 4> ticks_{};
    std::shared_ptr<NoteInput> note_;
};
