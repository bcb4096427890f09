/*
 * Shows the mail tabs as a panel over a full-screen background, with unread badges on the tabs.
 * handleData is the centre: it has the shared mailbox model rebuild the current type, then makes
 * the rows anew and resets the ticks. Row handlers find their mail by id, not by position, since
 * rows disappear one by one. Reads and deletes each allow one pending request, and the buttons of
 * that kind are disabled in place until a rebuild sets them again. After a failure the rows are
 * rebuilt from the model.
 */
#include "app/views/social/MsgWnd.h"

#include <algorithm>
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
#include "app/views/common/RowText.h"
#include "common/LoadingActionLayer.h"
#include "engine/core/Director.h"
#include "app/platform/ScreenUtils.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;
namespace val = engine::val;

// Index 5 opens the preview on the last tab, the gift packs.
WND_CATALOGUE(MsgWnd, [](engine::Node* parent) { return MsgWnd::create(parent, {{"index", 5}}); });

namespace {
const engine::Size kRow{645, 80};
// Three and a half rows of 80 fit into 280, so the cut row shows that the list goes on.
const engine::Size kArea{645, 280};

// An id without a table row gives an empty text, which makeRow treats for the delete button as a
// mail without a caption.
std::string caption(int64_t tableId, bool second) {
    auto row = proxyutil::row<MailData>(val::idKey(tableId));
    return row ? (second ? row->_Button2.str() : row->_Button1.str()) : std::string();
}
}  // namespace

// The base class gets no parent, because create attaches the window itself after opening it; the
// parent argument is unused here.
MsgWnd::MsgWnd(engine::Node* parent, Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 10, 1, true, LAYOUT, std::move(closeCallBack)}),
      params_(std::move(params)) {
    setName("MsgWnd");
    scale_ = static_cast<float>(val::numOr(params_, "scale", 1));
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // all of them fall back to 1.
    if (!(scale_ > 0)) scale_ = 1;
    (void)parent;
}

// The window is opened first and attached afterwards, and only if opening has not already given it
// a parent.
std::shared_ptr<MsgWnd> MsgWnd::create(engine::Node* parent, Value params, std::function<void()> closeCallBack) {
    auto w = std::make_shared<MsgWnd>(nullptr, std::move(params), std::move(closeCallBack));
    w->open();
    if (parent && !w->getParent()) parent->addChild(w, 10);
    // The back key handler holds a weak pointer, so it neither keeps a closed window alive nor
    // touches one that is gone.
    std::weak_ptr<MsgWnd> weak = w;
    addBackKeyEvent(w, [weak] {
        if (auto self = weak.lock()) self->dispose();
    });
    return w;
}

// The tabs, the select-all box and the list have to exist before the first handleData, which uses
// all three.
void MsgWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    auto bg = std::make_shared<engine::ImageView>("NewListWnd/rankwnd_bg.jpg");
    bg->setName("msgbg");
    bg->setContentSize(win);
    // Only the background follows "x" and "y"; the panel is always centred on the screen.
    bg->setPosition({static_cast<float>(val::numOr(params_, "x", win.width / 2)),
                     static_cast<float>(val::numOr(params_, "y", win.height / 2))});
    addChild(bg, -1);
    if (auto panel = layout()) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition({win.width / 2, win.height / 2});
        panel->setScale(scale_);
    }
    close_ =
        std::make_shared<engine::Button>("NewListWnd/rankwnd_closebtn_up.png", "NewListWnd/rankwnd_closebtn_down.png");
    close_->setName("msgclose");
    close_->setScale(scale_);
    // The button lies outside the scaled panel, so it applies the scale itself: at 0.5 on a screen
    // 640 high it sits at 20, 620, keeping its distance to the corner in proportion.
    close_->setPosition({40 * scale_, win.height - 40 * scale_});
    addChild(close_, 5);
    onClick(close_, [this] { dispose(); });

    selectAll_ = need<engine::CheckBox>("selectAllCheckBox");
    deleteSelected_ = need<engine::Button>("deleteSelectedBtn");
    setKeyText("selectAllText", LangConst::MAIL_SELECT_ALL);
    setKeyText("deleteSelectedBtn", LangConst::MAIL_DELETE_SELECTED);
    deleteSelected_->setTitleFontSize(16);
    selectAll_->addEventListener([this](engine::CheckBox*, engine::CheckBox::EventType e) {
        if (e == engine::CheckBox::EventType::Selected) selectedAll();
        else unselectedAll();
    });
    onClick(deleteSelected_, &MsgWnd::deleteSelected);

    // Listed in the order of the mail types: entry 0 belongs to tab 1 and type 0, entry 4 to tab 5
    // and type 4.
    const std::array<std::string_view, kTabs> captions = {
        LangConst::GAMESETTING_MAIL, LangConst::GLOBAL_FRIEND, LangConst::GAMESETTING_MAIL_TYPE2,
        LangConst::GAMESETTING_MAIL_TYPE3, LangConst::GAMESETTING_MAIL_TYPE4};
    need<engine::Widget>("msgTabBar");
    for (int i = 1; i <= kTabs; ++i) {
        auto tab = need<engine::CheckBox>("mc_btn_" + std::to_string(i));
        setKeyText("mc_txt_" + std::to_string(i), captions[i - 1]);
        // The caption keeps inside its tab button.
        auto txt = need<engine::Text>("mc_txt_" + std::to_string(i));
        row_text::setFitting(*txt, txt->getString(), tab->getContentSize().width - 10);
        tab->addEventListener([this, i](engine::CheckBox*, engine::CheckBox::EventType) { selectTab(i); });
        tabs_.push_back(tab);
    }
    tabs_[0]->setSelected(true);

    list_ = std::make_shared<engine::ListView>();
    list_->setName("msglist");
    list_->setContentSize(kArea);
    list_->setClippingEnabled(true);
    need<engine::Widget>("msglistarea")->addChild(list_);

    handleData();
    updateUnreadCount();
    const int index = static_cast<int>(val::intOr(params_, "index", 1));
    // The first tab is already drawn at this point, so only another index needs a switch. An index
    // outside 1 to 5 is refused by selectTab and leaves the first tab open.
    if (index != 1) selectTab(index);
}

void MsgWnd::selectTab(int tab) {
    if (tab < 1 || tab > kTabs) return;
    // The tapped tab alone stays ticked, also when it was the selected one.
    for (int i = 1; i <= kTabs; ++i) tabs_[i - 1]->setSelected(i == tab);
    if (tab == tab_) return;
    tab_ = tab;
    selectItem();
}

void MsgWnd::selectItem() {
    prepareDelDic_.clear();
    selectAll_->setSelected(false);
    handleData();
}

// Rebuilding the model comes first, because both the badges and the rows read what it computes.
// Ticks are lost here, so callers must not expect a selection to survive a reply.
void MsgWnd::handleData() {
    const int t = tab_ - 1;
    mailbox::rebuildTab(t);
    updateUnreadCount();
    list_->removeAllItems();
    // The map holds the boxes of the rows just removed; if it were kept, select-all would tick
    // boxes that are no longer shown and mark their mails for deletion.
    checkBoxs_.clear();
    rowIds_.clear();
    prepareDelDic_.clear();
    // No row is ticked after a rebuild, so neither is the select-all box.
    selectAll_->setSelected(false);
    const auto& mails = mailbox::tabList(t);
    for (const auto& m : mails) {
        rowIds_.push_back(m.mailId);
        list_->pushBackCustomItem(makeRow(m));
    }
    // The placeholder is a list item but has no entry in rowIds_ or checkBoxs_, so it cannot be
    // ticked or deleted, and select-all stays off.
    if (mails.empty()) {
        auto row = std::make_shared<engine::Layout>();
        row->setName("nomsgrow");
        row->setContentSize(kRow);
        auto text = std::make_shared<engine::Text>(Lang::instance().parse(LangConst::GLOBAL_NOMSG), "Tahoma", 28);
        text->setName("nomsg");
        text->setPosition({kRow.width / 2, kRow.height / 2});
        row->addChild(text);
        list_->pushBackCustomItem(row);
    }
    list_->refreshView();
    LoadingActionLayer::removeCurrent();
    mailbox::updateNewMailMark();
}

// Badge t belongs to tab t + 1 and shows the model's unread count for type t. A layout without a
// badge on some tab is accepted, and a count of zero hides the badge.
void MsgWnd::updateUnreadCount() {
    auto& unread = LobbyInfoModel::instance().lobbyInfo.msgUnreadList;
    for (int t = 0; t < kTabs; ++t) {
        auto badge = tabs_[t]->findByName("pt");
        if (!badge) continue;
        const int64_t n = unread[t];
        badge->setVisible(n > 0);
        if (auto label = badge->findAs<engine::Text>("ptLabel")) label->setString(std::to_string(n));
    }
}

engine::WidgetPtr MsgWnd::makeRow(const MsgInfo& m) {
    // The panel's scale covers the list and its rows.
    auto row = engine::LayoutLoader::instance().load(ITEM_LAYOUT);
    // The loaded row is wrapped in a holder of fixed size, so the list spaces its items by kRow
    // whatever size the layout has.
    auto holder = std::make_shared<engine::Layout>();
    holder->setName("msgrow");
    holder->setContentSize(kRow);
    row->setPosition({0, 2});
    holder->addChild(row);
    // The handlers keep the id and not the row's position, because tapDelete removes rows and
    // shifts the ones below.
    const int64_t id = m.mailId;
    if (auto d = row->findAs<engine::Text>("desc")) {
        // One line beside the buttons: a longer title ends with "...".
        const engine::Size box = d->getContentSize();
        d->setTextAreaSize({0, 0});
        row_text::setFitting(*d, m.label.value_or(""), box.width);
    }
    if (auto d = row->findAs<engine::Text>("timetxt")) d->setString(Date(m.time).DateFullString());
    if (auto pic = row->findAs<engine::ImageView>("pic")) pic->loadTexture("msgwnd/system_photo.png");
    if (auto f = row->findAs<engine::Button>("funcbtn")) {
        f->setTitleText(caption(m.tableId, false));
        f->setTitleFontSize(14);
        // The pending state is checked here as well, so a rebuild during an unanswered read does
        // not enable the buttons again.
        f->setEnabled(m.status == 0 && !requestPending(URLConst::API_METHOD_READ_MAIL));
        onClick(f, [this, id] { tapFunc(id); });
    }
    if (auto d = row->findAs<engine::Button>("delbtn")) {
        const std::string text = caption(m.tableId, true);
        // A captioned delete button is a text button; without a caption it is the cross.
        if (text.empty()) {
            d->setScale9Enabled(false);
            d->loadTextures("mail/maildeletebtn1.png", "mail/maildeletebtn2.png", "mail/maildeletebtn2.png");
            d->setContentSize({40, 40});
        }
        d->setTitleText(text);
        d->setTitleFontSize(14);
        d->setEnabled(!requestPending(URLConst::API_METHOD_DEL_MAIL));
        onClick(d, [this, id] { tapDelete(id); });
    }
    if (auto c = row->findAs<engine::CheckBox>("selectCheckBox")) {
        c->setSelected(false);
        c->addEventListener([this, id](engine::CheckBox*, engine::CheckBox::EventType e) {
            setTicked(id, e == engine::CheckBox::EventType::Selected);
        });
        // Select-all works through this map, so a row whose layout has no tick box takes no part
        // in it.
        checkBoxs_[id] = c;
    }
    return holder;
}

// The mail is looked up in the model again, so a tap on a row whose mail has left the list does
// nothing.
void MsgWnd::tapFunc(int64_t mailId) {
    const auto& mails = mailbox::tabList(tab_ - 1);
    auto it = std::find_if(mails.begin(), mails.end(), [&](const MsgInfo& m) { return m.mailId == mailId; });
    if (it == mails.end()) return;
    // A gift pack only opens its detail window, at most one at a time, and no read request is
    // begun.
    if (it->tableId == MessageConst::GIFT_PACKAGE_TABLE_ID) {
        if (!detail()) detail_ = MsgDetailWnd::create(this, *it);
        return;
    }
    // beginRequest comes last in the test, so a mail already read does not leave a request
    // pending.
    if (it->status != 0 || !beginRequest(URLConst::API_METHOD_READ_MAIL)) return;
    // Stored before sending, because readFailed has no other way to know which mail to mark
    // unread.
    reading_ = mailId;
    if (!mailbox::actOn(tab_ - 1, mailId)) {
        // Nothing was read, so no answer will come to end the request; without this the next read
        // would be refused.
        endRequest(URLConst::API_METHOD_READ_MAIL);
        return;
    }
    // Every action button waits for this read's answer.
    for (const auto& item : list_->getItems())
        if (auto f = item->findAs<engine::Button>("funcbtn")) f->setEnabled(false);
}

// Used after a delete is sent, in place of a rebuild, which would bring back the row just removed.
// Items without a delete button, such as the placeholder, are skipped.
void MsgWnd::lockDeletes() {
    for (const auto& item : list_->getItems())
        if (auto d = item->findAs<engine::Button>("delbtn")) d->setEnabled(false);
}

// The model is corrected before the rebuild, so the mail comes back as unread with its count
// raised.
void MsgWnd::readFailed() {
    mailbox::markUnread(reading_);
    handleData();
    mailbox::tellFailed(LangConst::GLOBAL_SEND_FAILED);
}

// The model still holds the mails, as they leave it only on success, so a plain rebuild brings a
// removed row back.
void MsgWnd::deleteFailed() {
    handleData();
    mailbox::tellFailed(LangConst::GLOBAL_SEND_FAILED);
}

// An unknown id is refused before beginRequest, so it cannot block later deletes.
void MsgWnd::tapDelete(int64_t mailId) {
    auto row = std::find(rowIds_.begin(), rowIds_.end(), mailId);
    if (row == rowIds_.end() || !beginRequest(URLConst::API_METHOD_DEL_MAIL)) return;
    MainUICommand::instance().delMsg(Value::array({mailId}));
    // The position is taken before the erase makes the iterator invalid. It fits the list too,
    // because rowIds_ and the list items are filled in the same order and shortened together.
    const size_t index = static_cast<size_t>(row - rowIds_.begin());
    rowIds_.erase(row);
    checkBoxs_.erase(mailId);
    // A mail that was ticked and then deleted singly must leave the selection, or deleteSelected
    // would send its id again.
    prepareDelDic_.erase(std::to_string(mailId));
    list_->removeItem(index);
    lockDeletes();
}

void MsgWnd::setTicked(int64_t mailId, bool ticked) {
    if (ticked) prepareDelDic_.insert(std::to_string(mailId));
    else prepareDelDic_.erase(std::to_string(mailId));
    checkSelectedAll();
}

void MsgWnd::checkSelectedAll() {
    // all_of is true for an empty map, so the first test keeps select-all off when there are no
    // rows. The boxes are read, not prepareDelDic_, so the tapped box must already hold its new
    // state.
    const bool all = !checkBoxs_.empty() && std::all_of(checkBoxs_.begin(), checkBoxs_.end(),
                                                        [](const auto& kv) { return kv.second->isSelected(); });
    selectAll_->setSelected(all);
}

// Marks and ticks are set together, since deleteSelected reads only prepareDelDic_ while
// checkSelectedAll reads only the boxes.
void MsgWnd::selectedAll() {
    for (auto& [id, box] : checkBoxs_) {
        prepareDelDic_.insert(std::to_string(id));
        box->setSelected(true);
    }
    selectAll_->setSelected(true);
}

void MsgWnd::unselectedAll() {
    prepareDelDic_.clear();
    for (auto& [id, box] : checkBoxs_) box->setSelected(false);
    selectAll_->setSelected(false);
}

void MsgWnd::deleteSelected() {
    Value ids = Value::array();
    // The texts were made by to_string from 64-bit ids, so stoll gives the same numbers back and
    // cannot fail on them.
    for (const auto& id : prepareDelDic_) ids.push_back(std::stoll(id));
    // The empty test comes first, so pressing the button with nothing ticked begins no request.
    // The rows stay until the window is rebuilt, and only their delete buttons are disabled.
    if (!ids.empty() && beginRequest(URLConst::API_METHOD_DEL_MAIL)) {
        MainUICommand::instance().delMsg(ids);
        lockDeletes();
    }
    selectAll_->setSelected(false);
}

// A closed detail window may live on for a while without a parent; it is treated as gone, so
// tapFunc can open the next one.
std::shared_ptr<MsgDetailWnd> MsgWnd::detail() const {
    auto d = detail_.lock();
    return d && d->getParent() ? d : nullptr;
}
