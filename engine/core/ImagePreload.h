#pragma once
// Packaged images decoded ahead, on a worker thread, while the player is on
// another screen: a screen about to be entered names its images, the worker
// decodes each file into pixels, and the renderer takes those pixels when the
// screen first draws them and uploads them there, on the main thread. The worker
// touches no renderer and no node; decoded pixels pass through a mutex-guarded map.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine::image {

class Preloader {
public:
    static Preloader& instance();
    ~Preloader();

    // Resource names (as a sprite names its image) to decode ahead; names that
    // resolve to no file, are queued or decoded already, or whose texture the
    // active renderer holds, are skipped.
    void queue(const std::vector<std::string>& names);
    // The decoded pixels of a resolved path, handed over (the caller frees them);
    // waits while the worker is decoding that very file. nullptr when the file was
    // never queued or did not decode: the caller decodes it and reports why. A
    // queued file not started yet leaves the queue.
    SDL_Surface* take(const std::string& path);
    // Waits until every queued file is decoded (benchmarks and tests).
    void drain();
    // Drops the queue and the decoded pixels and joins the worker.
    void stop();
    // Decoded pixels waiting to be taken.
    size_t ready() const;

private:
    Preloader() = default;
    void run();

    mutable std::mutex mu_;
    std::condition_variable wake_;  // the worker: work or stop
    std::condition_variable done_;  // takers and drain: a file finished
    std::deque<std::string> todo_;
    std::string busy_;  // the path being decoded
    std::map<std::string, SDL_Surface*> ready_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine::image
