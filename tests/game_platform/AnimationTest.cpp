/*
 * Checks how armatures and GAF clips are found by name, created, played and taken out of the
 * scene. The armature tests first load the groups through ArmatureManager and then ask it for an
 * armature by kind, sub kind and id. The GAF tests hand GAFSprite a parent, a clip name and an end
 * callback, and call start() themselves. Play is moved on with frames(), after which the tests
 * look at callback counters and at the parent of the animation node.
 */
#include "PlatformFixture.h"

namespace {

ArmatureParams armParams(std::string type, std::string sub, std::string id) {
    ArmatureParams p;
    p.armatureType = std::move(type);
    p.subType = std::move(sub);
    p.id = std::move(id);
    return p;
}

GAFParams gafParams(engine::Node* parent, std::string name) {
    GAFParams p;
    p.parent = parent;
    p.name = std::move(name);
    return p;
}

class AnimationTest : public PlatformFixture {
protected:
    void SetUp() override { start("id", "windows"); }
    engine::Scene* scene() { return engine::director().getRunningScene().get(); }
};

TEST_F(AnimationTest, GafNames) {
    // The key need not equal the clip name: g5020 leads to g5002, while g4055 comes back as it
    // went in.
    EXPECT_EQ(GAFConst::nameOf("g5020"), "g5002");
    EXPECT_EQ(GAFConst::nameOf("g5001"), "mat");
    EXPECT_EQ(GAFConst::nameOf("login_loading"), "loading_donghua");
    EXPECT_EQ(GAFConst::nameOf("g4055"), "g4055");
    // The GAF names and the armatures divide the f0 faces at this point: f0_11 is a GAF name,
    // while f0_10 exists as the armature face_f0_10.
    EXPECT_TRUE(GAFConst::has("f0_11"));
    EXPECT_FALSE(GAFConst::has("f0_10"));
    EXPECT_FALSE(GAFConst::has("f1_3"));
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(GAFConst::has("f2_" + std::to_string(i)));
    // Every name has its file, and it plays.
    for (const auto& [key, name] : GAFConst::names()) {
        auto anim = engine::FrameAnimation::create(GAFConst::fileOf(name));
        EXPECT_TRUE(anim->isLoaded()) << key;
    }
}

TEST_F(AnimationTest, GroupsRegisterEveryNamedArmature) {
    auto& am = ArmatureManager::instance();
    am.initBeforeLogin();
    EXPECT_TRUE(engine::ArmatureDataManager::instance().isRegistered("other_loginstar"));
    // The groups are loaded twice on purpose; the total checked at the end must not grow with the
    // second call.
    am.init();
    am.init();
    const auto faces = ArmatureManager::faceArmatureNames();
    EXPECT_EQ(faces.size(), 21u);  // f0 0..10 and f1 0..9
    EXPECT_EQ(faces.front(), "face_f0_0");
    for (const char* n : {"other_singlecoin", "other_countdown", "other_luckybag", "other_sitdowneffect", "face_f0_10",
                          "face_f1_9", "activeItem_7", "slot_bg", "slot_win", "spinandgo_num"})
        EXPECT_TRUE(engine::ArmatureDataManager::instance().isRegistered(n)) << n;
    EXPECT_FALSE(engine::ArmatureDataManager::instance().isRegistered("face_f0_11"));
    EXPECT_FALSE(engine::ArmatureDataManager::instance().isRegistered("activeItem_6"));
    // Comes to 36, including the one armature from initBeforeLogin() and the 21 faces, so an added
    // or dropped armature has to be reflected here.
    EXPECT_EQ(engine::ArmatureDataManager::instance().count(), 1u + 4u + 21u + 7u + 2u + 1u);
}

TEST_F(AnimationTest, CreateByKindSubKindAndId) {
    auto& am = ArmatureManager::instance();
    // Before its group is loaded a kind makes nothing.
    EXPECT_FALSE(am.createArmature(armParams("slot", "", "bg")));
    am.init();
    ArmatureParams p = armParams("face", "f0", "10");
    p.parent = scene();
    p.x = 100;
    p.y = 50;
    // The name is joined from the three parts with "_": "face", "f0" and "10" give "face_f0_10".
    auto arm = am.createArmature(p);
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->getArmatureName(), "face_f0_10");
    EXPECT_EQ(arm->getParent(), scene());
    EXPECT_FLOAT_EQ(arm->getPositionX(), 100);
    // An unknown kind, an empty kind and an id outside the group each give an empty pointer, so
    // callers have to test the result.
    EXPECT_FALSE(am.createArmature(armParams("gift", "", "1")));
    EXPECT_FALSE(am.createArmature(armParams("", "", "1")));
    EXPECT_FALSE(am.createArmature(armParams("face", "f0", "11")));
}

TEST_F(AnimationTest, NonLoopingArmatureLeavesItsParentAfterPlaying) {
    auto& am = ArmatureManager::instance();
    am.init();
    int removed = 0;
    // An empty id is left out of the name, which gives "other_singlecoin" without a trailing "_".
    ArmatureParams p = armParams("other", "singlecoin", "");
    p.parent = scene();
    p.removeFunc = [&] { ++removed; };
    p.scaleX = 2;
    auto arm = am.createArmature(p);
    ASSERT_TRUE(arm);
    EXPECT_FLOAT_EQ(arm->getScaleX(), 2);
    ArmatureParams orphanParams = armParams("other", "sitdowneffect", "");
    auto orphan = am.createArmature(orphanParams);
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->getParent(), nullptr);
    // Created without a parent and placed by the caller: never removed by itself.
    scene()->addChild(orphan);
    arm->getAnimation()->playWithIndex(0);
    orphan->getAnimation()->playWithIndex(0);
    frames(120);
    // The remove function runs once, together with the armature leaving its parent.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(arm->getParent(), nullptr);
    EXPECT_TRUE(orphan->getAnimation()->isComplete());
    EXPECT_EQ(orphan->getParent(), scene());
}

TEST_F(AnimationTest, DownloadedArmatureTakesPrecedence) {
    // The files must be in place before init(), which is where each armature gets its source. The
    // folder has to exist before copying, and copy_file throws if the target is already there, so
    // the test relies on an empty update folder.
    const std::string upd = ArmatureManager::instance().updPath() + "other/other_countdown/";
    std::filesystem::create_directories(upd);
    const std::string src = packagedRes() + "animation/other/other_countdown/";
    // The atlas image is built art, not part of the packaged folder.
    for (const char* f : {"other_countdown.ExportJson", "other_countdown0.plist"})
        std::filesystem::copy_file(src + f, upd + f);
    ArmatureManager::instance().init();
    EXPECT_EQ(ArmatureManager::instance().sourceOf("other_countdown"), upd + "other_countdown.ExportJson");
    // Finding the prefix at position 0 means "starts with": an armature with no downloaded copy
    // still comes from the packaged folder.
    EXPECT_EQ(ArmatureManager::instance().sourceOf("other_luckybag").rfind(packagedRes(), 0), 0u);
}

TEST_F(AnimationTest, GafSpritePlaysOnceCallsBackAndGoes) {
    int done = 0;
    // The parameters are filled by position. The first flag makes the clip loop, and the last one
    // keeps the node in the scene after the clip has ended.
    auto s = GAFSprite::create(GAFParams{scene(), "g5002", {0.5f, 0.5f}, 10, 20, 1, false, [&] { ++done; }, false});
    ASSERT_TRUE(s);
    auto anim = s->getAnimation();
    EXPECT_EQ(anim->getParent(), scene());
    // Creating the sprite adds its node to the parent but does not play it; that takes start().
    EXPECT_FALSE(anim->isPlaying());
    s->start();
    // Half a second of clip is about 30 frames at 60 per second, so 40 are enough for the end
    // callback.
    frames(40);  // 4 frames at 8 fps
    EXPECT_EQ(done, 1);
    frames(40);
    EXPECT_EQ(anim->getParent(), nullptr);
}

TEST_F(AnimationTest, GafSpriteThatStaysAndOneThatLoops) {
    int done = 0, looped = 0;
    // Declared before it is assigned because its own end callback uses it. The callback captures
    // the variable by reference, which makes no ownership cycle but means the variable must
    // outlive the play.
    std::shared_ptr<GAFSprite> bowl;
    bowl = GAFSprite::create(GAFParams{scene(),
                                       "treasurebowl",
                                       {0.5f, 0.5f},
                                       0,
                                       0,
                                       1,
                                       false,
                                       [&] {
                                           ++done;
                                           bowl->gotoAndStop(1);
                                       },
                                       true});
    auto loop =
        GAFSprite::create(GAFParams{scene(), "loading_donghua", {0.5f, 0.5f}, 0, 0, 1, true, [&] { ++looped; }, false});
    bowl->start();
    loop->start();
    frames(120);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bowl->getAnimation()->getParent(), scene());
    EXPECT_EQ(bowl->getAnimation()->getCurrentFrameIndex(), 1u);
    // A looping clip never reports an end in these 120 frames, so its callback cannot be used to
    // count rounds.
    EXPECT_EQ(looped, 0);
    EXPECT_TRUE(loop->getAnimation()->isPlaying());
    bowl.reset();
}

TEST_F(AnimationTest, MissingGafEndsAtOnce) {
    int done = 0;
    // A clip without a file still gives a sprite, and its end callback comes within the first
    // frame, so a caller waiting for the end is not left hanging.
    auto s =
        GAFSprite::create(GAFParams{scene(), "no_such_thing", {0.5f, 0.5f}, 0, 0, 1, false, [&] { ++done; }, false});
    ASSERT_TRUE(s);
    s->start();
    frames(1);
    EXPECT_EQ(done, 1);
    frames(40);
    EXPECT_EQ(s->getAnimation()->getParent(), nullptr);
    // Without a parent nothing is created, even though this clip exists.
    EXPECT_FALSE(GAFSprite::create(gafParams(nullptr, "g5002")));
}

}  // namespace
