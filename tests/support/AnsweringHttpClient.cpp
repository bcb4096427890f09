/*
 * Requests of each kind join one queue through add(), and pump() later runs their callbacks with
 * status 200.
 */
#include "tests/support/AnsweringHttpClient.h"

#include <utility>

namespace engine {

HttpRequestId AnsweringHttpClient::postForm(const std::string&, const FormFields&, HttpCallback done, HttpOptions) {
    return add(std::move(done));
}

HttpRequestId AnsweringHttpClient::get(const std::string&, HttpCallback done, HttpOptions) {
    return add(std::move(done));
}

HttpRequestId AnsweringHttpClient::getToFile(const std::string&, const std::string&, HttpCallback done, HttpOptions) {
    return add(std::move(done));
}

// Drops only the callback: the entry stays queued and counted until the next pump() skips it.
void AnsweringHttpClient::cancel(HttpRequestId id) {
    for (auto& p : pending_)
        if (p.id == id) p.done = nullptr;
}

// Swapping first lets a callback post new requests without changing the deque being walked.
void AnsweringHttpClient::pump() {
    std::deque<Pending> now;
    now.swap(pending_);
    for (auto& p : now)
        if (p.done) p.done(HttpResult{0, 200, "{}", ""});
}

HttpRequestId AnsweringHttpClient::add(HttpCallback done) {
    pending_.push_back({++next_, std::move(done)});
    return next_;
}

}  // namespace engine
