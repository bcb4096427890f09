#include "engine/core/ImagePreload.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Image.h"
#include "engine/core/Renderer.h"
#include "engine/core/Resource.h"
#include "engine/core/Sprite.h"

namespace engine::image {

Preloader& Preloader::instance() {
    static Preloader p;
    return p;
}

Preloader::~Preloader() { stop(); }

void Preloader::queue(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    Renderer* r = activeRenderer();
    for (const auto& n : names)
        if (auto p = resolveResource(n); !p.empty() && !(r && r->hasTexture(p))) paths.push_back(std::move(p));
    if (paths.empty()) return;
    std::lock_guard lock(mu_);
    if (!worker_.joinable()) {
        // The decoders' one-time set-up here, on the calling thread, so the worker
        // never races the main thread through it.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        stopping_ = false;
        worker_ = std::thread([this] { run(); });
    }
    for (auto& p : paths)
        if (p != busy_ && !ready_.contains(p) && std::find(todo_.begin(), todo_.end(), p) == todo_.end())
            todo_.push_back(std::move(p));
    wake_.notify_one();
}

void Preloader::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        busy_ = std::move(todo_.front());
        todo_.pop_front();
        // A copy of its own, because busy_ is cleared before the path becomes the key in ready_.
        const std::string path = busy_;
        lock.unlock();
        SDL_Surface* s = load(path, kMaxPackagedSide);
        // The renderer's own pixel format, so the upload converts nothing.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
        }
        lock.lock();
        busy_.clear();
        if (s && !stopping_) {
            if (auto [it, fresh] = ready_.emplace(path, s); !fresh) SDL_FreeSurface(s);
        } else if (s) {
            SDL_FreeSurface(s);
        }
        done_.notify_all();
    }
}

SDL_Surface* Preloader::take(const std::string& path) {
    std::unique_lock lock(mu_);
    if (ready_.empty() && todo_.empty() && busy_.empty()) return nullptr;
    // Waits for this one file only; a different file being decoded does not hold the caller up.
    done_.wait(lock, [&] { return busy_ != path; });
    if (auto it = ready_.find(path); it != ready_.end()) {
        SDL_Surface* s = it->second;
        ready_.erase(it);
        return s;
    }
    // The caller now decodes the file itself, so leaving it queued would decode it twice.
    if (auto it = std::find(todo_.begin(), todo_.end(), path); it != todo_.end()) todo_.erase(it);
    return nullptr;
}

void Preloader::drain() {
    std::unique_lock lock(mu_);
    done_.wait(lock, [this] { return todo_.empty() && busy_.empty(); });
}

void Preloader::stop() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        todo_.clear();
    }
    wake_.notify_all();
    // Joined without holding mu_, since the worker must lock it again to finish its current file
    // and see stopping_.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mu_);
    for (auto& [path, s] : ready_) SDL_FreeSurface(s);
    ready_.clear();
    busy_.clear();
    // Cleared so that a later queue call can start a new worker.
    stopping_ = false;
    done_.notify_all();
}

size_t Preloader::ready() const {
    std::lock_guard lock(mu_);
    return ready_.size();
}

}  // namespace engine::image
