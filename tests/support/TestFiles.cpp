/*
 * Writes and reads small test files in binary mode, so that line ends stay as given; the sound is
 * built in memory and goes through writeText().
 */
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

void makeParentDirectories(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "a.txt" has no parent, so there is nothing to create.
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

void writeText(const std::string& path, const std::string& text) {
    makeParentDirectories(path);
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeSilentWav(const std::string& path, uint32_t samples) {
    const uint32_t dataBytes = samples * 2;
    std::string wav = "RIFF";
    auto put = [&](uint32_t v, int bytes) {
        // Lowest byte first: 8000 is 0x1F40 and is stored in four bytes as 40 1F 00 00.
        for (int i = 0; i < bytes; ++i) wav.push_back(char(v >> (8 * i)));
    };
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples. 8000 samples give 16000 + 36 = 16036.
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);     // format chunk size
    put(1, 2);      // PCM
    put(1, 2);      // mono
    put(8000, 4);   // sample rate
    put(16000, 4);  // byte rate
    put(2, 2);      // block align
    put(16, 2);     // bits per sample
    wav += "data";
    put(dataBytes, 4);
    wav.append(dataBytes, '\0');
    writeText(path, wav);
}

}  // namespace testsupport
