/*
 * Makes a uniquely named directory with mkdtemp and keeps its path with a trailing slash, so
 * operator/ only has to append the name.
 */
#pragma once
// A fresh directory per test, removed afterwards.
#include <cstdlib>
#include <string>

#include "engine/services/FileSystem.h"

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/svc_test_XXXXXX";
        char* p = ::mkdtemp(tmpl);
        path = std::string(p ? p : "/tmp/svc_test_fallback") + "/";
    }
    ~TempDir() { engine::FileSystem::removeTree(path); }
    std::string operator/(const std::string& name) const { return path + name; }
};
