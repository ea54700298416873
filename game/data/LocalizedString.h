#pragma once
// Texts shown to the player, looked up by key in the language file of the device:
// "Localized_ja" on a Japanese device, "Localized_en" on every other one. The file is read at
// the first lookup and kept for the rest of the run.
//
// File format, one entry per line:  "KEY" = "text";
// - the first '=' separates key and text (a key cannot hold one, a text can);
// - the character in front of the '=' is dropped (normally the blank), then blanks and tabs
//   around key and text, then the key's quotes and the text's quote, semicolon, quote;
// - backslash followed by n in a text is a line break;
// - a line holding "/*", "//" or "*/" anywhere is a comment and skipped whole, and so is a
//   line without '=';
// - lines end at line feeds; a carriage return stays part of the text;
// - when a key appears twice, the first entry wins;
// - a line that is not valid UTF-8 is logged with its number and left out, so its key shows
//   the key itself rather than garbage.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The text for `key`, or `key` itself (the same pointer) when the language file has no
/// entry for it. `comment` is only a note for translators and is ignored. A returned text
/// stays valid for the rest of the run. A null key yields "".
const char* LocalizedString(const char* key, const char* comment = nullptr);

/// A line of a language file that was left out: its number (from 1) and its key.
struct LocalizedLineProblem {
    int line = 0;
    std::string key;
};

/// The entries of a language file's text in file order, duplicates included, each as
/// (key, text) after the line rules above. A line whose key or text is not valid UTF-8 is
/// left out (so the key shows its fallback) and, when `problems` is given, noted there.
std::vector<std::pair<std::string, std::string>> parseLocalizedEntries(
    std::string_view fileText, std::vector<LocalizedLineProblem>* problems = nullptr);

/// The language file the device language calls for ("Localized_ja" or "Localized_en").
const char* localizedFileName();

/// Forgets the loaded table so the next lookup reads the file again. Texts returned before
/// become invalid; only tests and a restart of the shell call this.
void resetLocalizedStrings();
