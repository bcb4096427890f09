/*
 * Routes each UI request to its bound hook, or to a default when that hook is empty. The hooks,
 * the call record, the open alerts and the fallback state are function-local statics, built on
 * first use and shared by all callers. Most defaults only record the call; those for alerts, the
 * new-message flag and notifications also keep state that later calls read back.
 */
#include "app/proxy/UiHooks.h"

#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {
UiHooks& hooksStore() {
    static UiHooks h;
    return h;
}
void note(std::string name, Value args = nullptr) {
    engine::debugLog(2, "ui: ", name);
    uiCalls().push_back({std::move(name), std::move(args)});
}
}  // namespace

UiHooks& uiHooks() { return hooksStore(); }

std::vector<UiCall>& uiCalls() {
    static std::vector<UiCall> calls;
    return calls;
}

std::vector<std::string> uiCallNames() {
    std::vector<std::string> out;
    for (const auto& c : uiCalls()) out.push_back(c.name);
    return out;
}

std::vector<AlertSpec>& openAlerts() {
    static std::vector<AlertSpec> alerts;
    return alerts;
}

UiState& uiState() {
    static UiState s;
    return s;
}

void resetUiHooks() {
    // A fresh UiHooks unbinds everything at once. Alerts still open are dropped below without
    // their onClosed being run.
    hooksStore() = UiHooks{};
    uiCalls().clear();
    openAlerts().clear();
    uiState() = UiState{};
}

namespace ui {

void alert(AlertSpec req) {
    // A bound hook takes the request over entirely: nothing is recorded and openAlerts stays as it
    // was. Bind closeAlert along with showAlert, since the default closeAlert only knows alerts
    // kept here.
    if (uiHooks().showAlert) return uiHooks().showAlert(req);
    // Recorded before the move below, which empties the texts.
    note("alert", {req.text, req.leftLabel, req.rightLabel});
    openAlerts().push_back(std::move(req));
}

void closeAlert() {
    if (uiHooks().closeAlert) return uiHooks().closeAlert();
    if (openAlerts().empty()) return;
    note("closeAlert");
    // The newest alert is moved out and removed before onClosed runs, so a callback that opens or
    // closes another alert can change the list without touching the record being closed.
    AlertSpec req = std::move(openAlerts().back());
    openAlerts().pop_back();
    if (req.onClosed) req.onClosed();
}

void downTip(const std::string& text, double seconds, int64_t muId, engine::Node* parent) {
    if (uiHooks().downTip) return uiHooks().downTip(text, seconds, muId, parent);
    // The parent is not recorded; only a bound hook sees it.
    note("downTip", {text, seconds, muId});
}

void leftBottomPop(const Value& params) {
    if (uiHooks().showLeftBottomPop) return uiHooks().showLeftBottomPop(params);
    note("leftBottomPop", Value::array({params}));
}

void newMsgButton() {
    if (uiHooks().receiveNewMsg) return uiHooks().receiveNewMsg();
    note("receiveNewMsg");
}

void systemAlert(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> yes, std::function<void()> no) {
    if (uiHooks().systemAlert) return uiHooks().systemAlert(title, text, yesLabel, noLabel, std::move(yes), std::move(no));
    // The default keeps neither function, so neither yes nor no ever runs from here.
    note("systemAlert", {title, text, yesLabel, noLabel});
}

double scaleH() { return uiHooks().scaleH ? uiHooks().scaleH() : 1.0; }

void enterRoomScene() {
    if (uiHooks().enterRoomScene) return uiHooks().enterRoomScene();
    note("enterRoomScene");
}

void enterMainScene() {
    if (uiHooks().enterMainScene) return uiHooks().enterMainScene();
    note("enterMainScene");
}

void gameLogOut() {
    if (uiHooks().gameLogOut) return uiHooks().gameLogOut();
    note("gameLogOut");
}

void closeGame() {
    if (uiHooks().closeGame) return uiHooks().closeGame();
    note("closeGame");
}

void pushDelegate() {
    if (uiHooks().pushDelegate) return uiHooks().pushDelegate();
    note("pushDelegate");
}

void regMsgSocketDelegate() {
    if (uiHooks().regMsgSocketDelegate) return uiHooks().regMsgSocketDelegate();
    note("regMsgSocketDelegate");
}

void reconnectRoom() {
    if (uiHooks().reconnectRoom) return uiHooks().reconnectRoom();
    // Unbound: post the entry for the table the own player still has.
    note("reconnectRoom");
    MainUICommand::instance().enterRoom(GlobalVars::instance().selfInfo->inRoomId);
}

// Bind the getter and the setter together: with only one bound, reads and writes would go to
// different places.
bool hasNewMsg() { return uiHooks().getHasNewMsg ? uiHooks().getHasNewMsg() : uiState().hasNewMsg; }

void setHasNewMsg(bool on) {
    if (uiHooks().setHasNewMsg) return uiHooks().setHasNewMsg(on);
    uiState().hasNewMsg = on;
}

std::optional<LocalNotificationInfo> localNotification(int id) {
    if (uiHooks().getLocalNotification) return uiHooks().getLocalNotification(id);
    // Looked up with find because indexing the map would insert an empty record for an absent id
    // and make it look saved.
    auto it = uiState().notifications.find(id);
    if (it == uiState().notifications.end()) return std::nullopt;
    return it->second;
}

void saveLocalNotification(int id, const LocalNotificationInfo& info) {
    if (uiHooks().saveLocalNotification) return uiHooks().saveLocalNotification(id, info);
    uiState().notifications[id] = info;
}

void alarm(int id, int64_t seconds) {
    if (uiHooks().alarm) return uiHooks().alarm(id, seconds);
    note("alarm", {id, seconds});
}

}  // namespace ui
