/*
 * Checks how SoundManager turns sound ids into files and keeps one handle per id, the one from the
 * latest play. A handle of 0 means nothing was started, and handleCount shows what is still
 * remembered. Tests that need no audio device run everywhere; the preload check asks for one
 * first.
 */
#include "PlatformFixture.h"

#include "app/sdk/SoundConst.h"
#include "app/table/rows/SoundData.h"

namespace {

class SoundTest : public PlatformFixture {
protected:
    // Calls start directly, so the android state of the base SetUp is never built. init must
    // follow, because start resets the SoundManager.
    void SetUp() override {
        start("id", "windows");
        SoundManager::instance().init();
    }
};

TEST_F(SoundTest, EveryRowNamesAShippedFile) {
    auto& sm = SoundManager::instance();
    EXPECT_EQ(sm.format(), ".ogg");
    // Walks the ids as one unbroken range, so a gap between the two constants, or an id in it
    // without a row, fails here. An id added after CHIPEFFECTIVE_HIT needs a new upper bound.
    for (int id = SoundConst::ALLIN; id <= SoundConst::CHIPEFFECTIVE_HIT; ++id) {
        const std::string f = sm.fileOf(id);
        ASSERT_FALSE(f.empty()) << id;
        EXPECT_TRUE(engine::FileSystem::instance().isFileFound(f)) << f;
    }
}

TEST_F(SoundTest, VolumeZeroPlaysAndRemembersNothing) {
    auto& gv = GlobalVars::instance();
    auto& sm = SoundManager::instance();
    gv.isVolumeOn = false;
    // Even a looping sound is dropped and not kept for later, so switching the volume on again
    // does not start it.
    EXPECT_EQ(sm.playSound(SoundConst::CHIPEFFECTIVE_LOOP, true), 0u);
    EXPECT_EQ(sm.handleCount(), 0u);
    sm.stopSound(SoundConst::CHIPEFFECTIVE_LOOP);
    EXPECT_EQ(sm.handleCount(), 0u);
    gv.isVolumeOn = true;
    // The volume is on now, but a volume argument of 0.0 silences this one call in the same way.
    EXPECT_EQ(sm.playSound(SoundConst::CALL, false, 0.0), 0u);
    EXPECT_EQ(sm.handleCount(), 0u);
}

TEST_F(SoundTest, HandlesFollowTheLastInstance) {
    auto& sm = SoundManager::instance();
    GlobalVars::instance().volume = 0.25;
    const auto a = sm.playSound(SoundConst::CHIPEFFECTIVE_LOOP, true);
    ASSERT_NE(a, 0u);
    EXPECT_FLOAT_EQ(engine::Audio::instance().getEffectsVolume(), 0.25f);
    // The second play of an id replaces its handle instead of adding one. With CALL below that
    // makes 2 entries, not 3.
    const auto b = sm.playSound(SoundConst::CHIPEFFECTIVE_LOOP, true);
    EXPECT_NE(a, b);
    EXPECT_EQ(sm.handleOf(SoundConst::CHIPEFFECTIVE_LOOP), b);
    sm.playSound(SoundConst::CALL);
    EXPECT_EQ(sm.handleCount(), 2u);
    sm.stopSound(SoundConst::CALL);
    EXPECT_EQ(sm.handleOf(SoundConst::CALL), 0u);
    sm.pauseSound(SoundConst::CHIPEFFECTIVE_LOOP);
    // Pausing keeps the handle, which resumeSound needs; stopping CALL above removed its own.
    EXPECT_EQ(sm.handleOf(SoundConst::CHIPEFFECTIVE_LOOP), b);
    sm.resumeSound(SoundConst::CHIPEFFECTIVE_LOOP);
    // Without an id every sound is stopped and all handles are forgotten.
    sm.stopSound();
    EXPECT_EQ(sm.handleCount(), 0u);
}

TEST_F(SoundTest, IdsWithoutRowAreSkippedEverywhere) {
    auto& sm = SoundManager::instance();
    // Neither id has a row, and each call below must pass over them without creating a handle.
    const std::array<int, 2> ids{99, 0};
    sm.preloadSound(ids);
    sm.unloadSound(ids);
    EXPECT_EQ(sm.playSound(99), 0u);
    sm.pauseSound(99);
    sm.resumeSound(99);
    sm.stopSound(99);
    EXPECT_EQ(sm.handleCount(), 0u);
    EXPECT_EQ(sm.fileOf(99), "");
}

TEST_F(SoundTest, RoomGroupPreloads) {
    auto& sm = SoundManager::instance();
    sm.preloadSound(SoundConst::ROOM_SOUNDS);
    // Without a device nothing can be said about preloading, but the check after unloading holds
    // either way.
    if (engine::Audio::instance().hasDevice()) {
        EXPECT_TRUE(engine::Audio::instance().isPreloaded(sm.fileOf(SoundConst::ALLIN)));
    }
    sm.unloadSound(SoundConst::ROOM_SOUNDS);
    EXPECT_FALSE(engine::Audio::instance().isPreloaded(sm.fileOf(SoundConst::ALLIN)));
}

TEST_F(SoundTest, FormatPerPhone) {
    start("id", "android");
    SoundManager::instance().init();
    EXPECT_EQ(SoundManager::instance().format(), ".ogg");
    start("id", "ios");
    SoundManager::instance().init();
    EXPECT_EQ(SoundManager::instance().format(), ".caf");
    SoundManager::instance().init();  // once only
    const auto& paths = engine::FileSystem::instance().searchPaths();
    // Two init calls must leave the ios sound path in the list once, not twice.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string(SoundManager::SOUND_IOS_PATH)), 1);
}

}  // namespace
