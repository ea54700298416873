#pragma once
// The entry point every harness defines: one input, any bytes. Under clang the harness is a
// libFuzzer target; under g++ ReplayMain.cpp runs it over a corpus directory.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {
inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
}  // namespace fuzz
