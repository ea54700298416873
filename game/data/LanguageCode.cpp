/*
 * Maps the platform's language to a two-letter code and chooses between the Japanese and the other
 * text of a row. The codes are string literals, so callers may keep the pointer and must not free
 * it.
 */
#include "data/LanguageCode.h"

#include "engine/base/Platform.h"
#include "engine/base/String.h"

const char* currentLanguageStr() {
    using eng::LanguageType;
    switch (eng::platform::currentLanguage()) {
        case LanguageType::Chinese: return "zh";
        case LanguageType::French: return "fr";
        case LanguageType::Italian: return "it";
        case LanguageType::German: return "de";
        case LanguageType::Spanish: return "es";
        case LanguageType::Russian: return "ru";
        case LanguageType::Korean: return "ko";
        case LanguageType::Japanese: return "ja";
        case LanguageType::Hungarian: return "hu";
        case LanguageType::Portuguese: return "pt";
        case LanguageType::Arabic: return "ar";
        default: return "en";  // English, Dutch and codes the table does not know
    }
}

bool isJapaneseLanguage() {
    return eng::platform::currentLanguage() == eng::LanguageType::Japanese;
}

std::string japaneseOrOtherText(const eng::String* japanese, const eng::String* other) {
    // Only the chosen column counts: a null Japanese text on a Japanese device gives "", not the
    // other text.
    const eng::String* text = isJapaneseLanguage() ? japanese : other;
    return text ? text->str() : std::string();
}
