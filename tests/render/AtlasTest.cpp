// Pictures and atlases: the texture cache's units and missing-file handling, and sprite frames
// read from plist atlases in the layouts texture packers write (rotated and trimmed frames).
#include "RenderTestUtil.h"
#include "engine/render/PropertyList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace rendertest {
namespace {

using eng::Rect;
using eng::Size;
using eng::Vec2;

// Adds nothing to RenderTest, but gives these tests a suite name of their own and a base for the
// parameterized suite below. Each test writes its pictures and plists as assets first, then asks
// the shared caches for them by name, so what a cache returns or logs depends on the files just
// written.
class AtlasTest : public RenderTest {};

// The two icon.png files differ in size on purpose: a width of 88 pixels can only come from the HD
// one, 10 would mean the root one. Units are half the pixels, so 88 gives 44.
TEST_F(AtlasTest, HdPictureIsFoundFirstAndMeasuresHalfItsPixelsInUnits) {
    writePng(asset("HD/icon.png"), 88, 88, [](int, int) { return kRed; });
    writePng(asset("icon.png"), 10, 10, [](int, int) { return kBlue; });
    writePng(asset("root_only.png"), 6, 4, [](int, int) { return kBlue; });
    auto* cache = eng::TextureCache::getInstance();
    eng::Texture2D* icon = cache->addImage("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPixelsWide(), 88);
    EXPECT_EQ(icon->getContentSize(), Size(44, 44));
    EXPECT_EQ(cache->addImage("icon.png"), icon);  // cached
    eng::Texture2D* rootOnly = cache->addImage("root_only.png");
    ASSERT_NE(rootOnly, nullptr);
    // The halving doesn't depend on the HD folder: a 6 x 4 pixel picture found in the root
    // measures 3 x 2 units.
    EXPECT_EQ(rootOnly->getContentSize(), Size(3, 2));
    EXPECT_FALSE(icon->isNearest());
    icon->setAliasTexParameters();
    EXPECT_TRUE(icon->isNearest());
}

TEST_F(AtlasTest, MissingOrCorruptPictureGivesNullAndIsLoggedOnce) {
    writeText(asset("broken.png"), "this is not a picture");
    auto* cache = eng::TextureCache::getInstance();
    // Three rounds, so that a failure reported on every request would show as three entries in the
    // log instead of one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache->addImage("nothere.png"), nullptr);
        EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    }
    std::string log = logText();
    auto count = [&](const std::string& needle) {
        size_t n = 0;
        // Counts occurrences of the name, not log lines. Each search resumes one character after
        // the last hit, and a message that named its file twice would count as two.
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("nothere.png"), 1u) << log;
    EXPECT_EQ(count("broken.png"), 1u) << log;
}

// Joins the fixture with a PlistCase parameter, so each TEST_P of this suite runs once per format
// with the same expectations.
class PlistFormatTest : public AtlasTest, public ::testing::WithParamInterface<PlistCase> {};

TEST_P(PlistFormatTest, FramesCarryRectRotationOffsetAndSourceSize) {
    writePng(asset("HD/Sheet.png"), 32, 16, atlasPixel);
    writeText(asset("HD/Sheet.plist"), plist(GetParam(), "Sheet.png"));
    auto* frames = eng::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->addSpriteFramesWithFile("Sheet.plist"), 3);
    // The return value is the number of frames added by this call, so a repeated load gives 0
    // although the three frames are still there.
    EXPECT_EQ(frames->addSpriteFramesWithFile("Sheet.plist"), 0);  // already loaded

    eng::SpriteFrame* plain = frames->spriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    // Rects are checked in pixels, while getOriginalSize answers in units: the 8 x 8 pixel frame
    // is 4 x 4 units.
    EXPECT_EQ(plain->getRectInPixels(), Rect(0, 0, 8, 8));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), Size(4, 4));
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 32);

    eng::SpriteFrame* turned = frames->spriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rect of a rotated frame keeps the width and height of the upright picture: 12 x 8 pixels
    // agrees with the original size of 6 x 4 units below. Code that reads the sheet has to consult
    // isRotated as well.
    EXPECT_EQ(turned->getRectInPixels(), Rect(10, 0, 12, 8));
    EXPECT_EQ(turned->getOriginalSize(), Size(6, 4));

    eng::SpriteFrame* trim = frames->spriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOffsetInPixels(), Vec2(5, -2));
    // Halving keeps the fraction: 5 pixels become 2.5 units, not 2 or 3.
    EXPECT_EQ(trim->getOffset(), Vec2(2.5f, -1));
    EXPECT_EQ(trim->getOriginalSizeInPixels(), Size(16, 16));
    // Frames of one atlas share a single texture object; the pointers are compared, not the
    // pictures.
    EXPECT_EQ(trim->getTexture(), plain->getTexture());
}

// The last argument turns the case's name into the test's suffix. GoogleTest needs these suffixes
// to be unique and made of letters, digits and underscores, so a new case must be named
// accordingly.
INSTANTIATE_TEST_SUITE_P(Formats, PlistFormatTest,
                         ::testing::Values(formatCase("format2", 2, v2),
                                           formatCase("format3", 3, v3)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtlasTest, FormatZeroNumbersAndPictureNamedAfterThePlist) {
    writePng(asset("Old.png"), 32, 16, atlasPixel);
    // There is no metadata dictionary here, hence neither a format number nor a picture name. The
    // loader has to take the plain number keys as they stand and find the picture through the
    // plist's own name, Old.plist giving Old.png.
    writeText(asset("Old.plist"),
              "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
              "<key>x</key><real>20</real><key>y</key><real>0</real>"
              "<key>width</key><real>6</real><key>height</key><real>4</real>"
              "<key>offsetX</key><real>1</real><key>offsetY</key><real>2</real>"
              "<key>originalWidth</key><real>10</real><key>originalHeight</key><real>8</real>"
              "</dict></dict></dict></plist>");
    auto* frames = eng::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->addSpriteFramesWithFile("Old.plist"), 1);
    eng::SpriteFrame* a = frames->spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRectInPixels(), Rect(20, 0, 6, 4));
    EXPECT_EQ(a->getOffsetInPixels(), Vec2(1, 2));
    EXPECT_EQ(a->getOriginalSizeInPixels(), Size(10, 8));
}

TEST_F(AtlasTest, BrokenAtlasesAddNothingAndMissingFramesAreLoggedOnce) {
    writePng(asset("Sheet.png"), 32, 16, atlasPixel);
    // Cut off before its closing tags, so it fails as a document, whereas NoFrames.plist is well
    // formed and lacks only the frames dictionary.
    writeText(asset("Garbage.plist"), "<plist><dict><key>frames</key><dict>");
    writeText(asset("NoFrames.plist"), "<plist><dict><key>x</key><string>1</string></dict></plist>");
    writeText(asset("NoPicture.plist"),
              plist(formatCase("p", 2, v2), "Absent.png"));
    // One readable entry next to one whose rect can't be parsed: the bad entry is skipped alone,
    // so the load still counts 1 and ok.png can be found.
    writeText(asset("BadEntry.plist"),
              plist({"bad", v2("ok.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}") +
                                v2("bad.png", "{{oops}}", "{0,0}", false, "{8,8}"),
                     2},
                    "Sheet.png"));
    auto* frames = eng::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->addSpriteFramesWithFile("Missing.plist"), 0);
    EXPECT_EQ(frames->addSpriteFramesWithFile("Garbage.plist"), 0);
    EXPECT_EQ(frames->addSpriteFramesWithFile("NoFrames.plist"), 0);
    EXPECT_EQ(frames->addSpriteFramesWithFile("NoPicture.plist"), 0);
    EXPECT_EQ(frames->addSpriteFramesWithFile("BadEntry.plist"), 1);
    EXPECT_NE(frames->findSpriteFrame("ok.png"), nullptr);
    // Asked three times so that the log check below can tell one report per name from one per
    // request.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frames->spriteFrameByName("bad.png"), nullptr);
    std::string log = logText();
    EXPECT_NE(log.find("Garbage.plist"), std::string::npos) << log;
    EXPECT_NE(log.find("Absent.png"), std::string::npos) << log;
    size_t first = log.find("no sprite frame named bad.png");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching again from one past the first hit finds a second report if there is one; npos
    // means the name was logged exactly once.
    EXPECT_EQ(log.find("no sprite frame named bad.png", first + 1), std::string::npos) << log;
}

TEST_F(AtlasTest, PurgingUnusedFramesLetsTheAtlasLoadAgain) {
    writePng(asset("HD/Sheet.png"), 32, 16, atlasPixel);
    writeText(asset("HD/Sheet.plist"), plist(formatCase("p", 2, v2), "Sheet.png"));
    auto* frames = eng::SpriteFrameCache::getInstance();
    ASSERT_EQ(frames->addSpriteFramesWithFile("Sheet.plist"), 3);
    // This RefPtr is what keeps plain.png in use; trim.png has no such holder and is expected to
    // go.
    eng::RefPtr<eng::SpriteFrame> held = frames->spriteFrameByName("plain.png");
    // References still waiting in the autorelease pool would make frames look used, so the pool is
    // drained before the purge.
    eng::AutoreleasePool::current().drain();
    frames->removeUnusedSpriteFrames();
    EXPECT_NE(frames->findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(frames->findSpriteFrame("trim.png"), nullptr);
    // Losing some of its frames is enough for the atlas to count as not loaded, even though
    // plain.png survived. Otherwise the next load would return 0 and trim.png could not come back.
    EXPECT_FALSE(frames->isAtlasLoaded("Sheet.plist"));
    // All three frames are counted again, including plain.png, which never left the cache.
    EXPECT_EQ(frames->addSpriteFramesWithFile("Sheet.plist"), 3);
    EXPECT_NE(frames->findSpriteFrame("trim.png"), nullptr);
}

TEST(PropertyListStrings, PointsSizesAndRectsParse) {
    EXPECT_EQ(eng::PropertyList::parseRect("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    // Spaces around braces, commas and numbers are accepted, as are negative and fractional
    // values.
    EXPECT_EQ(eng::PropertyList::parseRect("{{ -1.5, 2 }, { 3 , 4.25 }}"), Rect(-1.5f, 2, 3, 4.25f));
    EXPECT_EQ(eng::PropertyList::parsePoint("{-3,7}"), Vec2(-3, 7));
    EXPECT_EQ(eng::PropertyList::parseSize("{88,44}"), Size(88, 44));
    // An incomplete text gives no value at all rather than a rect with the missing number filled
    // in.
    EXPECT_FALSE(eng::PropertyList::parseRect("{{1,2},{3}}").has_value());
    EXPECT_FALSE(eng::PropertyList::parsePoint("").has_value());
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// A parse kept by someone who read the atlas anyway is used while the file still holds the
// text it was made from; a file that changed since is parsed again.
TEST_F(AtlasTest, AKeptParseIsTakenOnlyWhileTheFileHoldsItsText) {
    writePng(asset("Old.png"), 32, 16, atlasPixel);
    // Builds a one-frame atlas without metadata, so the picture is again found by the plist's
    // name, Old.png. Only the frame's name varies.
    auto atlas = [](const char* frame) {
        return std::string("<plist><dict><key>frames</key><dict><key>") + frame +
               "</key><dict><key>x</key><real>0</real><key>y</key><real>0</real>"
               "<key>width</key><real>6</real><key>height</key><real>4</real>"
               "</dict></dict></dict></plist>";
    };
    auto* frames = eng::SpriteFrameCache::getInstance();
    const struct {
        const char* name;
        bool fileChanged;
        const char* frameFound;
        const char* frameMissing;
    } cases[] = {
        {"unchanged: the kept parse", false, "kept.png", "file.png"},
        {"changed: the file's text", true, "file.png", "kept.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the atlas loaded by the previous round; while it still counted as loaded, the
        // next load would return 0 and neither parse would be used.
        frames->removeSpriteFrames();
        const std::string text = atlas("file.png");
        writeText(asset("Old.plist"), text);
        // The kept parse names another frame than the text, so which one was used shows.
        std::string error;
        auto kept = eng::PropertyList::parse(atlas("kept.png"), &error);
        ASSERT_TRUE(kept) << error;
        // The parse is handed over together with the text it is claimed to come from. That text is
        // what the file is compared with later, so kept must not be used after the move.
        frames->keepParsedAtlas("Old.plist", text, std::move(*kept));
        // One added newline changes the text but not the frames it describes, which shows that the
        // comparison is on the text itself and not on its meaning.
        if (c.fileChanged) writeText(asset("Old.plist"), text + "\n");
        // Both parses hold one frame, so the count is 1 either way; only the frame names below
        // tell which one was used.
        EXPECT_EQ(frames->addSpriteFramesWithFile("Old.plist"), 1);
        EXPECT_NE(frames->spriteFrameByName(c.frameFound), nullptr);
        EXPECT_EQ(frames->findSpriteFrame(c.frameMissing), nullptr);
    }
    // Taken once: loaded again after a purge, the atlas is the file's.
    frames->removeSpriteFrames();
    EXPECT_EQ(frames->addSpriteFramesWithFile("Old.plist"), 1);
    EXPECT_NE(frames->findSpriteFrame("file.png"), nullptr);
}

}  // namespace
}  // namespace rendertest
