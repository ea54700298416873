#pragma once
// A fresh temporary writable directory (and, on request, a temporary asset root) per test,
// so every test works on real files that no other test sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Points the asset root at an empty temporary directory; files come from writeAsset.
    void useFixtureAssets();
    /// Writes `content` byte for byte as asset `name` of the fixture asset root.
    void writeAsset(const std::string& name, const std::string& content);
    /// Copies asset `name` from the shipped assets into the fixture asset root.
    void copyShippedAsset(const std::string& name);

    /// Full path of the game database in the writable directory.
    std::string databasePath() const;

    std::filesystem::path root_;
    std::filesystem::path fixtureAssets_;
};

/// The shipped asset root of the source tree.
std::string shippedAssetRoot();

/// Direct SQLite access for checks that must not go through the code under test.
namespace rawdb {
using Row = std::vector<std::optional<std::string>>;  // nullopt = SQL NULL
/// Every row of `sql` on the database file `path`; fails the test when the query fails.
std::vector<Row> query(const std::string& path, const std::string& sql);
/// Runs `sql`; fails the test when it fails.
void exec(const std::string& path, const std::string& sql);
/// Column names of `table` in declaration order.
std::vector<std::string> columns(const std::string& path, const std::string& table);
/// Names of the tables (not indexes) in the file, sorted.
std::vector<std::string> tables(const std::string& path);
/// Every table with its schema and every row, as one text; equal texts mean equal contents.
std::string dump(const std::string& path);
}  // namespace rawdb
