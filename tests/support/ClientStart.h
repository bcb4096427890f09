#pragma once
// What a run of the real client against the local test game server starts
// from: a scenario of the source tree, the server on it, and the client's API
// address (the server's, one nobody serves, or one that never answers).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TestServer.h"
#include "Ports.h"

namespace itest {

// A scenario file; a relative path is read from the source tree.
inline std::optional<engine::Value> loadSourceScenario(const std::string& path, std::string* error) {
    std::filesystem::path p = path;
    if (p.is_relative()) p = std::filesystem::path(CLIENT_SOURCE_DIR) / p;
    return testserver::TestServer::loadScenario(p.string(), error);
}

// The server on `scenario`, started; nullptr when it did not start.
inline std::unique_ptr<testserver::TestServer> startServer(engine::Value scenario) {
    auto server = std::make_unique<testserver::TestServer>(std::move(scenario));
    if (!server->start()) return nullptr;
    return server;
}

inline std::string apiServerArg(int port) { return "--api-server=http://127.0.0.1:" + std::to_string(port); }

// The client's API address for one run. A silent port stays open while this lives.
class ApiAddress {
public:
    enum class Kind { Served, Down, Silent };
    ApiAddress(Kind kind, const testserver::TestServer* server) {
        port_ = kind == Kind::Silent            ? silentLoopbackPort(silentFd_)
                : kind == Kind::Down || !server ? unusedLoopbackPort()
                                                : server->ports().http;
    }
    ~ApiAddress() {
        if (silentFd_ >= 0) ::close(silentFd_);
    }
    ApiAddress(const ApiAddress&) = delete;
    ApiAddress& operator=(const ApiAddress&) = delete;
    std::string arg() const { return apiServerArg(port_); }

private:
    int port_ = 0;
    int silentFd_ = -1;
};

}  // namespace itest
