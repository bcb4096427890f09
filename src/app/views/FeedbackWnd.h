#pragma once
// The support desk's writing form: the kind of note (four tick boxes), the
// note itself (a NoteInput over "topframe"), send and the way to the answers
// of earlier notes. The form keeps no key.
#include <array>
#include <memory>

#include "app/app/Wnd.h"
#include "app/views/NoteInput.h"
#include "engine/ui/Widgets.h"

class FeedbackWnd : public Wnd {
public:
    static constexpr const char* LAYOUT = "report/report.json";
    static constexpr size_t MAX_WORD = 53;

    explicit FeedbackWnd(engine::Node* parent = nullptr);
    static std::shared_ptr<FeedbackWnd> create(engine::Node* parent = nullptr);

    // Ticks box `kind` (1..4) alone.
    void selectCheckType(int kind);
    // The first ticked kind, 1 when none is.
    int kind() const;
    void send();
    void openReview();
    std::shared_ptr<NoteInput> note() const { return note_; }

protected:
    void onOpen() override;

private:
    std::array<engine::CheckBoxPtr, 4> ticks_{};
    std::shared_ptr<NoteInput> note_;
};
