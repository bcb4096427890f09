// testserver: the local game servers for desktop runs and integration tests.
//
//   testserver --scenario FILE [--http-port N] [--msg-port N] [--table-port N]
//              [--ports-file FILE] [--record-file FILE]
//
// Ports default to 0 (any free one). The chosen ports are printed as one JSON
// line on stdout ({"http_port":..,"msg_port":..,"table_port":..}) and, with
// --ports-file, written to that file. Ends on SIGINT/SIGTERM/SIGHUP, on a
// request to /__quit, or when the parent process ends; with --record-file the
// record of what was received is written there on the way out.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "TestServer.h"
#include "engine/base/Log.h"

namespace {

void usage() {
    engine::log(
        "usage: testserver --scenario FILE [--http-port N] [--msg-port N] [--table-port N] "
        "[--ports-file FILE] [--record-file FILE]");
}

bool parsePort(const std::string& s, int* out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > 65535) return false;
    *out = static_cast<int>(v);
    return true;
}

// Written whole under a temporary name first, so a reader never sees half a line.
bool writeFile(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with whoever started it, so no stray server outlives a test run.
    pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;

    std::string scenarioPath, portsFile, recordFile;
    testserver::Ports wanted;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        size_t eq = a.find('=');
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            engine::log("testserver: ", a, " needs a value");
            usage();
            return 2;
        }
        bool ok = true;
        if (a == "--scenario") scenarioPath = value;
        else if (a == "--ports-file") portsFile = value;
        else if (a == "--record-file") recordFile = value;
        else if (a == "--http-port") ok = parsePort(value, &wanted.http);
        else if (a == "--msg-port") ok = parsePort(value, &wanted.msg);
        else if (a == "--table-port") ok = parsePort(value, &wanted.table);
        else ok = false;
        if (!ok) {
            engine::log("testserver: bad argument ", a);
            usage();
            return 2;
        }
    }
    if (scenarioPath.empty()) {
        usage();
        return 2;
    }
    std::string error;
    auto scenario = testserver::TestServer::loadScenario(scenarioPath, &error);
    if (!scenario) {
        engine::log("testserver: ", error);
        return 1;
    }

    // Signals are taken by the main loop only; the server's threads inherit the mask.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
    signal(SIGPIPE, SIG_IGN);

    testserver::TestServer server(std::move(*scenario));
    if (!server.start(wanted)) return 1;
    testserver::Ports p = server.ports();
    std::string line = "{\"http_port\":" + std::to_string(p.http) + ",\"msg_port\":" + std::to_string(p.msg) +
                       ",\"table_port\":" + std::to_string(p.table) + "}";
    std::cout << line << std::endl;
    if (!portsFile.empty() && !writeFile(portsFile, line + "\n")) {
        engine::log("testserver: cannot write ", portsFile);
        server.stop();
        return 1;
    }

    timespec tick{0, 200 * 1000 * 1000};
    for (;;) {
        int sig = sigtimedwait(&sigs, nullptr, &tick);
        if (sig > 0) {
            engine::log("testserver: signal ", sig, ", stopping");
            break;
        }
        if (server.quitRequested()) break;
        if (getppid() != parent) {
            engine::log("testserver: parent ended, stopping");
            break;
        }
    }
    server.stop();
    if (!recordFile.empty() && !writeFile(recordFile, server.record().dump(2) + "\n"))
        engine::log("testserver: cannot write ", recordFile);
    return 0;
}
