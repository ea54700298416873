// The committed asset tree against its manifest and against the game data that names
// pictures by number.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AssetManifest.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;
using assetcheck::Checker;
using assetcheck::Entry;

namespace {

// The build supplies this path, so the tests read the asset tree itself and do not depend on the
// working directory.
const std::string kRoot = EMBERVALE_ASSET_DIR;

// A malformed line fails the calling test but still returns the entries that did parse. gtest
// evaluates the streamed message only on failure, so front() is not called on an empty list.
std::vector<Entry> manifest() {
    std::vector<std::string> problems;
    std::vector<Entry> entries =
        assetcheck::parseManifest(assetcheck::readFile(kRoot + "/manifest.txt"), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return entries;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

// Returns a set, so names that appear on several manifest lines are merged and lookups are direct.
std::set<std::string> names(const std::vector<Entry>& entries, const std::string& kind) {
    std::set<std::string> out;
    for (const Entry& e : entries)
        if (e.kind == kind) out.insert(e.name);
    return out;
}

// Rows of a CSV file split as the game splits them; empty when the file is absent.
std::vector<std::vector<std::string>> csv(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(assetcheck::readFile(kRoot + "/" + name));
    std::string line;
    while (std::getline(in, line)) {
        // readFile() keeps the bytes as they are, so a file with CRLF line ends would otherwise
        // leave '\r' on the last cell of each row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> row;
        std::stringstream ss(line);
        std::string f;
        // Empty cells are dropped, not kept as blanks: "5,,7" gives two cells, 5 and 7. Column
        // numbers used on these rows therefore count filled cells only.
        while (std::getline(ss, f, ','))
            if (!f.empty()) row.push_back(f);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace

// Collects the problems of all entries before failing, so one run lists everything that needs
// attention.
TEST(Manifest, EveryEntryLoads) {
    std::vector<Entry> entries = manifest();
    // An empty or cut-off manifest would leave the loop with little or nothing to check and the
    // test would pass, hence the floor on the count.
    ASSERT_GT(entries.size(), 500u);
    Checker checker(kRoot);
    std::vector<std::string> problems;
    for (const Entry& e : entries)
        for (const std::string& p : checker.check(e)) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << problems.size() << " asset problem(s):\n" << joined(problems);
}

// The reverse of the test above: starts from the files on disk and asks whether each is named,
// directly or as the page of a named atlas or font.
TEST(Manifest, NamesEveryShippedFile) {
    std::vector<Entry> entries = manifest();
    Checker checker(kRoot);
    std::set<std::string> known;
    for (const Entry& e : entries) {
        // A frame is a region of an atlas page and has no file of its own.
        if (e.kind == "frame") continue;
        known.insert(e.name);
        // The manifest names the .plist but not its page picture, so the page name comes from the
        // parsed atlas. If the atlas is unusable its page is not added and can turn up as a stray.
        if (e.kind == "atlas" && checker.atlas(e.name).ok) known.insert(checker.atlas(e.name).page);
        if (e.kind == "font" && checker.font(e.name).ok) known.insert(checker.font(e.name).page);
    }
    std::vector<std::string> strays;
    // Looks at these two folders only, without descending further. Files are matched by bare name,
    // so the folder a file lies in plays no part here.
    for (const auto& dir : {kRoot, kRoot + "/HD"}) {
        for (const auto& f : fs::directory_iterator(dir)) {
            std::string ext = f.path().extension().string(), name = f.path().filename().string();
            // Other extensions are passed over, which leaves out the manifest itself and the CSV
            // data.
            bool asset = ext == ".png" || ext == ".plist" || ext == ".fnt" || ext == ".wav" || ext == ".mp3";
            if (asset && !known.count(name)) strays.push_back(f.path().string());
        }
    }
    EXPECT_TRUE(strays.empty()) << "files the manifest does not name:\n" << joined(strays);
}

// A small broken tree: the checker must name each broken entry and only those.
TEST(Manifest, CheckerNamesWhatIsBroken) {
    fs::path dir = fs::path(testing::TempDir()) / "asset-fixture";
    // Clears what an aborted earlier run may have left, so stale files cannot make a missing entry
    // look present.
    fs::remove_all(dir);
    fs::create_directories(dir / "HD");
    // The ASSERT inside leaves only this lambda; the test records the failure and carries on after
    // the call.
    auto png = [&](const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xff00ffff);
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    };
    png("HD/Good.png", 4, 4);
    png("HD/Odd.png", 3, 4);
    // Put beside HD/ on purpose: the search finds it, so the entry fails for its place and not for
    // being absent.
    png("Low.png", 4, 4);
    // The 8x8 page shared by both atlases below.
    png("HD/Tiny.png", 8, 8);
    // Builds one complete, unrotated frame entry. All required keys are present, so only the
    // rectangle decides whether it is accepted.
    auto frame = [](const char* name, const char* rect) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceColorRect</key><string>{{0,0},{4,4}}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    };
    std::ofstream(dir / "HD/Tiny.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                         << frame("A.png", "{{0,0},{4,4}}") << "</dict><key>metadata</key><dict>"
                                         << "<key>format</key><integer>2</integer><key>textureFileName</key>"
                                         << "<string>Tiny.png</string></dict></dict></plist>";
    // The same page, but the frame starts at x 6 and is 4 wide: 6 + 4 = 10 runs past the page
    // width of 8.
    std::ofstream(dir / "HD/Wide.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                         << frame("B.png", "{{6,0},{4,4}}") << "</dict><key>metadata</key><dict>"
                                         << "<key>format</key><integer>2</integer><key>textureFileName</key>"
                                         << "<string>Tiny.png</string></dict></dict></plist>";
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // checker reads them. The two property lists above are written the same way.
    std::ofstream(dir / "Beep.wav") << "not a wave file";
    const std::string text =
        "picture Good.png\npicture Missing.png\npicture Odd.png\npicture Low.png\n"
        "frame A.png Tiny.plist\nframe C.png Tiny.plist\nframe B.png Wide.plist\n"
        "sound Beep.wav\nmusic Gone.mp3\nfont Gone.fnt\n";
    std::vector<std::string> parseProblems;
    std::vector<Entry> entries = assetcheck::parseManifest(text, parseProblems);
    ASSERT_TRUE(parseProblems.empty());
    Checker checker(dir.string());
    std::map<std::string, std::string> found;
    for (const Entry& e : entries) {
        std::vector<std::string> p = checker.check(e);
        // Entries without a problem are left out, so a name's presence in the map means it was
        // reported.
        if (!p.empty()) found[e.name] = p.front();
    }
    const std::map<std::string, std::string> expected = {
        {"Missing.png", "Missing.png: missing"},
        {"Odd.png", "odd pixel size 3x4"},
        {"Low.png", "outside HD/"},
        {"C.png", "C.png: no such frame in Tiny.plist"},
        {"B.png", "lies outside its page"},
        {"Beep.wav", "not a WAV file the audio engine plays"},
        {"Gone.mp3", "Gone.mp3: missing"},
        {"Gone.fnt", "Gone.fnt: missing"},
    };
    // Equal counts plus finding each expected name below prove the two sets match, so Good.png and
    // A.png must not be reported.
    EXPECT_EQ(found.size(), expected.size());
    for (const auto& [name, text] : expected) {
        ASSERT_TRUE(found.count(name)) << name << " should be reported";
        EXPECT_NE(found[name].find(text), std::string::npos) << found[name];
    }
    fs::remove_all(dir);
}

// Runs each line as a manifest of its own and checks both how many entries come out and whether a
// problem is reported. Multi-range counts multiply: 1-2 with 0,5 gives 2 x 2 = 4 names.
TEST(Manifest, MalformedLinesAreReported) {
    struct Case {
        const char* line;
        size_t entries;
        bool problem;
    };
    const Case cases[] = {
        {"picture A.png", 1, false},
        {"picture A_%d.png 0-3", 4, false},
        {"picture A_%d_%d.png 1-2 0,5", 4, false},
        {"frame A_%d.png 0-1 A.plist", 2, false},
        {"picture A_%d.png", 0, true},           // placeholder without a range
        {"picture A.png 1-3", 0, true},          // range without a placeholder
        {"picture A_%d.png x-y", 0, true},       // not a range
        {"frame A.png", 0, true},                // frame without its atlas
        {"texture A.png", 0, true},              // unknown kind
        {"   # only a comment", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        std::vector<Entry> e = assetcheck::parseManifest(c.line, problems);
        EXPECT_EQ(e.size(), c.entries) << c.line;
        EXPECT_EQ(!problems.empty(), c.problem) << c.line;
        if (c.problem && !problems.empty()) {
            EXPECT_NE(problems[0].find("line 1"), std::string::npos);
        }
    }
    std::vector<std::string> problems;
    auto e = assetcheck::parseManifest("frame X_%d_%d.png 1-2 3-4 X.plist", problems);
    ASSERT_EQ(e.size(), 4u);
    // The first and last names pin the order: the first range varies slowest, so the list runs
    // X_1_3, X_1_4, X_2_3, X_2_4.
    EXPECT_EQ(e[0].name, "X_1_3.png");
    EXPECT_EQ(e[3].name, "X_2_4.png");
    EXPECT_EQ(e[3].atlas, "X.plist");
}

// Sizes the screens' layouts rely on, in HD pixels (two per design unit).
TEST(Sizes, FitTheLayouts) {
    // Needed even where it is not used by name: its constructor points the file search at the
    // asset tree, and the size lambda depends on that.
    Checker checker(kRoot);
    auto size = [&](const std::string& name) {
        return assetcheck::pictureSize(eng::FileUtils::getInstance()->fullPathForFilename(name));
    };
    // 640x1136 pixels at two per unit is the full 320x568 design screen.
    EXPECT_EQ(size("Splash_ja.png"), std::make_pair(640, 1136));
    EXPECT_EQ(size("Splash_en.png"), std::make_pair(640, 1136));
    EXPECT_EQ(size("Banner.png").first, 640);
    EXPECT_EQ(size("Banner_En.png"), size("Banner.png"));
    // five tabs side by side from x = 1 across the 320-unit window
    for (int tab : {0, 1, 2, 3, 5}) {
        auto t = size("Icon_Tab_" + std::to_string(tab) + ".png");
        // The leading 2 is the one-unit left margin in pixels. A tab may be 127 wide (2 + 635 =
        // 637) but not 128 (2 + 640 = 642).
        EXPECT_LE(2 + 5 * t.first, 640) << tab;
        EXPECT_EQ(size("Icon_Tab_" + std::to_string(tab) + "_ja.png"), t);
    }
    const assetcheck::Atlas& map = checker.atlas("Map.plist");
    EXPECT_EQ(map.page, "Map.png");
    EXPECT_EQ(map.frameSizes.at("Map_Tile_0.png"), std::make_pair(88, 88));
    EXPECT_EQ(map.frameSizes.at("Background_1.png"), std::make_pair(640, 1136));
    for (auto& [name, wh] : checker.atlas("Player.plist").frameSizes) EXPECT_LE(wh.first, 84) << name;
    // The boss minimum starts at 1048576, far wider than a picture here would be, so the first
    // boss frame replaces it.
    int widestNormal = 0, narrowestBoss = 1 << 20;
    for (auto& [name, wh] : checker.atlas("Enemy.plist").frameSizes) {
        // Frames are named by area and then kind, so the ending "_6.png" picks the sixth kind in
        // each area, such as Enemy_3_6.png. The length test keeps substr from being given a start
        // that wraps below zero.
        bool boss = name.size() > 6 && name.substr(name.size() - 6) == "_6.png";
        if (boss)
            narrowestBoss = std::min(narrowestBoss, wh.first);
        else
            widestNormal = std::max(widestNormal, wh.first);
    }
    EXPECT_LE(widestNormal, 88);
    EXPECT_GT(narrowestBoss, widestNormal);
    // every frame of an effect has the size of its first frame, from which hit areas derive
    for (const char* fx : {"Effect_Arm_1", "Effect_Arm_5", "Effect_Arm_9", "Effect_Arm_12", "light", "lightSmall", "magicCircle"}) {
        const assetcheck::Atlas& a = checker.atlas(std::string(fx) + ".plist");
        // Stops here if the atlas did not load, since at() on the next step would throw for a
        // missing first frame.
        ASSERT_TRUE(a.ok) << fx;
        auto first = a.frameSizes.at(std::string(fx) + "_0.png");
        for (auto& [name, wh] : a.frameSizes) EXPECT_EQ(wh, first) << name;
    }
    // a meter's frame surrounds its fill
    for (int k = 0; k < 4; ++k) {
        auto fill = size("MeterMax_" + std::to_string(k) + ".png");
        auto frame = size("MeterFrame_" + std::to_string(k) + ".png");
        // Strictly larger in both directions, so an equal size fails: the frame needs an edge
        // showing around the fill.
        EXPECT_GT(frame.first, fill.first);
        EXPECT_GT(frame.second, fill.second);
    }
}

// Adds up regular files at any depth, whether the manifest names them or not. The limit is 20 MiB,
// that is 20971520 bytes.
TEST(Sizes, StayUnderBudget) {
    uintmax_t total = 0;
    for (const auto& f : fs::recursive_directory_iterator(kRoot))
        if (f.is_regular_file()) total += f.file_size();
    EXPECT_LT(total, 20u * 1024 * 1024);
}

TEST(Fonts, CoverAsciiKanaAndMarks) {
    Checker checker(kRoot);
    const assetcheck::Font& levelUp = checker.font("LevelUp.fnt");
    const assetcheck::Font& en = checker.font("LevelUp_En.fnt");
    const assetcheck::Font& yellow = checker.font("Yellow_Eisu.fnt");
    // The references stay usable together because loading a further font does not move the earlier
    // ones. A font that failed to load would only repeat the same failure for each character
    // below.
    ASSERT_TRUE(levelUp.ok && en.ok && yellow.ok);
    // Printable ASCII, from the space to the tilde.
    for (uint32_t c = 0x20; c <= 0x7e; ++c) {
        EXPECT_TRUE(levelUp.has(c)) << c;
        EXPECT_TRUE(en.has(c)) << c;
        EXPECT_TRUE(yellow.has(c)) << c;
    }
    // Hiragana here and katakana next, the latter up to and including the long-vowel mark U+30FC;
    // the line after covers the full-width forms of ASCII '!' to '~'.
    for (uint32_t c = 0x3041; c <= 0x3093; ++c) EXPECT_TRUE(levelUp.has(c)) << std::hex << c;
    for (uint32_t c = 0x30a1; c <= 0x30fc; ++c) EXPECT_TRUE(levelUp.has(c)) << std::hex << c;
    for (uint32_t c = 0xff01; c <= 0xff5e; ++c) EXPECT_TRUE(levelUp.has(c)) << std::hex << c;
    // Ideographic comma and full stop, the two corner brackets, the ellipsis and the right single
    // quote.
    for (uint32_t c : {0x3001u, 0x3002u, 0x300cu, 0x300du, 0x2026u, 0x2019u}) EXPECT_TRUE(levelUp.has(c)) << std::hex << c;
    EXPECT_TRUE(yellow.has(0x25cf));  // ●
    EXPECT_TRUE(yellow.has(0x25ef));  // ◯
}

// Goes through the shipped text character by character and looks each one up in the font, so new
// wording that uses an uncovered character fails here. A character missing from the font is listed
// once per occurrence.
TEST(Fonts, CoverEveryShippedText) {
    Checker checker(kRoot);
    const assetcheck::Font& levelUp = checker.font("LevelUp.fnt");
    ASSERT_TRUE(levelUp.ok);
    int files = 0;
    std::vector<std::string> missing;
    for (const char* name : {"Localized_ja", "Localized_en", "PlayerParameter.csv", "SystemParameter.csv", "EnemyData.csv",
                             "ArmMaster.csv", "ItemMaster.csv", "CharacterMaster.csv", "Tips.csv"}) {
        // Absent files are passed over and only present ones counted, which lets the test be
        // skipped when there is nothing to read at all.
        if (!fs::exists(kRoot + "/" + name)) continue;
        ++files;
        for (uint32_t cp : assetcheck::codePoints(assetcheck::readFile(kRoot + "/" + name))) {
            // Control characters such as line ends and tabs separate text and need no glyph.
            if (cp < 0x20 || levelUp.has(cp)) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "U+%04X in %s", cp, name);
            missing.push_back(buf);
        }
    }
    if (files == 0) GTEST_SKIP() << "no language or CSV file in " << kRoot << " yet";
    EXPECT_TRUE(missing.empty()) << "LevelUp.fnt lacks (regenerate the fonts):\n" << joined(missing);
}

// The data names pictures by number: weapon icons and projectiles by weapon, enemy frames by
// area and kind, shot pictures, the hero's costume, companions and items.
TEST(Data, EveryPictureTheDataNamesExists) {
    auto arms = csv("ArmMaster.csv"), enemies = csv("EnemyData.csv");
    // Skips only if both tables are empty. With just one present the test still runs, and the
    // other table's loop does nothing.
    if (arms.empty() && enemies.empty()) GTEST_SKIP() << "no master data in " << kRoot << " yet";
    std::vector<Entry> entries = manifest();
    std::set<std::string> pictures = names(entries, "picture"), frames = names(entries, "frame");
    std::vector<std::string> missing;
    // Looks in the manifest, not on disk. EveryEntryLoads ties the manifest to real files, so the
    // two tests together cover the way from data to picture.
    auto need = [&](const std::set<std::string>& in, const std::string& name, const std::string& why) {
        if (!in.count(name)) missing.push_back(name + " (" + why + ")");
    };
    for (const auto& row : arms) {
        // The highest index read below is 7, so a shorter row must stop the test before it is
        // accessed.
        ASSERT_GE(row.size(), 8u);
        // Going through a number normalises the text: an id written "07" asks for Arm_Icon_7.png.
        int id = std::atoi(row[0].c_str()), ver = std::atoi(row[7].c_str());
        need(pictures, "Arm_Icon_" + std::to_string(id) + ".png", "weapon " + row[0]);
        // Versions above 12 need a projectile picture and those below 1 are reported; 1 to 12 add
        // no requirement here.
        if (ver > 12)
            need(pictures, "Flight_Arm_" + std::to_string(ver) + ".png", "weapon " + row[0]);
        else if (ver < 1)
            missing.push_back("weapon " + row[0] + " has attack version " + row[7] + " without a hit animation");
    }
    for (const auto& row : enemies) {
        ASSERT_GE(row.size(), 8u);
        int type = std::atoi(row[3].c_str()), area = std::atoi(row[4].c_str());
        // The data counts from 0 and the frame names from 1: area 0 with type 5 needs
        // Enemy_1_6.png, one of the "_6" frames the size test treats as bosses.
        need(frames, "Enemy_" + std::to_string(area + 1) + "_" + std::to_string(type + 1) + ".png", "enemy " + row[0]);
        // The shot number is used as written, without conversion, so a leading zero in the data
        // would become part of the picture name.
        need(pictures, "EnemyEffect_" + row[7] + ".png", "shots of enemy " + row[0]);
    }
    // Only rows whose second cell is PlayerColor matter; the length test comes first so that
    // shorter rows are passed over and not read out of range.
    for (const auto& row : csv("PlayerParameter.csv"))
        if (row.size() >= 3 && row[1] == "PlayerColor")
            need(frames, "Player_" + std::to_string(std::atoi(row[2].c_str())) + "_1_0.png", "PlayerColor");
    // Cell 0 can be read without a length test because csv() drops empty rows; an absent file just
    // gives no rows. The item loop below relies on the same.
    for (const auto& row : csv("CharacterMaster.csv"))
        need(frames, "Character_" + std::to_string(std::atoi(row[0].c_str())) + "_1_0.png", "companion " + row[0]);
    for (const auto& row : csv("ItemMaster.csv"))
        need(pictures, "Item_" + std::to_string(std::atoi(row[0].c_str())) + ".png", "item " + row[0]);
    EXPECT_TRUE(missing.empty()) << "named by the data but not in the manifest:\n" << joined(missing);
}
