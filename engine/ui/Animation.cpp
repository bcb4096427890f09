/*
 * Plays two kinds of animation described by JSON files: frame animations, which swap the image of
 * one sprite, and armatures, which move a tree of bone nodes between keyframes. Files are parsed
 * into data objects that are shared and not changed afterwards, while each node keeps its own play
 * position. A timer on the node calls advance with the elapsed seconds, which moves the position,
 * updates the picture and fires the callbacks. An armature has to be registered with
 * ArmatureDataManager before Armature::create can find it; a frame animation loads its file
 * itself.
 */
#include "engine/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/ui/UiResource.h"

namespace engine {

namespace {

// Slack for comparing summed times and frame numbers, so that a rounding error does not delay a
// frame or an end by one tick.
constexpr double kEps = 1e-6;

// Keeps the trailing slash so that a file name can be appended directly: "ui/a.json" gives "ui/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Cuts at the first dot, not the last: "ui/hero.anim.json" gives "hero".
std::string stemOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Reads a JSON document; discarded when missing or broken.
Value readJson(const std::string& file, std::string* path, std::string* why) {
    // path is filled by the read; left empty, it tells a missing file from one that could not be
    // read. why is set only on failure.
    std::optional<std::string> bytes = uiReadFile(file, path);
    if (!bytes) {
        *why = path->empty() ? "missing" : "unreadable";
        return Value(Value::value_t::discarded);
    }
    Value doc = val::parseJson(*bytes, val::kMaxFileJsonDepth);
    if (doc.is_discarded()) *why = "not valid JSON";
    return doc;
}

// A field that is missing or of the wrong type gives the default, so a faulty value in a file does
// not make loading fail. The two readers below work the same way, with an empty string or nullopt.
float f(const Value& o, const char* key, float def) {
    const Value* v = val::field(o, key);
    return v && v->is_number() ? v->get<float>() : def;
}

std::string s(const Value& o, const char* key) {
    const Value* v = val::field(o, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::optional<Vec2> vec(const Value& o, const char* key) {
    const Value* v = val::field(o, key);
    if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) return std::nullopt;
    return Vec2{(*v)[0].get<float>(), (*v)[1].get<float>()};
}

// Runs a user callback inside the error boundary, keeping the node alive.
template <typename Fn>
void fire(Node* n, const char* where, Fn&& fn) {
    // The callback may drop the last other reference to the node; this one holds it until fire
    // returns.
    auto keep = n->weak_from_this().lock();
    guarded(where, fn);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame animations

struct FrameAnimationData {
    std::vector<std::pair<std::string, double>> frames;  // image, duration
    Size size;
    // When false, the node takes its size from the first image shown.
    bool hasSize = false;
    Vec2 anchor{0.5f, 0.5f};
    bool loop = false;
};

namespace {
// Parsed files by resolved path, kept until clearFrameAnimationCache. Clearing does not disturb
// running animations, since create copies what it needs into the node.
std::map<std::string, std::shared_ptr<const FrameAnimationData>>& frameCache() {
    static std::map<std::string, std::shared_ptr<const FrameAnimationData>> c;
    return c;
}

std::shared_ptr<const FrameAnimationData> loadFrames(const std::string& file) {
    std::string path, why;
    std::string resolved = uiResolve(file);
    // The lookup comes before any reading, so a file that is already cached is not parsed again.
    if (auto it = frameCache().find(resolved.empty() ? "archive:" + file : resolved); it != frameCache().end())
        return it->second;
    Value doc = readJson(file, &path, &why);
    if (doc.is_discarded() || !doc.is_object()) {
        log("animation: ", file, " is ", why.empty() ? "not an animation" : why, ", it ends at once");
        // Failures are not cached, so the next create tries the file again.
        return nullptr;
    }
    auto d = std::make_shared<FrameAnimationData>();
    double fps = f(doc, "fps", 24);
    if (!(fps > 0)) fps = 24;
    if (auto sz = vec(doc, "size")) {
        d->size = {std::max(0.0f, sz->x), std::max(0.0f, sz->y)};
        d->hasSize = true;
    }
    if (auto a = vec(doc, "anchor")) d->anchor = *a;
    d->loop = val::truthy(doc, "loop");
    std::string dir = folderOf(file);
    if (const Value* frames = val::field(doc, "frames"); frames && frames->is_array()) {
        for (const Value& fr : *frames) {
            std::string img;
            // A frame lasts its "duration" in seconds, else its "frames" count divided by fps,
            // else one frame. At 24 fps, "frames": 3 gives 0.125 seconds.
            double dur = 1.0 / fps;
            if (fr.is_string()) {
                img = fr.get<std::string>();
            } else if (fr.is_object()) {
                img = s(fr, "image");
                if (const Value* du = val::field(fr, "duration"); du && du->is_number()) dur = du->get<double>();
                else if (const Value* n = val::field(fr, "frames"); n && n->is_number()) dur = n->get<double>() / fps;
            } else {
                continue;
            }
            // Zero, negative or infinite lengths fall back to one frame, so the start times that
            // create adds up never run backwards.
            if (!(dur > 0) || !std::isfinite(dur)) dur = 1.0 / fps;
            // An empty image name stays empty instead of turning into the bare folder path.
            d->frames.emplace_back(img.empty() ? img : dir + img, dur);
        }
    }
    if (d->frames.empty()) log("animation: ", file, " has no frames, it ends at once");
    frameCache()[path] = d;
    return d;
}
}  // namespace

void clearFrameAnimationCache() { frameCache().clear(); }

FrameAnimation::FrameAnimation() {
    setAnchorPoint({0.5f, 0.5f});
    sprite_ = std::make_shared<Sprite>();
    sprite_->setAnchorPoint({0, 0});
    addChild(sprite_);
}

// Never returns null: a file that cannot be loaded gives an animation without frames, which start
// ends at once. Otherwise the lengths are summed into start times, so 0.1, 0.2 and 0.1 seconds
// start at 0, 0.1 and 0.3 with a total of 0.4.
std::shared_ptr<FrameAnimation> FrameAnimation::create(const std::string& file) {
    auto a = std::make_shared<FrameAnimation>();
    a->file_ = file;
    auto d = loadFrames(file);
    if (!d) return a;
    a->loop_ = d->loop;
    a->setAnchorPoint(d->anchor);
    double t = 0;
    for (auto& [img, dur] : d->frames) {
        a->frames_.push_back({img, t, dur});
        t += dur;
    }
    a->total_ = t;
    // Must come before show, which stretches the sprite to the node's size or, when there is none,
    // adopts the image's.
    if (d->hasSize) a->setContentSize(d->size);
    a->show(0);
    return a;
}

// Shows a frame by its index from 0; too large an index gives the last frame. The texture is
// touched only when the frame or image differs, because advance calls this on every tick.
void FrameAnimation::show(size_t index) {
    if (frames_.empty()) return;
    index = std::min(index, frames_.size() - 1);
    bool first = sprite_->getFile().empty();
    if (first || index != current_ || sprite_->getFile() != frames_[index].image) {
        current_ = index;
        sprite_->setTexture(frames_[index].image);
        Size cs = getContentSize();
        // The first image sets the size of a node that has none. Later images are then stretched
        // to that same size.
        if (cs.width <= 0 && cs.height <= 0) Node::setContentSize(sprite_->getContentSize());
        sprite_->setContentSize(getContentSize());
    }
}

// Starts the timer unless it is already running. Pausing or stopping does not remove it; advance
// just returns while playing_ is false.
void FrameAnimation::ensureTimer() {
    if (timer_ && isScheduled(timer_)) return;
    timer_ = schedule([this](double dt) { advance(dt); }, 0);
}

// Plays on from the current position, so it also continues after a pause. Only an animation that
// has run to its end is rewound first.
void FrameAnimation::start() {
    if (frames_.empty()) {
        // Nothing to show: the play is over at once, and whoever waits on it goes on.
        playing_ = false;
        ended_ = true;
        finish();
        return;
    }
    if (ended_) {
        elapsed_ = 0;
        show(0);
    }
    ended_ = false;
    playing_ = true;
    ensureTimer();
}

// Rewinds to the first frame without calling the end callback.
void FrameAnimation::stop() {
    playing_ = false;
    ended_ = false;
    elapsed_ = 0;
    show(0);
}

void FrameAnimation::pauseAnimation() { playing_ = false; }

void FrameAnimation::resumeAnimation() {
    // A finished animation stays finished here; only start or a goto call plays it again.
    if (ended_ || frames_.empty()) return;
    playing_ = true;
    ensureTimer();
}

void FrameAnimation::gotoAndStop(size_t frame) {
    playing_ = false;
    ended_ = false;
    if (frames_.empty()) return;
    // Frame numbers count from 1 and are clamped: with 3 frames, 0 and 1 give the first and 9
    // gives the third.
    size_t i = std::clamp<size_t>(frame, 1, frames_.size()) - 1;
    elapsed_ = frames_[i].start;
    show(i);
}

// gotoAndStop clears ended_, so start does not rewind and playing begins at the chosen frame.
void FrameAnimation::gotoAndPlay(size_t frame) {
    gotoAndStop(frame);
    start();
}

void FrameAnimation::finish() {
    if (finished_) fire(this, "animation end", [&] { finished_(this); });
}

void FrameAnimation::advance(double dt) {
    if (!playing_ || frames_.empty()) return;
    elapsed_ += dt;
    if (elapsed_ >= total_ - kEps) {
        if (!loop_) {
            elapsed_ = total_;
            show(frames_.size() - 1);
            // The state is settled before finish, so a callback that calls start sees ended_,
            // rewinds and plays again. Nothing after the call overwrites that.
            playing_ = false;
            ended_ = true;
            finish();
            return;
        }
        while (elapsed_ >= total_ - kEps) {
            elapsed_ -= total_;
            // The kEps slack can end a loop slightly early, which would leave a tiny negative
            // position.
            if (elapsed_ < 0) elapsed_ = 0;
            if (loopDone_) fire(this, "animation loop", [&] { loopDone_(this); });
            if (!playing_) return;  // the callback stopped it
        }
    }
    // Searches forward from the frame on show, which is usually the right one or just before it.
    // When a loop has taken the position back before that frame, the search begins at the first.
    size_t i = current_;
    if (frames_[i].start > elapsed_ + kEps) i = 0;
    while (i + 1 < frames_.size() && frames_[i + 1].start <= elapsed_ + kEps) ++i;
    show(i);
}

// ---------------------------------------------------------------------------
// Armatures

struct BoneData {
    std::string name;
    // Index into ArmatureData::bones, or -1 for a bone attached to the armature itself. It is
    // always lower than the bone's own index.
    int parent = -1;
    std::string display;  // atlas region or image file
    Vec2 pos, anchor{0.5f, 0.5f};
    float rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
};

struct KeyFrame {
    // Position in frames, not seconds; ArmatureAnimation converts with the fps.
    double frame = 0;
    Vec2 pos;
    float rotation = 0, scaleX = 1, scaleY = 1;
    float opacity = 255;
    // Empty hides the sprite, while "\x01" means that this key names no display and the one before
    // it stays.
    std::string display;
};

struct MovementData {
    std::string name;
    // Length in frames, at least as large as the last keyframe of any track.
    double frames = 0;
    bool loop = false;
    std::map<int, std::vector<KeyFrame>> tracks;  // by bone index
};

struct ArmatureData {
    std::string name, dir, atlasImage;
    double fps = 24;
    // Display name to rectangle within atlasImage.
    std::map<std::string, Rect> regions;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;
    // The first movement with that name wins; -1 when there is none.
    int movementIndex(const std::string& n) const {
        for (size_t i = 0; i < movements.size(); ++i)
            if (movements[i].name == n) return static_cast<int>(i);
        return -1;
    }
};

namespace {
// Holds the pointer rather than the object, so that resetInstance can destroy the manager and the
// next instance call builds an empty one.
std::unique_ptr<ArmatureDataManager>& managerSlot() {
    static std::unique_ptr<ArmatureDataManager> m;
    return m;
}

// Looks the name up among the atlas regions first and otherwise takes it as an image file in the
// armature's folder. An empty name hides the sprite. The file comparisons avoid setting a texture
// that is already in place, as this runs on every pose.
void setDisplay(Sprite& sp, const ArmatureData& d, const std::string& display) {
    if (display.empty()) {
        sp.setVisible(false);
        return;
    }
    sp.setVisible(true);
    auto it = d.regions.find(display);
    if (it != d.regions.end()) {
        if (sp.getFile() != d.atlasImage) sp.setTexture(d.atlasImage);
        sp.setTextureRect(it->second);
    } else if (sp.getFile() != d.dir + display) {
        sp.setTexture(d.dir + display);
    }
}
}  // namespace

// The reference is valid only until resetInstance.
ArmatureDataManager& ArmatureDataManager::instance() {
    auto& m = managerSlot();
    if (!m) m = std::make_unique<ArmatureDataManager>();
    return *m;
}

void ArmatureDataManager::resetInstance() { managerSlot().reset(); }

std::shared_ptr<const ArmatureData> ArmatureDataManager::find(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

// Parses an armature file and registers it under its stem, so "ui/hero.json" becomes "hero". A
// file that cannot be used leaves the registry as it was. Registering a name again replaces the
// data for later armatures, while existing ones keep the old data through their shared pointer.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportJson) {
    std::string path, why;
    Value doc = readJson(exportJson, &path, &why);
    if (doc.is_discarded() || !doc.is_object()) {
        log("armature: ", exportJson, " is ", why.empty() ? "not an armature" : why, ", not registered");
        return false;
    }
    auto d = std::make_shared<ArmatureData>();
    d->name = stemOf(exportJson);
    d->dir = folderOf(exportJson);
    d->fps = f(doc, "fps", 24);
    if (!(d->fps > 0)) d->fps = 24;
    // Default when the file names no atlas image: "ui/hero.json" gives "ui/hero0.png".
    d->atlasImage = d->dir + d->name + "0.png";
    if (const Value* atlas = val::field(doc, "atlas"); atlas && atlas->is_object()) {
        if (std::string img = s(*atlas, "image"); !img.empty()) d->atlasImage = d->dir + img;
        // A region that is not an array of four numbers is left out, and setDisplay then treats
        // its name as an image file.
        if (const Value* regs = val::field(*atlas, "regions"); regs && regs->is_object())
            for (auto& [k, r] : regs->items())
                if (r.is_array() && r.size() == 4 && r[0].is_number() && r[1].is_number() && r[2].is_number() &&
                    r[3].is_number())
                    d->regions[k] = Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
    }
    std::map<std::string, int> boneIndex;
    if (const Value* bones = val::field(doc, "bones"); bones && bones->is_array()) {
        for (const Value& b : *bones) {
            if (!b.is_object()) continue;
            BoneData bd;
            bd.name = s(b, "name");
            // Tracks and parents refer to bones by name, so nameless bones are dropped and the
            // first of several with the same name is kept.
            if (bd.name.empty() || boneIndex.count(bd.name)) continue;
            std::string parent = s(b, "parent");
            // Only bones listed earlier can be found. A parent that is unknown or comes later
            // leaves the bone attached to the armature, and the Armature constructor can count on
            // each parent being built before its children.
            if (auto it = boneIndex.find(parent); it != boneIndex.end()) bd.parent = it->second;
            bd.display = s(b, "display");
            bd.pos = {f(b, "x", 0), f(b, "y", 0)};
            if (auto a = vec(b, "anchor")) bd.anchor = *a;
            bd.rotation = f(b, "rotation", 0);
            bd.scaleX = f(b, "scaleX", 1);
            bd.scaleY = f(b, "scaleY", 1);
            bd.z = static_cast<int>(f(b, "z", 0));
            boneIndex[bd.name] = static_cast<int>(d->bones.size());
            d->bones.push_back(bd);
        }
    }
    if (const Value* moves = val::field(doc, "movements"); moves && moves->is_array()) {
        for (const Value& m : *moves) {
            if (!m.is_object()) continue;
            MovementData md;
            md.name = s(m, "name");
            md.frames = std::max(0.0f, f(m, "frames", 0));
            md.loop = val::truthy(m, "loop");
            if (const Value* tracks = val::field(m, "bones"); tracks && tracks->is_object()) {
                for (auto& [boneName, keys] : tracks->items()) {
                    auto bi = boneIndex.find(boneName);
                    // Tracks for bones that were not kept are ignored.
                    if (bi == boneIndex.end() || !keys.is_array()) continue;
                    const BoneData& bd = d->bones[bi->second];
                    std::vector<KeyFrame> out;
                    for (const Value& k : keys) {
                        if (!k.is_object()) continue;
                        KeyFrame kf;
                        kf.frame = std::max(0.0f, f(k, "frame", 0));
                        // Values a key leaves out come from the bone's rest pose, not from the key
                        // before it.
                        kf.pos = {f(k, "x", bd.pos.x), f(k, "y", bd.pos.y)};
                        kf.rotation = f(k, "rotation", bd.rotation);
                        kf.scaleX = f(k, "scaleX", bd.scaleX);
                        kf.scaleY = f(k, "scaleY", bd.scaleY);
                        kf.opacity = std::clamp(f(k, "opacity", 255), 0.0f, 255.0f);
                        // A display field that is present but not a string reads as empty and so
                        // hides the sprite.
                        kf.display = val::field(k, "display") ? s(k, "display") : std::string("\x01");
                        out.push_back(kf);
                    }
                    // applyPose scans forward and needs ascending frames. The stable sort keeps
                    // keys on the same frame in file order.
                    std::stable_sort(out.begin(), out.end(),
                                     [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
                    // An empty track is never stored, since applyPose reads the first key without
                    // checking. The length grows to reach the last key: "frames": 10 with a key at
                    // 15 gives 15.
                    if (!out.empty()) {
                        md.frames = std::max(md.frames, out.back().frame);
                        md.tracks[bi->second] = std::move(out);
                    }
                }
            }
            d->movements.push_back(std::move(md));
        }
    }
    data_[d->name] = d;
    return true;
}

// Returns null for a name that has not been registered.
std::shared_ptr<Armature> Armature::create(const std::string& name) {
    auto d = ArmatureDataManager::instance().find(name);
    if (!d) return nullptr;
    return std::make_shared<Armature>(d);
}

// Builds one node per bone, with a sprite inside it to carry the picture. bones_ runs parallel to
// data_->bones, so one index serves both.
Armature::Armature(std::shared_ptr<const ArmatureData> data) : data_(std::move(data)), animation_(*this) {
    setAnchorPoint({0.5f, 0.5f});
    for (const BoneData& b : data_->bones) {
        auto bone = std::make_shared<Node>();
        bone->setName(b.name);
        auto sp = std::make_shared<Sprite>();
        sp->setAnchorPoint(b.anchor);
        // Added before any child bone, because applyPose looks for the sprite at child 0.
        bone->addChild(sp);
        setDisplay(*sp, *data_, b.display);
        Node* parent = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].get() : this;
        parent->addChild(bone, b.z);
        bones_.push_back(bone);
    }
    // No movement: every bone goes to its rest pose.
    applyPose(-1, 0);
}

Armature::~Armature() = default;

const std::string& Armature::getArmatureName() const { return data_->name; }

// The node still belongs to the armature; null when no bone has that name.
Node* Armature::getBone(const std::string& name) const {
    for (size_t i = 0; i < data_->bones.size(); ++i)
        if (data_->bones[i].name == name) return bones_[i].get();
    return nullptr;
}

void Armature::ensureTimer() {
    if (timer_ && isScheduled(timer_)) return;
    timer_ = schedule([this](double dt) { animation_.advance(dt); }, 0);
}

// Places every bone for a position given in frames. Bones without a track in the movement, or all
// of them when the index is out of range, get their rest position, rotation and scale. The others
// are blended between the keys on either side of the frame.
void Armature::applyPose(int movementIndex, double frame) {
    const MovementData* m = movementIndex >= 0 && movementIndex < static_cast<int>(data_->movements.size())
                                ? &data_->movements[static_cast<size_t>(movementIndex)]
                                : nullptr;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        Node& bone = *bones_[i];
        auto track = m ? m->tracks.find(static_cast<int>(i)) : decltype(m->tracks.end()){};
        if (!m || track == m->tracks.end()) {
            bone.setPosition(b.pos);
            bone.setRotation(b.rotation);
            bone.setScale(b.scaleX, b.scaleY);
            continue;
        }
        const auto& keys = track->second;
        // Finds the last key at or before the frame. With keys at 0 and 10 and x going from 0 to
        // 50, frame 4 gives t = 0.4 and x = 20. Before the first key t is clamped to 0, and after
        // the last key c equals a, so the outer keys are held.
        size_t k = 0;
        while (k + 1 < keys.size() && keys[k + 1].frame <= frame + kEps) ++k;
        const KeyFrame& a = keys[k];
        const KeyFrame& c = k + 1 < keys.size() ? keys[k + 1] : a;
        double span = c.frame - a.frame;
        float t = span > 0 ? static_cast<float>(std::clamp((frame - a.frame) / span, 0.0, 1.0)) : 0.0f;
        auto lerp = [t](float x, float y) { return x + (y - x) * t; };
        bone.setPosition(lerp(a.pos.x, c.pos.x), lerp(a.pos.y, c.pos.y));
        bone.setRotation(lerp(a.rotation, c.rotation));
        bone.setScale(lerp(a.scaleX, c.scaleX), lerp(a.scaleY, c.scaleY));
        // The cast cuts off the fraction: halfway from 255 to 0 gives 127.
        bone.setOpacity(static_cast<uint8_t>(lerp(a.opacity, c.opacity)));
        // The display of the last keyframe that names one.
        for (size_t j = k + 1; j-- > 0;) {
            // Displays are not blended. The search goes back from the current key, and when no key
            // names a display the sprite is left alone.
            if (keys[j].display == "\x01") continue;
            if (auto* sp = dynamic_cast<Sprite*>(bone.getChildren().empty() ? nullptr : bone.getChildren()[0].get()))
                setDisplay(*sp, *data_, keys[j].display);
            break;
        }
    }
}

// ---- ArmatureAnimation ----

void ArmatureAnimation::emit(MovementEventType t) {
    if (!cb_) return;
    // A copy, because the callback may call play, which changes movement_.
    std::string id = movement_;
    fire(&owner_, "armature event", [&] { cb_(&owner_, t, id); });
}

// Starts a movement from its beginning; the second argument is ignored. A negative loop uses the
// file's own flag, 0 plays once and a positive value repeats. Start is emitted last, when the
// first pose is already applied, so its callback may change the playback.
void ArmatureAnimation::play(const std::string& movement, int, int loop) {
    const ArmatureData& d = owner_.data();
    int idx = d.movementIndex(movement);
    movement_ = movement;
    movementIndex_ = idx;
    time_ = 0;
    paused_ = false;
    if (idx < 0 || d.movements[static_cast<size_t>(idx)].frames <= 0) {
        // Nothing to play: over at once, so whoever waits on the end goes on.
        if (idx < 0) debugLog(1, "armature: ", d.name, " has no movement ", movement);
        // Set before the events so that a callback sees the movement as over. The pose is left as
        // it was.
        playing_ = false;
        complete_ = true;
        emit(MovementEventType::Start);
        emit(MovementEventType::Complete);
        return;
    }
    const MovementData& m = d.movements[static_cast<size_t>(idx)];
    loop_ = loop < 0 ? m.loop : loop > 0;
    playing_ = true;
    complete_ = false;
    apply();
    owner_.ensureTimer();
    emit(MovementEventType::Start);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const ArmatureData& d = owner_.data();
    if (index < 0 || index >= static_cast<int>(d.movements.size())) {
        // A bad index goes to play as an empty name, so that, with no movement so named, Start and
        // Complete still arrive.
        play(std::string(), durationTo, loop);
        return;
    }
    play(d.movements[static_cast<size_t>(index)].name, durationTo, loop);
}

// Leaves the pose and position where they are and emits nothing. Because paused_ is cleared too,
// resume has no effect afterwards.
void ArmatureAnimation::stop() {
    playing_ = false;
    paused_ = false;
}

void ArmatureAnimation::pause() {
    if (playing_) paused_ = true;
}

void ArmatureAnimation::resume() {
    if (!paused_) return;
    paused_ = false;
    owner_.ensureTimer();
}

// Jumps to a frame of the current movement, or of the first one when none is selected, and emits
// no event. The frame is clamped to the movement's length; frame 12 at 24 fps becomes 0.5 seconds.
void ArmatureAnimation::gotoAndPause(int frame) {
    if (movementIndex_ < 0) {
        if (owner_.data().movements.empty()) return;
        movementIndex_ = 0;
        movement_ = owner_.data().movements[0].name;
    }
    const MovementData& m = owner_.data().movements[static_cast<size_t>(movementIndex_)];
    double fr = std::clamp(static_cast<double>(frame), 0.0, m.frames);
    time_ = fr / owner_.data().fps;
    // Playing and paused at once is what lets resume carry on from here.
    playing_ = true;
    paused_ = true;
    complete_ = false;
    apply();
}

void ArmatureAnimation::gotoAndPlay(int frame) {
    gotoAndPause(frame);
    // Still negative only when the armature has no movements at all.
    if (movementIndex_ < 0) return;
    paused_ = false;
    owner_.ensureTimer();
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    // Seconds times fps can land just under a whole number; with kEps, 6.9999999 counts as frame
    // 7.
    return static_cast<int>(std::floor(time_ * owner_.data().fps + kEps));
}

int ArmatureAnimation::getMovementCount() const { return static_cast<int>(owner_.data().movements.size()); }

// In file order, so a position in the list is the index playWithIndex takes.
std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> out;
    for (auto& m : owner_.data().movements) out.push_back(m.name);
    return out;
}

void ArmatureAnimation::apply() { owner_.applyPose(movementIndex_, time_ * owner_.data().fps); }

// Moves the position by dt times the speed and applies the pose. A movement of 12 frames at 24 fps
// lasts 0.5 seconds. When it does not loop, the position is held at the end and the last pose is
// applied before Complete goes out.
void ArmatureAnimation::advance(double dt) {
    if (!playing_ || paused_ || movementIndex_ < 0) return;
    const ArmatureData& d = owner_.data();
    double dur = d.movements[static_cast<size_t>(movementIndex_)].frames / d.fps;
    time_ += dt * speed_;
    if (time_ >= dur - kEps) {
        if (!loop_) {
            time_ = dur;
            apply();
            // Set before emit, so that a callback which calls play is not undone afterwards.
            playing_ = false;
            complete_ = true;
            emit(MovementEventType::Complete);
            return;
        }
        while (time_ >= dur - kEps) {
            time_ -= dur;
            if (time_ < 0) time_ = 0;
            // Sent once for each completed loop, even when one long dt covers several.
            emit(MovementEventType::LoopComplete);
            // The callback may have stopped or paused the movement; the pose is then left as the
            // callback set it.
            if (!playing_ || paused_) return;
        }
    }
    apply();
}

}  // namespace engine
