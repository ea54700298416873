// `cmake --install` of this build into a temporary prefix: the programs, the assets, the menu
// entry, the icons and the AppStream metainfo land where desktops look, the entry and the
// metainfo pass their validators, and the installed game starts headless on the installed
// assets, without the source tree. `cpack -G DEB` makes a Debian package of the same with its
// library dependencies, whose unpacked game starts the same way.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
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
    const auto meta =
        testsupport::runCommand("appstreamcli validate --no-net " + prefix_ +
                                "/share/metainfo/net.kestrel.embervale.metainfo.xml 2>&1");
    EXPECT_EQ(meta.status, 0) << meta.output;
}

// Starts the game installed under `root` (bin/embervale) headless for a few seconds with a home
// of its own; what it printed.
testsupport::CommandRun startInstalled(const std::string& root, const std::string& home,
                                       const std::string& trace) {
    fs::create_directories(home);
    return testsupport::runCommand(
        "cd / && HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config XDG_DATA_HOME=" + home +
        "/.local/share SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + root +
        "/bin/embervale --headless --seconds 3 --api-url http://127.0.0.1:1/ --trace " + trace +
        " 2>&1");
}

class PackageTest : public testsupport::HeadlessFixture {};

TEST_F(PackageTest, TheDebianPackageHoldsTheGameAndItsDependenciesAndItsGameStarts) {
    const std::string out = dataDir() + "package";
    const testsupport::CommandRun pack = testsupport::runCommand(
        std::string(EMBERVALE_CPACK_COMMAND) + " --config " + EMBERVALE_BINARY_DIR +
        "/CPackConfig.cmake -G DEB -B " + out + " 2>&1");
    ASSERT_EQ(pack.status, 0) << pack.output;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    }
    ASSERT_FALSE(deb.empty()) << pack.output;

    const auto field = [&](const std::string& name) {
        std::string value = testsupport::runCommand("dpkg-deb --field " + deb + " " + name).output;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    };
    EXPECT_EQ(field("Package"), "embervale");
    EXPECT_EQ(field("Section"), "games");
    // The libraries the programs link, as Debian names them (found by dpkg-shlibdeps), and
    // the ones the game opens on first use.
    for (const char* lib : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                            "libsdl2-ttf-2.0-0", "libsqlite3-0", "libcurl4"}) {
        EXPECT_NE(field("Depends").find(lib), std::string::npos) << field("Depends");
    }
    const std::string files = testsupport::runCommand("dpkg-deb --contents " + deb).output;
    for (const char* path : {"./usr/bin/embervale", "./usr/bin/embervale-server",
                             "./usr/share/applications/embervale.desktop",
                             "./usr/share/metainfo/net.kestrel.embervale.metainfo.xml",
                             "./usr/share/icons/hicolor/48x48/apps/embervale.png",
                             "./usr/share/embervale/assets/manifest.txt"}) {
        EXPECT_NE(files.find(path), std::string::npos) << path;
    }

    const std::string root = dataDir() + "root";
    const auto unpack = testsupport::runCommand("dpkg-deb -x " + deb + " " + root + " 2>&1");
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    // Every library the programs load comes from a package the control file names, or apt on a
    // clean machine would install a game that cannot start (as a link to libjvm once did: no
    // Debian package of a library provides it, so dpkg-shlibdeps left it out without failing).
    std::vector<std::string> depends;
    {
        std::stringstream list(field("Depends"));
        for (std::string item; std::getline(list, item, ',');) {
            item.erase(0, item.find_first_not_of(' '));
            depends.push_back(item.substr(0, item.find_first_of(" (")));
        }
    }
    for (const char* program : {"/usr/bin/embervale", "/usr/bin/embervale-server"}) {
        // The libraries it names itself; theirs come with their own packages' dependencies.
        const auto dynamic = testsupport::runCommand("readelf -d " + root + program + " 2>&1");
        ASSERT_EQ(dynamic.status, 0) << dynamic.output;
        std::vector<std::string> needed;
        std::stringstream entries(dynamic.output);
        for (std::string line; std::getline(entries, line);) {
            const auto open = line.find("(NEEDED)");
            if (open == std::string::npos) continue;
            const auto from = line.find('[', open) + 1;
            needed.push_back(line.substr(from, line.find(']', from) - from));
        }
        EXPECT_FALSE(needed.empty()) << dynamic.output;
        const auto ldd = testsupport::runCommand("ldd " + root + program + " 2>&1");
        ASSERT_EQ(ldd.status, 0) << ldd.output;
        std::stringstream lines(ldd.output);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << program << ": " << line;
            const auto arrow = line.find("=> /");
            if (arrow == std::string::npos) continue;
            const auto first = line.find_first_not_of(" \t");
            const std::string soname = line.substr(first, line.find(" =>") - first);
            if (std::find(needed.begin(), needed.end(), soname) == needed.end()) continue;
            const std::string path = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
            // dpkg knows a library by the path its package ships it at (/lib or /usr/lib).
            std::string owner;
            for (const std::string& candidate :
                 {path, fs::weakly_canonical(path).string(),
                  path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path}) {
                const auto query =
                    testsupport::runCommand("dpkg-query -S '" + candidate + "' 2>/dev/null");
                if (query.status == 0 && !query.output.empty()) {
                    owner = query.output.substr(0, query.output.find_first_of(":,"));
                    break;
                }
            }
            EXPECT_FALSE(owner.empty()) << program << " loads " << path << ", which no package has";
            if (owner.empty()) continue;
            EXPECT_NE(std::find(depends.begin(), depends.end(), owner), depends.end())
                << program << " loads " << path << " from " << owner
                << ", which the package does not depend on: " << field("Depends");
        }
    }

    const std::string trace = dataDir() + "trace.jsonl";
    const auto run = startInstalled(root + "/usr", dataDir() + "home", trace);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("assets in " + root + "/usr/share/embervale/assets"),
              std::string::npos)
        << run.output;
}

TEST_F(InstallTest, TheInstalledGameStartsOnTheInstalledAssets) {
    // A home of its own, so neither the user's config nor data is read or written.
    const std::string home = dataDir() + "home";
    const std::string trace = dataDir() + "trace.jsonl";
    const testsupport::CommandRun run = startInstalled(prefix_, home, trace);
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
        if (!e.is_discarded() && e.value("ev", "") == "tab" &&
            e.value("screen", "") == "StartLayer")
            hub = true;
    }
    EXPECT_TRUE(hub) << run.output;
    EXPECT_EQ(run.output.find("missing"), std::string::npos) << run.output;

    const auto server = testsupport::runCommand(prefix_ + "/bin/embervale-server --help 2>&1");
    EXPECT_EQ(server.status, 0) << server.output;
}

}  // namespace
