// `cmake --install` of this build into a temporary prefix: the programs, the assets, the menu
// entry, the icons and the AppStream metainfo land where desktops look, the entry and the
// metainfo pass their validators, and the installed game starts headless on the installed
// assets, without the source tree.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        prefix_ = dataDir() + "prefix";
        const testsupport::CommandRun run =
            testsupport::runCommand(std::string(EMBERVALE_CMAKE_COMMAND) + " --install " +
                                    EMBERVALE_BINARY_DIR + " --prefix " + prefix_ + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
    }
    std::string prefix_;
};

bool onPath(const std::string& tool) {
    return testsupport::runCommand("command -v " + tool + " >/dev/null 2>&1").status == 0;
}

TEST_F(InstallTest, PutsEveryPieceWhereDesktopsFindIt) {
    for (const char* file :
         {"bin/embervale", "bin/embervale-server", "share/embervale/assets/manifest.txt",
          "share/embervale/assets/HD/Player.png", "share/applications/embervale.desktop",
          "share/metainfo/net.kestrel.embervale.metainfo.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix_ + "/" + file)) << file;
    }
    // Each hicolor size is a picture of that size with something drawn on it.
    for (int side : {16, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(side) + "x" + std::to_string(side);
        const std::string path = prefix_ + "/share/icons/hicolor/" + dir + "/apps/embervale.png";
        SDL_Surface* icon = IMG_Load(path.c_str());
        ASSERT_NE(icon, nullptr) << path << ": " << IMG_GetError();
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(icon);
        ASSERT_NE(argb, nullptr);
        EXPECT_EQ(argb->w, side);
        EXPECT_EQ(argb->h, side);
        int opaque = 0;
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                              y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) opaque += (row[x] >> 24) > 200 ? 1 : 0;
        }
        SDL_FreeSurface(argb);
        EXPECT_GT(opaque, side * side / 3) << dir;  // the round picture fills most of it
    }
    // The validators the desktops' own tools run (scripts/install-deps.sh installs them).
    ASSERT_TRUE(onPath("desktop-file-validate") && onPath("appstreamcli"))
        << "desktop-file-utils and appstream are missing: run scripts/install-deps.sh";
    const auto entry = testsupport::runCommand("desktop-file-validate " + prefix_ +
                                               "/share/applications/embervale.desktop 2>&1");
    EXPECT_EQ(entry.status, 0) << entry.output;
    EXPECT_EQ(entry.output, "");  // not even a hint
    const auto meta = testsupport::runCommand(
        "appstreamcli validate --no-net " + prefix_ +
        "/share/metainfo/net.kestrel.embervale.metainfo.xml 2>&1");
    EXPECT_EQ(meta.status, 0) << meta.output;
}

TEST_F(InstallTest, TheInstalledGameStartsOnTheInstalledAssets) {
    // A home of its own, so neither the user's config nor data is read or written.
    const std::string home = dataDir() + "home";
    fs::create_directories(home);
    const std::string trace = dataDir() + "trace.jsonl";
    const testsupport::CommandRun run = testsupport::runCommand(
        "cd / && HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config XDG_DATA_HOME=" + home +
        "/.local/share SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + prefix_ +
        "/bin/embervale --headless --seconds 3 --api-url http://127.0.0.1:1/ --trace " + trace +
        " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("assets in " + prefix_ + "/share/embervale/assets"),
              std::string::npos)
        << run.output;
    // The data went to the XDG data folder, and the hub's first screen was built from the
    // installed pictures and tables.
    EXPECT_TRUE(fs::is_regular_file(home + "/.local/share/embervale/new.db")) << run.output;
    bool hub = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.value("ev", "") == "tab" && e.value("screen", "") == "StartLayer")
            hub = true;
    }
    EXPECT_TRUE(hub) << run.output;
    EXPECT_EQ(run.output.find("missing"), std::string::npos) << run.output;

    const auto server = testsupport::runCommand(prefix_ + "/bin/embervale-server --help 2>&1");
    EXPECT_EQ(server.status, 0) << server.output;
}

}  // namespace
