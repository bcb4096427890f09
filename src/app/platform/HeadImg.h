#pragma once
// Avatars: a picture for a user id (built-in guest picture, computer-player
// picture, the player's own link or the avatar site), a seven-day file cache in
// the writable directory indexed by `playerPhotoDic` of the saved state, the
// run's blacklist of failed downloads, and putting a picture into a frame.
//
// A user id from the server never becomes a path as it stands: cache file names
// are the hex (or a digest) of the id; the id is URL-encoded in query strings;
// only http and https links are fetched; a body ("avatar_max_bytes" at most) is
// kept only when it is a PNG or JPEG of at most 1024x1024 pixels that decodes,
// and the file is written atomically.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/core/Node.h"

inline constexpr const char* ANONYMOUS_PHOTO_PATH = "AnonymousPhoto/anonymous_";
inline constexpr int ANONYMOUS_PHOTO_COUNT = 8;
inline constexpr int64_t PHOTO_REFRESH_SECONDS = 604800;
// Setting with the avatar site's address (scheme and host).
inline constexpr const char* kAvatarSiteSetting = "avatar_site";
inline constexpr const char* kAvatarSiteDefault = "https://avatar.holdem-client.net";

// The callback gets a local path (or a packaged image name), or nothing when the
// download failed, and the caller's pass-through value.
using HeadImgCallback = std::function<void(const std::optional<std::string>& path, const engine::Value& value)>;

void getHeadImg(const std::string& userId, HeadImgCallback callback, std::optional<std::string> photoUrl = std::nullopt,
                engine::Value value = nullptr);
// As getHeadImg, but a blacklisted user gets no path at once, without a download.
void getHeadImgWithBlacklist(const std::string& userId, HeadImgCallback callback,
                             std::optional<std::string> photoUrl = std::nullopt, engine::Value value = nullptr);
void downloadHeadImg(const std::string& userId, const std::string& url, HeadImgCallback callback,
                     engine::Value value = nullptr);

// GET into memory: {"name": "succeed", "data": body} on status 200, else
// {"name": "failed"}. Only http and https addresses are fetched.
void downloadFile(const std::string& url, const std::string& outputPath,
                  std::function<void(const engine::Value& result)> func);

// Turns an avatar frame sprite into the picture at the frame's on-screen size;
// a second call replaces the picture.
void setImg(const std::string& imgPath, const engine::NodePtr& node);
inline constexpr const char* kHeadImgChildName = "headImgPicture";

void deleteHeadImgByUserId(const std::string& userId);
bool checkPlayerPhotoTimeByUserId(const std::string& userId);
void setPlayerPhotoNameByUserId(const std::string& userId, const std::string& link = "");
std::string getPlayerPhotoNameByUserId(const std::string& userId);
bool isAnonymousInitPhoto(std::string_view id);

// The cache directory ("<writable>/res/headImg") and a user's file in it.
std::string headImgDir();
std::string headImgPath(const std::string& userId);
// The file-name part for a user id: hex of its bytes, or an MD5 digest for long ids.
std::string safePhotoKey(const std::string& userId);
// The body begins with a PNG or JPEG signature.
bool isImageBody(std::string_view body);
// The avatar site's address for a user (computer players by picture name).
std::string avatarSiteUrl();
std::string profilePictureUrl(const std::string& userId);
std::string computerPictureUrl(const std::string& photoUrl);
bool isComputerPlayer(std::string_view userId);
