/*
 * Plays effects and one music track through a mixer library that is bound at run time. Playing or
 * preloading first runs init, which tries once to open the device and remembers the outcome.
 * Effects go from file name to resolved path, to a cached chunk, to a mixer channel, and the
 * caller keeps only a handle. The instance map and the channel owner table together decide whether
 * a handle still refers to a running sound. With no device the same calls keep the records but
 * never reach the mixer. Shutdown undoes everything and lets a later init try again.
 */
#include "engine/ui/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"
#include "engine/ui/UiResource.h"

namespace engine {

namespace {
std::unique_ptr<Audio>& slot() {
    static std::unique_ptr<Audio> a;
    return a;
}

// The mixer library is opened when the first sound is wanted, not at start-up.
#define CLIENT_MIXER_FUNCTIONS \
    X(AllocateChannels)        \
    X(CloseAudio)              \
    X(FreeChunk)               \
    X(FreeMusic)               \
    X(GetChunk)                \
    X(HaltChannel)             \
    X(HaltMusic)               \
    X(Init)                    \
    X(LoadMUS)                 \
    X(LoadWAV)                 \
    X(OpenAudio)               \
    X(Pause)                   \
    X(PauseMusic)              \
    X(PausedMusic)             \
    X(PlayChannel)             \
    X(PlayMusic)               \
    X(Playing)                 \
    X(PlayingMusic)            \
    X(Quit)                    \
    X(Resume)                  \
    X(ResumeMusic)             \
    X(Volume)                  \
    X(VolumeMusic)

// Each member has the exact type of its Mix_ function, taken by decltype, so the headers are
// needed to build but the library is not linked by these calls. The pointers are null until
// loadMixer succeeds, so a call through them must be guarded by device_ or by a chunk or music
// pointer that only a working device could have produced.
struct MixerApi {
#define X(name) decltype(&Mix_##name) name = nullptr;
    CLIENT_MIXER_FUNCTIONS
#undef X
};
MixerApi mix;

// False (with the reason in `why`) when the library or one of its functions is absent.
bool loadMixer(std::string* why) {
    // Both statics are set up once per process. A failed load is therefore remembered even after
    // resetInstance, and later calls only report the reason again.
    static SharedLibrary lib("libSDL2_mixer-2.0.so.0");
    static bool ok = [] {
        bool all = lib.open();
// The && skips the remaining binds after the first failure, so lib.error() is read with no later
// bind having run.
#define X(name) all = all && lib.bind(mix.name, "Mix_" #name);
        CLIENT_MIXER_FUNCTIONS
#undef X
        return all;
    }();
    if (!ok) *why = lib.error();
    return ok;
}
// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.7 gives 89.6 + 0.5 = 90.1, which is cut
// to 90.
int mixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
constexpr int kChannels = 32;
}  // namespace

Audio& Audio::instance() {
    auto& a = slot();
    if (!a) a = std::make_unique<Audio>();
    return *a;
}

void Audio::resetInstance() { slot().reset(); }

Audio::~Audio() { shutdown(); }

bool Audio::init() {
    // After a first attempt the stored result is returned, so a machine without sound does not
    // retry and log on every play. Only shutdown clears tried_.
    if (tried_) return device_;
    tried_ = true;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no audio device (", SDL_GetError(), "), sounds are silent");
            return false;
        }
        // Remembers that the subsystem was started here, so the failure paths and shutdown quit it
        // only in that case and leave alone audio that other code had started.
        ownsAudioSubsystem_ = true;
    }
    if (std::string why; !loadMixer(&why)) {
        log("audio: no mixer library (", why, "), sounds are silent");
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (", Mix_GetError(), "), sounds are silent");
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    mix.Init(MIX_INIT_OGG | MIX_INIT_MP3);
    mix.AllocateChannels(kChannels);
    // One entry per mixer channel, 0 meaning no handle has used it yet. alive and playEffect check
    // indexes against this size.
    channelOwner_.assign(kChannels, 0);
    // Channel -1 addresses all channels. Volumes set before the device existed were only stored,
    // so they are applied here.
    mix.Volume(-1, mixVolume(effectsVolume_));
    mix.VolumeMusic(mixVolume(musicVolume_));
    device_ = true;
    return true;
}

// The order matters: playback is halted before chunks and music are freed, and they are freed
// before the mixer is closed. Music and chunks are only loaded with a device, so the free calls
// are not reached with unbound pointers.
void Audio::shutdown() {
    if (device_) {
        mix.HaltChannel(-1);
        mix.HaltMusic();
    }
    if (music_) mix.FreeMusic(music_);
    music_ = nullptr;
    for (auto& [k, c] : chunks_)
        if (c) mix.FreeChunk(c);
    chunks_.clear();
    instances_.clear();
    if (device_) {
        mix.CloseAudio();
        mix.Quit();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = false;
    ownsAudioSubsystem_ = false;
    tried_ = false;
}

// Returns the cached or newly loaded chunk. The key is filled as soon as the file resolves, before
// the device check, so callers can tell a missing file (empty key) from a silent or unreadable one
// (key set, null chunk).
Mix_Chunk* Audio::chunkFor(const std::string& file, std::string* key) {
    std::string path = uiResolve(file);
    if (path.empty()) {
        if (!missingLogged_.count(file)) {
            // Used as a set of names already reported, so a missing sound is logged once and not
            // at every play.
            missingLogged_[file] = "";
            debugLog(1, "audio: missing sound ", file);
        }
        return nullptr;
    }
    *key = path;
    if (!device_) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = mix.LoadWAV(path.c_str());
    if (!c) log("audio: cannot read ", path, ": ", Mix_GetError());
    chunks_[path] = c;  // a broken file is remembered, not retried every play
    return c;
}

bool Audio::alive(SoundHandle h, const Instance& in) const {
    if (in.channel < 0) return in.loop;  // silent: a loop lasts until stopped
    // Channels are reused, so the number alone proves nothing. If handle 5 played on channel 2 and
    // handle 9 was started there later, the owner entry is 9 and handle 5 counts as ended.
    if (in.channel >= static_cast<int>(channelOwner_.size()) || channelOwner_[in.channel] != h) return false;
    // The mixer counts a paused channel as playing, so a paused effect stays alive.
    return mix.Playing(in.channel) != 0;
}

void Audio::forget(SoundHandle h) { instances_.erase(h); }

SoundHandle Audio::playEffect(const std::string& file, bool loop) {
    init();
    // Drop finished instances so the book does not grow.
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (!alive(it->first, it->second)) it = instances_.erase(it);
        else ++it;
    }
    std::string key;
    Mix_Chunk* c = chunkFor(file, &key);
    if (key.empty()) return 0;  // missing file: silent
    SoundHandle h = next_++;
    // Skips 0 when the 32-bit counter wraps, because 0 is the failure result.
    if (next_ == 0) next_ = 1;
    Instance in;
    in.loop = loop;
    in.key = key;
    if (device_) {
        if (!c) return 0;
        // Channel -1 asks for the first free one. The loop count is the number of extra repeats: 0
        // plays once, -1 repeats without end.
        int ch = mix.PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) {
            debugLog(1, "audio: no free channel for ", file);
            return 0;
        }
        mix.Volume(ch, mixVolume(effectsVolume_));
        // Taking over the channel here is what makes an older handle on it stop being alive.
        if (ch < static_cast<int>(channelOwner_.size())) channelOwner_[ch] = h;
        in.channel = ch;
    }
    instances_[h] = in;
    return h;
}

void Audio::stopEffect(SoundHandle h) {
    auto it = instances_.find(h);
    if (it == instances_.end()) return;
    // The alive check keeps an old handle from halting another sound that now uses its channel.
    // The record is dropped either way, which is also what ends a silent loop.
    if (device_ && alive(h, it->second)) mix.HaltChannel(it->second.channel);
    forget(h);
}

void Audio::pauseEffect(SoundHandle h) {
    auto it = instances_.find(h);
    if (it == instances_.end() || !alive(h, it->second)) return;
    if (device_) mix.Pause(it->second.channel);
    it->second.paused = true;
}

void Audio::resumeEffect(SoundHandle h) {
    auto it = instances_.find(h);
    if (it == instances_.end() || !alive(h, it->second)) return;
    if (device_) mix.Resume(it->second.channel);
    it->second.paused = false;
}

void Audio::stopAllEffects() {
    if (device_) mix.HaltChannel(-1);
    // The owner table may keep old handles, since lookups start from this map and no longer find
    // them.
    instances_.clear();
}

void Audio::pauseAllEffects() {
    if (device_) mix.Pause(-1);
    for (auto& [h, in] : instances_) in.paused = true;
}

void Audio::resumeAllEffects() {
    if (device_) mix.Resume(-1);
    for (auto& [h, in] : instances_) in.paused = false;
}

bool Audio::isEffectActive(SoundHandle h) const {
    auto it = instances_.find(h);
    return it != instances_.end() && alive(h, it->second);
}

bool Audio::isEffectPaused(SoundHandle h) const {
    auto it = instances_.find(h);
    return it != instances_.end() && alive(h, it->second) && it->second.paused;
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (device_) mix.Volume(-1, mixVolume(effectsVolume_));
}

bool Audio::preloadEffect(const std::string& file) {
    init();
    std::string key;
    Mix_Chunk* c = chunkFor(file, &key);
    if (key.empty()) return false;
    return device_ ? c != nullptr : true;
}

void Audio::unloadEffect(const std::string& file) {
    std::string path = uiResolve(file);
    if (path.empty()) return;
    // A chunk must not be freed while a channel still plays it.
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (it->second.key == path) {
            // Halts only what this instance still owns, then drops the record so its handle
            // becomes inactive.
            if (device_ && alive(it->first, it->second)) mix.HaltChannel(it->second.channel);
            it = instances_.erase(it);
        } else {
            ++it;
        }
    }
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    if (it->second) {
        // Second pass over the channels themselves, for one that plays this chunk without a
        // record. GetChunk can still report the last chunk of an idle channel, hence the Playing
        // test.
        if (device_)
            for (int ch = 0; ch < static_cast<int>(channelOwner_.size()); ++ch)
                if (mix.GetChunk(ch) == it->second && mix.Playing(ch)) mix.HaltChannel(ch);
        mix.FreeChunk(it->second);
    }
    // Also drops the null entry of an unreadable file, so the next play tries to load it again.
    chunks_.erase(it);
}

bool Audio::isPreloaded(const std::string& file) const {
    std::string path = uiResolve(file);
    if (path.empty()) return false;
    auto it = chunks_.find(path);
    return it != chunks_.end() && it->second != nullptr;
}

bool Audio::playMusic(const std::string& file, bool loop) {
    init();
    // The old track is stopped before the new file is looked up, so a missing or unreadable file
    // leaves silence.
    stopMusic();
    std::string path = uiResolve(file);
    if (path.empty()) {
        debugLog(1, "audio: missing music ", file);
        return false;
    }
    if (!device_) {
        // With no device only the flag is kept; it reads as playing until stopMusic, even for a
        // track that does not loop.
        musicPlaying_ = true;
        return true;
    }
    music_ = mix.LoadMUS(path.c_str());
    if (!music_) {
        log("audio: cannot read ", path, ": ", Mix_GetError());
        return false;
    }
    mix.VolumeMusic(mixVolume(musicVolume_));
    // Unlike PlayChannel, this count is the number of plays, so once is 1 and not 0.
    if (mix.PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play ", path, ": ", Mix_GetError());
        mix.FreeMusic(music_);
        music_ = nullptr;
        return false;
    }
    musicPlaying_ = true;
    return true;
}

void Audio::stopMusic() {
    if (device_) mix.HaltMusic();
    if (music_) mix.FreeMusic(music_);
    music_ = nullptr;
    musicPlaying_ = false;
}

void Audio::pauseMusic() {
    if (device_) mix.PauseMusic();
}

void Audio::resumeMusic() {
    if (device_) mix.ResumeMusic();
}

bool Audio::isMusicPlaying() const {
    if (!musicPlaying_) return false;
    if (!device_) return true;
    // Unlike effects, paused music counts as not playing.
    return mix.PlayingMusic() != 0 && mix.PausedMusic() == 0;
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (device_) mix.VolumeMusic(mixVolume(musicVolume_));
}

}  // namespace engine
