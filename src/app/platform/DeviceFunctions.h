#pragma once
// The phone's facts, dialogs and operations behind one set of functions: each
// checks the platform and calls the native application, or does the desktop's
// part itself; a platform without a branch does nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Class names of the native side.
inline constexpr const char* kNativeAndroidClass = "AppActivity";
inline constexpr const char* kNativeIosClass = "AppController";

// ---- phone facts ----
std::string getGameId();
std::string getLocalCode();
// "id" or "global" ("id" when the phone gives none).
std::string getBaseArea();
// The current offset of the device from UTC with its real minutes: "+0530".
std::string getTimeZone();
// Seconds to add to a server time so that local breakdown gives the server's
// wall clock (UTC+8), from TIME_ZONE.
int64_t serverDeltaSec();
int64_t serverDeltaSec(const std::string& timeZone);
// Device code of the "device" form field: android 1/4, ios 2/5, other 0/3.
int getDeviceNumber();
int getDeviceNumber(const std::string& platform, const std::string& area);
bool isFirstStart();

// ---- dialogs ----
// The phone's own dialog; off Android it is our in-game alert on the running
// scene (the first button runs yesFunc, any other noFunc).
void SystemAlert(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> yesFunc = {}, std::function<void()> noFunc = {});
void createShortCut();
// The guest's offer to link the account; its confirm posts UPGRADE_ASKED (no
// data) and the app starts the binding.
inline constexpr std::string_view UPGRADE_ASKED = "GuestUpgradeAsked";
void askToUpgrade();
// The client-update prompt. Every platform shows it and runs callBack on either
// button, so the login road goes on.
void askToUpdateClient(std::function<void()> callBack);

// ---- operations ----
void OpenUrl(const std::string& url);
void vibrate(int durationMs);
void closeGame();
void showLogInJava(const std::string& text, const std::string& tag = "");

// ---- files ----
// Unpacks dir + fileName into dir; true when every entry was written.
bool unzipFile(const std::string& dir, const std::string& fileName);
// Deletes a directory tree; true only when nothing is left at path. Pass a
// std::string: a bare text literal picks the C library's rmdir instead.
bool rmdir(const std::string& path);
// A directory exists at path.
bool exists(const std::string& path);

// ---- message socket hook ----
void regMsgSocketDelegate();
bool checkMsgSocketReconnect();
