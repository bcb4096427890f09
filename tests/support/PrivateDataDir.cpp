// Linked into every test binary: each test process gets its own data folder,
// so tests running side by side (ctest -j, or two checkouts on one machine)
// never read each other's saved records from the shared default under $HOME.
#include "tests/support/PrivateDataDir.h"

#include <cstdlib>
#include <string>

namespace {
struct PrivateDataDir {
    std::string dir;
    PrivateDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "client_test_data_XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            dir = tmpl;
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
        }
    }
    ~PrivateDataDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};
const PrivateDataDir privateDataDir;
}  // namespace

std::filesystem::path processScratchDir() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base = privateDataDir.dir.empty() ? std::filesystem::temp_directory_path()
                                                                      : std::filesystem::path(privateDataDir.dir);
        std::error_code ec;
        std::filesystem::create_directories(base / "scratch", ec);
        return base / "scratch";
    }();
    return dir;
}
