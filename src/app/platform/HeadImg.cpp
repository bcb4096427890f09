/*
 * Finds a picture for a user id, fetches it when the cache has none and fits it into a frame. A
 * request picks an address, renews the user's record in playerPhotoDic if it is stale, then
 * answers at once from the cached file or downloads and answers from a later scheduler step. File
 * names come from that record, so it must be renewed before the path is computed. Users whose
 * download or picture failed go into photoBlacklist, which getHeadImgWithBlacklist checks and
 * getHeadImg does not.
 */
#include "app/platform/HeadImg.h"

#include <cmath>
#include <memory>

#include "app/app/GameData.h"
#include "app/info/GlobalVars.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Image.h"
#include "engine/core/Sprite.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Md5.h"
#include "engine/services/Settings.h"

namespace {

using engine::Value;
using FS = engine::FileSystem;

// Wall clock, not monotonic: these times are kept in the saved state and compared in later runs.
int64_t deviceNow() { return static_cast<int64_t>(std::floor(engine::runtime().wall->epochSeconds())); }

Value& photoDic() {
    Value& dic = GameData::instance()["playerPhotoDic"];
    // A missing or malformed entry is replaced in place, so callers can index the result as an
    // object.
    if (!dic.is_object()) dic = Value::object();
    return dic;
}

// Points into the live dictionary, so use it at once and do not keep it. Null when the user has no
// record or the entry is not an object.
Value* recordOf(const std::string& userId) {
    Value& dic = photoDic();
    auto it = dic.find(userId);
    if (it == dic.end() || !it->is_object()) return nullptr;
    return &*it;
}

// Names written by this client hold only letters, digits and "_"; anything else
// (an older or tampered saved state) is never used as a path.
bool isSafeName(std::string_view name) {
    // The names built here stay well below the limit: "u", 80 hex digits, "_" and a ten-digit time
    // make 92 characters.
    if (name.empty() || name.size() > 200) return false;
    for (char c : name) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// A name that fails the check counts as no name, which sends callers back to safePhotoKey.
std::optional<std::string> storedName(const Value& rec) {
    auto name = engine::val::text(rec, "photoName");
    if (name && isSafeName(*name)) return name;
    return std::nullopt;
}

void saveState() { GameData::instance().save(); }

}  // namespace

std::string safePhotoKey(const std::string& userId) {
    // Hex doubles the length, so 40 bytes give 81 characters with the prefix; a longer id becomes
    // "h" and 32 digest digits. "ab" gives "u6162". The prefixes keep the two forms apart, and ids
    // that differ only in case stay different even where file names ignore case.
    if (userId.size() <= 40) return "u" + engine::toHex(userId);
    return "h" + engine::md5Hex(userId);
}

bool isImageBody(std::string_view b) {
    static constexpr unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= sizeof(png)) {
        bool match = true;
        // Compared as unsigned char: where plain char is signed, 0x89 and 0xFF would read as
        // negative and never match.
        for (size_t i = 0; i < sizeof(png); ++i) match = match && static_cast<unsigned char>(b[i]) == png[i];
        if (match) return true;
    }
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

std::string avatarSiteUrl() {
    // The address builders add their own leading "/", so trailing ones are cut here.
    std::string site = engine::Settings::instance().text(kAvatarSiteSetting, kAvatarSiteDefault);
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site;
}

std::string profilePictureUrl(const std::string& userId) {
    return avatarSiteUrl() + "/get_profile?uid=" + engine::urlEncode(userId) + "&field=avatar&size=100";
}

std::string computerPictureUrl(const std::string& photoUrl) {
    return avatarSiteUrl() + "/assets/img/head/picture." + engine::urlEncode(photoUrl);
}

// Needs at least one character after the prefix: "ai7" passes, "ai" does not.
bool isComputerPlayer(std::string_view userId) { return userId.size() > 2 && userId.substr(0, 2) == "ai"; }

// The upper digit is written out and must follow ANONYMOUS_PHOTO_COUNT. "8" passes; "0", "9" and
// "12" do not.
bool isAnonymousInitPhoto(std::string_view id) { return id.size() == 1 && id[0] >= '1' && id[0] <= '8'; }

std::string headImgDir() { return FS::instance().writablePath() + "res/headImg"; }

// The path follows the current record, so it changes when setPlayerPhotoNameByUserId writes a new
// name.
std::string headImgPath(const std::string& userId) { return headImgDir() + "/" + getPlayerPhotoNameByUserId(userId); }

std::string getPlayerPhotoNameByUserId(const std::string& userId) {
    if (const Value* rec = recordOf(userId)) {
        if (auto name = storedName(*rec)) return *name;
    }
    return safePhotoKey(userId);
}

bool checkPlayerPhotoTimeByUserId(const std::string& userId) {
    const Value* rec = recordOf(userId);
    if (!rec || !storedName(*rec)) return false;
    const int64_t t = engine::val::intOr(*rec, "time", 0);
    // A picture exactly 604800 seconds old is still fresh. A record without a time counts as 0 and
    // is therefore stale.
    return deviceNow() - t <= PHOTO_REFRESH_SECONDS;
}

void setPlayerPhotoNameByUserId(const std::string& userId, const std::string& link) {
    const int64_t now = deviceNow();
    Value& rec = photoDic()[userId];
    if (!rec.is_object()) rec = Value::object();
    rec["time"] = now;
    // The time in the name gives a renewed picture a path of its own: "ab" at 1700000000 becomes
    // "u6162_1700000000".
    rec["photoName"] = safePhotoKey(userId) + "_" + std::to_string(now);
    rec["link"] = link;
    saveState();
}

void deleteHeadImgByUserId(const std::string& userId) {
    // Taken before the record is touched, since the old name is what leads to the old file.
    const std::string path = headImgPath(userId);
    if (FS::exists(path)) FS::removeFile(path);
    Value& rec = photoDic()[userId];
    // Indexing has just created a null entry for an unknown user; that, or a record without a
    // usable name, is rebuilt. A good record keeps its name and link.
    if (!rec.is_object() || !storedName(rec)) {
        rec = Value{{"photoName", safePhotoKey(userId)}, {"link", ""}};
    }
    // Makes the next freshness check fail, so the picture is fetched again.
    rec["time"] = 0;
    saveState();
}

void downloadFile(const std::string& url, const std::string&, std::function<void(const Value&)> func) {
    if (!engine::isHttpUrl(url)) {
        engine::log("download refused: not an http(s) address");
        if (func) func(Value{{"name", "failed"}});
        return;
    }
    engine::HttpOptions options;
    const int64_t cap = engine::Settings::instance().integer(engine::settings_key::kAvatarMaxBytes,
                                                             engine::settings_default::kAvatarMaxBytes);
    // A negative setting cast straight to size_t would become a huge limit, so it becomes 0.
    options.maxBody = cap > 0 ? size_t(cap) : 0;
    engine::http().get(
        url,
        [func](const engine::HttpResult& r) {
            engine::debugLog(1, "download status ", r.status);
            if (r.curlCode != 0) engine::log("download failed: ", r.error);
            if (!func) return;
            // Both tests are needed: a 404 arrives with curlCode 0, and a broken transfer may
            // already have a status.
            if (r.curlCode == 0 && r.status == 200) {
                func(Value{{"name", "succeed"},
                           {"data", Value::binary_t(std::vector<uint8_t>(r.body.begin(), r.body.end()))}});
            } else {
                func(Value{{"name", "failed"}});
            }
        },
        options);
}

namespace {

// A result with no usable data gives an empty body, which isImageBody then rejects.
std::string bodyOf(const Value& result) {
    const Value* d = engine::val::field(result, "data");
    if (!d) return {};
    if (d->is_binary()) {
        const auto& bin = d->get_binary();
        return std::string(bin.begin(), bin.end());
    }
    if (d->is_string()) return d->get<std::string>();
    return {};
}

void finishDownload(const std::string& userId, const std::string& path, const HeadImgCallback& callback,
                    const Value& value, const Value& result) {
    std::optional<std::string> answer;
    if (engine::val::textOr(result, "name") == "succeed") {
        const std::string body = bodyOf(result);
        // Another request for the same user may have written the file in the meantime; then this
        // body is ignored and the path is answered.
        if (!FS::exists(path)) {
            if (!isImageBody(body)) {
                // The user is not blacklisted and the callback does not run. With no file at the
                // path, the next request downloads again.
                if (body.find("html") != std::string::npos) return;  // an error page: try again next time
                engine::log("avatar dropped: not a PNG or JPEG body");
                GlobalVars::instance().photoBlacklist[userId] = 1;
                if (callback) callback(std::nullopt, value);
                return;
            }
            // Only a picture that decodes, within the avatar size, reaches the cache.
            std::string why;
            if (!engine::image::decodes(body, engine::image::kMaxAvatarSide, &why)) {
                engine::log("avatar dropped: ", why);
                GlobalVars::instance().photoBlacklist[userId] = 1;
                if (callback) callback(std::nullopt, value);
                return;
            }
            if (!FS::writeFile(path, body)) {
                engine::log("avatar not written");
                GlobalVars::instance().photoBlacklist[userId] = 1;
                if (callback) callback(std::nullopt, value);
                return;
            }
        }
        answer = path;
    } else {
        GlobalVars::instance().photoBlacklist[userId] = 1;
    }
    if (callback) callback(answer, value);
}

}  // namespace

void downloadHeadImg(const std::string& userId, const std::string& url, HeadImgCallback callback, Value value) {
    FS::makeDirs(headImgDir());
    if (!checkPlayerPhotoTimeByUserId(userId)) {
        // Delete comes before the new name: it finds the old file through the old record. The
        // other way round, the old file would stay behind unreferenced.
        deleteHeadImgByUserId(userId);
        setPlayerPhotoNameByUserId(userId, url);
    }
    const std::string path = headImgPath(userId);
    if (FS::exists(path)) {
        if (callback) callback(path, value);
        return;
    }
    // The path is captured by value, so the file and the answer keep the name chosen now even if
    // the record changes before the reply.
    downloadFile(url, path, [userId, path, callback, value](const Value& result) {
        // Taken back to the game's own step before any file is written.
        engine::scheduler().scheduleOnce(
            0.1, [userId, path, callback, value, result] { finishDownload(userId, path, callback, value, result); });
    });
}

void getHeadImg(const std::string& userId, HeadImgCallback callback, std::optional<std::string> photoUrl, Value value) {
    auto player = GlobalVars::instance().getPlayerInfoByUserId(Value(userId));
    // A profile link of "3" is no address but a packaged picture,
    // "AnonymousPhoto/anonymous_3.png", so it skips cache and download.
    if (player && player->profileLink && isAnonymousInitPhoto(*player->profileLink)) {
        if (callback) callback(std::string(ANONYMOUS_PHOTO_PATH) + *player->profileLink + ".png", value);
        return;
    }
    std::string url;
    if (isComputerPlayer(userId)) {
        if (!photoUrl) return;  // a computer player without a picture name gets no answer
        url = computerPictureUrl(*photoUrl);
    } else if (player && player->profileLink && !player->profileLink->empty()) {
        url = *player->profileLink;
    } else {
        url = profilePictureUrl(userId);
    }
    downloadHeadImg(userId, url, std::move(callback), std::move(value));
}

void getHeadImgWithBlacklist(const std::string& userId, HeadImgCallback callback, std::optional<std::string> photoUrl,
                             Value value) {
    // The list is keyed by user, not address: after one failure a different photoUrl gets no
    // download here either.
    if (GlobalVars::instance().photoBlacklist.count(userId)) {
        if (callback) callback(std::nullopt, value);
        return;
    }
    getHeadImg(userId, std::move(callback), std::move(photoUrl), std::move(value));
}

void setImg(const std::string& imgPath, const engine::NodePtr& node) {
    auto frame = std::dynamic_pointer_cast<engine::Sprite>(node);
    if (!node) return;
    // Size and scale are read before the texture changes, because the new texture may change the
    // content size.
    const engine::Size s0 = node->getContentSize();
    const float sx = node->getScaleX(), sy = node->getScaleY();
    if (frame) frame->setTexture("sprite80.png");
    engine::Size s1 = node->getContentSize();
    if (s1.width <= 0 || s1.height <= 0) s1 = s0;
    // Keeps the on-screen size. A 100-wide frame at scale 1 whose new texture is 80 wide gets
    // 1.25; a second call reads 80 and 80 and leaves 1.25 alone.
    if (s1.width > 0 && s1.height > 0) node->setScale(s0.width / s1.width * sx, s0.height / s1.height * sy);
    // One picture per frame: a newer picture replaces the older one.
    node->removeChildByName(kHeadImgChildName, true);
    auto pic = std::make_shared<engine::Sprite>(imgPath);
    pic->setName(kHeadImgChildName);
    pic->setAnchorPoint({0, 0});
    const engine::Size ps = pic->getContentSize();
    // Fitted in the frame's own units, since the frame's scale applies to its children too: a
    // 160-wide picture in an 80-wide frame gets 0.5, and the frame's 1.25 brings it to 100 on
    // screen. An empty picture is left unscaled to avoid dividing by zero.
    if (ps.width > 0 && ps.height > 0) pic->setScale(s1.width / ps.width, s1.height / ps.height);
    node->addChild(pic);
}
