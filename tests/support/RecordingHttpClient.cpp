/*
 * Keeps each request in a list with its callback at the same index in a second list, and sends
 * nothing over a network. A request stays open until the test completes, fails or cancels it, and
 * finishes only once. Immediate and queued completions both end in complete(), which writes
 * downloads to disk and then runs the callback.
 */
#include "tests/support/RecordingHttpClient.h"

#include <cstdio>

#include "engine/base/Guard.h"

namespace engine {

namespace {
void runCallback(const HttpCallback& cb, const HttpResult& r) {
    if (!cb) return;
    guarded("http completion", [&] { cb(r); });
}
}  // namespace

std::string RecordingHttpClient::Request::field(std::string_view name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

HttpRequestId RecordingHttpClient::add(Method m, const std::string& url, FormFields fields, std::string path,
                                       HttpCallback done, HttpOptions options) {
    Request r;
    // Ids count up from 1 and clear() does not reset them, so an id from before a clear never
    // matches a later request.
    r.id = next_++;
    r.method = m;
    r.url = url;
    r.fields = std::move(fields);
    r.path = std::move(path);
    r.options = options;
    requests_.push_back(std::move(r));
    callbacks_.push_back(std::move(done));
    return requests_.back().id;
}

HttpRequestId RecordingHttpClient::postForm(const std::string& url, const FormFields& fields, HttpCallback done,
                                            HttpOptions options) {
    return add(Method::PostForm, url, fields, "", std::move(done), options);
}
HttpRequestId RecordingHttpClient::get(const std::string& url, HttpCallback done, HttpOptions options) {
    return add(Method::Get, url, {}, "", std::move(done), options);
}
HttpRequestId RecordingHttpClient::getToFile(const std::string& url, const std::string& path, HttpCallback done,
                                             HttpOptions options) {
    return add(Method::GetToFile, url, {}, path, std::move(done), options);
}

void RecordingHttpClient::cancel(HttpRequestId id) {
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (requests_[i].id == id && !requests_[i].done) {
            requests_[i].done = true;
            requests_[i].cancelled = true;
            // Dropping the callback means a cancelled request never reports back; a completion
            // already queued for it is refused when pump() reaches it.
            callbacks_[i] = nullptr;
        }
    }
}

void RecordingHttpClient::pump() {
    // The queue is moved out first, so a completion that a callback queues during this loop waits
    // for the next pump() and cannot disturb the iteration.
    auto later = std::move(later_);
    later_.clear();
    for (auto& [id, r] : later) complete(id, r);
}

size_t RecordingHttpClient::pendingCount() const {
    size_t n = 0;
    for (const auto& r : requests_)
        if (!r.done) ++n;
    return n;
}

std::vector<const RecordingHttpClient::Request*> RecordingHttpClient::open() const {
    std::vector<const Request*> out;
    // The pointers lead into requests_, so they are good only until another request is added or
    // the list is cleared.
    for (const auto& r : requests_)
        if (!r.done) out.push_back(&r);
    return out;
}

bool RecordingHttpClient::complete(HttpRequestId id, const HttpResult& result) {
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (requests_[i].id != id) continue;
        if (requests_[i].done) return false;
        // Marked before the callback runs, so completing or cancelling the same id from inside it
        // has no effect.
        requests_[i].done = true;
        HttpResult r = result;
        if (requests_[i].method == Method::GetToFile) {
            if (r.curlCode == 0 && r.status == 200) {
                if (std::FILE* f = std::fopen(requests_[i].path.c_str(), "wb")) {
                    std::fwrite(r.body.data(), 1, r.body.size(), f);
                    std::fclose(f);
                } else {
                    // The callback sees a transport error when the target can't be opened, yet
                    // complete() still returns true because the request was finished.
                    r.curlCode = httpcode::kWriteError;
                }
            }
            // A download's callback never gets the body, not even for a failed status such as 404;
            // for a 200 the bytes are in the file.
            r.body.clear();
        }
        // Moved to a local because the callback may start a request, and growing callbacks_ would
        // move the function while it runs.
        HttpCallback cb = std::move(callbacks_[i]);
        callbacks_[i] = nullptr;
        runCallback(cb, r);  // may add requests: no references into requests_ after this
        return true;
    }
    return false;
}

bool RecordingHttpClient::reply(HttpRequestId id, std::string body, long status) {
    HttpResult r;
    r.status = status;
    r.body = std::move(body);
    return complete(id, r);
}

bool RecordingHttpClient::fail(HttpRequestId id, int curlCode) {
    HttpResult r;
    r.curlCode = curlCode;
    r.error = "transport error " + std::to_string(curlCode);
    return complete(id, r);
}

bool RecordingHttpClient::completeLater(HttpRequestId id, const HttpResult& result) {
    for (const auto& r : requests_)
        if (r.id == id && !r.done) {
            // The request stays open until pump(), so it still counts as pending. If two results
            // are queued for one id, the first wins.
            later_.emplace_back(id, result);
            return true;
        }
    return false;
}

void RecordingHttpClient::clear() {
    requests_.clear();
    callbacks_.clear();
    later_.clear();
}

}  // namespace engine
