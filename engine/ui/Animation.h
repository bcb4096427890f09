#pragma once
// Animation players on the node clock (so tests drive them with the virtual
// clock): frame animations (our ".gaf" files: a list of images with timing) and
// skeletal armatures (bones with images and named movements of keyframes).
// Formats: docs/animation-format.md. A missing frame animation ends at once and
// still fires its end event; an armature that was never registered is not made.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {

// ---------------------------------------------------------------------------
// Frame animations

struct FrameAnimationData;

class FrameAnimation : public Node {
public:
    using Callback = std::function<void(FrameAnimation* sender)>;

    // Never null: a missing or broken file gives an animation of no frames.
    static std::shared_ptr<FrameAnimation> create(const std::string& file);
    FrameAnimation();

    bool isLoaded() const { return !frames_.empty(); }
    const std::string& getFile() const { return file_; }
    size_t getTotalFrameCount() const { return frames_.size(); }
    // 1-based; 0 when there are no frames.
    size_t getCurrentFrameIndex() const { return frames_.empty() ? 0 : current_ + 1; }
    double getDuration() const { return total_; }

    void setLooped(bool loop) { loop_ = loop; }
    bool isLooped() const { return loop_; }
    // Plays from the current frame (from the first after an end).
    void start();
    // Stops and goes back to the first frame.
    void stop();
    void pauseAnimation();
    void resumeAnimation();
    bool isPlaying() const { return playing_; }
    // Shows the frame (1-based, clamped) and stops there.
    void gotoAndStop(size_t frame = 1);
    void gotoAndPlay(size_t frame = 1);

    // Each time a non-looping play reaches its end (at once when there are no frames).
    void setAnimationFinishedCallback(Callback cb) { finished_ = std::move(cb); }
    // Each time a looping play wraps round.
    void setLoopCompleteCallback(Callback cb) { loopDone_ = std::move(cb); }

    // Engine use: advances the play by dt seconds.
    void advance(double dt);

private:
    struct Frame {
        std::string image;
        double start = 0, duration = 0;
    };
    void show(size_t index);
    void finish();
    void ensureTimer();

    std::string file_;
    std::vector<Frame> frames_;
    double total_ = 0;
    size_t current_ = 0;
    double elapsed_ = 0;
    bool loop_ = false, playing_ = false, ended_ = false;
    NodeTimerId timer_ = 0;
    std::shared_ptr<Sprite> sprite_;
    Callback finished_, loopDone_;
};
using FrameAnimationPtr = std::shared_ptr<FrameAnimation>;

// ---------------------------------------------------------------------------
// Skeletal armatures

struct ArmatureData;
class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using MovementCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;

    explicit ArmatureAnimation(Armature& owner) : owner_(owner) {}

    // loop: -1 the movement's own setting, 0 once, 1 looping. durationTo is
    // accepted for the callers' sake; movements start at once.
    void play(const std::string& movement, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop();
    void pause();
    void resume();
    // Shows the frame (0-based) of the current movement and stops / plays on.
    void gotoAndPause(int frame);
    void gotoAndPlay(int frame);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const { return movement_; }
    int getCurrentFrameIndex() const;
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    void setSpeedScale(float s) { speed_ = s > 0 ? s : 1; }
    float getSpeedScale() const { return speed_; }
    void setMovementEventCallFunc(MovementCallback cb) { cb_ = std::move(cb); }

    // Engine use: advances by dt seconds.
    void advance(double dt);

private:
    void emit(MovementEventType t);
    void apply();

    Armature& owner_;
    std::string movement_;
    int movementIndex_ = -1;
    double time_ = 0;
    bool loop_ = false, playing_ = false, paused_ = false, complete_ = false;
    float speed_ = 1;
    MovementCallback cb_;
};

class Armature : public Node {
public:
    // Null when no armature of that name was registered.
    static std::shared_ptr<Armature> create(const std::string& name);
    explicit Armature(std::shared_ptr<const ArmatureData> data);
    ~Armature() override;

    const std::string& getArmatureName() const;
    ArmatureAnimation* getAnimation() { return &animation_; }
    // A bone's node (its transform follows the movement).
    Node* getBone(const std::string& name) const;

    // Engine use.
    const ArmatureData& data() const { return *data_; }
    void ensureTimer();
    void applyPose(int movementIndex, double frame);

private:
    std::shared_ptr<const ArmatureData> data_;
    std::vector<NodePtr> bones_;  // in the data's bone order
    ArmatureAnimation animation_;
    NodeTimerId timer_ = 0;
};
using ArmaturePtr = std::shared_ptr<Armature>;

// The registry of armature files ("<dir>/<N>/<N>.ExportJson" registers N).
class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();
    static void resetInstance();

    // Reads and registers the armature; false (with a log line) when missing or broken.
    bool addArmatureFileInfo(const std::string& exportJson);
    bool isRegistered(const std::string& name) const { return data_.count(name) > 0; }
    std::shared_ptr<const ArmatureData> find(const std::string& name) const;
    void removeArmatureFileInfo(const std::string& name) { data_.erase(name); }
    size_t count() const { return data_.size(); }

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> data_;
};

// Parsed frame-animation files are kept by resolved path (tests clear them).
void clearFrameAnimationCache();

}  // namespace engine
