#pragma once
// The device language as the game uses it: the two-letter code sent in web links, and the
// Japanese-or-other rule that picks between the Japanese and the second variant of a text,
// a file or a picture. Both read the platform's language afresh at every call.
#include <string>

namespace eng {
class String;
}

/// Two-letter code of the device language: "zh", "fr", "it", "de", "es", "ru", "ko", "ja",
/// "hu", "pt", "ar"; "en" for English, Dutch and any other code.
const char* currentLanguageStr();

/// True exactly when the device language is Japanese (platform code 9).
bool isJapaneseLanguage();

/// The Japanese variant on a Japanese device, the other variant on every other device.
template <class T>
const T& japaneseOrOther(const T& japanese, const T& other) {
    return isJapaneseLanguage() ? japanese : other;
}

/// A table row's text in the device language (japaneseOrOther of its two columns); "" when the
/// column picked holds none.
std::string japaneseOrOtherText(const eng::String* japanese, const eng::String* other);
