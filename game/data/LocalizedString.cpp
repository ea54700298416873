/*
 * Loads the language file into one shared table on demand and answers lookups from it.
 * LocalizedString calls load while the table is empty; load has parseLocalizedEntries cut the file
 * into pairs, logs the rejected lines and stores the rest. Returned pointers lead into the table's
 * own strings, so entries must not be changed or erased while texts are in use.
 */
#include "data/LocalizedString.h"

#include <unordered_map>
#include <unordered_set>

#include "data/LanguageCode.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/io/FileUtils.h"

namespace {

// Node-based, so the texts handed out keep their address while later keys are added.
std::unordered_map<std::string, std::string>& table() {
    static std::unordered_map<std::string, std::string> entries;
    return entries;
}

std::string_view trimBlanks(std::string_view s) {
    const char* blanks = " \t";
    size_t begin = s.find_first_not_of(blanks);
    // A string of blanks only has no first character to keep, and begin could not be used for
    // substr.
    if (begin == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(blanks);
    return s.substr(begin, end - begin + 1);
}

std::string_view stripLeading(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
}

std::string_view stripTrailing(std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

std::string withLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test keeps a lone backslash at the end of the text as it is; a backslash
        // before any letter but n is also copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The markers count inside quotes too, so an entry whose text contains a web address with two
// slashes is skipped as a comment.
bool isCommentLine(std::string_view line) {
    return line.find("/*") != std::string_view::npos || line.find("//") != std::string_view::npos ||
           line.find("*/") != std::string_view::npos;
}

void load() {
    const char* fileName = localizedFileName();
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        // Every lookup retries while the table is empty; say so once per file, not per text.
        static std::unordered_set<std::string> reported;
        if (reported.insert(fileName).second) {
            ENG_LOGE(
                "LocalizedString: language file %s is missing from the assets; keys are "
                "shown instead of texts",
                fileName);
        }
        return;
    }
    auto text = files->getFileData(fileName);
    // Returning here leaves the table empty, so the next lookup tries the file again.
    if (!text) return;
    std::vector<LocalizedLineProblem> problems;
    auto entries = parseLocalizedEntries(*text, &problems);
    for (const LocalizedLineProblem& bad : problems) {
        ENG_LOGE(
            "LocalizedString: %s line %d is not valid UTF-8; key \"%s\" shows its fallback "
            "until the line is saved as UTF-8",
            fileName, bad.line, eng::utf8::sanitized(bad.key).c_str());
    }
    for (auto& [key, value] : entries) {
        table().emplace(std::move(key), std::move(value));  // the first entry of a key wins
    }
    if (table().empty()) ENG_LOGW("LocalizedString: %s holds no entry", fileName);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseLocalizedEntries(
    std::string_view fileText, std::vector<LocalizedLineProblem>* problems) {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t start = 0;
    int lineNo = 0;
    // With <=, a file ending in a line feed gives one last empty line, which is dropped for having
    // no '='. After the last line start becomes size + 1, which ends the loop.
    while (start <= fileText.size()) {
        // Counted before any line is skipped, so reported numbers match the lines of the file.
        ++lineNo;
        size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) end = fileText.size();
        std::string_view line = fileText.substr(start, end - start);
        start = end + 1;
        if (isCommentLine(line)) continue;
        // In "A" = "x=y"; the first '=' is at index 4, so the key part is the first 3 characters,
        // "A" with its quotes, and the text keeps its own '='.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The character in front of '=' is the blank of `"KEY" = `; without blanks it is the
        // key's closing quote, so both spellings give the same key.
        std::string_view key = trimBlanks(line.substr(0, equals == 0 ? 0 : equals - 1));
        std::string_view text = trimBlanks(line.substr(equals + 1));
        key = stripTrailing(stripLeading(key, '"'), '"');
        // The order matters: "Go"; becomes Go"; then Go" then Go. Each step removes a whole run,
        // so a text that ends in a quote or semicolon of its own loses that as well.
        text = stripTrailing(stripTrailing(stripLeading(text, '"'), ';'), '"');
        if (!eng::utf8::isValid(std::string(key)) || !eng::utf8::isValid(std::string(text))) {
            if (problems) problems->push_back({lineNo, std::string(key)});
            continue;
        }
        entries.emplace_back(std::string(key), withLineBreaks(text));
    }
    return entries;
}

const char* localizedFileName() { return isJapaneseLanguage() ? "Localized_ja" : "Localized_en"; }

const char* LocalizedString(const char* key, const char* /*comment*/) {
    if (!key) return "";
    // A table that stays empty, from a missing file or one without entries, makes every lookup
    // call load again.
    if (table().empty()) load();
    auto found = table().find(key);
    // An unknown key comes back as the caller's own pointer, so it lives only as long as the
    // caller's string.
    return found == table().end() ? key : found->second.c_str();
}

void resetLocalizedStrings() { table().clear(); }
