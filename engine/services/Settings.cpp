#include "engine/services/Settings.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

extern char** environ;

namespace engine {

namespace sk = settings_key;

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

// Text from the environment or the command line: kept as text; the typed getters
// read it leniently.
Value fromText(const std::string& t) { return Value(t); }

}  // namespace

Settings& Settings::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<Settings>();
    return *p;
}

void Settings::resetInstance() { slot().reset(); }

Settings::Settings() {
    values_ = Value::object();
    values_[sk::kApiServer] = "http://127.0.0.1:8080";
    values_[sk::kUpdateServerId] = "https://127.0.0.1:8443/id_id/";
    values_[sk::kUpdateServerGlobal] = "https://127.0.0.1:8443/en/";
    values_[sk::kVersionReportUrl] = "https://127.0.0.1:8443/home_api/update_game_version";
    values_[sk::kSavedStateKey] = "qmzv";
    values_[sk::kSavedStateIntegrityKey] = "w7rk";
    values_[sk::kTestToken] = "vexul";
    values_[sk::kWritableDir] = "";
    values_[sk::kArea] = "id";
    values_[sk::kDebug] = 0;
    values_[sk::kHeadless] = false;
    values_[sk::kFrames] = 0;
    values_[sk::kScreenshot] = "";
    values_[sk::kScript] = "";
    values_[sk::kHttpConnectTimeout] = 10.0;
    values_[sk::kHttpTimeout] = 30.0;
}

bool Settings::loadFile(const std::string& path) {
    auto data = FileSystem::readPath(path);
    if (!data) {
        log("settings file ", path, " cannot be read");
        return false;
    }
    Value v = val::parseJson(*data);
    if (!v.is_object()) {
        log("settings file ", path, " is not a JSON object");
        return false;
    }
    for (auto& [k, e] : v.items()) values_[normalKey(k)] = e;
    return true;
}

bool Settings::init(int argc, const char* const* argv) {
    // Flags first into a list, so that the file, then env, then flags apply in order.
    std::vector<std::pair<std::string, std::string>> flags;
    args_.clear();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string body = a.substr(2);
            size_t eq = body.find('=');
            if (eq != std::string::npos) {
                flags.emplace_back(normalKey(body.substr(0, eq)), body.substr(eq + 1));
            } else if (i + 1 < argc && argv[i + 1] && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                flags.emplace_back(normalKey(body), argv[++i]);
            } else {
                flags.emplace_back(normalKey(body), "true");
            }
        } else {
            args_.push_back(a);
        }
    }
    std::string file;
    if (const char* e = std::getenv("CLIENT_SETTINGS")) file = e;
    for (const auto& [k, v] : flags)
        if (k == "settings") file = v;
    bool ok = true;
    if (!file.empty()) ok = loadFile(file);
    for (char** e = environ; e && *e; ++e) {
        std::string_view kv(*e);
        if (kv.substr(0, 7) != "CLIENT_") continue;
        size_t eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = normalKey(kv.substr(7, eq - 7));
        if (key == "settings" || key.empty()) continue;
        values_[key] = fromText(std::string(kv.substr(eq + 1)));
    }
    for (const auto& [k, v] : flags)
        if (k != "settings") values_[k] = fromText(v);
    engine::setDebugLevel(debugLevel());
    return ok;
}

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
