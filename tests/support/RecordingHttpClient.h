#pragma once
// An HTTP client for tests: records every request; the test completes them by hand.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/HttpClient.h"

namespace engine {

// A fake that records every request; a test completes them by hand.
class RecordingHttpClient : public HttpClient {
public:
    enum class Method { Get, PostForm, GetToFile };
    struct Request {
        HttpRequestId id = 0;
        Method method = Method::Get;
        std::string url;
        FormFields fields;
        std::string path;  // getToFile target
        HttpOptions options;
        bool done = false;  // completed or cancelled
        bool cancelled = false;
        // Value of a form field, "" when absent.
        std::string field(std::string_view name) const;
    };

    HttpRequestId postForm(const std::string& url, const FormFields& fields, HttpCallback done,
                           HttpOptions options = {}) override;
    HttpRequestId get(const std::string& url, HttpCallback done, HttpOptions options = {}) override;
    HttpRequestId getToFile(const std::string& url, const std::string& path, HttpCallback done,
                            HttpOptions options = {}) override;
    void cancel(HttpRequestId id) override;
    // Runs the completions queued by completeLater.
    void pump() override;
    size_t pendingCount() const override;

    const std::vector<Request>& requests() const { return requests_; }
    // Last request, or nullptr.
    const Request* last() const { return requests_.empty() ? nullptr : &requests_.back(); }
    // Requests still waiting for a result.
    std::vector<const Request*> open() const;

    // Runs the callback of request `id` now (guarded) with `result`. For getToFile
    // with curlCode 0 and status 200, `result.body` is written to the target path
    // first. Returns false for an unknown or finished request.
    bool complete(HttpRequestId id, const HttpResult& result);
    // Shorthands: a 200 reply with `body`; a transport failure with `curlCode`.
    bool reply(HttpRequestId id, std::string body, long status = 200);
    bool fail(HttpRequestId id, int curlCode);
    // Queues the completion for the next pump().
    bool completeLater(HttpRequestId id, const HttpResult& result);
    void clear();

private:
    HttpRequestId add(Method m, const std::string& url, FormFields fields, std::string path, HttpCallback done,
                      HttpOptions options);
    std::vector<Request> requests_;
    std::vector<HttpCallback> callbacks_;  // parallel to requests_
    std::vector<std::pair<HttpRequestId, HttpResult>> later_;
    HttpRequestId next_ = 1;
};

}  // namespace engine
