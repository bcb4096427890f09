/*
 * Shows one kind of mail at a time as a scrolling list and turns taps into requests to read, open
 * or delete mail. The mails belong to the shared mailbox model: handleData has the model rebuild
 * the tab, copies ids and mails into two parallel vectors, and relist draws the rows from those
 * copies. A tap changes the copies at once and sends the request, while a failure throws the
 * copies away and rebuilds from the model. A pending request of one kind blocks a second of that
 * kind, and the rows read that state when they are bound, so relist has to run after the request
 * has begun.
 */
#include "app/views/social/MailWnd.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/const/MessageConst.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ProxyUtil.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/Date.h"
#include "app/views/social/MailBox.h"
#include "app/views/social/MsgDetailWnd.h"
#include "app/views/common/EmptyListMark.h"
#include "app/views/common/RowText.h"
#include "app/views/account/SecurityForm.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(MailWnd, [](engine::Node* parent) { return MailWnd::create(parent); });

namespace {

// Rows of 100 with a margin of 4 put the fourth row at 312, so 74 of its 100 units show in the 386
// high list and hint that it scrolls.
const engine::Size kListSize{1020, 386};
const engine::Size kRowSize{1000, 100};
constexpr float kTitleWidth = 500;
constexpr const char* kTickOff = "mail/selectframe.png";
constexpr const char* kTickOn = "mail/selectpoint.png";
constexpr engine::Color3B kTitleNormal{200, 210, 224};
constexpr engine::Color3B kTitleHighlight{255, 224, 138};

// Gives an empty caption when the mail table has no row for the id, so the button is still drawn,
// only without text.
std::string buttonCaption(int64_t tableId, bool second = false) {
    auto row = proxyutil::row<MailData>(engine::val::idKey(tableId));
    if (!row) return "";
    return second ? row->_Button2.str() : row->_Button1.str();
}

}  // namespace

// The key and the node name differ: the window registers under WND_KEY, "MsgWnd", while the node
// itself is named "MailWnd".
MailWnd::MailWnd(engine::Node* parent) : Wnd(std::string(WND_KEY), WndParams{parent, 10, 1, true, LAYOUT, {}}) {
    setName("MailWnd");
}

std::shared_ptr<MailWnd> MailWnd::create(engine::Node* parent, Value) { return makeWnd<MailWnd>(parent); }

// The order matters here: the tab titles are added before drawTabTitles looks them up by name, and
// the list, its empty mark and the select-all box exist before handleData uses them.
void MailWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    addDim(150);
    bg_ = need<engine::ImageView>("mailbg");
    bg_->setPosition({win.width / 2, win.height / 2});
    slide_ = need<engine::ImageView>("slideitem");
    close_ = need<engine::Button>("closebtn");
    deleteTicked_ = need<engine::Button>("deletebtn1");
    for (int i = 1; i <= kTabs; ++i) {
        auto b = need<engine::Button>("type" + std::to_string(i) + "btn");
        // The button only takes the tap; the title drawn over it shows the tab.
        b->setOpacity(0);
        auto title = std::make_shared<engine::Text>("", "Tahoma", 26);
        title->setName("typetitle" + std::to_string(i));
        title->setPosition(b->getPosition());
        bg_->addChild(title, 3);
        tabTitles_[i - 1] = title;
        tabButtons_[i - 1] = b;
        onClick(b, [this, i] { selectTab(i); });
    }
    drawTabTitles();
    setKeyText("deletebtn1", LangConst::MAIL_DELETE_SELECTED);

    list_ = std::make_shared<engine::ListView>();
    list_->setName("maillist");
    list_->setContentSize(kListSize);
    list_->setItemsMargin(4);
    list_->setClippingEnabled(true);
    need<engine::Widget>("listholder")->addChild(list_);
    emptyMark_ = emptylist::attach(*list_, emptylist::kMail);

    selectAll_ = std::make_shared<engine::CheckBox>(kTickOff, kTickOn);
    selectAll_->setName("selectall");
    selectAll_->setPosition({70, 52});
    // The event type is ignored, because toggleSelectAll decides from hasSelectAll_ and then sets
    // the box to match.
    selectAll_->addEventListener([this](engine::CheckBox*, engine::CheckBox::EventType) { toggleSelectAll(); });
    bg_->addChild(selectAll_);
    auto allText = std::make_shared<engine::Text>(Lang::instance().parse(LangConst::MAIL_SELECT_ALL), "Tahoma", 24);
    allText->setName("selectalltext");
    allText->setAnchorPoint({0, 0.5f});
    allText->setPosition({100, 52});
    bg_->addChild(allText);

    onClick(close_, [this] { dispose(); });
    onClick(deleteTicked_, &MailWnd::deleteTicked);
    handleData();
    // On a short screen the panel shrinks so that its close button stays on it.
    if (auto root = layout()) SecurityWnd::fitPanel(*root, *bg_);
    playOpen(*bg_);
}

void MailWnd::drawTabTitles() {
    // Each tab names its own kind of mail: chips, system, gift packs.
    const std::array<std::string_view, kTabs> keys = {
        LangConst::GAMESETTING_MAIL, LangConst::GLOBAL_FRIEND, LangConst::GAMESETTING_MAIL_TYPE2,
        LangConst::GAMESETTING_MAIL_TYPE3, LangConst::GAMESETTING_MAIL_TYPE4};
    for (int i = 1; i <= kTabs; ++i) setKeyText("typetitle" + std::to_string(i), keys[i - 1]);
}

// Tabs count from 1 and mail types from 0, so tab 3 shows type 2. The lock holds from the tap
// until the marker arrives, and taps on other tabs are dropped meanwhile, not queued.
void MailWnd::selectTab(int tab) {
    if (tab < 1 || tab > kTabs || tab == selectType_ || lock_) return;
    for (int i = 1; i <= kTabs; ++i) tabTitles_[i - 1]->setTextColor(i == tab ? kTitleHighlight : kTitleNormal);
    selectType_ = tab;
    lock_ = true;
    // The slide can outlast the window, so its end callback holds only a weak pointer and does
    // nothing once the window is gone.
    std::weak_ptr<Node> weak = weak_from_this();
    slide_->stopAllActions();
    slide_->runAction(
        engine::seq(engine::moveTo(kSlideSeconds, {tabButtons_[tab - 1]->getPositionX(), slide_->getPositionY()}),
                    engine::callFunc([weak] {
                        if (auto self = std::static_pointer_cast<MailWnd>(weak.lock())) self->lock_ = false;
                    })));
    // The new rows appear while the marker is still moving; they need selectType_ set above, since
    // handleData reads it through tab().
    handleData();
}

// Type 2 becomes tab 3 and places the marker at tabButtons_[2]. A type outside 0 to 4 is ignored,
// which also keeps the array index in range.
void MailWnd::setTab(int type) {
    if (type < MessageConst::MSG_TYPE_RECENT || type > MessageConst::MSG_TYPE_GIFT_PACK) return;
    selectType_ = type + 1;
    slide_->setPositionX(tabButtons_[type]->getPositionX());
    handleData();
}

// The model's tab is rebuilt before tabList is read, otherwise the rows would show the previous
// list. Ticks do not survive this call, so a reply that rebuilds the window also clears the
// player's selection.
void MailWnd::handleData() {
    const int t = tab();
    mailbox::rebuildTab(t);
    selectMail_.clear();
    // No row is ticked after a rebuild, so neither is the select-all box.
    hasSelectAll_ = false;
    selectAll_->setSelected(false);
    rowIds_.clear();
    shown_.clear();
    for (const auto& m : mailbox::tabList(t)) {
        rowIds_.push_back(m.mailId);
        shown_.push_back(m);
    }
    relist(false);
    mailbox::updateNewMailMark();
}

// Redraws from rowIds_ and shown_ without asking the model, so local changes such as a removed row
// stay visible. The scroll position is read before the rows are set again, so that it can be put
// back afterwards.
void MailWnd::relist(bool keepOffset) {
    const engine::Vec2 offset = list_->getInnerContainerPosition();
    // Only the rows in view exist and are bound as they scroll in.
    list_->setReusableRows(
        rowIds_.size(), kRowSize, [this] { return makeRow(); },
        [this](engine::Widget& row, size_t index) { bindRow(row, index); });
    if (keepOffset) list_->setInnerContainerPosition(offset);
    emptylist::update(emptyMark_.get(), rowIds_.size());
}

// Builds a blank row whose texts and states come later from bindRow. One row widget serves
// different mails as the list scrolls, so nothing about a particular mail may be stored here.
engine::WidgetPtr MailWnd::makeRow() {
    auto row = std::make_shared<engine::Layout>();
    row->setName("mailrow");
    row->setContentSize(kRowSize);
    row->setBackGroundImage("mail/mailrow.png", true);
    row->setBackGroundImageCapInsets(16, 16, 16, 16);
    const float cy = kRowSize.height / 2;
    engine::Widget* raw = row.get();
    // The index is read from the tag at the moment of the tap, because the row may have been bound
    // to another mail since it was made. A negative tag turns into a huge size_t and fails the
    // range check. The raw pointer avoids a cycle, as the row owns the buttons that hold this
    // lambda.
    auto idOf = [this, raw]() -> std::optional<size_t> {
        const auto i = static_cast<size_t>(raw->getTag());
        return i < rowIds_.size() ? std::optional<size_t>(i) : std::nullopt;
    };

    auto tick = std::make_shared<engine::CheckBox>(kTickOff, kTickOn);
    tick->setName("mailtick");
    tick->setPosition({34, cy});
    tick->addEventListener([this, idOf](engine::CheckBox*, engine::CheckBox::EventType e) {
        if (auto i = idOf()) setTicked(*i, e == engine::CheckBox::EventType::Selected);
    });
    row->addChild(tick);

    auto frame = std::make_shared<engine::ImageView>("mail/playeritemframe.png");
    frame->setPosition({110, cy});
    frame->setScale(0.95f);
    auto photo = std::make_shared<engine::ImageView>("msgwnd/system_photo.png");
    photo->setPosition({42, 42});
    frame->addChild(photo);
    row->addChild(frame);
    auto line = std::make_shared<engine::ImageView>("mail/mailline.png");
    line->setPosition({165, cy});
    row->addChild(line);

    // One line in the 500-wide title column: a longer title ends with "...".
    auto title = std::make_shared<engine::Text>("", "Tahoma", 33);
    title->setName("mailtitle");
    title->setTextHorizontalAlignment(engine::TextHAlign::Left);
    title->setAnchorPoint({0, 0.5f});
    title->setPosition({185, 68});
    row->addChild(title);
    auto time = std::make_shared<engine::Text>("", "Tahoma", 24);
    time->setName("mailtime");
    time->setTextColor({200, 210, 224});
    time->setAnchorPoint({0, 0.5f});
    time->setPosition({185, 26});
    row->addChild(time);

    auto action = std::make_shared<engine::Button>("mail/smallbtn1.png", "mail/smallbtn2.png", "mail/smallbtn2.png");
    action->setName("mailaction");
    action->setTitleFontSize(25);
    action->setPosition({800, cy});
    onClick(action, [this, idOf] {
        if (auto i = idOf()) tapAction(*i);
    });
    row->addChild(action);
    auto del = std::make_shared<engine::Button>("mail/maildeletebtn1.png", "mail/maildeletebtn2.png");
    del->setName("maildelete");
    del->setPosition({940, cy});
    onClick(del, [this, idOf] {
        if (auto i = idOf()) deleteRow(*i);
    });
    row->addChild(del);
    return row;
}

// Has to set each state that differs between mails, as the widget may still carry the look of the
// mail it showed before.
void MailWnd::bindRow(engine::Widget& row, size_t index) {
    if (index >= shown_.size()) return;
    const MsgInfo& m = shown_[index];
    row.setTag(static_cast<int>(index));
    const std::string label = m.label.value_or("");
    if (auto t = row.findAs<engine::Text>("mailtitle")) {
        // The limit counts bytes, not characters: eleven characters of three bytes each make 33,
        // which is over 30 and gives the small font, while thirty ASCII letters keep the large
        // one.
        t->setFontSize(label.size() > kLongLabelBytes ? 19 : 33);
        row_text::setFitting(*t, label, kTitleWidth);
    }
    if (auto t = row.findAs<engine::Text>("mailtime")) t->setString(Date(m.time).DateFullString());
    if (auto b = row.findAs<engine::Button>("mailaction")) {
        b->setTitleText(buttonCaption(m.tableId));
        // Only an unread mail outside the system tab can be acted on, and not while another read
        // waits for its answer.
        b->setEnabled(m.status == 0 && tab() != MessageConst::MSG_TYPE_SYSTEM &&
                      !requestPending(URLConst::API_METHOD_READ_MAIL));
    }
    if (auto b = row.findAs<engine::Button>("maildelete"))
        b->setEnabled(!requestPending(URLConst::API_METHOD_DEL_MAIL));
    // The tick comes from selectMail_, not from the widget, so a ticked mail keeps its tick after
    // scrolling out of view and back.
    if (auto c = row.findAs<engine::CheckBox>("mailtick"))
        c->setSelected(std::find(selectMail_.begin(), selectMail_.end(), m.mailId) != selectMail_.end());
}

// Returns rowIds_.size(), one past the last row, when the mail is not among the rows.
size_t MailWnd::rowIndexOf(int64_t mailId) const {
    auto it = std::find(rowIds_.begin(), rowIds_.end(), mailId);
    return it == rowIds_.end() ? rowIds_.size() : static_cast<size_t>(it - rowIds_.begin());
}

engine::WidgetPtr MailWnd::rowAt(size_t row) const { return list_->rowForIndex(row); }

// The mail is looked up again in the model by id, because the model's list may have changed since
// the rows were copied from it.
void MailWnd::tapAction(size_t row) {
    if (row >= rowIds_.size()) return;
    const auto& mails = mailbox::tabList(tab());
    auto it = std::find_if(mails.begin(), mails.end(), [&](const MsgInfo& m) { return m.mailId == rowIds_[row]; });
    if (it == mails.end()) return;
    // A gift pack opens its detail window and is not marked read here; a second tap while that
    // window is open does nothing.
    if (it->tableId == MessageConst::GIFT_PACKAGE_TABLE_ID) {
        if (!detail()) detail_ = MsgDetailWnd::create(this, *it);
        return;
    }
    // The status is tested first, so a mail already read never starts a request that nothing would
    // end.
    if (it->status != 0 || !beginRequest(URLConst::API_METHOD_READ_MAIL)) return;
    reading_ = it->mailId;
    // When actOn reports that nothing was read now, the request begun above is ended again, or the
    // action buttons would stay disabled.
    if (!mailbox::actOn(tab(), it->mailId)) {
        endRequest(URLConst::API_METHOD_READ_MAIL);
        return;
    }
    // The copy is marked by hand because relist draws from shown_, not from the model.
    shown_[row].status = 1;
    relist(true);
}

// Relies on reading_, which tapAction sets before it sends; one id is enough because only one read
// can be pending. The model is put back first, so that the rebuild shows the mail as unread.
void MailWnd::readFailed() {
    mailbox::markUnread(reading_);
    handleData();
    mailbox::tellFailed(LangConst::GLOBAL_SEND_FAILED);
}

void MailWnd::deleteFailed() {
    // The rows come back from the model, which the reply never changed.
    handleData();
    mailbox::tellFailed(LangConst::GLOBAL_SEND_FAILED);
}

void MailWnd::readMail(int64_t mailId) { mailbox::readMail(tab(), mailId); }

// The range check comes before beginRequest, so a stale row leaves no request pending. The redraw
// at the end also disables the remaining delete buttons while this one is unanswered.
void MailWnd::deleteRow(size_t row) {
    if (row >= rowIds_.size() || !beginRequest(URLConst::API_METHOD_DEL_MAIL)) return;
    const int64_t id = rowIds_[row];
    MainUICommand::instance().delMsg(Value::array({id}));
    // The mail leaves the model on the reply; the row goes at once.
    std::erase(selectMail_, id);
    // Both vectors lose the same index; if only one did, every later row would show one mail and
    // act on another.
    rowIds_.erase(rowIds_.begin() + static_cast<long>(row));
    shown_.erase(shown_.begin() + static_cast<long>(row));
    relist(true);
}

void MailWnd::setTicked(size_t row, bool ticked) {
    if (row >= rowIds_.size()) return;
    const int64_t id = rowIds_[row];
    // A row out of view may have no widget. Its tick is then only recorded in selectMail_ and
    // drawn by bindRow when the row scrolls in.
    if (auto r = rowAt(row))
        if (auto c = r->findAs<engine::CheckBox>("mailtick"); c && c->isSelected() != ticked) c->setSelected(ticked);
    // Erasing before adding keeps each id in the selection at most once, even if the same row is
    // ticked twice.
    std::erase(selectMail_, id);
    if (ticked) selectMail_.push_back(id);
}

void MailWnd::selectAllMail() {
    // The selection is filled before the redraw, since bindRow takes the ticks from it.
    selectMail_ = rowIds_;
    relist(true);
    hasSelectAll_ = true;
    selectAll_->setSelected(true);
}

void MailWnd::unselectAllMail() {
    selectMail_.clear();
    relist(true);
    hasSelectAll_ = false;
    selectAll_->setSelected(false);
}

void MailWnd::toggleSelectAll() {
    if (hasSelectAll_) unselectAllMail();
    else selectAllMail();
}

// Unlike deleteRow, the ticked rows stay on screen until the window is rebuilt; the redraw only
// disables the delete buttons.
void MailWnd::deleteTicked() {
    if (selectMail_.empty() || !beginRequest(URLConst::API_METHOD_DEL_MAIL)) return;
    Value ids = Value::array();
    for (int64_t id : selectMail_) ids.push_back(id);
    MainUICommand::instance().delMsg(ids);
    relist(true);
}

// A detail window that was closed but is still held somewhere has no parent and counts as gone, so
// a new one can be opened.
std::shared_ptr<MsgDetailWnd> MailWnd::detail() const {
    auto d = detail_.lock();
    return d && d->getParent() ? d : nullptr;
}
