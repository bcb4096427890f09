/*
 * Connects hook tables used elsewhere in the app to the concrete windows and helpers that serve
 * them. bindCommonWidgets fills the general, notice and purchase hooks, and each lambda turns
 * plain arguments into the parameters its window expects. The lambdas capture nothing, so they
 * depend on no object's lifetime and look up the running scene only when called. A hook has to be
 * bound here before a caller can reach its window.
 */
#include "common/CommonWidgets.h"

#include "app/platform/DeviceFunctions.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "app/proxy/UiHooks.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/MailWnd.h"
#include "app/views/RechargeGiftWnd.h"
#include "app/views/RechargeGuideLayer.h"
#include "app/views/TopupWnd.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"

void bindCommonWidgets() {
    auto& hooks = uiHooks();
    hooks.showAlert = [](const AlertSpec& req) {
        // No time or listener3 is set, so an alert opened this way has no auto-close timer, and
        // its close button only closes it and triggers onClosed.
        AlertParams p;
        p.text = req.text;
        p.btntext1 = req.leftLabel;
        p.btntext2 = req.rightLabel;
        p.listener1 = req.onLeft;
        p.listener2 = req.onRight;
        p.onClosed = req.onClosed;
        Alert::show(std::move(p));
    };
    hooks.closeAlert = [] { Alert::closeCurrent(); };
    hooks.downTip = [](const std::string& text, double seconds, int64_t muId, engine::Node* parent) {
        DownTipParams p;
        p.text = text;
        p.time = seconds;
        // Zero or a negative id counts as no id and leaves the field at its default.
        if (muId > 0) p.muid = muId;
        DOWNTIP::show(std::move(p), parent);
    };
    hooks.showLeftBottomPop = [](const engine::Value& v) {
        LeftBottomPopParams p;
        p.parent = engine::director().getRunningScene().get();
        p.label = engine::val::textOr(v, "label");
        // The title and both button labels are assigned only when present, so a missing one keeps
        // the default of the parameter struct.
        if (auto t = engine::val::text(v, "title")) p.title = *t;
        if (auto t = engine::val::text(v, "yesLabel")) p.yesLabel = *t;
        if (auto t = engine::val::text(v, "noLabel")) p.noLabel = *t;
        p.scale = static_cast<float>(engine::val::numOr(v, "scale", 1));
        p.time = engine::val::numOr(v, "time", 0);
        p.userId = engine::val::textOr(v, "userId");
        p.photoPath = engine::val::textOr(v, "photoPath");
        showLeftBottomPopWnd(std::move(p));
    };
    hooks.receiveNewMsg = [] { receiveNewMsg(); };
    hooks.systemAlert = [](const std::string& title, const std::string& text, const std::string& yesLabel,
                           const std::string& noLabel, std::function<void()> yes, std::function<void()> no) {
        SystemAlert(title, text, yesLabel, noLabel, std::move(yes), std::move(no));
    };
    hooks.scaleH = [] { return static_cast<double>(getScaleH()); };
    // Unlike the hooks above, which are overwritten, one that is already installed stays in place.
    if (!hooks.regMsgSocketDelegate) hooks.regMsgSocketDelegate = [] { regMsgSocketDelegate(); };

    noticeHooks().openMailBox = [](engine::Node* parent) { MailWnd::create(parent); };
    noticeHooks().openRechargeGuide = [](engine::Node* parent, const std::optional<std::string>& label) {
        engine::Value params = engine::Value::object();
        // Without a label the key is left out altogether instead of being stored as an empty text.
        if (label) params["label"] = *label;
        RechargeGuideLayer::create(parent, std::move(params));
    };

    auto& purchase = purchaseHooks();
    purchase.openTopup = [](engine::Node* parent, bool tokenPage) {
        TopupWnd::create(parent, {{"showTokenPage", tokenPage}});
    };
    purchase.openRechargeGift = [](engine::Node* parent, std::function<void()> onClose) {
        RechargeGiftWnd::create(parent, engine::Value::object(), std::move(onClose));
    };
}
