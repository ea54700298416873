#include "DataTestFixture.h"

#include <cstdlib>
#include <fstream>

#include "app/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

std::string shippedAssetRoot() { return EMBERVALE_ASSET_DIR; }

void DataTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "embervale-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath((root_ / "writable").string());
    files->setAssetRoot(shippedAssetRoot());
    files->setSearchPaths({"HD"});
    eng::platform::setCurrentLanguage(eng::LanguageType::English);
    resetLocalizedStrings();
}

void DataTest::TearDown() {
    eng::AutoreleasePool::current().drain();
    resetLocalizedStrings();
    eng::platform::setCurrentLanguage(eng::LanguageType::English);
    eng::FileUtils::getInstance()->setAssetRoot(shippedAssetRoot());
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void DataTest::useFixtureAssets() {
    fixtureAssets_ = root_ / "assets";
    fs::create_directories(fixtureAssets_);
    eng::FileUtils::getInstance()->setAssetRoot(fixtureAssets_.string());
}

void DataTest::writeAsset(const std::string& name, const std::string& content) {
    ASSERT_FALSE(fixtureAssets_.empty()) << "call useFixtureAssets() first";
    std::ofstream out(fixtureAssets_ / name, std::ios::binary);
    out << content;
}

void DataTest::copyShippedAsset(const std::string& name) {
    ASSERT_FALSE(fixtureAssets_.empty()) << "call useFixtureAssets() first";
    fs::copy_file(fs::path(shippedAssetRoot()) / name, fixtureAssets_ / name,
                  fs::copy_options::overwrite_existing);
}

std::string DataTest::databasePath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + "new.db";
}
