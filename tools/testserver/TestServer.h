#pragma once
// Local stand-in for the game servers, driven by a scenario: the HTTP API
// ("/api/v1/<route>" form POSTs answered with JSON), the message socket and the
// table socket (length-framed AMF3). Listens on 127.0.0.1 only. Records every
// request and message it receives so tests can assert on what the client sent.
//
// Scenario (JSON object), every key optional:
//   "token":        expected access token; LOGIN frames and HTTP forms (routes
//                   other than those in "token_exempt") must carry it.
//   "token_exempt": routes that need no token (default ["access_token"]).
//   "http":         { "<route>": entry }, entry = { "reply": any JSON,
//                   "status": 200, "by": "<form field>", "cases": { "<value>":
//                   entry }, "push": [action with "to"], "expect": checks }.
//   "http_default": entry for routes not listed (else 404).
//   "msg", "table": { "on": { "<message id>": handler }, "default": handler,
//                   "timers": [ { "after": s, "every": s, "id": n, "body": v } ],
//                   "expect": { "<message id>": checks } }
//                   handler = [action...] or { "send": [action...], "set":
//                   { "<var>": v }, "by": "<body field>", "cases": {...} }.
//   "sequences":    { "<name>": [action...] }.
//   "max_connections": socket connections open at once (default 64, at most 256);
//                   one more is refused.
//   "live":         live tables dealt by the server (LiveTables.h): a table
//                   LOGIN of a player who entered a live room ("room/enter")
//                   is played by them; every other table connection follows
//                   the scripted "table" section. They also answer "room/enter",
//                   "room", "otherplayer" and "room/exit" for their rooms and
//                   correct the chips of "player" and the rows of "rooms".
//   "wallet":       prices and packs of the shop (Wallets.h): each player's gold,
//                   chips and items are kept across requests, so the player
//                   record and the backpack answered after a purchase show it.
// An action is { "id": n, "body": v, "delay": s, "to": "msg"|"table" } (sent
// `delay` seconds after the previous action of the same list; without "to" to
// the connection that triggered it, with "to" to every logged-in connection of
// that kind), or { "run": "<sequence>", "delay": s }.
// checks = { "<field>": "integer"|"number"|"text"|"boolean"|"array"|"object"|"any" }
// ("<field>?" when it may be absent): a received body or form that does not
// match is recorded in errors() and still answered.
// "set" stores per-connection variables (filled with the values they had) before
// the replies of the same message are filled. Timers start when a connection
// has logged in and end with it.
//
// Texts "${expr}" in replies and bodies are filled when the trigger arrives:
// expr is a sum of terms ("a+b-c"), a term a number or a name: http_port,
// msg_port, table_port, host, now (Unix seconds), form.<field>, body.<field>,
// var.<name>. A text that is exactly one "${...}" takes the value itself
// (a number stays a number); otherwise the values are written into the text.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace testserver {

class LiveTables;

enum class SocketKind { Msg, Table };
const char* socketName(SocketKind kind);

struct HttpRecord {
    std::string route;
    std::map<std::string, std::string> form;
    int status = 0;  // what the server answered
};

struct SocketRecord {
    SocketKind socket = SocketKind::Msg;
    int connection = 0;  // 1, 2, ... in order of acceptance, over both kinds
    uint16_t id = 0;
    engine::Value body;
};

struct Ports {
    int http = 0;
    int msg = 0;
    int table = 0;
};

class TestServer {
public:
    // Reads a scenario file; nullopt with *error set when unreadable or not a JSON object.
    static std::optional<engine::Value> loadScenario(const std::string& path, std::string* error);
    // Merges a scenario part over a scenario: objects member by member, the rest replaced.
    static void mergeScenario(engine::Value& into, const engine::Value& part);

    explicit TestServer(engine::Value scenario);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds the three listeners (0 = any free port) and starts serving; once per object.
    // False (and logged) when a port cannot be bound or the scenario is not an object.
    bool start(Ports wanted = {});
    // Stops serving and closes every connection. Safe to call twice.
    void stop();
    bool running() const;

    Ports ports() const;

    std::vector<HttpRecord> httpRequests() const;
    std::vector<SocketRecord> socketMessages() const;
    // Problems found in what peers sent (bad frames, missing LOGIN, wrong token...).
    std::vector<std::string> errors() const;
    // {"http": [...], "socket": [...], "errors": [...]}: what GET /__record returns.
    engine::Value record() const;

    // Waits until a request of the route / a message of the id has been recorded
    // (count of them at least `count`). False on time-out.
    bool waitForHttp(const std::string& route, std::chrono::milliseconds timeout, size_t count = 1) const;
    bool waitForSocket(SocketKind kind, uint16_t id, std::chrono::milliseconds timeout, size_t count = 1) const;

    // A peer asked the server to end (/__quit). The owner decides when to stop().
    bool quitRequested() const;
    bool waitForQuit(std::chrono::milliseconds timeout) const;

    // The live tables, when the scenario has them.
    const LiveTables* live() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Template filling used by the server (exposed for tests).
struct TemplateContext {
    Ports ports;
    int64_t now = 0;
    const engine::Value* form = nullptr;
    const engine::Value* body = nullptr;
    const engine::Value* vars = nullptr;
};
// Fills every "${...}" text inside v. Unknown names give null (in a text: "")
// and are reported in *problems when given.
engine::Value fillTemplate(const engine::Value& v, const TemplateContext& ctx,
                           std::vector<std::string>* problems = nullptr);

}  // namespace testserver
