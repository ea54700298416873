#pragma once
// Files tests write for the code under test to read: plain text and a short silent sound.
#include <cstdint>
#include <string>

namespace testsupport {

/// Creates the directories above `path` when they are missing.
void makeParentDirectories(const std::string& path);

/// Writes `text` to `path` byte for byte (directories are created).
void writeText(const std::string& path, const std::string& text);
/// The bytes of `path`; empty when it cannot be read.
std::string readText(const std::string& path);

/// Writes a 16-bit mono PCM WAV at 8000 Hz of `samples` samples of silence (directories are
/// created): 8000 samples play for one second.
void writeSilentWav(const std::string& path, uint32_t samples);

}  // namespace testsupport
