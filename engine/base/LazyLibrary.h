#pragma once
// Libraries that only some runs need (the sound mixer, the font rasteriser, the HTTP client,
// the Java VM) are opened on first use rather than by the program loader: together with their
// own dependencies they are some sixty shared objects, and mapping and relocating them cost a
// short run (a headless test, a tool) more than the run itself.
//
// Each wrapped function looks its target up once, on its first call. A library or symbol that
// cannot be found is an installation fault, as a missing library was for the program loader:
// a log line names the library and the reason, and the process ends.

namespace eng::lazy {

/// Sonames (or the full path, for the JVM) of the libraries opened on demand.
inline constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";
inline constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";
inline constexpr const char* kCurl = "libcurl.so.4";

/// The address of `name` in `library`, opening the library on first use. Thread-safe.
void* symbol(const char* library, const char* name);

/// Whether `library` has been opened by this process (tests and diagnostics).
bool isOpen(const char* library);

}  // namespace eng::lazy

/// Defines the C function `name` of `library` as a forwarder: `ret name params` calls the
/// library's own `name` with `args`.
#define ENG_LAZY_FORWARD(library, ret, name, params, args)                          \
    extern "C" ret name params {                                                    \
        static const auto target =                                                  \
            reinterpret_cast<decltype(&name)>(::eng::lazy::symbol(library, #name)); \
        return target args;                                                         \
    }
