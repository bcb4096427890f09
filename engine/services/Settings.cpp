/*
 * Merges the program's settings from built-in defaults, a JSON file, CLIENT_ variables and
 * command-line flags, each later source overwriting the earlier. A registry describes the known
 * keys, and the JSON type of a key's default decides which values pass the final check. Keys from
 * outside go through normalKey() before they are stored or looked up, so all spellings of a key
 * meet in one entry of values_. init() does the merging and checking; the getters convert the
 * stored value at each read and fall back to a default when it cannot be converted.
 */
#include "engine/services/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

extern char** environ;

namespace engine {

namespace sk = settings_key;
namespace sd = settings_default;

namespace {

std::unique_ptr<Settings>& slot() {
    static std::unique_ptr<Settings> p;
    return p;
}

// "some-key" and "SOME_KEY" both name "some_key".
std::string normalKey(std::string_view k) {
    std::string s;
    s.reserve(k.size());
    for (char c : k) s.push_back(c == '-' ? '_' : char(std::tolower(static_cast<unsigned char>(c))));
    return s;
}

// The flag spelling of a normal key: "http_timeout" becomes "--http-timeout". normalKey() turns
// the part after the dashes back.
std::string flagName(std::string_view key) {
    std::string s = "--";
    for (char c : key) s.push_back(c == '_' ? '-' : c);
    return s;
}

// The variable spelling of a normal key: "http_timeout" becomes "CLIENT_HTTP_TIMEOUT".
std::string envName(std::string_view key) {
    std::string s = "CLIENT_";
    for (char c : key) s.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return s;
}

// Text from the environment or the command line: kept as text; the typed getters
// read it leniently.
Value fromText(const std::string& t) { return Value(t); }

// Built on first use, and declare() can add to it later. The order of entries is the order of the
// help text, and it settles ties in closestKnown().
std::vector<SettingInfo>& registry() {
    static std::vector<SettingInfo> r = [] {
        std::vector<SettingInfo> t;
        // The JSON type of def is the type of the setting: a boolean may be given as a bare flag,
        // an integer accepts whole numbers only, and a float accepts fractions. Writing 10 instead
        // of 10.0 would therefore make 2.5 an error. A secret default is hidden in the help text;
        // a url setting is checked for its scheme.
        auto add = [&t](const char* key, Value def, const char* meaning, bool secret = false, bool url = false) {
            t.push_back({key, std::move(def), meaning, secret, url});
        };
        add(sk::kSettings, "", "JSON settings file (an object of keys), read before the environment and the flags");
        add(sk::kApiServer, "http://127.0.0.1:8080", "game API address", false, true);
        add(sk::kUpdateServerId, "https://127.0.0.1:8443/id_id/", "update server of the \"id\" area", false, true);
        add(sk::kUpdateServerGlobal, "https://127.0.0.1:8443/en/", "update server of the \"global\" area", false, true);
        add(sk::kVersionReportUrl, "https://127.0.0.1:8443/home_api/update_game_version",
            "address the installed version is reported to", false, true);
        add(sk::kArea, "id", "\"id\" (Indonesian texts and amounts) or \"global\" (English)");
        add(sk::kWritableDir, "",
            "folder of the saved state, downloads and updates; \"\" is $XDG_DATA_HOME/holdem-client or "
            "~/.local/share/holdem-client");
        add(sk::kResDir, "", "packaged resources folder; \"\" is the res folder found next to the program");
        add(sk::kSavedStateKey, "qmzv", "cipher key of the saved state", true);
        add(sk::kSavedStateIntegrityKey, "w7rk", "integrity key of the saved state", true);
        add(sk::kTestToken, "vexul", "token of the desktop test login", true);
        add(sk::kHttpConnectTimeout, 10.0, "seconds to wait for an HTTP connection");
        add(sk::kHttpTimeout, 30.0, "seconds an HTTP request may take in all");
        add(sk::kHttpAnswerTimeout, sd::kHttpAnswerTimeout,
            "seconds an API request waits for its answer once connected; then it fails and is not resent");
        add(sk::kHttpMaxReply, sd::kHttpMaxReply, "largest API reply body in bytes");
        add(sk::kAvatarMaxBytes, sd::kAvatarMaxBytes, "largest avatar download in bytes");
        add(sk::kLoginReplyTimeout, sd::kLoginReplyTimeout,
            "seconds a message or table server may take to answer LOGIN before the connection counts as failed");
        add(sk::kDebug, 0, "log level: 0 warnings and errors only, 1 also requests and replies, 2 verbose");
        add(sk::kDebugFps, false, "show the frame rate on the screen");
        add(sk::kDebugMem, false, "log the memory in use every 10 seconds");
        add(sk::kDamageRedraw, true, "redraw only the regions that changed since the last frame, and show only those");
        add(sk::kRenderer, "auto",
            "window drawing: \"software\" (no GL), \"accelerated\" (SDL's GPU renderer) or \"auto\" (software "
            "where no GPU would draw)");
        add(sk::kFrameTrace, "", "file the frame loop writes one line a frame to: its cost in milliseconds");
        add(sk::kHeadless, false, "draw off-screen, with no window and no display");
        add(sk::kVirtualTime, false, "every frame advances a virtual clock by 1/60 s instead of waiting");
        add(sk::kFrames, 0, "end after this many frames; 0 runs until closed");
        add(sk::kSize, "1280x720", "window (or off-screen) size in pixels, WIDTHxHEIGHT");
        add(sk::kScreenshot, "", "PNG file written from the last frame at the end");
        add(sk::kScript, "", "file of test-driver steps run frame by frame");
        add(sk::kHelp, false, "print this list and exit");
        return t;
    }();
    return r;
}

// Fewest single-character insertions, deletions and replacements that turn a into b, kept in one
// row of the usual table. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the answer is
// 1.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // row[j] still holds the value for the shorter prefix of a; it is saved because the
            // next column needs it as its diagonal after this one is overwritten.
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// Nothing means the value is not a clear yes or no, which checkTypes() turns into an error: the
// number 2, an empty text and null all end up there.
std::optional<bool> readBool(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        auto n = val::num(v);
        if (n && (*n == 0 || *n == 1)) return *n == 1;
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    std::string s = normalKey(v.get<std::string>());
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    return std::nullopt;
}

std::string shown(const Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// 1-based line and column of byte offset `at` (0-based) in `text`.
std::pair<size_t, size_t> lineColumn(std::string_view text, size_t at) {
    // An error at the end of the input can lie past the last byte, so the offset is held to the
    // text's length. Columns count bytes, not characters.
    at = std::min(at, text.size());
    size_t line = 1, col = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

}  // namespace

const std::vector<SettingInfo>& Settings::knownSettings() { return registry(); }

// Adds a setting or replaces the description of one already known. Adding may move the registry's
// entries, so a pointer from findKnown() must not be kept across this call.
void Settings::declare(SettingInfo info) {
    info.key = normalKey(info.key);
    auto& r = registry();
    auto it = std::find_if(r.begin(), r.end(), [&](const SettingInfo& s) { return s.key == info.key; });
    if (it != r.end()) *it = info;
    else r.push_back(info);
    // A value that is already there, for example an unknown key read from the settings file, wins
    // over the new default. With no instance yet, the constructor will take the default from the
    // registry.
    if (auto& p = slot(); p && !p->get(info.key)) p->set(info.key, info.def);
}

const SettingInfo* Settings::findKnown(std::string_view key) {
    std::string k = normalKey(key);
    for (const auto& s : registry())
        if (s.key == k) return &s;
    return nullptr;
}

// Finds the key to suggest after a typo; on equal distance the earlier registry entry stays.
std::string Settings::closestKnown(std::string_view key) {
    std::string k = normalKey(key), best;
    size_t bestD = std::string::npos;
    for (const auto& s : registry()) {
        size_t d = editDistance(k, s.key);
        // What was typed may be the start of a key, cut short ("--scren"): compared
        // with the key's start of the same length, plus one for the cut.
        if (s.key.size() > k.size() && !k.empty())
            d = std::min(d, editDistance(k, std::string_view(s.key).substr(0, k.size())) + 1);
        if (d < bestD) {
            bestD = d;
            best = s.key;
        }
    }
    return best;
}

std::string Settings::helpText() {
    std::string out =
        "usage: client [--key=value | --key value | --flag] ...\n"
        "\n"
        "Each setting comes from its built-in default, then the settings file (\"key\": value),\n"
        "then a CLIENT_KEY variable, then a --key flag; the last word wins.\n"
        "\n";
    for (const auto& s : registry()) {
        // Text defaults are quoted so that an empty one shows as "" instead of nothing; secret
        // ones are never printed.
        std::string def = s.secret            ? "(built in)"
                          : s.def.is_string() ? "\"" + s.def.get<std::string>() + "\""
                                              : s.def.dump();
        out += "  " + flagName(s.key) + "  (" + envName(s.key) + ")  default " + def + "\n";
        out += "      " + s.meaning + "\n";
    }
    return out;
}

Settings& Settings::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<Settings>();
    return *p;
}

// Ends every reference from instance(). The next instance() starts again from the registry's
// defaults, without what init() or set() had stored.
void Settings::resetInstance() { slot().reset(); }

Settings::Settings() {
    values_ = Value::object();
    for (const auto& s : registry()) values_[s.key] = s.def;
}

// Lays the file's keys over the present values. Each failure returns before the first key is
// stored, so a bad file changes only error_.
bool Settings::loadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error_ = "settings file " + path + " does not exist";
        return false;
    }
    auto data = FileSystem::readPath(path);
    if (!data) {
        error_ = "settings file " + path + " cannot be read";
        return false;
    }
    // Measured on the raw text, so that input nested too deeply never reaches the parser.
    if (val::jsonDepth(*data, val::kMaxFileJsonDepth) > val::kMaxFileJsonDepth) {
        error_ = "settings file " + path + " nests deeper than " + std::to_string(val::kMaxFileJsonDepth) + " levels";
        return false;
    }
    Value v;
    try {
        v = Value::parse(*data);
    } catch (const Value::parse_error& e) {
        // The byte reported is the one that broke the syntax (1-based).
        auto [line, col] = lineColumn(*data, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // Cuts the library's prefix with its own position, since the message built below already
        // gives line and column.
        if (auto c = what.find(": ", what.find("parse error")); c != std::string::npos) what = what.substr(c + 2);
        // The echo of the text read may hold line breaks: the message stays one line.
        if (auto lr = what.find("; last read: "); lr != std::string::npos) {
            auto ex = what.find("; expected", lr);
            // Keeps the part that says what was expected, if there is one; otherwise everything
            // from the echo on goes.
            what.erase(lr, ex == std::string::npos ? std::string::npos : ex - lr);
        }
        for (char& ch : what)
            if (ch == '\n' || ch == '\r') ch = ' ';
        error_ = "settings file " + path + ": not valid JSON at line " + std::to_string(line) + ", column " +
                 std::to_string(col) + ": " + what;
        return false;
    }
    if (!v.is_object()) {
        error_ = "settings file " + path + " is not a JSON object";
        return false;
    }
    for (auto& [k, e] : v.items()) {
        std::string key = normalKey(k);
        if (!findKnown(key)) {
            std::string near = closestKnown(key);
            log("warning: settings file ", path, ": unknown key \"", k, "\"",
                near.empty() ? "" : " (closest known key: \"" + near + "\")");
        }
        // Unknown keys are stored too, after the warning, so a later declare() finds them. Values
        // keep their JSON type here, while those from variables and flags are texts.
        values_[key] = e;
    }
    return true;
}

// Returns false with error_ set when the start should stop. Flags are parsed before values_ is
// touched, so a bad command line leaves the values alone. Values from an earlier call are not
// reset, only args_ and error_ are.
bool Settings::init(int argc, const char* const* argv) {
    // Flags first into a list, so that the file, then env, then flags apply in order.
    std::vector<std::pair<std::string, std::string>> flags;
    args_.clear();
    error_.clear();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a == "-h") {
            // Recorded like any other flag; init() goes on, and it is for the caller to look at
            // the setting.
            flags.emplace_back(sk::kHelp, "true");
            continue;
        }
        // Plain words, an empty argument and a lone "-" are positional.
        if (a.size() < 2 || a[0] != '-') {
            args_.push_back(a);
            continue;
        }
        // One dash works like two. "--http-timeout=5" gives the body "http-timeout=5", the key
        // "http_timeout" and the value "5".
        std::string body = a.substr(a.compare(0, 2, "--") == 0 ? 2 : 1);
        size_t eq = body.find('=');
        std::string key = normalKey(body.substr(0, eq));
        const SettingInfo* info = findKnown(key);
        if (!info) {
            std::string near = closestKnown(key);
            error_ = "unknown option " + a.substr(0, a.find('=')) +
                     (near.empty() ? "" : " (closest known key: " + flagName(near) + ")") +
                     "; client --help lists every setting";
            return false;
        }
        if (eq != std::string::npos) {
            // Only the first '=' separates, so the value may contain more of them, and it may be
            // empty.
            flags.emplace_back(key, body.substr(eq + 1));
        } else if (info->def.is_boolean()) {
            // A bare yes/no flag never takes the next word: in "--headless false" the "false"
            // becomes a positional argument. Turning one off needs "=false".
            flags.emplace_back(key, "true");
        } else if (i + 1 < argc && argv[i + 1] && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
            // The next word is consumed as the value. One that starts with "--" is taken for
            // another flag and leads to the error below, but "-5" is accepted.
            flags.emplace_back(key, argv[++i]);
        } else {
            error_ = flagName(key) + " needs a value";
            return false;
        }
    }
    // The file's path has to be settled before the other sources are applied, because the file is
    // the lowest layer above the defaults. A flag beats the variable, and the last of several
    // flags counts.
    std::string file;
    if (const char* e = std::getenv("CLIENT_SETTINGS")) file = e;
    for (const auto& [k, v] : flags)
        if (k == sk::kSettings) file = v;
    values_[sk::kSettings] = file;
    if (!file.empty() && !loadFile(file)) return false;
    for (char** e = environ; e && *e; ++e) {
        std::string_view kv(*e);
        if (kv.substr(0, 7) != "CLIENT_") continue;
        size_t eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = normalKey(kv.substr(7, eq - 7));
        // The path was settled above; storing the variable here would hide a path given by a flag.
        // Names that are not known settings are stored without a warning.
        if (key == sk::kSettings || key.empty()) continue;
        values_[key] = fromText(std::string(kv.substr(eq + 1)));
    }
    // Applied in command-line order, so the last of repeated flags wins.
    for (const auto& [k, v] : flags)
        if (k != sk::kSettings) values_[k] = fromText(v);
    // Checked only after all sources are merged: a bad value in the file does no harm when a
    // variable or flag replaces it.
    if (!checkTypes()) return false;
    engine::setDebugLevel(debugLevel());
    warnBadAddresses();
    return true;
}

// A yes/no or numeric setting holding anything else stops the start: a typo
// would otherwise quietly run with the default.
bool Settings::checkTypes() {
    for (const auto& s : registry()) {
        const Value* v = get(s.key);
        // Only registered settings are checked; other keys may hold anything.
        if (!v) continue;
        if (s.def.is_boolean() && !readBool(*v)) {
            error_ = "setting " + s.key + " must be true or false, not '" + shown(*v) + "'";
            return false;
        }
        if (s.def.is_number_integer() && !(v->is_number_integer() || v->is_boolean())) {
            // Whole numbers only: "12" or 12, not "12.5" or "twelve".
            auto i = val::integer(*v);
            auto n = val::num(*v);
            // Both readings must agree: a text worth 12.5 fails even if its integer reading is 12.
            if (!i || !n || double(*i) != *n) {
                error_ = "setting " + s.key + " must be a whole number, not '" + shown(*v) + "'";
                return false;
            }
        }
        if (s.def.is_number_float() && !val::num(*v)) {
            error_ = "setting " + s.key + " must be a number, not '" + shown(*v) + "'";
            return false;
        }
    }
    return true;
}

// Only warns and never stops the start, unlike checkTypes(). A setting marked url must have a text
// default, because the message reads it as a string.
void Settings::warnBadAddresses() const {
    for (const auto& s : registry()) {
        if (!s.url) continue;
        std::string u = text(s.key);
        // Used here to ignore case. It also turns '-' into '_', which does not matter, as only the
        // scheme is compared and u itself is logged.
        std::string low = normalKey(u);
        if (low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0) continue;
        log("warning: setting ", s.key, " is '", u, "': only http and https URLs are accepted (for example ",
            s.def.get<std::string>(), ")");
    }
}

// Takes any key and any type; checkTypes() is not run again, so a getter may later fall back to
// its default.
void Settings::set(const std::string& key, Value value) { values_[normalKey(key)] = std::move(value); }

const Value* Settings::get(std::string_view key) const { return val::field(values_, normalKey(key)); }

std::string Settings::text(std::string_view key, std::string_view def) const {
    const Value* v = get(key);
    if (!v) return std::string(def);
    auto t = val::text(*v);
    return t ? *t : std::string(def);
}

int64_t Settings::integer(std::string_view key, int64_t def) const {
    const Value* v = get(key);
    if (!v) return def;
    // Booleans count as 1 and 0, in line with checkTypes(), which lets true and false through for
    // whole-number settings.
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    auto i = val::integer(*v);
    return i ? *i : def;
}

double Settings::number(std::string_view key, double def) const {
    const Value* v = get(key);
    if (!v) return def;
    auto n = val::num(*v);
    return n ? *n : def;
}

// More lenient than readBool(): an empty text is false, an unknown word gives def, and numbers go
// by truthiness instead of being limited to 0 and 1.
bool Settings::flag(std::string_view key, bool def) const {
    const Value* v = get(key);
    if (!v || v->is_null()) return def;
    if (v->is_string()) {
        std::string s = normalKey(v->get<std::string>());
        if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
        if (s == "false" || s == "0" || s == "no" || s == "off" || s.empty()) return false;
        return def;
    }
    return val::truthy(*v);
}

std::string Settings::apiServer() const { return text(sk::kApiServer); }
std::string Settings::updateServer(std::string_view area) const {
    // Anything but exactly "global" selects the "id" server, the same rule area() uses; "Global"
    // with a capital therefore means "id".
    return text(area == "global" ? sk::kUpdateServerGlobal : sk::kUpdateServerId);
}
std::string Settings::versionReportUrl() const { return text(sk::kVersionReportUrl); }
std::string Settings::savedStateKey() const { return text(sk::kSavedStateKey, "qmzv"); }
std::string Settings::savedStateIntegrityKey() const { return text(sk::kSavedStateIntegrityKey, "w7rk"); }
std::string Settings::testToken() const { return text(sk::kTestToken, "vexul"); }
std::string Settings::writableDir() const { return text(sk::kWritableDir); }
std::string Settings::area() const { return text(sk::kArea) == "global" ? "global" : "id"; }
int Settings::debugLevel() const { return int(integer(sk::kDebug, 0)); }
bool Settings::headless() const { return flag(sk::kHeadless, false); }
int64_t Settings::frames() const { return integer(sk::kFrames, 0); }
std::string Settings::screenshot() const { return text(sk::kScreenshot); }
std::string Settings::script() const { return text(sk::kScript); }
double Settings::httpConnectTimeout() const { return number(sk::kHttpConnectTimeout, 10.0); }
double Settings::httpTimeout() const { return number(sk::kHttpTimeout, 30.0); }

}  // namespace engine
