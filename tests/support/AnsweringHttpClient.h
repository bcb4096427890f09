#pragma once
// An HTTP client that answers every request with an empty JSON object on the
// next pump, as a quiet server would, and keeps nothing once answered: for
// benchmarks that run the handlers for long without reading what they posted.
#include <deque>
#include <string>

#include "engine/services/HttpClient.h"

namespace engine {

class AnsweringHttpClient : public HttpClient {
public:
    // Whatever is asked, the answer is the same: what and where are not kept.
    HttpRequestId postForm(const std::string&, const FormFields&, HttpCallback done, HttpOptions) override;
    HttpRequestId get(const std::string&, HttpCallback done, HttpOptions) override;
    HttpRequestId getToFile(const std::string&, const std::string&, HttpCallback done, HttpOptions) override;
    void cancel(HttpRequestId id) override;
    // Answers what was asked before this call; what the answers ask waits for the next.
    void pump() override;
    size_t pendingCount() const override { return pending_.size(); }

private:
    struct Pending {
        HttpRequestId id;
        HttpCallback done;
    };
    HttpRequestId add(HttpCallback done);
    std::deque<Pending> pending_;
    HttpRequestId next_ = 0;
};

}  // namespace engine
