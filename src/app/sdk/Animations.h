#pragma once
// The game's two kinds of exported animation: skeletal armatures registered by
// group (ArmatureManager) and ".gaf" frame animations wrapped in GAFSprite, with
// GAFConst naming the ".gaf" files.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Animation.h"

namespace engine {
class Node;
}

class GAFConst {
public:
    // Key -> file name ("gaf/" + name + ".gaf").
    static const std::map<std::string, std::string, std::less<>>& names();
    static bool has(std::string_view key);
    // The file name of a key, "" when none.
    static std::string nameOf(std::string_view key);
    // "gaf/<name>.gaf".
    static std::string fileOf(std::string_view name);
};

struct ArmatureParams {
    std::string armatureType;  // a kind ("" creates nothing)
    std::string subType;       // optional
    std::string id;
    engine::Node* parent = nullptr;
    engine::Vec2 align{0.5f, 0.5f};
    std::optional<float> x, y;
    bool isLoop = false;
    std::function<void()> removeFunc;
    float scaleX = 1, scaleY = 1;
};

class ArmatureManager {
public:
    // Folders under the packaged resources (desktop) and on the phones.
    static constexpr const char* WINDOWS_PATH = "animation/";
    static constexpr const char* ANDROID_PATH = "assets/res/animation/";
    static constexpr const char* IOS_PATH = "res/animation/";

    // Group kinds: the values are the group folders.
    static constexpr const char* OTHER = "other";
    static constexpr const char* OTHER_LOGINSTAR = "loginstar";
    static constexpr const char* OTHER_SINGLECOIN = "singlecoin";
    static constexpr const char* OTHER_COUNTDOWN = "countdown";
    static constexpr const char* OTHER_LUCKYBAG = "luckybag";
    static constexpr const char* OTHER_SITDOWNEFFECT = "sitdowneffect";
    static constexpr const char* FACE = "face";
    static constexpr const char* ACTIVE_ITEM = "activeItem";
    static constexpr const char* SLOT = "slot";
    static constexpr const char* SLOT_BG = "bg";
    static constexpr const char* SLOT_WIN = "win";
    static constexpr const char* SPIN_AND_GO = "spinandgo";
    static constexpr const char* SPIN_AND_GO_NUM = "num";

    static ArmatureManager& instance();
    static void resetInstance();

    // The update folder's animations: fixed when the manager is first made.
    const std::string& updPath() const { return updPath_; }
    // The platform's packaged folder.
    std::string platformPath() const;

    void initBeforeLogin();
    void init();
    // Registers the armature `name` of group folder `group`, preferring the copy
    // in the update folder; false when neither is there.
    bool registerArmature(const std::string& group, const std::string& name);
    // The names of the armatures of each group registered by init().
    static std::vector<std::string> faceArmatureNames();

    // Full name: kind, "_" sub-kind when given, "_" id.
    static std::string fullName(const ArmatureParams& p);
    // The armature, not yet playing, or nullptr.
    engine::ArmaturePtr createArmature(const ArmatureParams& p);

    bool isKindSet(std::string_view kind) const { return kinds_.count(std::string(kind)) > 0; }
    // Where a registered armature was read from.
    std::string sourceOf(const std::string& name) const;

private:
    std::string updPath_;
    bool beforeLoginDone_ = false, initDone_ = false;
    std::set<std::string> kinds_;
    std::map<std::string, std::string> sources_;
};

struct GAFParams {
    engine::Node* parent = nullptr;  // required
    std::string name;                // a GAFConst value
    engine::Vec2 align{0.5f, 0.5f};
    float x = 0, y = 0;
    float scale = 1;
    bool isLoop = false;
    std::function<void()> callBack;
    bool stopNotRemove = false;
};

class GAFSprite {
public:
    static constexpr double kRemoveDelay = 0.5;

    // The animation added to the parent, placed and not started; nullptr
    // without a parent or a name.
    static std::shared_ptr<GAFSprite> create(GAFParams params);
    explicit GAFSprite(GAFParams params);

    void start();
    void gotoAndStop(size_t frame = 1);
    engine::FrameAnimationPtr getAnimation() const { return animation_; }

private:
    GAFParams params_;
    engine::FrameAnimationPtr animation_;
};
