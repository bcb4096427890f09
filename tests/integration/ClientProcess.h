#pragma once
// Runs the built client executable headless as a child process against a local
// test server, with a temporary writable directory and a test-driver script,
// and collects what it logged.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace itest {

inline std::string clientPath() { return std::string(CLIENT_BINARY_DIR) + "/client"; }

inline std::string makeTempDir(const char* prefix) {
    std::string t = std::string("/tmp/") + prefix + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data()) + "/";
}

struct ClientRun {
    int exitCode = -1;
    bool timedOut = false;
    std::string log;
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(log);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    bool has(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// Runs the client with `args` (after the program name); the script text is
// written into `dir` and passed with --script.
inline ClientRun runClient(const std::string& dir, const std::string& script, std::vector<std::string> args,
                           std::chrono::seconds timeout = std::chrono::seconds(120)) {
    ClientRun run;
    const std::string scriptPath = dir + "script.txt";
    const std::string logPath = dir + "client.log";
    {
        std::ofstream s(scriptPath);
        s << script;
    }
    std::vector<std::string> argv = {clientPath(),
                                     "--headless",
                                     "--virtual-time",
                                     "--debug",
                                     "1",
                                     "--script",
                                     scriptPath,
                                     "--writable-dir=" + dir + "wd/",
                                     "--res-dir=" + std::string(CLIENT_SOURCE_DIR) + "/res/"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::filesystem::create_directories(dir + "wd");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The address comes from the flag only.
    unsetenv("CLIENT_API_SERVER");
    pid_t pid = 0;
    if (posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        run.log = "could not start " + argv[0];
        return run;
    }
    posix_spawn_file_actions_destroy(&fa);
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(logPath);
    std::stringstream ss;
    ss << in.rdbuf();
    run.log = ss.str();
    return run;
}

// The API routes the client posted, in the order it sent them (its request
// echo names the URL).
inline std::vector<std::string> postedRoutes(const ClientRun& run) {
    std::vector<std::string> out;
    for (const std::string& l : run.lines()) {
        auto at = l.find("/api/v1/");
        if (at == std::string::npos) continue;
        // Only the request echo carries the URL followed by the form.
        auto end = l.find("--", at);
        if (end == std::string::npos) continue;
        out.push_back(l.substr(at + 8, end - at - 8));
    }
    return out;
}

}  // namespace itest
