#pragma once
// Reading of the CSV master files. A file is split into lines at line feeds; every non-empty
// line is a row, split into fields at commas (no quoting, no header, no comments).
//
// Two rules keep a row's columns where the designer wrote them: an empty field (two commas in
// a row, or a comma at either end of a line) stays in place as an empty text instead of
// vanishing and shifting the later columns left; and a carriage return before the line feed
// is removed, so files saved with CR LF line ends read like the others.
#include <string>

#include "engine/base/Array.h"

class CsvReader {
public:
    /// Repeatedly cuts `text` at the first character that is one of `delimiters`, keeping
    /// only the non-empty pieces, as String objects in order.
    static eng::Array* split(const std::string& text, const char* delimiters);

    /// The rows of a CSV text: an Array per non-empty line, each holding one String per
    /// field (empty fields included).
    static eng::Array* parse(const std::string& text);

    /// The rows of the asset file `fileName`, found through the asset search paths; empty
    /// when the file is missing or empty (the missing file is logged).
    static eng::Array* createArrayFromCsv(const char* fileName);
};
