/*
 * Draws random text from the kernel, hashes text with OpenSSL and compares strings in constant
 * time. randomText() fills a buffer through fillRandom() and keeps only the bytes that map evenly
 * onto the alphabet. The functions share no mutable state, so threads may call them at the same
 * time.
 */
#include "server/SecureToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace server {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void fillRandom(unsigned char* out, std::size_t n) {
    std::size_t done = 0;
    // getrandom may deliver fewer bytes than asked, or be interrupted by a signal; the loop goes
    // on where it stopped, so a normal return means the whole buffer is filled.
    while (done < n) {
        const ssize_t got = getrandom(out + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("getrandom failed: the secure random source is unavailable");
        }
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string SecureToken::randomText(std::size_t length) { return randomText(length, kAlphabet); }

std::string SecureToken::randomText(std::size_t length, std::string_view alphabet) {
    // The largest multiple of the alphabet's size up to 256 (248 for 62 characters): bytes at
    // or above it are drawn again, so every character is equally likely.
    const unsigned kLimit = 256 - 256 % static_cast<unsigned>(alphabet.size());
    std::string text;
    unsigned char buffer[64];
    while (text.size() < length) {
        fillRandom(buffer, sizeof buffer);
        for (unsigned char b : buffer) {
            // With 57 characters the limit is 228: byte 227 gives index 56, and 228 to 255 are
            // skipped.
            if (b >= kLimit || text.size() == length) continue;
            text.push_back(alphabet[b % alphabet.size()]);
        }
    }
    return text;
}

std::string SecureToken::sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    // Two digits a byte, high half first: the 32-byte digest becomes 64 characters.
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}

bool SecureToken::equalConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must leave
    // first.
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool SecureToken::isAlphanumeric(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (kAlphabet.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace server
