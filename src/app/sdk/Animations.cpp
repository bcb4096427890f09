/*
 * Registers the game's skeletal armatures and builds both kinds of animation, ready to play.
 * initBeforeLogin() and init() register the files of each group; createArmature() then builds by a
 * name put together the same way, so registration has to come first. The GAF side needs none: a
 * key gives a file name, and GAFSprite::create() loads that file. Unlooped animations on a parent
 * take themselves off it when finished, unless a GAF one is told to stay.
 */
#include "app/sdk/Animations.h"

#include "app/app/Boot.h"
#include "app/app/MyApp.h"
#include "app/const/ActiveItemConst.h"
#include "app/const/FaceConst.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Node.h"
#include "engine/services/FileSystem.h"

// ---- GAFConst ----

const std::map<std::string, std::string, std::less<>>& GAFConst::names() {
    // Built once, on the first call; std::less<> lets find() take a string_view as it is. Key and
    // file name can differ: g5020 plays gaf/g5002.gaf, the same file as g5002.
    static const std::map<std::string, std::string, std::less<>> m = [] {
        std::map<std::string, std::string, std::less<>> n;
        n["login_loading"] = "loading_donghua";
        n["treasurebowl"] = "treasurebowl";
        n["g5001"] = "mat";
        n["g5020"] = "g5002";
        for (const char* k : {"g5002", "g5003", "g5004", "g5018", "g4033", "g4034"}) n[k] = k;
        for (int i = 4052; i <= 4058; ++i) n["g" + std::to_string(i)] = "g" + std::to_string(i);
        for (int i = 11; i <= 17; ++i) n["f0_" + std::to_string(i)] = "f0_" + std::to_string(i);
        for (int i = 0; i <= 19; ++i) n["f2_" + std::to_string(i)] = "f2_" + std::to_string(i);
        return n;
    }();
    return m;
}

bool GAFConst::has(std::string_view key) { return names().find(key) != names().end(); }

std::string GAFConst::nameOf(std::string_view key) {
    auto it = names().find(key);
    return it == names().end() ? std::string() : it->second;
}

std::string GAFConst::fileOf(std::string_view name) { return "gaf/" + std::string(name) + ".gaf"; }

// ---- ArmatureManager ----

namespace {
std::unique_ptr<ArmatureManager>& slot() {
    static std::unique_ptr<ArmatureManager> p;
    return p;
}
}  // namespace

// Made on first use and again after resetInstance(). A new manager has no kinds and both init
// flags clear, so the init calls have to be repeated then.
ArmatureManager& ArmatureManager::instance() {
    auto& p = slot();
    if (!p) {
        p = std::make_unique<ArmatureManager>();
        p->updPath_ = boot::areaUpdateDir() + "animation/";
    }
    return *p;
}

void ArmatureManager::resetInstance() { slot().reset(); }

std::string ArmatureManager::platformPath() const {
    if (PLATFORM == "android") return ANDROID_PATH;
    if (PLATFORM == "ios") return IOS_PATH;
    return MyApp::packagedResDir() + WINDOWS_PATH;
}

// Group slot with name slot_bg reads slot/slot_bg/slot_bg.ExportJson. The folder is chosen per
// file, so an update may carry just some of the armatures.
bool ArmatureManager::registerArmature(const std::string& group, const std::string& name) {
    const std::string rel = group + "/" + name + "/" + name + ".ExportJson";
    std::string path = updPath_ + rel;
    if (!engine::FileSystem::exists(path)) path = platformPath() + rel;
    if (!engine::ArmatureDataManager::instance().addArmatureFileInfo(path)) return false;
    sources_[name] = path;
    return true;
}

std::string ArmatureManager::sourceOf(const std::string& name) const {
    auto it = sources_.find(name);
    return it == sources_.end() ? std::string() : it->second;
}

void ArmatureManager::initBeforeLogin() {
    if (beforeLoginDone_) return;
    beforeLoginDone_ = true;
    kinds_.insert(OTHER);
    registerArmature(OTHER, std::string(OTHER) + "_" + OTHER_LOGINSTAR);
}

// A key such as f2_5, which GAFConst has, is passed over, so no armature is registered for that
// face.
std::vector<std::string> ArmatureManager::faceArmatureNames() {
    std::vector<std::string> out;
    for (std::string_view set : {FaceConst::FACE_TYPE_0, FaceConst::FACE_TYPE_1, FaceConst::FACE_TYPE_2}) {
        const int n = FaceConst::FaceTypeLength(set);
        for (int i = 0; i < n; ++i) {
            const std::string key = std::string(set) + "_" + std::to_string(i);
            if (!GAFConst::has(key)) out.push_back(std::string(FACE) + "_" + key);
        }
    }
    return out;
}

// A kind is marked whatever registerArmature() returns, so a set kind does not prove that its
// armatures loaded. The flag also keeps a later call from trying failed files again.
void ArmatureManager::init() {
    if (initDone_) return;
    initDone_ = true;
    kinds_.insert(OTHER);
    for (const char* sub : {OTHER_SINGLECOIN, OTHER_COUNTDOWN, OTHER_LUCKYBAG, OTHER_SITDOWNEFFECT})
        registerArmature(OTHER, std::string(OTHER) + "_" + sub);
    kinds_.insert(FACE);
    for (const std::string& n : faceArmatureNames()) registerArmature(FACE, n);
    kinds_.insert(ACTIVE_ITEM);
    for (int id : ActiveItemConst::ActiveItemShowList)
        registerArmature(ACTIVE_ITEM, std::string(ACTIVE_ITEM) + "_" + std::to_string(id));
    kinds_.insert(SLOT);
    for (const char* sub : {SLOT_BG, SLOT_WIN}) registerArmature(SLOT, std::string(SLOT) + "_" + sub);
    kinds_.insert(SPIN_AND_GO);
    registerArmature(SPIN_AND_GO, std::string(SPIN_AND_GO) + "_" + SPIN_AND_GO_NUM);
}

// Has to give the name init() registered: slot with sub-kind bg and no id gives slot_bg.
std::string ArmatureManager::fullName(const ArmatureParams& p) {
    std::string name = p.armatureType;
    if (!p.subType.empty()) name += "_" + p.subType;
    if (!p.id.empty()) name += "_" + p.id;
    return name;
}

engine::ArmaturePtr ArmatureManager::createArmature(const ArmatureParams& p) {
    if (p.armatureType.empty() || !isKindSet(p.armatureType)) return nullptr;
    engine::ArmaturePtr arm = engine::Armature::create(fullName(p));
    if (!arm) return nullptr;
    if (p.parent) p.parent->addChild(arm);
    // With only one coordinate set, both the anchor and the position are left as created.
    if (p.x && p.y) {
        arm->setAnchorPoint(p.align);
        arm->setPosition(*p.x, *p.y);
    }
    if (!p.isLoop && p.parent) {
        // Weak, because the armature's own animation holds this callback, and a strong pointer
        // would keep the armature alive for good.
        std::weak_ptr<engine::Armature> weak = arm;
        auto removeFunc = p.removeFunc;
        arm->getAnimation()->setMovementEventCallFunc(
            [weak, removeFunc](engine::Armature*, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::Start) return;
                auto a = weak.lock();
                if (!a || !a->getParent()) return;
                // Runs while the armature is still on its parent. If it takes the armature off
                // itself, the task below finds no parent and does nothing.
                if (removeFunc) removeFunc();
                // Removed after this event returns: the armature is still stepping.
                engine::scheduler().scheduleOnce(0, [weak] {
                    if (auto b = weak.lock(); b && b->getParent()) b->removeFromParent(true);
                });
            });
    }
    arm->setScale(p.scaleX, p.scaleY);
    return arm;
}

// ---- GAFSprite ----

GAFSprite::GAFSprite(GAFParams params) : params_(std::move(params)) {}

// The finish callback has its own copies of what it needs, so it does not depend on the GAFSprite
// staying alive.
std::shared_ptr<GAFSprite> GAFSprite::create(GAFParams params) {
    if (!params.parent || params.name.empty()) return nullptr;
    auto s = std::make_shared<GAFSprite>(std::move(params));
    const GAFParams& p = s->params_;
    s->animation_ = engine::FrameAnimation::create(GAFConst::fileOf(p.name));
    auto& anim = s->animation_;
    anim->setScale(p.scale);
    p.parent->addChild(anim);
    anim->setAnchorPoint(p.align);
    anim->setPosition(p.x, p.y);
    anim->setLooped(p.isLoop);
    if (!p.isLoop) {
        std::weak_ptr<engine::FrameAnimation> weak = anim;
        auto callBack = p.callBack;
        const bool stay = p.stopNotRemove;
        anim->setAnimationFinishedCallback([weak, callBack, stay](engine::FrameAnimation*) {
            if (callBack) callBack();
            if (stay) return;
            // The animation may have left its parent during the delay, hence the second check of
            // the pointer and the parent.
            engine::scheduler().scheduleOnce(kRemoveDelay, [weak] {
                if (auto a = weak.lock(); a && a->getParent()) a->removeFromParent(true);
            });
        });
    }
    return s;
}

// animation_ is null in a GAFSprite made by the constructor alone, since create() is what fills
// it.
void GAFSprite::start() {
    if (animation_) animation_->start();
}

void GAFSprite::gotoAndStop(size_t frame) {
    if (animation_) animation_->gotoAndStop(frame);
}
