// Effects by handle and music; the test binary runs with the dummy audio driver.
#include <SDL.h>

#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Audio.h"

using namespace engine;

// Discards the audio singleton before and after each test, so handles, volumes and preloaded
// sounds do not leak between tests. The reset sits inside the base fixture's lifetime: after its
// set-up and before its tear-down.
class AudioTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Audio::resetInstance();
    }
    void TearDown() override {
        Audio::resetInstance();
        UiTest::TearDown();
    }
    // Fetched on each use and not stored, because resetInstance would leave a stored reference
    // dangling.
    Audio& audio() { return Audio::instance(); }
};

TEST_F(AudioTest, EffectsByHandle) {
    // Looped so that it cannot run out by itself while the test checks its state.
    SoundHandle loop = audio().playEffect("sound/loop.wav", true);
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio().isEffectActive(loop));
    audio().pauseEffect(loop);
    EXPECT_TRUE(audio().isEffectPaused(loop));
    audio().resumeEffect(loop);
    EXPECT_FALSE(audio().isEffectPaused(loop));
    // The same file gets a second handle, and stopping the first sound must leave this one
    // playing.
    SoundHandle other = audio().playEffect("sound/loop.wav", true);
    EXPECT_NE(other, loop);
    audio().stopEffect(loop);
    EXPECT_FALSE(audio().isEffectActive(loop));
    EXPECT_TRUE(audio().isEffectActive(other));
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(other));
    audio().resumeAllEffects();
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectActive(other));
    // Stale and unknown handles do nothing.
    audio().stopEffect(loop);
    audio().pauseEffect(12345);
    audio().resumeEffect(0);
}

TEST_F(AudioTest, MissingFileIsSilent) {
    EXPECT_EQ(audio().playEffect("sound/none.mp3"), 0u);
    EXPECT_FALSE(audio().preloadEffect("sound/none.mp3"));
    // Zero is what a failed play returns, so callers may pass it back without checking.
    audio().stopEffect(0);
    EXPECT_FALSE(audio().playMusic("sound/none.mp3"));
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(AudioTest, VolumeIsClampedAndShared) {
    audio().setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.5f);
    audio().setEffectsVolume(3);
    // Volumes are held within 0 to 1: 3 becomes 1, and -1 becomes 0.
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1);
    audio().setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0);
}

TEST_F(AudioTest, PreloadAndUnloadStopsItsSounds) {
    EXPECT_TRUE(audio().preloadEffect("sound/click.wav"));
    // Whether a sound counts as preloaded is checked only with an open device; the preload call
    // has to succeed either way.
    if (audio().hasDevice()) {
        EXPECT_TRUE(audio().isPreloaded("sound/click.wav"));
    }
    SoundHandle h = audio().playEffect("sound/loop.wav", true);
    audio().preloadEffect("sound/loop.wav");
    // Unloading also stops the sounds still playing from that file, so the handle taken before the
    // preload goes inactive.
    audio().unloadEffect("sound/loop.wav");
    EXPECT_FALSE(audio().isEffectActive(h));
    EXPECT_FALSE(audio().isPreloaded("sound/loop.wav"));
    // Still playable after unloading: it loads again.
    EXPECT_NE(audio().playEffect("sound/loop.wav", true), 0u);
}

TEST_F(AudioTest, MusicPlaysAndStops) {
    ASSERT_TRUE(audio().playMusic("sound/loop.wav", true));
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().setMusicVolume(0.3f);
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
}

// No usable audio device: every call still works and plays nothing.
TEST_F(AudioTest, WithoutADeviceCallsAreSilent) {
    const char* before = SDL_getenv("SDL_AUDIODRIVER");
    // Copied, since SDL_setenv may invalidate the pointer that SDL_getenv returned.
    std::string saved = before ? before : "";
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // SetUp has just discarded the singleton, so this init starts fresh and meets the unusable
    // driver name.
    bool device = audio().init();
    // Restored before the assertion, because a failed ASSERT leaves the function and later tests
    // would inherit the broken driver.
    if (saved.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    ASSERT_FALSE(device);
    EXPECT_FALSE(audio().hasDevice());
    SoundHandle loop = audio().playEffect("sound/loop.wav", true);
    EXPECT_NE(loop, 0u);  // callers keep their handle book as usual
    EXPECT_TRUE(audio().isEffectActive(loop));
    audio().pauseEffect(loop);
    EXPECT_TRUE(audio().isEffectPaused(loop));
    audio().resumeEffect(loop);
    audio().stopEffect(loop);
    EXPECT_FALSE(audio().isEffectActive(loop));
    SoundHandle once = audio().playEffect("sound/click.wav");
    // A looped effect stays active until it is stopped, but a one-shot has no playback to wait for
    // and is over at once. Code that waits for it to finish does not hang.
    EXPECT_FALSE(audio().isEffectActive(once));
    // The file is still looked for without a device, so a missing one gives 0 as usual.
    EXPECT_EQ(audio().playEffect("sound/none.mp3"), 0u);
    EXPECT_TRUE(audio().preloadEffect("sound/click.wav"));
    audio().unloadEffect("sound/click.wav");
    audio().setEffectsVolume(0.2f);
    EXPECT_TRUE(audio().playMusic("sound/loop.wav"));
    audio().stopMusic();
    audio().stopAllEffects();
}
