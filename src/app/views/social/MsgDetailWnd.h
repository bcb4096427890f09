#pragma once
// The mail detail of a gift-pack mail: sender, date, title, body and up to
// seven attachments; its take-reward button claims them ("mail/open"). The
// mail leaves the lists only on the server's success reply.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app/Wnd.h"
#include "app/info/LobbyInfo.h"
#include "engine/ui/Widgets.h"

class MsgDetailWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "MsgDetailWnd";
    static constexpr const char* LAYOUT = "mail/detail/maildetail.json";
    static constexpr int MAX_ITEM = 7;
    static constexpr const char* CHIP = "Chip";
    static constexpr const char* TOKEN = "Token";
    static constexpr const char* FRAGMENT = "Fragment_";

    using Attachment = std::pair<std::string, std::string>;  // kind, count text

    explicit MsgDetailWnd(MsgInfo mail, engine::Node* parent = nullptr);
    // Opens it as a child of `parent` (a mail window), centred on the screen.
    static std::shared_ptr<MsgDetailWnd> create(engine::Node* parent, const MsgInfo& mail);

    // The attachments of a gift-pack mail, in slot order (all of them; the
    // window shows the first seven).
    static std::vector<Attachment> attachments(const engine::Value& params);
    // Draws one attachment into slot node `slot` and returns it.
    engine::NodePtr getItem(const engine::NodePtr& slot, const std::string& kind, const std::string& count);
    // The picture an attachment shows ("" for an animated item).
    static std::string pictureOf(const std::string& kind);

    void takeReward();
    // A claim refused or lost: the mail stays, the button is free again.
    void claimFailed();
    const MsgInfo& mail() const { return mail_; }
    const std::vector<Attachment>& shown() const { return shown_; }

protected:
    void onOpen() override;

private:
    MsgInfo mail_;
    std::vector<Attachment> shown_;
    engine::ButtonPtr confirm_, close_;
};
