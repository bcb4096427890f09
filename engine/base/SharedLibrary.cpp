#include "engine/base/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

// Kept open to the end: the library's own atexit handlers and threads may
// still run code from it.
SharedLibrary::~SharedLibrary() = default;

bool SharedLibrary::open() {
    if (tried_) return handle_ != nullptr;
    tried_ = true;
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : std::string("cannot open ") + soname_;
    }
    return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name) {
    if (!open()) return nullptr;
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) {
        const char* e = dlerror();
        error_ = e ? e : std::string("no symbol ") + name;
    }
    return p;
}

}  // namespace engine
