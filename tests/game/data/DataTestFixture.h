#pragma once
// A fresh temporary writable directory (and, on request, a temporary asset root) per test,
// so every test works on real files that no other test sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
