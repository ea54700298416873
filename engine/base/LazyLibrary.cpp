#include "engine/base/LazyLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace eng::lazy {
namespace {

// Neither is ever destroyed: a wrapped function may first be called from another static's
// destructor at exit (a font cache closing its face).
std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Opened libraries by name; never closed (their code may be running on another thread).
std::map<std::string, void*>& handles() {
    static auto* open = new std::map<std::string, void*>;
    return *open;
}

[[noreturn]] void fail(const char* what, const char* library, const char* detail) {
    ENG_LOGE("cannot %s %s: %s", what, library, detail ? detail : "unknown error");
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void* symbol(const char* library, const char* name) {
    std::lock_guard<std::mutex> lock(mutex());
    void*& handle = handles()[library];
    if (!handle) {
        handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!handle) fail("open the library", library, dlerror());
    }
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) fail((std::string("find ") + name + " in").c_str(), library, dlerror());
    return address;
}

bool isOpen(const char* library) {
    std::lock_guard<std::mutex> lock(mutex());
    auto it = handles().find(library);
    return it != handles().end() && it->second;
}

}  // namespace eng::lazy
