#pragma once
// HTTP client behind an interface. The real one drives libcurl's multi interface
// from the frame loop (pump); every completion callback runs on the one thread,
// inside engine::guarded, never synchronously inside the call that started it.
// At most kMaxRequestsPerHost requests per host and kMaxRequestsInFlight in all
// are on the wire; later ones wait their turn.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Transport codes are curl's: 0 ok, 1 unsupported protocol (also our answer to a
// URL that is not http/https), 6 host not resolved, 7 could not connect,
// 23 could not write the target file, 28 timed out, 35/60 TLS failures.
namespace httpcode {
constexpr int kOk = 0;
constexpr int kUnsupportedProtocol = 1;
constexpr int kCouldNotConnect = 7;
constexpr int kWriteError = 23;
constexpr int kTimedOut = 28;
constexpr int kTooLarge = 63;  // the reply body passed HttpOptions::maxBody
// Ours, outside curl's range: the request was sent on a made connection but no
// whole reply came within HttpOptions::answerTimeout. The server may have acted
// on it, so it is not one to send again.
constexpr int kNoAnswer = 1028;
}  // namespace httpcode

// Requests on the wire at once; the rest wait in order of arrival.
constexpr int kMaxRequestsPerHost = 4;
constexpr int kMaxRequestsInFlight = 8;

struct HttpResult {
    int curlCode = 0;   // transport result; 0 when a reply (of any status) arrived
    long status = 0;    // HTTP status, 0 when no reply
    std::string body;   // reply body (GET to memory, POST); empty for getToFile
    std::string error;  // transport error text, empty when curlCode == 0
};

using HttpCallback = std::function<void(const HttpResult&)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpOptions {
    // Seconds; a negative value takes the "http_connect_timeout" / "http_timeout"
    // settings (10 s and 30 s by default). 0 total means no limit.
    double connectTimeout = -1;
    double totalTimeout = -1;
    // Seconds from the request going out on a made connection until the whole
    // reply is in; 0 means no limit. Ends with httpcode::kNoAnswer. Time spent
    // waiting for a free connection or connecting does not count.
    double answerTimeout = 0;
    // Largest reply body in bytes, 0 for no limit. A larger one ends the transfer
    // with httpcode::kTooLarge and no body (for getToFile, no file).
    size_t maxBody = 0;
};

using HttpRequestId = uint64_t;  // 0 is never a request

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // POST of the fields URL-encoded as application/x-www-form-urlencoded.
    virtual HttpRequestId postForm(const std::string& url, const FormFields& fields, HttpCallback done,
                                   HttpOptions options = {}) = 0;
    // GET with the body kept in memory.
    virtual HttpRequestId get(const std::string& url, HttpCallback done, HttpOptions options = {}) = 0;
    // GET written to "<path>.part" and renamed to path only when the transfer is
    // complete with status 200; otherwise the partial file is removed and path is
    // left as it was.
    virtual HttpRequestId getToFile(const std::string& url, const std::string& path, HttpCallback done,
                                    HttpOptions options = {}) = 0;

    // Drops a request; its callback never runs. Unknown ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
    // Moves the transfers on and runs the callbacks of finished ones.
    virtual void pump() = 0;
    // Requests whose callback has not run yet.
    virtual size_t pendingCount() const = 0;
};

// The process-wide client (a libcurl one unless a test installed another).
HttpClient& http();
// Replaces it; nullptr restores a fresh libcurl client on the next http().
void setHttp(std::unique_ptr<HttpClient> client);

std::unique_ptr<HttpClient> makeCurlHttpClient();

// Percent-encoding of one form value (RFC 3986 unreserved kept, space as %20).
std::string urlEncode(std::string_view text);
// "a=1&b=x%20y"
std::string formEncode(const FormFields& fields);
// True for http:// and https:// URLs (scheme compared without case).
bool isHttpUrl(std::string_view url);

}  // namespace engine
