#pragma once
// The mail box: five tabs over the mails of the lobby model (recent, friend,
// chips, system, gift pack), one row per mail with its tick box, action and
// delete buttons, select-all and delete-ticked. It registers under `MsgWnd`
// (shared with the message window), so the mail replies rebuild it.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "app/info/LobbyInfo.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class MsgDetailWnd;

class MailWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "MsgWnd";
    static constexpr const char* LAYOUT = "mail/mail.json";
    static constexpr int kTabs = 5;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr size_t kLongLabelBytes = 30;

    explicit MailWnd(engine::Node* parent = nullptr);
    // Builds it at the screen centre of `parent` and shows tab 1.
    static std::shared_ptr<MailWnd> create(engine::Node* parent = nullptr,
                                           engine::Value params = engine::Value::object());

    // Recomputes the shown tab's list and counts and rebuilds every row.
    void handleData();
    // A tap on tab 1..5: ignored on the selected tab or while the marker slides.
    void selectTab(int tab);
    // Shows mail type 0..4 (tab type + 1) at once, without the slide.
    void setTab(int type);
    void selectAllMail();
    void unselectAllMail();
    void toggleSelectAll();
    // The row controls, by shown row.
    void tapAction(size_t row);
    void deleteRow(size_t row);
    void setTicked(size_t row, bool ticked);
    void deleteTicked();
    // A "mail/read" or "mail/del" that went unanswered or was refused: the
    // rows come back as the model holds them and the player is told.
    void readFailed();
    void deleteFailed();
    // The read step for a mail of the shown tab.
    void readMail(int64_t mailId);

    int selectType() const { return selectType_; }
    int tab() const { return selectType_ - 1; }
    bool locked() const { return lock_; }
    const std::vector<int64_t>& selection() const { return selectMail_; }
    bool hasSelectAll() const { return hasSelectAll_; }
    // Mail ids of the rows on screen, in order.
    const std::vector<int64_t>& rowIds() const { return rowIds_; }
    engine::ListViewPtr list() const { return list_; }
    engine::WidgetPtr rowAt(size_t row) const;
    std::shared_ptr<MsgDetailWnd> detail() const;

protected:
    void onOpen() override;

private:
    engine::WidgetPtr makeRow();
    void bindRow(engine::Widget& row, size_t index);
    // Rows again from rowIds_/shown_; `keepOffset` keeps the scroll where it is.
    void relist(bool keepOffset);
    void drawTabTitles();
    size_t rowIndexOf(int64_t mailId) const;

    int selectType_ = 1;
    bool lock_ = false;
    bool hasSelectAll_ = false;
    std::vector<int64_t> selectMail_;
    std::vector<int64_t> rowIds_;
    std::vector<MsgInfo> shown_;
    std::array<engine::ButtonPtr, kTabs> tabButtons_{};
    std::array<engine::TextPtr, kTabs> tabTitles_{};
    engine::ImageViewPtr bg_, slide_;
    engine::ButtonPtr close_, deleteTicked_;
    engine::CheckBoxPtr selectAll_;
    engine::ListViewPtr list_;
    engine::NodePtr emptyMark_;
    std::weak_ptr<MsgDetailWnd> detail_;
    int64_t reading_ = 0;
};
