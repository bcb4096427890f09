/*
 * Turns sound ids into file names and drives the audio engine, remembering one handle per id.
 * Preloading, unloading and playing run init first, because it sets the file format and the search
 * folders. playSound stores the handle that the stop, pause and resume calls with an id look up
 * later. The calls without an id go to the engine for all effects at once.
 */
#include "app/sdk/SoundManager.h"

#include <cmath>
#include <memory>

#include "app/app/Boot.h"
#include "app/app/MyApp.h"
#include "app/info/GlobalVars.h"
#include "app/table/TblManager.h"
#include "app/table/rows/SoundData.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

namespace {
std::unique_ptr<SoundManager>& slot() {
    static std::unique_ptr<SoundManager> p;
    return p;
}
}  // namespace

SoundManager& SoundManager::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<SoundManager>();
    return *p;
}

// The old object is destroyed, so a reference from an earlier instance() call must not be used
// afterwards. The new one is uninitialised and runs init again on first use.
void SoundManager::resetInstance() { slot() = std::make_unique<SoundManager>(); }

void SoundManager::init() {
    if (initialized_) return;
    initialized_ = true;
    auto& fs = engine::FileSystem::instance();
    // This folder is added on every platform; the phones add their own as well.
    fs.addSearchPath(MyApp::packagedResDir() + SOUND_WINDOWS_PATH);
    if (PLATFORM == "android") {
        format_ = ".ogg";
        fs.addSearchPath(SOUND_ANDROID_PATH);
    } else if (PLATFORM == "ios") {
        format_ = ".caf";
        fs.addSearchPath(SOUND_IOS_PATH);
    } else {
        format_ = DESKTOP_FORMAT;
    }
    handles_.clear();
}

std::string SoundManager::fileOf(int id) const {
    auto row = TblManager::instance().getRow<SoundData>(std::to_string(id));
    if (!row || row->_name.str().empty()) return {};
    // Before init the format is still ".mp3". The stop, pause and resume calls only test whether
    // the name is empty, so they can do without init.
    return row->_name.str() + format_;
}

engine::SoundHandle SoundManager::handleOf(int id) const {
    auto it = handles_.find(std::to_string(id));
    return it == handles_.end() ? 0 : it->second;
}

void SoundManager::preloadSound(std::span<const int> ids) {
    init();
    for (int id : ids)
        if (std::string f = fileOf(id); !f.empty()) engine::Audio::instance().preloadEffect(f);
}

void SoundManager::unloadSound(std::span<const int> ids) {
    init();
    for (int id : ids)
        if (std::string f = fileOf(id); !f.empty()) engine::Audio::instance().unloadEffect(f);
}

engine::SoundHandle SoundManager::playSound(int id, bool looping, std::optional<double> volume) {
    init();
    const double v = volume ? *volume : GlobalVars::instance().getVolume();
    // Written as a negation so that NaN is refused along with zero and negative volumes.
    if (!(v > 0)) return 0;
    const std::string file = fileOf(id);
    if (file.empty()) return 0;
    auto& audio = engine::Audio::instance();
    // Volumes above 1 are capped, so 1.5 plays at 1.0.
    const float fv = static_cast<float>(v > 1 ? 1.0 : v);
    // The volume belongs to the shared audio object, not to this sound, and stays until something
    // sets another. The tolerance avoids setting it again for a rounding difference.
    if (std::fabs(audio.getEffectsVolume() - fv) > 1e-6f) audio.setEffectsVolume(fv);
    engine::SoundHandle h = audio.playEffect(file, looping);
    if (h == 0) return 0;
    // A second play of the same id replaces the first handle; the earlier instance can then no
    // longer be stopped by id, only by stopping everything.
    handles_[std::to_string(id)] = h;
    return h;
}

void SoundManager::stopSound(int id) {
    if (fileOf(id).empty()) return;
    auto it = handles_.find(std::to_string(id));
    if (it == handles_.end()) return;
    engine::Audio::instance().stopEffect(it->second);
    handles_.erase(it);
}

void SoundManager::stopSound() {
    engine::Audio::instance().stopAllEffects();
    // The handles refer to stopped effects now, so they are forgotten too.
    handles_.clear();
}

void SoundManager::pauseSound(int id) {
    if (fileOf(id).empty()) return;
    if (auto h = handleOf(id)) engine::Audio::instance().pauseEffect(h);
}

// The handles are kept, so a sound paused here can still be resumed by its id.
void SoundManager::pauseSound() { engine::Audio::instance().pauseAllEffects(); }

void SoundManager::resumeSound(int id) {
    if (fileOf(id).empty()) return;
    if (auto h = handleOf(id)) engine::Audio::instance().resumeEffect(h);
}

void SoundManager::resumeSound() { engine::Audio::instance().resumeAllEffects(); }
