/*
 * Turns the text of a CSV asset into an array of rows, each an array of strings.
 * createArrayFromCsv loads the file and hands its text to parse, which takes its lines from split
 * but cuts the fields itself, since split drops empty pieces.
 */
#include "data/CsvReader.h"

#include <cstring>

#include "engine/base/String.h"
#include "engine/io/FileUtils.h"

eng::Array* CsvReader::split(const std::string& text, const char* delimiters) {
    auto* pieces = eng::Array::create();
    // With an empty set nothing matches, so the whole text becomes one piece.
    const char* cut = delimiters ? delimiters : "";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(cut, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces->addObject(eng::String::create(text.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

eng::Array* CsvReader::parse(const std::string& text) {
    auto* rows = eng::Array::create();
    for (const auto& item : *split(text, "\n")) {
        std::string line = static_cast<eng::String*>(item.get())->str();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line of a lone carriage return gets past split and is dropped here.
        if (line.empty()) continue;
        auto* fields = eng::Array::create();
        size_t start = 0;
        while (true) {
            size_t comma = line.find(',', start);
            size_t end = comma == std::string::npos ? line.size() : comma;
            fields->addObject(eng::String::create(line.substr(start, end - start)));
            // The field is added before this test, so "a,,b," gives four fields: a, empty, b,
            // empty.
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        rows->addObject(fields);
    }
    return rows;
}

eng::Array* CsvReader::createArrayFromCsv(const char* fileName) {
    auto text = eng::FileUtils::getInstance()->getFileData(fileName ? fileName : "");
    return text ? parse(*text) : eng::Array::create();
}
