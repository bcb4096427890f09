#include "engine/base/Guard.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#ifdef CLIENT_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kMaxFrames = 64;

// The stack where the last exception of this thread was thrown: by the time the
// boundary catches it, the frames that failed are gone.
struct ThrowSite {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    int frames = 0;
    void* pcs[kMaxFrames];
};
thread_local ThrowSite tThrow;

// Return addresses of the calling function and its callers. Inlined, so the
// first is the caller's own frame; the unwinder is called directly because the
// address sanitizer wraps backtrace() in a frame of its own.
[[gnu::always_inline]] inline int captureStack(void** pcs, int max) {
    struct Out {
        void** pcs;
        int max;
        int n;
    } out{pcs, max, 0};
    _Unwind_Backtrace(
        [](_Unwind_Context* ctx, void* data) -> _Unwind_Reason_Code {
            auto* o = static_cast<Out*>(data);
            if (o->n >= o->max) return _URC_END_OF_STACK;
            const uintptr_t ip = _Unwind_GetIP(ctx);
            if (!ip) return _URC_END_OF_STACK;
            o->pcs[o->n++] = reinterpret_cast<void*>(ip);
            return _URC_NO_REASON;
        },
        &out);
    return out.n;
}

}  // namespace
}  // namespace engine

// Every throw of the program passes here first (this definition takes the place
// of the runtime's, which it then calls).
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    using Real = void (*)(void*, std::type_info*, void (*)(void*));
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__cxa_throw"));
    engine::ThrowSite& t = engine::tThrow;
    t.object = object;
    t.type = type;
    t.frames = engine::captureStack(t.pcs, engine::kMaxFrames);
    if (!real) std::abort();
    real(object, type, destroy);
    __builtin_unreachable();
}
}  // namespace __cxxabiv1

namespace engine {
namespace {

std::function<void(std::string_view)>& hook() {
    static std::function<void(std::string_view)> h;
    return h;
}

std::string demangle(const char* name) {
    if (!name) return {};
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

std::string hexAddress(uintptr_t pc) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%zx", size_t(pc));
    return b;
}

#ifdef CLIENT_HAVE_LIBBACKTRACE

// Function, file and line from the debug information; the symbol table where
// there is none.
backtrace_state* symbolState() {
    static backtrace_state* s = backtrace_create_state(
        nullptr, 1, [](void*, const char*, int) {}, nullptr);
    return s;
}

void describe(uintptr_t pc, std::vector<std::string>& out) {
    struct Found {
        std::vector<std::string>* out;
        bool any = false;
    } found{&out};
    backtrace_state* st = symbolState();
    if (st) {
        backtrace_pcinfo(
            st, pc,
            [](void* data, uintptr_t, const char* file, int line, const char* fn) -> int {
                auto* f = static_cast<Found*>(data);
                if (!fn) return 0;
                std::string s = demangle(fn);
                if (file) s += " at " + std::string(file) + ":" + std::to_string(line);
                f->out->push_back(std::move(s));
                f->any = true;
                return 0;
            },
            [](void*, const char*, int) {}, &found);
        if (found.any) return;
        backtrace_syminfo(
            st, pc,
            [](void* data, uintptr_t pc, const char* sym, uintptr_t start, uintptr_t) {
                auto* f = static_cast<Found*>(data);
                if (!sym) return;
                f->out->push_back(demangle(sym) + " +" + hexAddress(pc - start));
                f->any = true;
            },
            [](void*, const char*, int) {}, &found);
        if (found.any) return;
    }
    Dl_info info{};
    std::string s = hexAddress(pc);
    if (dladdr(reinterpret_cast<void*>(pc), &info) && info.dli_fname) s += std::string(" in ") + info.dli_fname;
    out.push_back(std::move(s));
}

#else

// Names the dynamic linker knows (exported symbols), with their module.
void describe(uintptr_t pc, std::vector<std::string>& out) {
    Dl_info info{};
    std::string s;
    if (dladdr(reinterpret_cast<void*>(pc), &info)) {
        if (info.dli_sname) {
            s = demangle(info.dli_sname) + " +" + hexAddress(pc - uintptr_t(info.dli_saddr));
        } else {
            s = hexAddress(pc);
        }
        if (info.dli_fname) s += std::string(" in ") + info.dli_fname;
    } else {
        s = hexAddress(pc);
    }
    out.push_back(std::move(s));
}

#endif

// One line per frame, innermost first; a return address is looked up one byte
// back so it names the call, not the line after it.
std::vector<std::string> describeStack(void* const* pcs, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> names;
        describe(uintptr_t(pcs[i]) - 1, names);
        for (auto& name : names) lines.push_back("  #" + std::to_string(lines.size()) + " " + name);
    }
    return lines;
}

// The frames where the exception being handled was thrown, or those of the
// boundary itself when it was not thrown on this thread (a rethrown pointer).
std::vector<std::string> failingStack(const void* object) {
    const ThrowSite& t = tThrow;
    const std::type_info* current = abi::__cxa_current_exception_type();
    if (t.frames > 1 && current && t.type && *t.type == *current && (!object || object == t.object)) {
        return describeStack(t.pcs + 1, t.frames - 1);  // not the hook's own frame
    }
    void* pcs[kMaxFrames];
    int n = captureStack(pcs, kMaxFrames);
    return describeStack(pcs + 1, n - 1);
}

void report(std::string_view where, const std::string& what, const void* object) {
    const std::string dashes(40, '-');
    std::vector<std::string> stack = failingStack(object);
    logLine(dashes);
    logLine("ERROR: " + what);
    logLine("");
    logLine("traceback: in " + std::string(where));
    for (const auto& line : stack) logLine(line);
    logLine(dashes);
    if (hook()) hook()(what);
}

}  // namespace

void setErrorHook(std::function<void(std::string_view)> h) { hook() = std::move(h); }

bool guarded(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        // The thrown object itself (e may be a base part of it).
        report(where, e.what(), dynamic_cast<const void*>(&e));
    } catch (...) {
        report(where, "unknown error", nullptr);
    }
    return false;
}

}  // namespace engine
