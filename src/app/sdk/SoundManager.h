#pragma once
// Sound effects by id (SoundConst): the file is the "sound" table row's `_name`
// plus the platform's format, found through the resource search paths. Nothing
// plays at volume 0, and an id without a row is ignored by every operation.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/Audio.h"

class SoundManager {
public:
    // Folders added to the search paths. The desktop folder is relative to the
    // packaged resources folder.
    static constexpr const char* SOUND_WINDOWS_PATH = "sounds/";
    static constexpr const char* SOUND_ANDROID_PATH = "assets/res/sound/android/";
    static constexpr const char* SOUND_IOS_PATH = "res/sound/ios/";
    // The desktop build ships Ogg Vorbis files (SDL2_mixer plays them everywhere).
    static constexpr const char* DESKTOP_FORMAT = ".ogg";

    static SoundManager& instance();
    static void resetInstance();

    // Folders, format and the handle map, once per process (later calls do nothing).
    void init();
    bool isInitialized() const { return initialized_; }
    const std::string& format() const { return format_; }

    void preloadSound(std::span<const int> ids);
    void unloadSound(std::span<const int> ids);
    template <size_t N>
    void preloadSound(const std::array<int, N>& ids) {
        preloadSound(std::span<const int>(ids));
    }
    template <size_t N>
    void unloadSound(const std::array<int, N>& ids) {
        unloadSound(std::span<const int>(ids));
    }

    // Plays once or looping at the caller's volume (else the player's); the
    // handle, or 0 when nothing was started.
    engine::SoundHandle playSound(int id, bool looping = false, std::optional<double> volume = std::nullopt);
    // With an id: that sound's last instance, forgotten; without: every sound.
    void stopSound(int id);
    void stopSound();
    void pauseSound(int id);
    void pauseSound();
    void resumeSound(int id);
    void resumeSound();

    // The file of an id ("" without a row or name).
    std::string fileOf(int id) const;
    // The remembered handle of an id (0 when none).
    engine::SoundHandle handleOf(int id) const;
    size_t handleCount() const { return handles_.size(); }

private:
    bool initialized_ = false;
    std::string format_ = ".mp3";
    std::map<std::string, engine::SoundHandle> handles_;
};
