/*
 * Carries a form POST from a numbered record to a published reply or a reported loss. connect()
 * stores the record and send() posts it; the completion brings back only the id, by which
 * onRequestFinished() finds the record again. A connect time-out keeps the record and goes through
 * reconnect() to send(); any other outcome removes it before listeners are told. The records, the
 * offline count and the replying pointer live in the single instance, which is created at first
 * use.
 */
#include "app/net/HTTPRequest.h"

#include <memory>

#include "app/const/URLConst.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/net/NetLog.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/RequestLoss.h"
#include "app/event/SocketEvent.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"

using engine::Value;

// onRequestFinished() compares the client's result code with these constants, so the two sets of
// numbers must stay equal.
static_assert(HTTPRequest::ERROR_CODE_NO_ANSWER == engine::httpcode::kNoAnswer);
static_assert(HTTPRequest::ERROR_CODE_TOO_LARGE == engine::httpcode::kTooLarge);

namespace {
std::unique_ptr<HTTPRequest>& slot() {
    static std::unique_ptr<HTTPRequest> p;
    return p;
}
}  // namespace

HTTPRequest& HTTPRequest::instance() {
    if (!slot()) slot() = std::make_unique<HTTPRequest>();
    return *slot();
}

void HTTPRequest::resetInstance() { slot().reset(); }

std::string HTTPRequest::requestUrl(std::string_view route) {
    const auto& server = GlobalVars::instance().serverInfoModel;
    std::string url = server.ip;
    url += ':';
    url += server.port;
    url += URLConst::API_URL_PREFIX;
    url += route;
    return url;
}

// For example {"a":5,"b":null,"c":[1,2]} goes out as a=5 and c=[1,2], with no b. Invalid UTF-8
// inside a list or record is replaced, because a strict dump would throw.
std::vector<std::pair<std::string, std::string>> HTTPRequest::formFields(const Value& form) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!form.is_object()) return out;
    out.reserve(form.size());
    for (auto it = form.begin(); it != form.end(); ++it) {
        const Value& v = it.value();
        if (v.is_null()) continue;  // absent: not sent at all
        if (auto t = engine::val::text(v)) out.emplace_back(it.key(), *t);
        else out.emplace_back(it.key(), v.dump(-1, ' ', false, Value::error_handler_t::replace));
    }
    return out;
}

// The pointer leads into the map: other requests coming and going leave it valid, but it dies with
// its own record.
const HTTPRequest::RetryRecord* HTTPRequest::record(RequestId id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

// The record must be in the map before send(), which looks it up by id. The URL is fixed here, so
// a resend goes to the same server even if the server record has changed since.
HTTPRequest::RequestId HTTPRequest::connect(std::string_view route, const Value& form) {
    RequestId id = nextId_++;
    RetryRecord rec;
    rec.route = std::string(route);
    rec.url = requestUrl(route);
    rec.postData = form.is_object() ? form : Value::object();
    rec.connectTime = 1;
    records_[id] = std::move(rec);
    send(id);
    return id;
}

void HTTPRequest::send(RequestId id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    const RetryRecord& rec = it->second;
    if (engine::debugLevel() > 0) engine::log("发送了消息--", rec.url, "--", netlog::maskedJson(rec.postData));
    // A connect limit but no total limit: a time-out then always means the
    // request never reached the server, so sending it again is safe.
    engine::HttpOptions options;
    options.connectTimeout = -1;  // the "http_connect_timeout" setting
    options.totalTimeout = 0;
    // Once sent, a request is given up after the answer timeout (reported as
    // ERROR_CODE_NO_ANSWER and never resent: the server may have acted on it).
    const auto& settings = engine::Settings::instance();
    namespace sk = engine::settings_key;
    namespace sd = engine::settings_default;
    options.answerTimeout = settings.number(sk::kHttpAnswerTimeout, sd::kHttpAnswerTimeout);
    const int64_t maxReply = settings.integer(sk::kHttpMaxReply, sd::kHttpMaxReply);
    // A negative setting cast straight to size_t would become a huge limit, so zero and below are
    // passed as 0.
    options.maxBody = maxReply > 0 ? size_t(maxReply) : 0;
    engine::http().postForm(
        rec.url, formFields(rec.postData),
        [id](const engine::HttpResult& result) {
            // Uses slot() and not instance(), so that a late completion does not create a new
            // client after resetInstance().
            if (slot()) slot()->onRequestFinished(id, result);
        },
        options);
}

// The first time-out raises connectTime from 1 to 2 and the second to 3, both sent again; the
// third makes it 4, above the limit, and the request is reported lost.
void HTTPRequest::reconnect(RequestId id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    RetryRecord& rec = it->second;
    rec.connectTime += 1;
    if (rec.connectTime > RECONNECT_TIME) {
        // Copied because rec refers into the map entry erased on the next line.
        const std::string route = rec.route;
        records_.erase(it);
        RequestLoss::instance().lost(route, "timed out " + std::to_string(RECONNECT_TIME) + " times", true);
        return;
    }
    engine::log("HttpReconnect url = ", rec.url, ", times = ", rec.connectTime);
    send(id);
}

void HTTPRequest::onRequestFinished(RequestId id, const engine::HttpResult& result) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    const std::string route = it->second.route;

    if (result.curlCode != 0) {
        engine::log("http error ", result.curlCode, " (", result.error, ") route ", route);
        if (result.curlCode == ERROR_CODE_TIMEOUT) {
            reconnect(id);
            return;
        }
        if (result.curlCode == ERROR_CODE_NO_ANSWER)
            engine::log("no answer to route ", route, ", given up without sending it again");
        records_.erase(it);
        // Only a refused connect counts toward the offline alert; time-outs and missing answers do
        // not.
        if (result.curlCode == ERROR_CODE_OFFLINE) countOffline();
        RequestLoss::instance().lost(route, "http error " + std::to_string(result.curlCode), true);
        return;
    }
    // Moved out so that the request no longer counts as pending while its listeners run, yet its
    // form stays readable through replying().
    const RetryRecord rec = std::move(it->second);
    records_.erase(it);

    if (result.status != 200) {
        constexpr size_t kEcho = 2048;  // an error page can be large
        std::string_view body(result.body);
        engine::log("http status ", result.status, " body ", body.substr(0, kEcho), " route ", route);
        RequestLoss::instance().lost(route, "http status " + std::to_string(result.status), false);
        return;
    }
    Value reply = engine::val::parseJson(result.body);
    if (reply.is_discarded()) {
        engine::log("http reply is not JSON, dropped; route ", route);
        RequestLoss::instance().lost(route, "the reply is not JSON", false);
        return;
    }
    // Restored even when a listener throws, so it never points at a dead record.
    struct Replying {
        const RetryRecord*& slot;
        const RetryRecord* before;
        ~Replying() { slot = before; }
    } scope{replying_, replying_};
    // Set only after scope has saved the earlier value; in the other order the restore would leave
    // a pointer to this local record.
    replying_ = &rec;
    URLCallback::instance().callback(route, reply);
}

// Failures one to five only count; the sixth resets and alerts. The reset comes before the
// dispatch, so failures counted by a listener already belong to the next round.
void HTTPRequest::countOffline() {
    OFFLINE_COUNT += 1;
    if (OFFLINE_COUNT > OFFLINE_THRESHOLD) {
        OFFLINE_COUNT = 0;
        MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(SocketEvent::HTTP_OFFLINE)));
    }
}
