/*
 * Scans the status text word by word and returns the number after VmRSS:.
 */
#include "tests/support/ResidentSet.h"

#include <fstream>
#include <string>

long residentSetKb() {
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k)
        if (k == "VmRSS:") {
            f >> v;
            return v;
        }
    return 0;
}
