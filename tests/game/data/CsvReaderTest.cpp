// CSV master files: splitting, kept empty fields, line ends, missing files.
#include "DataTestFixture.h"
#include "data/CsvReader.h"
#include "engine/base/String.h"

namespace {

using Strings = std::vector<std::string>;

// Turns the engine arrays that CsvReader returns into plain vectors of strings, so whole tables
// can be compared with one check. The conversion uses unchecked casts and relies on rows being
// arrays and fields being engine strings. Splitting and parsing are tested on text in memory, and
// only the last test reads files, from a fixture asset folder.
Strings texts(eng::Array* array) {
    Strings out;
    for (const auto& item : *array) out.push_back(static_cast<eng::String*>(item.get())->str());
    return out;
}

std::vector<Strings> rows(eng::Array* array) {
    std::vector<Strings> out;
    for (const auto& item : *array) out.push_back(texts(static_cast<eng::Array*>(item.get())));
    return out;
}

class CsvReaderTest : public DataTest {};

// Each character of the delimiter string splits on its own, so "a;b,c" with ",;" gives three
// pieces, while ",a,,b," gives only two.
TEST_F(CsvReaderTest, SplitDropsEmptyPieces) {
    const struct {
        const char* text;
        const char* delimiters;
        Strings pieces;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"one\n\ntwo\n", "\n", {"one", "two"}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"no delimiter", ",", {"no delimiter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(texts(CsvReader::split(c.text, c.delimiters)), c.pieces);
    }
}

// Unlike split, parse keeps empty fields: "3,Spear,,3,20" has five columns, and dropping the empty
// one would shift the last two.
TEST_F(CsvReaderTest, RowsKeepEveryColumnInPlace) {
    const struct {
        const char* name;
        const char* text;
        std::vector<Strings> rows;
    } cases[] = {
        {"plain rows", "1,Short Sword,ショートソード\n2,Hand Axe,ハンドアックス\n",
         {{"1", "Short Sword", "ショートソード"}, {"2", "Hand Axe", "ハンドアックス"}}},
        {"an empty field stays in its column", "3,Spear,,3,20\n",
         {{"3", "Spear", "", "3", "20"}}},
        {"empty first and last fields", ",a,\n", {{"", "a", ""}}},
        {"CR LF line ends leave no carriage return", "1,説明。\r\n2,次。\r\n",
         {{"1", "説明。"}, {"2", "次。"}}},
        {"empty lines are no rows", "\n1,a\n\n\r\n2,b", {{"1", "a"}, {"2", "b"}}},
        {"a carriage return inside a field stays", "1,a\rb\n", {{"1", "a\rb"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(CsvReader::parse(c.text)), c.rows);
    }
}

TEST_F(CsvReaderTest, FilesAreFoundThroughTheSearchPaths) {
    useFixtureAssets();
    writeAsset("Tips.csv", "root tip\n");
    std::filesystem::create_directories(fixtureAssets_ / "HD");
    writeAsset("HD/Other.csv", "hd,file\n");
    EXPECT_EQ(rows(CsvReader::createArrayFromCsv("Tips.csv")), (std::vector<Strings>{{"root tip"}}));
    // This file exists only under HD, so finding it by its bare name proves that the search paths
    // are used.
    EXPECT_EQ(rows(CsvReader::createArrayFromCsv("Other.csv")),
              (std::vector<Strings>{{"hd", "file"}}));
    // A missing file and a null name both give an empty array rather than null.
    EXPECT_EQ(CsvReader::createArrayFromCsv("Missing.csv")->count(), 0u);
    EXPECT_EQ(CsvReader::createArrayFromCsv(nullptr)->count(), 0u);
}

}  // namespace
