// The whole client as a process, to its first drawn frame (headless, one frame,
// then it ends), beside a bare SDL2 program that opens the same off-screen
// target and draws one picture and one label: the floor. Targets: the client
// within 2x the floor's time and within 2x its peak memory. Each reports its
// peak resident memory as a counter.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end; false when it could not start or failed.
bool runOnce(const std::vector<std::string>& argv, long* maxRssKb) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    *maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, const std::vector<std::string>& argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    long peak = 0;
    for (auto _ : state) {
        long rss = 0;
        if (!runOnce(argv, &rss)) {
            state.SkipWithError(("did not run: " + argv[0]).c_str());
            return;
        }
        peak = std::max(peak, rss);
    }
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
    measure(state, {bin + "/client", "--headless", "--frames", "1", "--debug", "0", "--writable-dir=" + writableDir(),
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
