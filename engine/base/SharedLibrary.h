#pragma once

#include <string>

namespace engine {

// A shared library opened on first use instead of at process start: the mixer
// and the HTTP stack each pull in dozens of libraries that the first screen
// does not need, and mapping them is most of the process's start-up.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname) : soname_(soname) {}
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library once; false (with error()) when it is absent.
    bool open();
    // The address of `name`, or nullptr (with error()).
    void* symbol(const char* name);
    const std::string& error() const { return error_; }

    // Fills `fn` with `name`'s address as the declared function type.
    template <typename F>
    bool bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(symbol(name));
        return fn != nullptr;
    }

private:
    const char* soname_;
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string error_;
};

}  // namespace engine
