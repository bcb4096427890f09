// The whole client as a process with its packaged resources, to the login
// screen drawn (headless, on the virtual clock until the update step has handed
// over to the login window, then it ends), beside a bare SDL2 program that opens
// the same off-screen target and draws one picture and one label: the floor.
// The client's run fails the benchmark when it logs a missing or broken layout,
// animation, armature or image (a fallback panel is not the login screen).
// Targets: the client within 1.5x the floor's time and its peak memory. Each
// reports its peak resident memory as a counter.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with its output into `logFile`; false when it
// could not start or failed.
bool runOnce(const std::vector<std::string>& argv, const std::string& logFile, long* maxRssKb) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&io, 2, 1);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    *maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line of the log telling of a resource the screen could not use.
std::string missingResource(const std::string& logFile) {
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);)
        for (const char* what : {"layout: ", "animation: ", "armature: ", "image not found", "image unreadable"})
            if (line.find(what) != std::string::npos) return line;
    return {};
}

void measure(benchmark::State& state, const std::vector<std::string>& argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string logFile = "/tmp/bench_startup_" + std::to_string(getpid()) + ".log";
    long peak = 0;
    for (auto _ : state) {
        long rss = 0;
        if (!runOnce(argv, logFile, &rss)) {
            state.SkipWithError(("did not run: " + argv[0]).c_str());
            break;
        }
        if (std::string line = missingResource(logFile); !line.empty()) {
            state.SkipWithError(line.c_str());
            break;
        }
        peak = std::max(peak, rss);
    }
    std::remove(logFile.c_str());
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

std::string writableDir() {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/bench_startup_XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
    }
    return dir;
}

void BM_ProcessClientToFirstFrame(benchmark::State& state) {
    const std::string bin = CLIENT_BINARY_DIR;
    // 120 frames of 1/60 s: the update step's checks and the hand-over to the login window.
    measure(state, {bin + "/client", "--headless", "--virtual-time", "--frames", "120", "--debug", "0",
                    "--res-dir=" + std::string(CLIENT_SOURCE_DIR) + "/res", "--writable-dir=" + writableDir(),
                    "--api-server=http://127.0.0.1:9"});
}

void BM_ProcessBareSdlFloor(benchmark::State& state) {
    const std::string bin = CLIENT_BINARY_DIR;
    measure(state, {bin + "/bench/bench_floor_window", bin + "/res/login1/newbg.jpg",
                    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"});
}

}  // namespace

BENCHMARK(BM_ProcessBareSdlFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessClientToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
