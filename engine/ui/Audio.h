#pragma once
// Sound effects and background music over SDL2_mixer. Effects are addressed by
// handles; a handle whose sound has ended or whose channel was taken by another
// sound simply does nothing. Without an audio device (CI, no sound card) every
// call still works and plays nothing; a missing sound file is silent.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

using SoundHandle = uint32_t;  // 0 is never a sound

class Audio {
public:
    static Audio& instance();
    static void resetInstance();  // closes the device; the next call opens it again

    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device on first use; false (and silent from then on) when none.
    bool init();
    bool hasDevice() const { return device_; }

    // ---- effects ----
    // Plays once or looping; 0 when the file is missing or no channel is free.
    // Without a device a handle is still returned, so callers keep their book.
    SoundHandle playEffect(const std::string& file, bool loop = false);
    void stopEffect(SoundHandle h);
    void pauseEffect(SoundHandle h);
    void resumeEffect(SoundHandle h);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // True while the handle's sound is playing or paused.
    bool isEffectActive(SoundHandle h) const;
    bool isEffectPaused(SoundHandle h) const;
    // One volume for every effect, 0..1 (clamped).
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return effectsVolume_; }
    // Loads the file into the cache (false when missing); unload stops any
    // instance of it first.
    bool preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    bool isPreloaded(const std::string& file) const;

    // ---- background music (one at a time) ----
    bool playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    void setMusicVolume(float v);
    float getMusicVolume() const { return musicVolume_; }

private:
    struct Instance {
        int channel = -1;  // -1 without a device
        bool paused = false;
        bool loop = false;
        std::string key;  // cache key of the chunk
    };
    Mix_Chunk* chunkFor(const std::string& file, std::string* key);
    bool alive(SoundHandle h, const Instance& in) const;
    void forget(SoundHandle h);
    void shutdown();

    bool tried_ = false;
    bool device_ = false;
    bool ownsAudioSubsystem_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
    SoundHandle next_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // by resolved path
    std::map<std::string, std::string> missingLogged_;
    std::map<SoundHandle, Instance> instances_;
    std::vector<SoundHandle> channelOwner_;  // handle last started on each channel
    Mix_Music* music_ = nullptr;
    bool musicPlaying_ = false;
};

}  // namespace engine
