/*
 * Brings the files in the update directory up to the server's list, one download at a time. run
 * requests the list; onList compares versions and, for a small update, starts fetchNextFile, which
 * alternates with onFile through the stage entries. Downloads wait beside their targets as ".upd"
 * files until moveIntoPlace replaces the list and copies them over. Success and failure alike
 * finish in end. The boot values must be set before construction, because the paths are built from
 * them.
 */
#include "app/app/ClientUpdate.h"

#include "app/app/Boot.h"
#include "app/app/UpdateApply.h"
#include "app/utils/StringTools.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"

using engine::FileSystem;
using engine::Value;

namespace {

// Text that yields no integer counts as 0, so odd version parts compare without an error.
int64_t partNumber(const std::string& s) { return engine::val::integer(Value(s)).value_or(0); }

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Written whole and atomically; the parent folders are made first.
bool writeWithDirs(const std::string& path, std::string_view data) {
    const std::string dir = parentOf(path);
    if (!dir.empty()) FileSystem::makeDirs(dir);
    return FileSystem::writeFile(path, data);
}

void clearAndRemove(const std::string& path) {
    // Emptied first, so that if the removal fails no old content is left to be read back.
    FileSystem::writeFile(path, "");
    FileSystem::removeFile(path);
}

}  // namespace

std::vector<std::string>& ClientUpdate::waitingFiles() {
    // One list for the whole process: entries outlive the ClientUpdate that queued them until
    // moveIntoPlace takes them.
    static std::vector<std::string> files;
    return files;
}

std::string ClientUpdate::compareVersion(const std::string& newVer, const std::string& oldVer) {
    std::vector<std::string> nv = StringTools::split(newVer, ".");
    std::vector<std::string> ov = StringTools::split(oldVer, ".");
    // Only parts both versions have are compared. Against "2.0.3", "2.0.5" is a SmallUpdate,
    // "2.1.0" a LargeUpdate and "1.9.9" NoNeed; "2.0.5" against "2.0" is NoNeed, as the last
    // shared parts are equal.
    size_t n = std::min(nv.size(), ov.size());
    if (n == 0) return "NoNeed";
    for (size_t i = 0; i + 1 < n; ++i) {
        int64_t a = partNumber(nv[i]), b = partNumber(ov[i]);
        if (a > b) return "LargeUpdate";
        if (a < b) return "NoNeed";
    }
    return partNumber(nv[n - 1]) > partNumber(ov[n - 1]) ? "SmallUpdate" : "NoNeed";
}

ClientUpdate::ClientUpdate() {
    curListFile = boot::updateDir() + LIST_FILENAME;
    newListFile = curListFile + ".upd";
}

ClientUpdate::~ClientUpdate() {
    // The callback holds a raw pointer to this object, so it must not run after destruction; 0
    // means nothing is pending.
    if (pending_) engine::http().cancel(pending_);
}

std::string ClientUpdate::serverBase() const { return engine::Settings::instance().updateServer(CURRENT_AREA); }

void ClientUpdate::run() {
    if (PLATFORM == "windows") {
        end("desktop");
        return;
    }
    reportVersion();
    requestList();
}

void ClientUpdate::reportVersion() {
    engine::FormFields form{{"device_id", LOCAL_CODE}, {"game_id", GAME_ID}, {"game_version", VERSION}};
    // The callback captures nothing and only logs, so the report does not depend on this object's
    // lifetime and its result never affects the update.
    engine::http().postForm(engine::Settings::instance().versionReportUrl(), form, [](const engine::HttpResult& r) {
        engine::log("version report: ", r.curlCode, " ", r.status, " ", r.body);
    });
}

void ClientUpdate::requestList() {
    requesting = Requesting::List;
    ++requestCount;
    const std::string url = serverBase() + LIST_FILENAME;
    engine::debugLog(1, "ClientUpdate request ", requestCount, ": ", url);
    get(url, LIST_TIMEOUT);
}

void ClientUpdate::get(const std::string& url, double timeout) {
    engine::HttpOptions opt;
    opt.totalTimeout = timeout;
    pending_ = engine::http().get(
        url,
        [this](const engine::HttpResult& r) {
            // Cleared before onDownload, which may start the next request and store a new id here.
            pending_ = 0;
            onDownload(r.curlCode, r.status, r.error, r.body);
        },
        opt);
}

void ClientUpdate::onDownload(int curlCode, long status, const std::string& error, const std::string& body) {
    if (curlCode != 0 || status != 200) {
        engine::log("ClientUpdate download failed: ", curlCode != 0 ? curlCode : status, " ", error);
        end("download failed");
        return;
    }
    if (requesting == Requesting::List) onList(body);
    else if (requesting == Requesting::StageFile) onFile(body);
}

void ClientUpdate::onList(const std::string& body) {
    writeWithDirs(newListFile, body);
    auto list = UpdateApply::parseList(body);
    if (!list) {
        end("unparsable list");
        return;
    }
    fileListNew = std::move(*list);
    if (fileList.is_null()) {
        end("no applied list");
        return;
    }
    const std::string cmp =
        compareVersion(engine::val::textOr(fileListNew, "ver"), engine::val::textOr(fileList, "ver"));
    engine::log("ClientUpdate: ", cmp);
    if (cmp != "SmallUpdate") {
        end(cmp);
        return;
    }
    numFileCheck = 0;
    requesting = Requesting::StageFile;
    fetchNextFile();
}

void ClientUpdate::fetchNextFile() {
    const std::string dir = boot::updateDir();
    const Value& stage = fileListNew["stage"];
    for (;;) {
        // Counted from 1 and raised before use, so a call from onFile goes on with the entry after
        // the one just stored.
        ++numFileCheck;
        if (numFileCheck > int(stage.size())) {
            moveIntoPlace();
            return;
        }
        curStageFile = stage[size_t(numFileCheck - 1)];
        const std::string name = engine::val::textOr(curStageFile, "name");
        if (name.empty()) {
            moveIntoPlace();
            return;
        }
        const Value* c = engine::val::field(curStageFile, "code");
        const Value code = c ? *c : Value();
        if (UpdateApply::digestTest(dir + name, code)) continue;
        const std::string staged = dir + name + ".upd";
        // A staged copy that already passes its digest, such as one left by an earlier run, is
        // queued without another download.
        if (UpdateApply::digestTest(staged, code)) {
            waitingFiles().push_back(staged);
            continue;
        }
        ++requestCount;
        const std::string url = serverBase() + name;
        engine::debugLog(1, "ClientUpdate request ", requestCount, ": ", url);
        get(url, FILE_TIMEOUT);
        return;
    }
}

void ClientUpdate::onFile(const std::string& body) {
    const std::string name = engine::val::textOr(curStageFile, "name");
    const std::string staged = boot::updateDir() + name + ".upd";
    writeWithDirs(staged, body);
    const Value* c = engine::val::field(curStageFile, "code");
    // Tested from disk rather than from the body, so a failed or short write is caught as well as
    // a bad download.
    if (!UpdateApply::digestTest(staged, c ? *c : Value())) {
        engine::log("ClientUpdate: ", name, " failed its digest test");
        end("digest failed");
        return;
    }
    waitingFiles().push_back(staged);
    fetchNextFile();
}

void ClientUpdate::moveIntoPlace() {
    // The saved list is read back and its exact bytes become the current one. If it cannot be
    // read, parsed or written, fileList and the queue stay as they are.
    auto body = FileSystem::readPath(newListFile);
    auto list = body ? UpdateApply::parseList(*body) : std::nullopt;
    if (!list || !FileSystem::writeFile(curListFile, *body)) {
        end("list not replaced");
        return;
    }
    fileList = std::move(*list);
    clearAndRemove(newListFile);
    std::vector<std::string> files;
    // Takes over the queue and leaves the shared list empty, so a later run does not handle these
    // files again.
    files.swap(waitingFiles());
    for (const std::string& staged : files) {
        // Drops the four characters of ".upd": "a.png.upd" goes to "a.png".
        const std::string target = staged.substr(0, staged.size() - 4);
        if (auto data = FileSystem::readPath(staged)) {
            writeWithDirs(target, *data);
            clearAndRemove(staged);
        }
    }
    end("done");
}

void ClientUpdate::end(const std::string& reason) {
    requesting = Requesting::None;
    ended_ = true;
    endReason_ = reason;
    engine::debugLog(1, "ClientUpdate ended: ", reason);
}
