/*
 * Answers HTTP requests and two kinds of socket connection on the loopback address from one JSON
 * scenario, and records what came in for tests to wait on. HTTP workers build replies and queue
 * pushes; a single socket thread owns the connections, reads their frames and sends whatever is
 * due. The two sides meet in the pending queue, guarded by qmu, and a byte on a pipe wakes the
 * socket thread. Records are guarded by mu and announced through cv. A server object starts once,
 * and stopping joins both threads before their descriptors are closed.
 */
#include "TestServer.h"

#include "LiveTables.h"
#include "LoginPasswords.h"
#include "ReplyCycle.h"
#include "Wallets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "engine/base/Log.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"

namespace testserver {

using engine::Value;
using Clock = std::chrono::steady_clock;

namespace {

// The listeners bind to loopback, so only programs on the same machine can reach them. The same
// text is what the template name "host" yields.
constexpr const char* kHost = "127.0.0.1";
constexpr size_t kDefaultMaxConnections = 64;  // "max_connections" of the scenario
constexpr size_t kMaxConnectionsCap = 256;
constexpr size_t kMaxOutput = 8 * 1024 * 1024;  // unsent bytes per connection
constexpr size_t kMaxRouteLength = 128;
constexpr size_t kMaxHttpBody = 1024 * 1024;
// Shared by choose() and plan(): it ends nested "cases" and sequences that run themselves.
constexpr int kMaxRunDepth = 8;
constexpr uint16_t kLoginId = 3;
// What is recorded for tests stops growing here, so a long desktop run stays bounded.
constexpr size_t kMaxRecords = 100000;

// The server's threads all log; one line at a time.
std::mutex& logMutex() {
    // A function static is built at its first use, whichever thread logs first.
    static std::mutex m;
    return m;
}
template <typename... A>
void slog(const A&... parts) {
    // This lock comes last in the lock order: keepRecord() logs while mu is held and startTimers()
    // while qmu is held, so nothing here may take either of them.
    std::lock_guard<std::mutex> lock(logMutex());
    engine::log("[testserver] ", parts...);
}

// Used for text inside a template string and for the key looked up in "cases", so both spell a
// value alike. Null becomes an empty text, and what val::text cannot give is written as JSON.
std::string valueText(const Value& v) {
    if (v.is_null()) return "";
    if (auto t = engine::val::text(v)) return *t;
    return v.dump();
}

// Accepts names such as "shop/buy_item" and refuses an empty one, a slash at either end, ".."
// anywhere and characters outside the listed set. The size check comes before the loop, so an
// overlong route is not scanned.
bool validRoute(const std::string& r) {
    if (r.empty() || r.size() > kMaxRouteLength) return false;
    if (r.front() == '/' || r.back() == '/') return false;
    for (char c : r) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return r.find("..") == std::string::npos;
}

// Looks a dotted path up inside v ("a.b" -> v["a"]["b"]).
const Value* lookPath(const Value* v, std::string_view path) {
    // An empty path gives v itself, so "body." means the whole body. Arrays take a digits-only key
    // as an index: "rows.1.id" in {"rows": [{"id": 5}, {"id": 7}]} gives 7. A missing step makes v
    // null, which ends the loop.
    while (v && !path.empty()) {
        size_t dot = path.find('.');
        std::string_view key = path.substr(0, dot);
        if (v->is_object()) {
            v = engine::val::field(*v, key);
        } else if (v->is_array() && !key.empty() &&
                   std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            size_t i = std::stoul(std::string(key));
            v = i < v->size() ? &(*v)[i] : nullptr;
        } else {
            v = nullptr;
        }
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return v;
}

// Fills one value: fill() walks it, text() finds the templates in each string, expr() does the
// sums and term() looks up a name. It borrows the context and the problem list, so both must
// outlive it; the list may be null, and then problems are dropped.
struct Filler {
    const TemplateContext& ctx;
    std::vector<std::string>* problems;

    void problem(const std::string& p) {
        if (problems) problems->push_back(p);
    }

    // No result means the name is unknown; a null Value means the name has a known prefix but
    // nothing is stored there. expr() words its problem differently for the two cases.
    std::optional<Value> term(std::string_view t) {
        if (t.empty()) return std::nullopt;
        if ((t[0] >= '0' && t[0] <= '9') || t[0] == '.') {
            if (auto n = engine::val::num(Value(std::string(t)))) return Value(*n);
            return std::nullopt;
        }
        if (t == "http_port") return Value(ctx.ports.http);
        if (t == "msg_port") return Value(ctx.ports.msg);
        if (t == "table_port") return Value(ctx.ports.table);
        if (t == "host") return Value(kHost);
        if (t == "now") return Value(ctx.now);
        // A context without this root, such as "form." while a socket message is answered, yields
        // null and not an unknown name, because lookPath() passes a null root through.
        auto scoped = [&](std::string_view prefix, const Value* root) -> std::optional<Value> {
            if (t.substr(0, prefix.size()) != prefix) return std::nullopt;
            const Value* v = lookPath(root, t.substr(prefix.size()));
            return v ? std::optional<Value>(*v) : std::optional<Value>(Value());
        };
        if (auto v = scoped("form.", ctx.form)) return v;
        if (auto v = scoped("body.", ctx.body)) return v;
        if (auto v = scoped("var.", ctx.vars)) return v;
        return std::nullopt;
    }

    // A sum of terms; a single term keeps its own value.
    Value expr(std::string_view e) {
        // Spaces go first, so "now + 60" and "now+60" are the same expression.
        std::string s;
        for (char c : e)
            if (c != ' ') s.push_back(c);
        std::vector<std::pair<int, std::string>> terms;  // sign, text
        int sign = 1;
        std::string cur;
        bool any_op = false;
        // "now-5" becomes the terms (+, now) and (-, 5). A minus with no term before it flips the
        // sign, so "5--3" is 5 plus 3. As a minus ends a term, names holding a hyphen cannot be
        // looked up here.
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if ((c == '+' || c == '-') && !cur.empty()) {
                terms.push_back({sign, cur});
                cur.clear();
                sign = c == '-' ? -1 : 1;
                any_op = true;
            } else if (c == '-' && cur.empty()) {
                sign = -sign;
                any_op = true;
            } else {
                cur.push_back(c);
            }
        }
        terms.push_back({sign, cur});
        // Without an operator the value is handed back with its type, so a template can stand for
        // a list or an object. A null is reported but still returned. Once there is an operator,
        // every term has to be a number or the whole result is null.
        if (!any_op) {
            auto v = term(terms[0].second);
            if (!v) {
                problem("unknown template name '" + s + "'");
                return Value();
            }
            if (v->is_null()) problem("template '" + s + "' has no value");
            return *v;
        }
        double sum = 0;
        for (auto& [sg, t] : terms) {
            auto v = term(t);
            std::optional<double> n = v ? engine::val::num(*v) : std::nullopt;
            if (!n) {
                problem("template term '" + t + "' of '" + s + "' is not a number");
                return Value();
            }
            sum += sg * *n;
        }
        // The sum is made in doubles, which hold whole numbers exactly up to about 9.007e15. Below
        // that limit a whole result goes back to an integer, so with now at 1000 "now+60" is sent
        // as 1060 and not as 1060.0.
        if (std::floor(sum) == sum && std::fabs(sum) < 9e15) return Value(static_cast<int64_t>(sum));
        return Value(sum);
    }

    Value text(const std::string& s) {
        size_t open = s.find("${");
        if (open == std::string::npos) return Value(s);
        // A string that is one template and nothing else keeps the type of its value: "${form.n}"
        // may become a number, while "id ${form.n}" is always text. The two searches rule out
        // strings such as "${a}${b}", which start and end like a single template.
        if (open == 0 && s.size() > 3 && s.back() == '}' && s.find("${", 2) == std::string::npos &&
            s.find('}') == s.size() - 1)
            return expr(std::string_view(s).substr(2, s.size() - 3));
        std::string out;
        size_t pos = 0;
        while (open != std::string::npos) {
            size_t close = s.find('}', open);
            // An opening without a closing brace is no template. pos still stands before it, so
            // the append after the loop copies the rest unchanged and "a${b" stays "a${b".
            if (close == std::string::npos) break;
            out.append(s, pos, open - pos);
            out += valueText(expr(std::string_view(s).substr(open + 2, close - open - 2)));
            pos = close + 1;
            open = s.find("${", pos);
        }
        out.append(s, pos, std::string::npos);
        return Value(out);
    }

    // Builds a new value and leaves the scenario's own untouched, so the same entry can be filled
    // again for the next request. Strings are filled at any depth; object keys, numbers, booleans
    // and nulls are copied as they are.
    Value fill(const Value& v) {
        if (v.is_string()) return text(v.get<std::string>());
        if (v.is_array()) {
            Value out = Value::array();
            for (const auto& e : v) out.push_back(fill(e));
            return out;
        }
        if (v.is_object()) {
            Value out = Value::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = fill(it.value());
            return out;
        }
        return v;
    }
};

int64_t unixNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Accepts exactly the names that socketName() gives; anything else is no kind, and the caller
// decides what to do then.
std::optional<SocketKind> kindFromName(const Value& v) {
    if (!v.is_string()) return std::nullopt;
    if (v == "msg") return SocketKind::Msg;
    if (v == "table") return SocketKind::Table;
    return std::nullopt;
}

// Follows "by"/"cases" down to the entry that applies to the given fields.
const Value& choose(const Value& entry, const Value& fields, int depth = 0) {
    // The result is a reference into the entry, not a copy. When the field or its case is missing
    // the entry itself is returned, so its own "reply" serves as the default: with cases for "a"
    // only, a field of "b" gets the outer reply. A value that is not an object, such as a bare
    // list of actions, comes back as it is.
    if (!entry.is_object() || depth > kMaxRunDepth) return entry;
    const Value* by = engine::val::field(entry, "by");
    const Value* cases = engine::val::field(entry, "cases");
    if (by && by->is_string() && cases && cases->is_object()) {
        const Value* f = engine::val::field(fields, by->get<std::string>());
        if (f) {
            std::string key = valueText(*f);
            if (const Value* c = engine::val::field(*cases, key)) return choose(*c, fields, depth + 1);
        }
    }
    return entry;
}

// Checks the fields a peer sent against {"<field>": "<type>"} ("field?" when it
// may be absent). Types: integer, number, text, boolean, array, object, any.
// Form fields are texts, so there integer and number mean a text holding one.
void checkFields(const Value& got, const Value& expect, bool form, const std::string& where,
                 std::vector<std::string>& problems) {
    if (!expect.is_object()) return;
    // A null body counts as a record without fields, so it passes here and each required field is
    // then reported as missing.
    if (!got.is_object() && !got.is_null()) {
        problems.push_back(where + ": the body is not a record");
        return;
    }
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        std::string name = it.key();
        // "age?" checks the field "age" but accepts its absence. When it is present, its type must
        // still match.
        bool optional = !name.empty() && name.back() == '?';
        if (optional) name.pop_back();
        std::string type = it.value().is_string() ? it.value().get<std::string>() : "any";
        const Value* v = got.is_object() ? engine::val::field(got, name) : nullptr;
        if (!v) {
            if (!optional) problems.push_back(where + ": field " + name + " is missing");
            continue;
        }
        // Starts as true so that "any", and a type name not handled below, accepts whatever value
        // is present.
        bool ok = true;
        if (form && (type == "integer" || type == "number")) {
            // Form values are texts, so the number is parsed out of them. "12" passes as an
            // integer and "1.5" only as a number; "1e3" is refused for its letter, whatever the
            // parser makes of it.
            const std::string t = v->is_string() ? v->get<std::string>() : "";
            auto n = engine::val::num(Value(t));
            ok = !t.empty() && n && (type == "number" || std::floor(*n) == *n) &&
                 t.find_first_not_of("-0123456789.") == std::string::npos;
        } else if (type == "integer") {
            // AMF3 integers hold only 29 bits and larger ones travel as doubles, so a double
            // without a fraction, such as 5.0, counts as an integer too.
            ok = v->is_number_integer() || (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>());
        } else if (type == "number") {
            ok = v->is_number();
        } else if (type == "text") {
            ok = v->is_string();
        } else if (type == "boolean") {
            ok = v->is_boolean();
        } else if (type == "array") {
            ok = v->is_array();
        } else if (type == "object") {
            ok = v->is_object();
        }
        if (!ok) problems.push_back(where + ": field " + name + " is not " + type + " (" + v->dump() + ")");
    }
}

// One message to send, with its time offset from the trigger.
struct Planned {
    // In seconds. plan() sums the delays, so this counts from the trigger and not from the message
    // before.
    double at = 0;
    std::optional<SocketKind> to;  // none: the triggering connection
    uint16_t id = 0;
    Value body;
};

// Returns a listening descriptor that the caller must close, or -1 with *error filled in. Port 0
// lets the system choose; *bound always receives the real port on success.
int listenOn(int port, int* bound, std::string* error) {
    // Non-blocking, because acceptOn() accepts until there is nothing left. On a blocking socket
    // that last accept would hold up the whole socket thread.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, kHost, &addr.sin_addr);
    // The error text is made before close(), which may overwrite errno.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        *error = "bind/listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // The address is read back because with port 0 the number is known only after the bind.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *bound = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

// The name is also the key of the scenario section that holds this socket's rules, so changing it
// here changes the scenario format.
const char* socketName(SocketKind kind) { return kind == SocketKind::Msg ? "msg" : "table"; }

// Leaves v as it is and returns a filled copy. The pointers in ctx are read only during this call,
// and problems may be null.
Value fillTemplate(const Value& v, const TemplateContext& ctx, std::vector<std::string>* problems) {
    Filler f{ctx, problems};
    return f.fill(v);
}

// Loads a file together with everything it includes. It calls itself for each part, and one part
// that fails makes the whole load fail with that part's message. error may be null.
std::optional<Value> TestServer::loadScenario(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read scenario " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Value v = engine::val::parseJson(ss.str());
    if (v.is_discarded() || !v.is_object()) {
        if (error) *error = "scenario " + path + " is not a JSON object";
        return std::nullopt;
    }
    // "include": scenario parts (paths relative to this file), each merged over what
    // came before, so screens can keep their routes in files of their own.
    if (auto inc = v.find("include"); inc != v.end()) {
        if (!inc->is_array()) {
            if (error) *error = "scenario " + path + ": \"include\" is not a list";
            return std::nullopt;
        }
        // A part that includes itself, directly or not, would never end.
        static thread_local int depth = 0;
        // Counts the includes open in this thread, so a part that includes itself fails here
        // instead of recursing until the stack runs out. A file without an "include" is not
        // checked, as it cannot go deeper.
        if (depth >= 8) {
            if (error) *error = "scenario " + path + ": includes nested deeper than 8";
            return std::nullopt;
        }
        namespace fs = std::filesystem;
        // Entries are joined to the folder of the file that names them, not to the working
        // directory. An absolute path replaces that folder, as the path operator / does.
        const fs::path dir = fs::path(path).parent_path();
        // An entry ending in "/" names a folder: every .json file in it, by name.
        std::vector<std::string> files;
        for (const auto& part : *inc) {
            if (!part.is_string()) continue;
            const std::string name = part.get<std::string>();
            if (!name.empty() && name.back() == '/') {
                std::vector<std::string> found;
                std::error_code ec;
                for (const auto& e : fs::directory_iterator(dir / name, ec))
                    if (e.path().extension() == ".json") found.push_back(e.path().string());
                // A directory lists its files in no fixed order. Since a later part wins over an
                // earlier one, sorting is what makes the merged scenario the same on every run.
                std::sort(found.begin(), found.end());
                files.insert(files.end(), found.begin(), found.end());
            } else {
                files.push_back((dir / name).string());
            }
        }
        // The file names were copied out first because this erase destroys the list that inc
        // points to. Parts drop their own "include" the same way, so the key does not come back
        // through the merge.
        v.erase("include");
        ++depth;
        for (const auto& file : files) {
            auto sub = loadScenario(file, error);
            if (!sub) {
                // The count must go down on failure as well, or later loads in this thread would
                // start with fewer levels left.
                --depth;
                return std::nullopt;
            }
            // Parts are laid over the including file, so where both set "token" the part's value
            // stays, and among parts the last one wins.
            mergeScenario(v, *sub);
        }
        --depth;
    }
    return v;
}

// Only objects are merged key by key. {"http": {"a": 1}} and {"http": {"b": 2}} give both routes,
// but a list such as "timers" replaces the earlier list as a whole.
void TestServer::mergeScenario(Value& into, const Value& part) {
    for (const auto& [key, value] : part.items()) {
        auto it = into.find(key);
        if (it != into.end() && it->is_object() && value.is_object()) mergeScenario(*it, value);
        else into[key] = value;
    }
}

// The scenario and the ports are set before the threads start and are not changed afterwards, so
// the threads read them without a lock. References into the scenario, as choose() returns them,
// stay valid for the same reason.
struct TestServer::Impl {
    Value scenario;
    Ports ports;

    mutable std::mutex mu;  // records, quit
    mutable std::condition_variable cv;
    std::vector<HttpRecord> http;
    std::vector<SocketRecord> socket;
    std::vector<std::string> errors;
    bool quit = false;
    bool recordsFull = false;
    std::unique_ptr<LiveTables> live;  // the live tables, when the scenario has them
    std::unique_ptr<Wallets> wallets;  // each player's gold, chips and items (set with the scenario)

    httplib::Server server;
    std::thread httpThread;
    std::thread socketThread;
    std::atomic<bool> running{false};
    bool started = false;  // one start per object: the HTTP server cannot restart
    std::atomic<bool> stopping{false};
    // Index 0 is the msg listener and 1 the table listener, as acceptOn() expects. -1 marks a
    // descriptor that is not open.
    int listenFd[2] = {-1, -1};
    // A pipe: wakeUp() writes to [1] and the socket loop polls [0].
    int wake[2] = {-1, -1};

    struct Conn {
        int fd = -1;
        SocketKind kind = SocketKind::Msg;
        // One reader per connection, since a frame may arrive split over several reads.
        engine::frame::FrameReader reader;
        // Bytes the system has not taken yet. While any are left, the loop asks poll for POLLOUT.
        std::string out;
        bool loggedIn = false;
        // Set by closeConn(). The entry stays in conns until the end of the loop round, because
        // callers further up still hold a reference to it.
        bool closing = false;
        bool live = false;  // a table connection played by the live tables
        Value vars = Value::object();
    };
    std::map<int, Conn> conns;  // socket thread only
    // Starts at 1, as 0 in Pending::conn means a broadcast.
    int nextConn = 1;
    size_t maxConnections = kDefaultMaxConnections;

    struct Pending {
        Clock::time_point at;
        // Keeps the order of planning among messages that are due at the same moment.
        uint64_t seq = 0;
        int conn = 0;  // 0: every logged-in connection of `to`
        SocketKind to = SocketKind::Msg;
        uint16_t id = 0;
        Value body;
        int timer = -1;  // index in the kind's "timers": the body is filled when it fires
    };
    std::mutex qmu;  // pending
    std::vector<Pending> pending;
    uint64_t seq = 0;

    // Under mu.
    bool keepRecord(size_t have) {
        // have is the count of HTTP and socket records together, so the limit is shared by both.
        // recordsFull makes the notice appear once and not for each dropped record.
        if (have < kMaxRecords) return true;
        if (!recordsFull) slog("record full: later requests and messages are not recorded");
        recordsFull = true;
        return false;
    }

    // Takes mu, which is not recursive, so call it without holding mu. The notification lets
    // waiting threads test their condition again.
    void addError(const std::string& e) {
        slog("error: ", e);
        std::lock_guard<std::mutex> lock(mu);
        errors.push_back(e);
        cv.notify_all();
    }

    // The context only borrows the pointers, so the values must live until the filling is done. A
    // null pointer makes all names of that scope empty.
    TemplateContext context(const Value* form, const Value* body, const Value* vars) const {
        TemplateContext ctx;
        ctx.ports = ports;
        ctx.now = unixNow();
        ctx.form = form;
        ctx.body = body;
        ctx.vars = vars;
        return ctx;
    }

    // Problems of the scenario itself are only logged; they do not enter the list that errors()
    // returns.
    Value fill(const Value& v, const TemplateContext& ctx, const std::string& where) {
        std::vector<std::string> problems;
        Value out = fillTemplate(v, ctx, &problems);
        for (auto& p : problems) slog("scenario: ", where, ": ", p);
        return out;
    }

    // Expands a list of actions (with "run" of sequences) into planned messages.
    void plan(const Value& list, const TemplateContext& ctx, double& t, int depth, std::vector<Planned>& out,
              const std::string& where) {
        // t is a running clock shared with nested sequences. An action with delay 1, a run whose
        // action has delay 2 and a last one with delay 0.5 are planned at 1, 3 and 3.5 seconds. A
        // null list plans nothing and is not reported.
        if (!list.is_array()) {
            if (!list.is_null()) slog("scenario: ", where, ": actions must be a list");
            return;
        }
        for (const auto& a : list) {
            if (!a.is_object()) {
                slog("scenario: ", where, ": an action must be an object");
                continue;
            }
            // Added before the action is checked, so an action that is skipped still holds back
            // those after it. A negative delay counts as 0, which keeps the times from running
            // backwards.
            t += std::max(0.0, engine::val::numOr(a, "delay", 0));
            if (const Value* run = engine::val::field(a, "run")) {
                const Value* seqs = engine::val::field(scenario, "sequences");
                const Value* s =
                    (seqs && run->is_string()) ? engine::val::field(*seqs, run->get<std::string>()) : nullptr;
                // The depth limit also catches a sequence that runs itself. Only this action is
                // dropped; the rest of the list goes on.
                if (!s || depth >= kMaxRunDepth) {
                    slog("scenario: ", where, ": no sequence ", run->dump(), " (or nested too deep)");
                    continue;
                }
                plan(*s, ctx, t, depth + 1, out, where + " > " + run->get<std::string>());
                continue;
            }
            auto id = engine::val::integer(a, "id");
            if (!id || *id < 0 || *id > 0xffff) {
                slog("scenario: ", where, ": action without a valid message id");
                continue;
            }
            Planned p;
            p.at = t;
            p.id = static_cast<uint16_t>(*id);
            if (const Value* to = engine::val::field(a, "to")) {
                p.to = kindFromName(*to);
                // A wrong name drops the action. Without this check the empty kind would mean the
                // triggering connection and the message would go to the wrong place.
                if (!p.to) {
                    slog("scenario: ", where, ": \"to\" must be \"msg\" or \"table\"");
                    continue;
                }
            }
            const Value* body = engine::val::field(a, "body");
            // Filled now and not when sent, so "now" and the form or body fields are those of the
            // trigger even for a delayed message. No body becomes null, which sendFrame() turns
            // into an empty one.
            p.body = body ? fill(*body, ctx, where) : Value();
            out.push_back(std::move(p));
        }
    }

    // Queues messages for the socket thread and can be called from any thread. The time is read
    // once, so all offsets of a batch count from the same moment.
    void schedule(const std::vector<Planned>& planned, int conn, SocketKind kind) {
        auto now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(qmu);
            for (const auto& p : planned) {
                Pending q;
                q.at = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(p.at));
                q.seq = seq++;
                // A message with "to" is for every logged-in connection of that kind, even when
                // the trigger came from one of them. Without it the message goes back to the
                // triggering connection alone.
                q.conn = p.to ? 0 : conn;
                q.to = p.to ? *p.to : kind;
                q.id = p.id;
                q.body = p.body;
                pending.push_back(std::move(q));
            }
        }
        // The loop may be asleep with a timeout worked out before these messages came; waking it
        // makes it reckon again.
        wakeUp();
    }

    // The pipe does not block. If it is full the byte is lost without harm to the wake-up, since
    // the bytes already waiting end the poll just as well. Before start() there is no pipe and
    // nothing happens.
    void wakeUp() {
        if (wake[1] >= 0) {
            char c = 1;
            [[maybe_unused]] ssize_t n = ::write(wake[1], &c, 1);
        }
    }

    // ---- HTTP ----

    void setupHttp() {
        // The login road sends several requests at once over keep-alive connections,
        // each holding a worker while it stays open.
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // An idle keep-alive connection gives its worker back after two seconds. A longer time
        // would keep more of the 16 workers occupied.
        server.set_keep_alive_timeout(2);
        server.set_payload_max_length(kMaxHttpBody);
        server.set_read_timeout(5, 0);
        server.set_write_timeout(5, 0);
        server.Post(R"(/api/v1/(.+))",
                    [this](const httplib::Request& req, httplib::Response& res) { handleApi(req, res); });
        // Player pictures, as the avatar site serves them: one of the client's
        // anonymous pictures per player, the same one each time.
        auto avatar = [](const std::string& who, httplib::Response& res) {
            // The remainder is 0..7, so the file number is 1..8.
            const size_t n = std::hash<std::string>{}(who) % 8 + 1;
            std::ifstream in(std::string(TESTSERVER_AVATAR_DIR) + "/anonymous_" + std::to_string(n) + ".png",
                             std::ios::binary);
            std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A file that cannot be opened reads as empty too, so one test covers both.
            if (body.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(body, "image/png");
        };
        server.Get("/get_profile", [avatar](const httplib::Request& req, httplib::Response& res) {
            avatar(req.get_param_value("uid"), res);
        });
        server.Get(R"(/assets/img/head/picture\.(.+))", [avatar](const httplib::Request& req, httplib::Response& res) {
            avatar(req.matches[1].str(), res);
        });
        server.Get("/__record", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(recordJson().dump(), "application/json");
        });
        // Only raises the flag and wakes waitForQuit(); the thread waiting there acts on it.
        // stop() joins the HTTP thread, which in turn waits for its workers, so it cannot be
        // called from inside a request.
        auto quitHandler = [this](const httplib::Request&, httplib::Response& res) {
            slog("quit requested");
            res.set_content("{\"ok\":true}", "application/json");
            std::lock_guard<std::mutex> lock(mu);
            quit = true;
            cv.notify_all();
        };
        server.Get("/__quit", quitHandler);
        server.Post("/__quit", quitHandler);
    }

    // Decides one API request in a fixed order: route name, token, live tables, scenario entry,
    // expected fields, login passwords and last the scripted reply with its amendments. Each way
    // out goes through finish(), so refused requests are recorded as well.
    void handleApi(const httplib::Request& req, httplib::Response& res) {
        std::string route = req.matches.size() > 1 ? req.matches[1].str() : "";
        HttpRecord rec;
        rec.route = route;
        // Parameters and multipart fields land in one map. For a repeated name the last value
        // stays, and a multipart field replaces a parameter of the same name.
        for (const auto& [k, v] : req.params) rec.form[k] = v;
        for (const auto& [k, f] : req.files) rec.form[k] = f.content;

        // httplib sends the response after the handler returns, so the record is made before the
        // client has its answer. A test that holds the reply can therefore look for the request at
        // once.
        auto finish = [&](int status, const Value& reply) {
            res.status = status;
            res.set_content(reply.dump(), "application/json");
            rec.status = status;
            slog("http ", route, " -> ", status);
            std::lock_guard<std::mutex> lock(mu);
            if (keepRecord(http.size() + socket.size())) http.push_back(rec);
            cv.notify_all();
        };

        if (!validRoute(route)) {
            addError("http: bad route '" + route.substr(0, kMaxRouteLength) + "'");
            // The recorded and logged name is cut to 128 characters, so a huge route does not fill
            // the record.
            rec.route = route.substr(0, kMaxRouteLength);
            finish(404, Value{{"error", "bad route"}});
            return;
        }
        Value form = Value::object();
        for (const auto& [k, v] : rec.form) form[k] = v;

        if (!tokenExempt(route)) {
            const Value* want = engine::val::field(scenario, "token");
            // A scenario without a text "token" accepts requests with any token or none.
            if (want && want->is_string()) {
                auto it = rec.form.find("token");
                if (it == rec.form.end() || it->second != want->get<std::string>()) {
                    addError("http " + route + ": missing or wrong token");
                    finish(403, Value{{"error", "bad token"}});
                    return;
                }
            }
        }

        if (live) {
            // Live tables come before the scripted routes, so a route they answer is not looked up
            // in the scenario. The wake-up makes the socket thread tick and drain the tables now
            // and not at its next timeout.
            if (auto r = live->reply(route, form, ports.table)) {
                wakeUp();
                finish(200, *r);
                return;
            }
        }
        const Value* routes = engine::val::field(scenario, "http");
        const Value* entry = routes ? engine::val::field(*routes, route) : nullptr;
        // The default serves routes the scenario does not name. Its "expect", "push" and
        // amendments apply like those of a named route.
        if (!entry) entry = engine::val::field(scenario, "http_default");
        if (!entry || !entry->is_object()) {
            finish(404, Value{{"error", "no such route"}});
            return;
        }
        if (const Value* expect = engine::val::field(*entry, "expect")) {
            std::vector<std::string> problems;
            checkFields(form, *expect, true, "http " + route, problems);
            // Wrong fields are recorded as errors for the test to find, but the request is still
            // answered, so the client can carry on.
            for (auto& p : problems) addError(p);
        }
        if (auto r = loginPasswords.reply(route, form)) {
            finish(200, *r);
            return;
        }
        // The cycle is advanced first and "by"/"cases" are followed inside the element it gives,
        // so each element can have cases of its own. A request answered further up does not use up
        // a turn.
        const Value& chosen = choose(cycles.pick(route, *entry), form);
        TemplateContext ctx = context(&form, nullptr, nullptr);
        const Value* reply = engine::val::field(chosen, "reply");
        Value out = reply ? fill(*reply, ctx, "http " + route) : Value::object();
        // Runs on the filled reply because it needs the token that reply hands out, and before the
        // live tables' amendment so that they already know the new name.
        nameByLogin(route, form, out);
        if (live) live->amend(route, form, out);
        int status = static_cast<int>(engine::val::intOr(chosen, "status", 200));
        // A status outside the HTTP range becomes 500. The amendments below are tied to 200, so a
        // scripted refusal does not pass through the passwords or the wallets.
        if (status < 100 || status > 599) status = 500;
        if (status == 200) loginPasswords.amend(route, form, out);
        if (status == 200) wallets->amend(route, form, out);

        if (const Value* push = engine::val::field(chosen, "push")) {
            std::vector<Planned> planned;
            double t = 0;
            plan(*push, ctx, t, 0, planned, "http " + route + " push");
            // A request has no connection of its own to answer on, so a push without "to" has no
            // receiver and is dropped. That leaves the 0 and Msg given to schedule() without
            // effect.
            planned.erase(std::remove_if(planned.begin(), planned.end(),
                                         [&](const Planned& p) {
                                             if (!p.to) slog("scenario: http ", route, ": push needs \"to\"");
                                             return !p.to;
                                         }),
                          planned.end());
            schedule(planned, 0, SocketKind::Msg);
        }
        // The push is already queued here, so its messages may reach the client before this reply
        // does.
        finish(status, out);
    }

    // Without a list only the login route is exempt. A list replaces that default, so it must name
    // "access_token" itself if that route is to stay exempt.
    bool tokenExempt(const std::string& route) const {
        const Value* ex = engine::val::field(scenario, "token_exempt");
        if (!ex || !ex->is_array()) return route == "access_token";
        for (const auto& r : *ex)
            if (r.is_string() && r.get<std::string>() == route) return true;
        return false;
    }

    // ---- sockets ----

    const Value* socketSection(SocketKind kind) const { return engine::val::field(scenario, socketName(kind)); }

    // Marks the connection and tells the live tables, but leaves the descriptor and the map entry
    // to the end of socketLoop()'s round, as callers still use c. A second call does nothing, so
    // the first reason is the one logged.
    void closeConn(int id, Conn& c, const std::string& why) {
        if (c.closing) return;
        c.closing = true;
        if (c.live) live->closed(id);
        slog(socketName(c.kind), " connection ", id, " closed: ", why);
    }

    // Socket thread only. Appends the whole frame to the output and sends as much as the system
    // takes. A null body is sent with length zero; one that is too large is skipped and the
    // connection stays open.
    void sendFrame(int id, Conn& c, uint16_t msgId, const Value& body, bool quiet = false) {
        if (c.closing) return;
        std::string bytes = body.is_null() ? std::string() : engine::amf3::encode(body);
        if (bytes.size() > engine::frame::kMaxBody) {
            slog("scenario: message ", msgId, " too large to send");
            return;
        }
        engine::frame::encodeTo(c.out, msgId, bytes);
        if (!quiet) slog("sent ", socketName(c.kind), " #", id, " id ", msgId);
        // Tested with the new frame included and before flushing. A peer that stops reading is
        // closed here and cannot make the buffer grow without end.
        if (c.out.size() > kMaxOutput) {
            addError(std::string(socketName(c.kind)) + " connection " + std::to_string(id) + ": peer does not read");
            closeConn(id, c, "output backlog");
            return;
        }
        flush(id, c);
    }

    void flush(int id, Conn& c) {
        while (!c.out.empty() && !c.closing) {
            // MSG_NOSIGNAL turns writing to a closed peer into an error; otherwise SIGPIPE would
            // end the process by default. send() may take only part of the bytes, so just that
            // part is erased.
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.out.erase(0, static_cast<size_t>(n));
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                // The rest stays in c.out. The loop then polls for POLLOUT and calls flush() again
                // when there is room.
                return;
            } else {
                closeConn(id, c, "send failed");
                return;
            }
        }
    }

    // Called once per connection, when a scripted login succeeds; connections played by the live
    // tables get no scenario timers. Only the index is queued, so the body is filled with the
    // variables as they are when the timer fires.
    void startTimers(int id, Conn& c) {
        const Value* sec = socketSection(c.kind);
        const Value* timers = sec ? engine::val::field(*sec, "timers") : nullptr;
        if (!timers || !timers->is_array()) return;
        auto now = Clock::now();
        std::lock_guard<std::mutex> lock(qmu);
        for (size_t i = 0; i < timers->size(); ++i) {
            const Value& t = (*timers)[i];
            auto mid = engine::val::integer(t, "id");
            if (!mid || *mid < 0 || *mid > 0xffff) {
                slog("scenario: ", socketName(c.kind), " timer ", i, " without a valid message id");
                continue;
            }
            Pending q;
            q.at = now + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(std::max(0.0, engine::val::numOr(t, "after", 0))));
            q.seq = seq++;
            q.conn = id;
            q.to = c.kind;
            q.id = static_cast<uint16_t>(*mid);
            q.timer = static_cast<int>(i);
            pending.push_back(std::move(q));
        }
    }

    // Handles one frame: decode, record, then live table or login check, then the scenario's rules
    // for this id. Any failure before those rules closes the connection.
    void onFrame(int id, Conn& c, uint16_t msgId, std::string_view bodyBytes) {
        engine::Amf3Result decoded = engine::amf3::decode(bodyBytes);
        std::string who = std::string(socketName(c.kind)) + " connection " + std::to_string(id);
        if (!decoded.ok) {
            addError(who + ": message " + std::to_string(msgId) + " has a bad body: " + decoded.error);
            closeConn(id, c, "bad body");
            return;
        }
        slog("received ", socketName(c.kind), " #", id, " id ", msgId);
        {
            // Recorded before the login checks, so a test also sees the message that got a
            // connection closed.
            std::lock_guard<std::mutex> lock(mu);
            if (keepRecord(http.size() + socket.size()))
                socket.push_back(SocketRecord{c.kind, id, msgId, decoded.value});
            cv.notify_all();
        }
        const Value& body = decoded.value;
        if (c.live) {
            live->message(id, msgId, body, Clock::now());
            return;
        }
        // The first message has to be LOGIN with a non-empty token, which must equal the
        // scenario's token where one is set. Nothing else is handled before that.
        if (!c.loggedIn) {
            if (msgId != kLoginId) {
                addError(who + ": first message is " + std::to_string(msgId) + ", not LOGIN");
                closeConn(id, c, "no LOGIN");
                return;
            }
            const Value* tok = engine::val::field(body, "token");
            if (!tok || !tok->is_string() || tok->get<std::string>().empty()) {
                addError(who + ": LOGIN without a token");
                closeConn(id, c, "LOGIN without token");
                return;
            }
            const Value* want = engine::val::field(scenario, "token");
            if (want && want->is_string() && *want != *tok) {
                addError(who + ": LOGIN with a wrong token");
                closeConn(id, c, "wrong token");
                return;
            }
            c.loggedIn = true;
            // If the live tables do not take the login, the connection carries on with the
            // scripted rules below.
            if (live && c.kind == SocketKind::Table && live->login(id, tok->get<std::string>(), Clock::now())) {
                c.live = true;
                return;
            }
            // There is no return here: the LOGIN itself goes on to the rules below, so an "on"
            // entry for its id can answer it.
            startTimers(id, c);
        }

        const Value* sec = socketSection(c.kind);
        const Value* expects = sec ? engine::val::field(*sec, "expect") : nullptr;
        if (const Value* expect = expects ? engine::val::field(*expects, std::to_string(msgId)) : nullptr) {
            std::vector<std::string> problems;
            checkFields(body, *expect, false, who + ": message " + std::to_string(msgId), problems);
            for (auto& p : problems) addError(p);
        }
        const Value* on = sec ? engine::val::field(*sec, "on") : nullptr;
        const Value* handler = on ? engine::val::field(*on, std::to_string(msgId)) : nullptr;
        // "default" answers ids without an entry in "on". With neither, the message is only
        // recorded and checked.
        if (!handler && sec) handler = engine::val::field(*sec, "default");
        if (!handler) return;
        const Value& chosen = choose(*handler, body);
        // A handler may be a bare list of actions or an object that has them in "send"; only the
        // object form can set variables.
        const Value* send = chosen.is_array() ? &chosen : engine::val::field(chosen, "send");
        std::string where = std::string(socketName(c.kind)) + " on " + std::to_string(msgId);
        TemplateContext ctx = context(nullptr, &body, &c.vars);
        // Variables are set first (filled with the values they had), so the
        // replies of the same message already see the new values.
        if (const Value* set = chosen.is_object() ? engine::val::field(chosen, "set") : nullptr) {
            if (set->is_object()) {
                // All values are filled before the first one is stored, so {"a": "${var.b}", "b":
                // "${var.a}"} swaps the two. ctx points at c.vars, which is why plan() below sees
                // the result.
                Value filled = fill(*set, ctx, where + " set");
                for (auto it = filled.begin(); it != filled.end(); ++it) c.vars[it.key()] = it.value();
            }
        }
        std::vector<Planned> planned;
        double t = 0;
        if (send) plan(*send, ctx, t, 0, planned, where);
        // Even messages without delay go through the queue. runDue() follows the reads in the same
        // loop round, so they still leave at once.
        schedule(planned, id, c.kind);
    }

    // Reads until the socket has nothing more, handing on each complete frame. A frame that closes
    // the connection ends the work, and frames behind it are dropped.
    void readConn(int id, Conn& c) {
        char buf[65536];
        for (;;) {
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.reader.feed(std::string_view(buf, static_cast<size_t>(n)));
                while (!c.closing) {
                    auto f = c.reader.next();
                    if (!f) break;
                    onFrame(id, c, f->id, f->body);
                }
                if (c.reader.failed() && !c.closing) {
                    addError(std::string(socketName(c.kind)) + " connection " + std::to_string(id) +
                             ": broken frame stream: " + c.reader.error());
                    closeConn(id, c, "bad frame");
                }
                if (c.closing) return;
                continue;
            }
            // Zero bytes means the peer has closed its side. EAGAIN is the normal end of reading
            // and leaves the connection open.
            if (n == 0) {
                closeConn(id, c, "closed by peer");
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                closeConn(id, c, std::string("read failed: ") + std::strerror(errno));
            }
            return;
        }
    }

    void acceptOn(int which) {
        for (;;) {
            int fd = ::accept4(listenFd[which], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            SocketKind kind = which == 0 ? SocketKind::Msg : SocketKind::Table;
            // The connection is accepted and closed at once. Left waiting in the listen queue, it
            // would make every poll return immediately.
            if (conns.size() >= maxConnections) {
                addError(std::string(socketName(kind)) + ": too many connections, one refused");
                ::close(fd);
                continue;
            }
            int id = nextConn++;
            Conn& c = conns[id];
            c.fd = fd;
            c.kind = kind;
            slog(socketName(kind), " connection ", id, " accepted");
        }
    }

    // Sends what has come due. The messages are moved out of the queue under qmu and sent after it
    // is released, so HTTP workers can queue more in the meantime.
    void runDue() {
        std::vector<Pending> due;
        auto now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(qmu);
            // Puts the messages still waiting in front and the due ones at the end, where they can
            // be moved out and cut off in one piece.
            auto it =
                std::stable_partition(pending.begin(), pending.end(), [&](const Pending& p) { return p.at > now; });
            due.assign(std::make_move_iterator(it), std::make_move_iterator(pending.end()));
            pending.erase(it, pending.end());
        }
        std::sort(due.begin(), due.end(),
                  [](const Pending& a, const Pending& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
        for (auto& p : due) {
            if (p.conn == 0) {
                // sendFrame() may close a connection, but that only marks it, so the map does not
                // change under this loop.
                for (auto& [id, c] : conns)
                    if (c.kind == p.to && c.loggedIn) sendFrame(id, c, p.id, p.body);
                continue;
            }
            auto it = conns.find(p.conn);
            // The peer may have gone since the message was queued. For a timer this also ends the
            // repetition, as it is not queued again.
            if (it == conns.end() || it->second.closing) continue;
            Conn& c = it->second;
            if (p.timer < 0) {
                sendFrame(p.conn, c, p.id, p.body);
                continue;
            }
            const Value* sec = socketSection(c.kind);
            const Value* timers = sec ? engine::val::field(*sec, "timers") : nullptr;
            if (!timers || !timers->is_array() || static_cast<size_t>(p.timer) >= timers->size()) continue;
            const Value& t = (*timers)[static_cast<size_t>(p.timer)];
            TemplateContext ctx = context(nullptr, nullptr, &c.vars);
            const Value* body = engine::val::field(t, "body");
            sendFrame(p.conn, c, p.id, body ? fill(*body, ctx, "timer") : Value());
            double every = engine::val::numOr(t, "every", 0);
            if (every > 0) {
                // Counted from now and not from the planned time, so a late timer does not fire
                // several times to catch up. The floor of 10 ms turns an "every" of 0.001 into
                // 0.01 and keeps the loop from spinning.
                p.at = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(every, 0.01)));
                std::lock_guard<std::mutex> lock(qmu);
                p.seq = seq++;
                pending.push_back(std::move(p));
            }
        }
    }

    int pollTimeoutMs() {
        std::lock_guard<std::mutex> lock(qmu);
        // The upper limit: the loop looks at stopping and the live tables at least about five
        // times a second, even if nothing wakes it.
        int ms = 200;
        auto now = Clock::now();
        for (const auto& p : pending) {
            auto d = std::chrono::duration_cast<std::chrono::milliseconds>(p.at - now).count();
            ms = std::min<int>(ms, static_cast<int>(std::max<int64_t>(0, d)));
        }
        if (live) {
            const auto due = live->nextDue();
            if (due != Clock::time_point::max()) {
                auto d = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
                // The conversion cuts off fractions, so one is added: 3.7 ms becomes 3 and then 4,
                // and the tick does not come too early. A time already past gives 0.
                ms = std::min<int>(ms, static_cast<int>(std::clamp<int64_t>(d + 1, 0, 200)));
            }
        }
        return ms;
    }

    // One round polls, accepts, reads and writes, sends due messages, ticks the live tables and at
    // the end removes closed connections. conns belongs to this thread, so it needs no lock.
    void socketLoop() {
        while (!stopping) {
            std::vector<pollfd> fds;
            std::vector<int> ids;
            // The order is fixed: wake pipe, msg listener, table listener, then the connections.
            // ids[i] therefore belongs to fds[i + 3].
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({listenFd[0], POLLIN, 0});
            fds.push_back({listenFd[1], POLLIN, 0});
            for (auto& [id, c] : conns) {
                short ev = POLLIN;
                // Asked for only when there is something to send. An idle socket is nearly always
                // writable, so asking each time would keep poll from sleeping.
                if (!c.out.empty()) ev |= POLLOUT;
                fds.push_back({c.fd, ev, 0});
                ids.push_back(id);
            }
            int r = ::poll(fds.data(), fds.size(), pollTimeoutMs());
            if (r < 0 && errno != EINTR) {
                slog("poll failed: ", std::strerror(errno));
                break;
            }
            if (stopping) break;
            if (fds[0].revents & POLLIN) {
                char buf[256];
                // Empties the pipe, as one byte left behind would end the next poll at once.
                while (::read(wake[0], buf, sizeof buf) > 0) {
                }
            }
            if (fds[1].revents & POLLIN) acceptOn(0);
            if (fds[2].revents & POLLIN) acceptOn(1);
            // Goes by the ids that were polled. Connections accepted just above have no poll
            // result yet and are read in the next round.
            for (size_t i = 0; i < ids.size(); ++i) {
                auto it = conns.find(ids[i]);
                if (it == conns.end()) continue;
                short rev = fds[i + 3].revents;
                if (rev & (POLLIN | POLLHUP | POLLERR)) readConn(ids[i], it->second);
                if (rev & POLLOUT) flush(ids[i], it->second);
            }
            runDue();
            if (live) {
                live->tick(Clock::now());
                for (auto& m : live->drain()) {
                    auto it = conns.find(m.conn);
                    // A live table talks all day: its frames are not logged one by one.
                    if (it != conns.end() && it->second.live) sendFrame(m.conn, it->second, m.id, m.body, true);
                }
            }
            // No references to a connection are held at this point, so the descriptor can be
            // closed and the entry erased.
            for (auto it = conns.begin(); it != conns.end();) {
                if (it->second.closing) {
                    ::close(it->second.fd);
                    it = conns.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& [id, c] : conns) ::close(c.fd);
        conns.clear();
    }

    // Builds the whole report under mu, so requests, messages and errors are from the same moment.
    Value recordJson() const {
        std::lock_guard<std::mutex> lock(mu);
        Value out = Value::object();
        out["http"] = Value::array();
        for (const auto& h : http) {
            Value form = Value::object();
            for (const auto& [k, v] : h.form) form[k] = v;
            out["http"].push_back({{"route", h.route}, {"form", form}, {"status", h.status}});
        }
        out["socket"] = Value::array();
        for (const auto& s : socket)
            out["socket"].push_back(
                {{"socket", socketName(s.socket)}, {"connection", s.connection}, {"id", s.id}, {"body", s.body}});
        out["errors"] = errors;
        return out;
    }

    LoginPasswords loginPasswords;                  // the login passwords set in this run
    ReplyCycle cycles;                              // the next reply of each cycling route
    std::map<std::string, std::string> loginNames;  // token -> the name typed at login (under mu)

    // As a real server names a player: by the name of the login that made the
    // token, in the own player's record and at the tables.
    void nameByLogin(const std::string& route, const Value& form, Value& out) {
        // The login reply joins the typed name to the token it hands out; a later "player" request
        // with that token gets the name back. A reply without a "player_name" is not given one,
        // and an unknown token keeps the scripted name.
        if (route == "access_token") {
            const std::string name = engine::val::textOr(form, "player_name");
            const std::string token = engine::val::textOr(out, "access_token");
            if (name.empty() || token.empty()) return;
            {
                std::lock_guard<std::mutex> lock(mu);
                loginNames[token] = name;
            }
            // Called after mu is released, so the tables are not entered with the record lock
            // held.
            if (live) live->rename(token, name);
        } else if (route == "player" && out.is_object() && out.contains("player_name")) {
            std::lock_guard<std::mutex> lock(mu);
            auto it = loginNames.find(engine::val::textOr(form, "token"));
            if (it != loginNames.end()) out["player_name"] = it->second;
        }
    }
};

TestServer::TestServer(Value scenario) : impl_(std::make_unique<Impl>()) {
    // The scenario is moved in first, because everything below reads it from its final place. The
    // connection limit is kept within 1..256, so 0 becomes 1 and 1000 becomes 256.
    impl_->scenario = std::move(scenario);
    impl_->maxConnections = static_cast<size_t>(std::clamp<int64_t>(
        engine::val::intOr(impl_->scenario, "max_connections", kDefaultMaxConnections), 1, kMaxConnectionsCap));
    if (const Value* l = engine::val::field(impl_->scenario, "live"); l && l->is_object())
        impl_->live = std::make_unique<LiveTables>(*l);
    const Value* wallet = engine::val::field(impl_->scenario, "wallet");
    impl_->wallets = std::make_unique<Wallets>(wallet && wallet->is_object() ? *wallet : Value::object());
}

// The threads use Impl, so they have to be joined before it is destroyed; destroying a joinable
// std::thread would also end the program.
TestServer::~TestServer() { stop(); }

// Returns true at once when already running. An object that was stopped, or whose start failed,
// cannot start again. Port 0 in wanted means any free port, and ports() tells which one it became.
bool TestServer::start(Ports wanted) {
    Impl& m = *impl_;
    if (m.running) return true;
    if (m.started) {
        slog("a server object starts once; make a new one");
        return false;
    }
    m.started = true;
    if (!m.scenario.is_object()) {
        slog("the scenario is not a JSON object");
        return false;
    }
    std::string error;
    int msgPort = 0, tablePort = 0;
    m.listenFd[0] = listenOn(wanted.msg, &msgPort, &error);
    if (m.listenFd[0] >= 0) m.listenFd[1] = listenOn(wanted.table, &tablePort, &error);
    // The conditions go in order, so the pipe is made only once both listeners exist. stop() then
    // closes whatever was opened.
    if (m.listenFd[0] < 0 || m.listenFd[1] < 0 || ::pipe2(m.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        slog("cannot listen: ", error);
        stop();
        return false;
    }
    m.setupHttp();
    int httpPort = wanted.http == 0 ? m.server.bind_to_any_port(kHost)
                                    : (m.server.bind_to_port(kHost, wanted.http) ? wanted.http : -1);
    if (httpPort <= 0) {
        slog("cannot listen for HTTP on port ", wanted.http);
        stop();
        return false;
    }
    // Set before the threads are created, as they read the ports without a lock.
    m.ports = Ports{httpPort, msgPort, tablePort};
    // A stop() before the first start() leaves this flag set, and the socket loop would end right
    // away.
    m.stopping = false;
    m.running = true;
    m.httpThread = std::thread([&m] { m.server.listen_after_bind(); });
    m.socketThread = std::thread([&m] { m.socketLoop(); });
    // Requests may come as soon as start() returns.
    for (int i = 0; i < 500 && !m.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    slog("listening: http ", httpPort, ", msg ", msgPort, ", table ", tablePort);
    return true;
}

// Can be called repeatedly and after a failed start, as each step tests whether there is something
// to do. The HTTP side ends first, so no handler is left to queue messages. The flag is set before
// the wake-up, so the woken loop sees it.
void TestServer::stop() {
    Impl& m = *impl_;
    m.stopping = true;
    m.server.stop();
    if (m.httpThread.joinable()) m.httpThread.join();
    m.wakeUp();
    if (m.socketThread.joinable()) m.socketThread.join();
    // Closed only after the socket thread has ended, because it polls these descriptors. -1 keeps
    // a second call from closing a number that may be in use for something else by then.
    for (int& fd : m.listenFd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    for (int& fd : m.wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    m.running = false;
}

// Null when the scenario has no "live" object. The server keeps ownership, so the pointer ends
// with it.
const LiveTables* TestServer::live() const { return impl_->live.get(); }

bool TestServer::running() const { return impl_->running; }
Ports TestServer::ports() const { return impl_->ports; }

// Returns a copy, so the caller can go through it while requests keep coming in.
std::vector<HttpRecord> TestServer::httpRequests() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->http;
}

std::vector<SocketRecord> TestServer::socketMessages() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->socket;
}

std::vector<std::string> TestServer::errors() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->errors;
}

Value TestServer::record() const { return impl_->recordJson(); }

// Counts all recorded requests since the start, not just those after the call. A request that came
// earlier satisfies it at once, and waiting for a second one needs a count of 2. False means the
// time ran out first.
bool TestServer::waitForHttp(const std::string& route, std::chrono::milliseconds timeout, size_t count) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->cv.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(impl_->http.begin(), impl_->http.end(),
                                                 [&](const HttpRecord& h) { return h.route == route; })) >= count;
    });
}

// Works like waitForHttp(), counting messages of this id over all connections of the kind.
bool TestServer::waitForSocket(SocketKind kind, uint16_t id, std::chrono::milliseconds timeout, size_t count) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->cv.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(
                   std::count_if(impl_->socket.begin(), impl_->socket.end(),
                                 [&](const SocketRecord& s) { return s.socket == kind && s.id == id; })) >= count;
    });
}

bool TestServer::quitRequested() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->quit;
}

// Returns at once if quitting was already requested, and false when the time runs out. It does not
// stop the server; the caller does that.
bool TestServer::waitForQuit(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->cv.wait_for(lock, timeout, [&] { return impl_->quit; });
}

}  // namespace testserver
