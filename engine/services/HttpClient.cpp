/*
 * Runs HTTP requests through a libcurl multi handle without blocking, driven by repeated pump()
 * calls. Starting a request only queues it under an id; pump() puts queued requests on the wire
 * within total and per-host limits, moves data, collects finished or overdue ones and then runs
 * their callbacks. Requests refused at the call wait in a separate list, so they too are reported
 * from pump(). The client is a replaceable process-wide instance, and neither it nor the curl
 * function table is guarded by locks.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <list>
#include <map>
#include <string>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"
#include "engine/base/Value.h"
#include "engine/services/Settings.h"

namespace engine {

std::string urlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type matters: a negative char would index outside hex. A space becomes %20, and
    // the UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        // Every pair writes at least "=", so an empty out reliably means the first field, even
        // when its key is empty.
        if (!out.empty()) out.push_back('&');
        out += urlEncode(k);
        out.push_back('=');
        out += urlEncode(v);
    }
    return out;
}

bool isHttpUrl(std::string_view url) {
    // Only url is lowered, so the prefix p must be given in lower case. The size tests below
    // demand at least one character after the scheme.
    auto starts = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return (starts("http://") && url.size() > 7) || (starts("https://") && url.size() > 8);
}

namespace {

double connectTimeoutOf(const HttpOptions& o) {
    // A negative option means "use the setting"; zero is passed on to curl as it is.
    return o.connectTimeout >= 0 ? o.connectTimeout : Settings::instance().httpConnectTimeout();
}
double totalTimeoutOf(const HttpOptions& o) {
    return o.totalTimeout >= 0 ? o.totalTimeout : Settings::instance().httpTimeout();
}

void runCallback(const HttpCallback& cb, const HttpResult& r) {
    // An empty callback is normal: the caller gave none, or cancel() cleared it.
    if (!cb) return;
    guarded("http completion", [&] { cb(r); });
}

using SteadyClock = std::chrono::steady_clock;

// "scheme://host:port" of a URL: the key the per-host limit counts by.
std::string hostKey(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    // The search starts past "://" so that the scheme's own slashes do not end the key. Lowering
    // the case makes differently typed spellings of a host share one limit.
    size_t end = url.find_first_of("/?#", start);
    std::string key = url.substr(0, end);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The HTTP library (and its TLS, name and auth stack) is opened with the first
// request, not at start-up.
#define CLIENT_CURL_FUNCTIONS \
    X(easy_cleanup)           \
    X(easy_getinfo)           \
    X(easy_init)              \
    X(easy_setopt)            \
    X(easy_strerror)          \
    X(global_init)            \
    X(multi_add_handle)       \
    X(multi_cleanup)          \
    X(multi_info_read)        \
    X(multi_init)             \
    X(multi_perform)          \
    X(multi_remove_handle)    \
    X(multi_setopt)

// One pointer per listed function, typed from curl's own declaration. decltype does not evaluate
// its operand, so this creates no link-time need for the library. A new curl call must be added to
// the list above first.
struct CurlApi {
#define X(name) decltype(&curl_##name) name = nullptr;
    CLIENT_CURL_FUNCTIONS
#undef X
};
CurlApi curl;

// False (with the reason in `why`) when the library or one of its functions is absent.
bool loadCurl(std::string* why) {
    static SharedLibrary lib("libcurl.so.4");
    // The initialiser runs once per process, so a failed load is remembered and not tried again;
    // each later call only repeats the reason.
    static bool ok = [] {
        bool all = lib.open();
#define X(name) all = all && lib.bind(curl.name, "curl_" #name);
        CLIENT_CURL_FUNCTIONS
#undef X
        if (all) curl.global_init(CURL_GLOBAL_DEFAULT);
        return all;
    }();
    if (!ok) *why = lib.error();
    return ok;
}

// transfers_ owns every accepted request until it is finished or cancelled, while waiting_ holds
// just the ids not yet started. Once activate() succeeds, a non-null easy handle means the request
// is counted in active_ and perHost_.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient() = default;
    // Pending callbacks are not run. Easy handles must leave the multi handle before it is cleaned
    // up, and finish() also deletes unfinished ".part" files.
    ~CurlHttpClient() override {
        for (auto& [id, t] : transfers_) finish(*t, false);
        transfers_.clear();
        if (multi_) curl.multi_cleanup(multi_);
    }

    HttpRequestId postForm(const std::string& url, const FormFields& fields, HttpCallback done,
                           HttpOptions options) override {
        return start(url, formEncode(fields), true, "", std::move(done), options);
    }
    HttpRequestId get(const std::string& url, HttpCallback done, HttpOptions options) override {
        return start(url, "", false, "", std::move(done), options);
    }
    HttpRequestId getToFile(const std::string& url, const std::string& path, HttpCallback done,
                            HttpOptions options) override {
        // An empty path is what marks an in-memory download in Transfer, so it cannot be let
        // through as a file target.
        if (path.empty()) return reject(std::move(done), httpcode::kWriteError, "no target file");
        return start(url, "", false, path, std::move(done), options);
    }

    void cancel(HttpRequestId id) override {
        auto it = transfers_.find(id);
        if (it != transfers_.end()) {
            // release() has to come before finish(): it recognises a request on the wire by its
            // easy handle, which finish() clears. For a request still waiting, it does nothing.
            release(*it->second);
            finish(*it->second, false);
            // The id may stay in waiting_; activateWaiting() drops it when it finds no transfer.
            transfers_.erase(it);
            return;
        }
        for (auto& r : rejected_)
            if (r.id == id) r.cb = nullptr;
    }

    void pump() override {
        // Failures decided at call time are reported here, never inside the call.
        if (!rejected_.empty()) {
            // Working on a moved-out list lets a callback cause another refusal without disturbing
            // this loop; that one is reported by the next pump.
            auto rej = std::move(rejected_);
            rejected_.clear();
            for (auto& r : rej) runCallback(r.cb, r.result);
        }
        if (transfers_.empty()) return;
        // Results are gathered first and their callbacks run last, because a callback may start or
        // cancel requests and so change the maps being walked here.
        std::vector<std::pair<HttpCallback, HttpResult>> done;
        activateWaiting(done);
        int running = 0;
        if (multi_) curl.multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = multi_ ? curl.multi_info_read(multi_, &left) : nullptr) {
            if (m->msg != CURLMSG_DONE) continue;
            HttpRequestId id = 0;
            char* priv = nullptr;
            curl.easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
            // The private pointer carries the request id as a number, not an address, and is
            // looked up rather than dereferenced.
            id = reinterpret_cast<uintptr_t>(priv);
            auto it = transfers_.find(id);
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            HttpResult r;
            r.curlCode = int(m->data.result);
            curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
            // The cap is hit in two ways: onData() stops the transfer, which curl reports as a
            // write error, or curl refuses the declared length itself. Both become the same code,
            // and the partial body is dropped.
            if (t.tooLarge || r.curlCode == httpcode::kTooLarge) {
                r.curlCode = httpcode::kTooLarge;
                r.error = "reply larger than " + std::to_string(t.maxBody) + " bytes";
                t.body.clear();
            } else if (r.curlCode != 0) {
                // The error buffer usually says more than the generic text, but curl may leave it
                // empty.
                r.error = t.errbuf[0] ? t.errbuf : curl.easy_strerror(m->data.result);
            }
            // A 404 is a completed transfer with curlCode 0, yet its page must not replace the
            // target file, so only status 200 keeps it.
            bool keepFile = r.curlCode == 0 && r.status == 200;
            release(t);
            // m is invalid from here on, since removing the easy handle frees curl's message. The
            // keepFile test stops a close error on a discarded file from being reported as a
            // storage failure.
            if (!finish(t, keepFile) && keepFile) {
                r.curlCode = httpcode::kWriteError;
                r.error = "could not store " + t.path;
            }
            if (t.path.empty()) r.body = std::move(t.body);
            debugLog(2, "http done ", t.url, " code=", r.curlCode, " status=", r.status);
            done.emplace_back(std::move(t.cb), std::move(r));
            transfers_.erase(it);
        }
        // Comes after the completed messages are read, so a reply that finished during this pump
        // is delivered and not timed out.
        expireUnanswered(done);
        // Slots freed above go to the next waiting requests at once.
        activateWaiting(done);
        for (auto& [cb, r] : done) runCallback(cb, r);
    }

    // Waiting requests are included because they already sit in transfers_.
    size_t pendingCount() const override { return transfers_.size() + rejected_.size(); }

private:
    // curl holds raw pointers to this object, its error buffer and its post text while the handle
    // lives, so it must not move; the map therefore stores it through unique_ptr.
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;  // set while on the wire
        std::string url;
        std::string host;
        bool isPost = false;
        std::string post;
        std::string body;
        std::string path;
        FILE* file = nullptr;
        HttpCallback cb;
        HttpOptions options;
        // Zero means no cap.
        size_t maxBody = 0;
        // Body bytes accepted so far, whether they went to memory or to the file.
        size_t received = 0;
        bool tooLarge = false;
        bool sent = false;
        SteadyClock::time_point sentAt{};
        char errbuf[CURL_ERROR_SIZE] = {};
    };
    struct Rejected {
        HttpRequestId id;
        HttpCallback cb;
        HttpResult result;
    };

    static size_t onData(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * n;
        // Subtracting avoids overflow in a sum, and received never exceeds maxBody, so it cannot
        // wrap. With a cap of 100 and 90 received, 10 more bytes pass and 11 end the transfer.
        if (t->maxBody && len > t->maxBody - t->received) {
            t->tooLarge = true;
            return 0;  // ends the transfer
        }
        t->received += len;
        // A short write returns less than len, which curl also treats as a reason to abort.
        if (t->file) return std::fwrite(data, 1, len, t->file);
        t->body.append(data, len);
        return len;
    }

    HttpRequestId reject(HttpCallback done, int code, std::string error) {
        // A refused request still gets a real id, so the caller can cancel it before pump()
        // reports it.
        HttpRequestId id = next_++;
        HttpResult r;
        r.curlCode = code;
        r.error = std::move(error);
        log("http request refused: ", r.error);
        rejected_.push_back({id, std::move(done), std::move(r)});
        return id;
    }

    HttpRequestId start(const std::string& url, std::string post, bool isPost, const std::string& path,
                        HttpCallback done, const HttpOptions& options) {
        if (!isHttpUrl(url))
            return reject(std::move(done), httpcode::kUnsupportedProtocol, "only http and https URLs are accepted");
        auto t = std::make_unique<Transfer>();
        t->id = next_++;
        t->url = url;
        t->host = hostKey(url);
        t->isPost = isPost;
        t->post = std::move(post);
        t->path = path;
        t->cb = std::move(done);
        t->options = options;
        t->maxBody = options.maxBody;
        HttpRequestId id = t->id;
        // Nothing touches the network here; the next pump() starts the request if the limits
        // allow.
        waiting_.push_back(id);
        transfers_.emplace(id, std::move(t));
        debugLog(2, "http queued ", isPost ? "POST " : "GET ", url);
        return id;
    }

    // Puts waiting requests on the wire while the limits allow, in order; a
    // request whose host is full lets later ones to other hosts pass (looking a
    // bounded way down the line, so a long queue costs little per frame).
    void activateWaiting(std::vector<std::pair<HttpCallback, HttpResult>>& done) {
        // Counts requests passed over because their host is full; reaching eight times the
        // in-flight limit ends the scan.
        int blocked = 0;
        for (auto it = waiting_.begin();
             it != waiting_.end() && active_ < kMaxRequestsInFlight && blocked < kMaxRequestsInFlight * 8;) {
            auto tr = transfers_.find(*it);
            if (tr == transfers_.end()) {  // cancelled while waiting
                it = waiting_.erase(it);
                continue;
            }
            Transfer& t = *tr->second;
            if (auto h = perHost_.find(t.host); h != perHost_.end() && h->second >= kMaxRequestsPerHost) {
                ++blocked;
                ++it;
                continue;
            }
            // Leaves the queue before the attempt, so a failed start is reported once and not
            // retried.
            it = waiting_.erase(it);
            HttpResult failure;
            if (!activate(t, failure)) {
                done.emplace_back(std::move(t.cb), std::move(failure));
                transfers_.erase(tr);
            }
        }
    }

    bool activate(Transfer& t, HttpResult& failure) {
        auto fail = [&](int code, std::string error) {
            // finish() suffices without release(), because the counters go up only after every
            // failing step has passed.
            finish(t, false);
            failure.curlCode = code;
            failure.error = std::move(error);
            log("http request failed to start: ", failure.error);
            return false;
        };
        // Loading the library comes first, so its absence leaves no ".part" file behind.
        if (std::string why; !openMulti(&why)) return fail(2, "no HTTP library: " + why);
        if (!t.path.empty()) {
            // Data goes to a neighbouring ".part" file, so an existing target stays untouched
            // until finish() renames over it.
            t.file = std::fopen((t.path + ".part").c_str(), "wb");
            if (!t.file) return fail(httpcode::kWriteError, "cannot write " + t.path);
        }
        t.easy = curl.easy_init();
        if (!t.easy) return fail(2, "curl init failed");
        CURL* e = t.easy;
        curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl.easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(uintptr_t(t.id)));
        // Keeps curl from using signals for its timeouts, which would affect the whole process.
        curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
        // The string form of this option exists from 7.85.0, which is 0x075500 (hex 55 is 85).
        curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
        curl.easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name.
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
        curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttpClient::onData);
        curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // Options are in seconds and may be fractional: 1.5 becomes 1500 ms.
        curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutOf(t.options) * 1000));
        curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, long(totalTimeoutOf(t.options) * 1000));
        // A declared length above the cap ends the transfer before any body byte.
        if (t.maxBody) curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBody));
        if (t.isPost) {
            curl.easy_setopt(e, CURLOPT_POST, 1L);
            // curl keeps this pointer without copying the text, so t.post must stay unchanged
            // until the handle is cleaned up.
            curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.post.c_str());
            curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(t.post.size()));
        }
        if (curl.multi_add_handle(multi_, e) != CURLM_OK) return fail(2, "curl could not start the request");
        // From here the request holds a slot, and release() must be called exactly once to return
        // it.
        ++active_;
        ++perHost_[t.host];
        debugLog(2, "http start ", t.isPost ? "POST " : "GET ", t.url);
        return true;
    }

    // The transfer set, made with the first request that goes on the wire.
    bool openMulti(std::string* why) {
        if (multi_) return true;
        if (!loadCurl(why)) return false;
        multi_ = curl.multi_init();
        // Unlike a failed library load, this is tried again with the next request.
        if (!multi_) {
            *why = "curl_multi_init failed";
            return false;
        }
        // Our own queue keeps within these; curl's limits are the backstop.
        curl.multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, long(kMaxRequestsPerHost));
        curl.multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(kMaxRequestsInFlight));
        return true;
    }

    // Requests sent on a made connection whose reply did not come in time.
    void expireUnanswered(std::vector<std::pair<HttpCallback, HttpResult>>& done) {
        const auto now = SteadyClock::now();
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            Transfer& t = *it->second;
            // Skips requests still waiting for a slot and those without an answer limit.
            if (!t.easy || t.options.answerTimeout <= 0) {
                ++it;
                continue;
            }
            if (!t.sent) {
                curl_off_t pre = 0;
                // A positive pre-transfer time means the connection is made and the request is
                // about to go out. The clock starts at the pump that notices this, so connecting
                // does not count: noticed at 2 s with a limit of 5, it expires in the first pump
                // from 7 s on.
                if (curl.easy_getinfo(t.easy, CURLINFO_PRETRANSFER_TIME_T, &pre) == CURLE_OK && pre > 0) {
                    t.sent = true;
                    t.sentAt = now;
                }
                ++it;
                continue;
            }
            // Bytes already received do not stop the clock, so the whole reply has to finish
            // within the limit.
            if (std::chrono::duration<double>(now - t.sentAt).count() < t.options.answerTimeout) {
                ++it;
                continue;
            }
            HttpResult r;
            r.curlCode = httpcode::kNoAnswer;
            r.error = "no answer within " + val::numberText(t.options.answerTimeout) + " s";
            log("http ", t.url, ": ", r.error);
            release(t);
            finish(t, false);
            done.emplace_back(std::move(t.cb), std::move(r));
            it = transfers_.erase(it);
        }
    }

    // Gives back the request's place on the wire.
    void release(Transfer& t) {
        if (!t.easy) return;
        --active_;
        // Erasing at zero keeps perHost_ to hosts with running requests, so it does not grow with
        // each host ever contacted.
        if (auto h = perHost_.find(t.host); h != perHost_.end() && --h->second <= 0) perHost_.erase(h);
    }

    // Releases the handle and settles the target file; false when keeping it failed.
    bool finish(Transfer& t, bool keepFile) {
        bool ok = true;
        // Handle and file are cleared once settled, so a second call finds nothing left to do.
        if (t.easy) {
            curl.multi_remove_handle(multi_, t.easy);
            curl.easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.file) {
            // Buffered data is flushed on closing, so a full disk may first show here; the file is
            // then removed, not renamed.
            ok = std::fclose(t.file) == 0;
            t.file = nullptr;
            std::string part = t.path + ".part";
            if (keepFile && ok) {
                ok = std::rename(part.c_str(), t.path.c_str()) == 0;
                if (!ok) std::remove(part.c_str());
            } else {
                std::remove(part.c_str());
            }
        }
        return ok;
    }

    CURLM* multi_ = nullptr;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    // Kept in request order; may contain ids that were cancelled meanwhile.
    std::list<HttpRequestId> waiting_;
    std::map<std::string, int> perHost_;
    int active_ = 0;
    std::vector<Rejected> rejected_;
    HttpRequestId next_ = 1;
};

std::unique_ptr<HttpClient>& slot() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

HttpClient& http() {
    auto& s = slot();
    // Also builds a new curl client after setHttp() was given a null pointer.
    if (!s) s = makeCurlHttpClient();
    return *s;
}

// The previous client is destroyed here, so references from http() dangle; a curl client drops its
// pending requests without callbacks.
void setHttp(std::unique_ptr<HttpClient> client) { slot() = std::move(client); }

}  // namespace engine
