#pragma once
// The game API client: every request is a form POST to
// <server ip>:<port>/api/v1/<route>; a 200 reply with JSON is handed to
// URLCallback, which publishes it under the route. Callers never get a result;
// a request that ends without a usable reply goes to RequestLoss, which frees
// the window waiting on it and publishes the loss (the login road listens).
//
// Each request keeps its own resend record, so a request that timed out
// before it reached the server is sent again with its own form (at most three
// POSTs in all), whatever was posted to the same route since.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
struct HttpResult;
}

class HTTPRequest {
public:
    static constexpr int ERROR_CODE_OFFLINE = 7;       // could not connect
    static constexpr int ERROR_CODE_TIMEOUT = 28;      // timed out (only ever while connecting)
    static constexpr int ERROR_CODE_NO_ANSWER = 1028;  // sent, no reply within the answer timeout
    static constexpr int ERROR_CODE_TOO_LARGE = 63;    // reply above the "http_max_reply" setting
    static constexpr int RECONNECT_TIME = 3;           // highest attempt number still sent
    static constexpr int OFFLINE_THRESHOLD = 5;        // the alert comes when the count goes above this

    using RequestId = uint64_t;

    struct RetryRecord {
        std::string route;
        std::string url;
        engine::Value postData;  // the form as the builder gave it
        int connectTime = 1;     // number of the latest attempt
    };

    static HTTPRequest& instance();
    static void resetInstance();

    void init() { initialized_ = true; }
    bool isInitialized() const { return initialized_; }

    // Posts the form to the route. Returns the request's number (tests).
    RequestId connect(std::string_view route, const engine::Value& form);
    // One POST of the request's record.
    void send(RequestId id);
    // Sends a timed-out request again while the attempt limit allows.
    void reconnect(RequestId id);
    // Completion of every POST.
    void onRequestFinished(RequestId id, const engine::HttpResult& result);
    // Counts one connect failure; the sixth raises the offline alert.
    void countOffline();

    // Connect failures counted since start-up, log-out or the last alert.
    int OFFLINE_COUNT = 0;

    // "<ip>:<port>/api/v1/<route>" from the server record.
    static std::string requestUrl(std::string_view route);
    // The named text values a form goes out as: numbers in decimal, texts as
    // they stand, lists and records as JSON text, absent (null) fields left out.
    static std::vector<std::pair<std::string, std::string>> formFields(const engine::Value& form);

    // Requests whose completion is still awaited.
    size_t pendingCount() const { return records_.size(); }
    const RetryRecord* record(RequestId id) const;
    // The request whose reply is being published, while its listeners run;
    // nullptr otherwise. Replies that name nothing of their request use it.
    const RetryRecord* replying() const { return replying_; }

private:
    bool initialized_ = false;
    RequestId nextId_ = 1;
    std::map<RequestId, RetryRecord> records_;
    const RetryRecord* replying_ = nullptr;
};
