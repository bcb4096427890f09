#pragma once
// The background updater: reports the running version, fetches the area's
// update list and, for a "SmallUpdate", downloads every file of the list that is
// not yet staged, one at a time, to "<name>.upd", tests each against its digest
// and, once all are there, makes the new list current and moves the files into
// place. The update scene applies them at the next start. Nothing on the desktop.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

class ClientUpdate {
public:
    enum class Requesting { None, List, StageFile };

    static constexpr double LIST_TIMEOUT = 10;
    static constexpr double FILE_TIMEOUT = 200;

    // "NoNeed", "SmallUpdate" or "LargeUpdate" for the server's `ver` against the
    // applied one.
    static std::string compareVersion(const std::string& newVer, const std::string& oldVer);

    ClientUpdate();
    // A download still under way is dropped.
    ~ClientUpdate();
    ClientUpdate(const ClientUpdate&) = delete;
    ClientUpdate& operator=(const ClientUpdate&) = delete;
    void run();

    // The run has ended (done, stopped, or never started on the desktop).
    bool ended() const { return ended_; }
    // Why it ended: "desktop", "download failed", "unparsable list", "no applied list",
    // "NoNeed", "LargeUpdate", "digest failed", "list not replaced", "done".
    const std::string& endReason() const { return endReason_; }

    Requesting requesting = Requesting::None;
    std::string curListFile;
    std::string newListFile;
    engine::Value fileListNew;
    int numFileCheck = 0;
    engine::Value curStageFile;
    int requestCount = 0;

    // Downloaded ".upd" files waiting to be moved into place (shared by the process).
    static std::vector<std::string>& waitingFiles();

private:
    void reportVersion();
    void requestList();
    void get(const std::string& url, double timeout);
    void onDownload(int curlCode, long status, const std::string& error, const std::string& body);
    void onList(const std::string& body);
    void fetchNextFile();
    void onFile(const std::string& body);
    void moveIntoPlace();
    void end(const std::string& reason);
    std::string serverBase() const;

    uint64_t pending_ = 0;
    bool ended_ = false;
    std::string endReason_;
};
