/*
 * Supplies the inputs and checks for the drawing tests: pictures computed pixel by pixel from
 * coordinates, a font and plist atlases built as text, and colour reads at design points. The
 * fixture creates a temporary folder, points the shared FileUtils at it and makes an offscreen
 * renderer; tests write pictures there, load them through the engine and draw inside frame(),
 * which returns the pixels. FileUtils, the caches and the autorelease pool are process-wide, so
 * TearDown empties or restores them before the next test. atlasPixel and formatCase describe the
 * same three rectangles and have to change together.
 */
#include "RenderTestUtil.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace rendertest {

// Advances (px): A, B, V, ?, Z-less: 10; space 6; the two kana 12. Line height 16, kerning A-V -2.
const char* const kTinyFont =
    "info face=\"Tiny Test\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
    "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=16 base=12 scaleW=64 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=7\n"
    "char id=65   x=0  y=0 width=8  height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66   x=8  y=0 width=8  height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=86   x=16 y=0 width=8  height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=63   x=24 y=0 width=8  height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=6  page=0 chnl=15\n"
    "char id=12354 x=32 y=0 width=12 height=12 xoffset=0 yoffset=1 xadvance=12 page=0 chnl=15\n"
    "char id=12356 x=44 y=0 width=12 height=12 xoffset=0 yoffset=1 xadvance=12 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";


// y counts down from the top row here, unlike design coordinates. With w = 8, columns 0 to 3 are
// left and 4 to 7 right; for an odd size the right and bottom halves get the extra pixel.
eng::Color4B quarters(int x, int y, int w, int h) {
    bool right = x >= w / 2, bottom = y >= h / 2;
    if (!bottom) return right ? kGreen : kRed;
    return right ? kWhite : kBlue;
}

// Flips y and doubles both axes: design (110, 234) reads column 220, row 668. A y of 0 would give
// row 1136, one past the last, so callers keep y above 0.
eng::Color4B designPixel(SDL_Surface* s, float x, float y) {
    return pixelAt(s, static_cast<int>(x * 2), static_cast<int>((568 - y) * 2));
}

::testing::AssertionResult near(eng::Color4B a, eng::Color4B e, int tol) {
    // Int parameters keep the difference signed, so 0 against 255 counts as 255 in either order.
    auto d = [](int p, int q) { return std::abs(p - q); };
    if (d(a.r, e.r) <= tol && d(a.g, e.g) <= tol && d(a.b, e.b) <= tol && d(a.a, e.a) <= tol) {
        return ::testing::AssertionSuccess();
    }
    // The casts to int make the stream print numbers; a byte-sized channel would come out as a
    // character.
    return ::testing::AssertionFailure()
           << "colour (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
           << ") expected (" << int(e.r) << "," << int(e.g) << "," << int(e.b) << ","
           << int(e.a) << ")";
}

eng::Color4B atlasPixel(int x, int y) {
    if (x < 8 && y < 8) return quarters(x, y, 8, 8);
    // The stored block is 8 wide and 12 high, while quarters gets the upright size, 12 x 8.
    if (x >= 10 && x < 18 && y < 12) {
        int rx = x - 10, ry = y;
        // Stored (10, 0) reads upright (0, 7), blue, and stored (17, 0) reads upright (0, 0), red:
        // the upright top-left corner ends up at the top right, a clockwise turn.
        return quarters(ry, 7 - rx, 12, 8);  // R(rx, ry) = P(ry, h - 1 - rx)
    }
    if (x >= 20 && x < 26 && y < 4) return kGreen;
    return {0, 0, 0, 0};
}


// The frames text goes in as it is, so it must already be well-formed XML. The size {32,16} is
// fixed and has to match the picture atlasPixel draws.
std::string plist(const PlistCase& c, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           c.frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(c.format) + "</integer><key>textureFileName</key><string>" + texture +
           "</string><key>size</key><string>{32,16}</string></dict></dict></plist>\n";
}

// sourceColorRect is the same for every frame, so the real placement has to come from frame,
// offset and sourceSize.
std::string v2(const char* name, const char* frame, const char* offset, bool rotated,
               const char* source) {
    return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + frame +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" +
           source + "</string></dict>";
}

// Takes the same arguments as v2 and writes them under other keys, so formatCase can be handed
// either function.
std::string v3(const char* name, const char* frame, const char* offset, bool rotated,
               const char* source) {
    return std::string("<key>") + name + "</key><dict><key>aliases</key><array/>" +
           "<key>spriteOffset</key><string>" + offset +
           "</string><key>spriteSize</key><string>{1,1}</string><key>spriteSourceSize</key><string>" +
           source + "</string><key>textureRect</key><string>" + frame +
           "</string><key>textureRotated</key>" + (rotated ? "<true/>" : "<false/>") + "</dict>";
}

// Nothing ties entry to format: the caller must pair v2 with 2 and v3 with 3. The turned frame
// gives its upright size, {12,8}, although it is stored as 8 x 12.
PlistCase formatCase(const char* name, int format,
                     std::string (*entry)(const char*, const char*, const char*, bool,
                                          const char*)) {
    return {name,
            entry("plain.png", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}") +
                entry("turned.png", "{{10,0},{12,8}}", "{0,0}", true, "{12,8}") +
                entry("trim.png", "{{20,0},{6,4}}", "{5,-2}", false, "{16,16}"),
            format};
}


void RenderTest::SetUp() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/embervale-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    auto* files = eng::FileUtils::getInstance();
    savedRoot_ = files->getAssetRoot();
    savedWritable_ = files->getWritablePath();
    savedSearch_ = files->getSearchPaths();
    files->setAssetRoot(root_);
    // With this search path "q.png" is found as HD/q.png under the temporary root.
    files->setSearchPaths({"HD"});
    files->setWritablePath(root_ + "/writable");
    eng::setLogFile(root_ + "/test.log");
    // Twice the 320 x 568 design area, the scale that designPixel assumes.
    renderer_ = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer_, nullptr);
}

// The caches and the pool are emptied while the renderer still exists, and the folder goes last.
void RenderTest::TearDown() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::BMFontConfiguration::purgeCache();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::AutoreleasePool::current().drain();
    renderer_.reset();
    eng::setLogFile("");
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoot(savedRoot_);
    files->setSearchPaths(savedSearch_);
    files->setWritablePath(savedWritable_);
    std::error_code ec;
    // The error_code overload reports a failed delete through ec instead of throwing, so a
    // leftover folder does not fail the test.
    std::filesystem::remove_all(root_, ec);
}

eng::SurfacePtr RenderTest::frame(const std::function<void(eng::Renderer&)>& draw,
                                  eng::Color4B clear) {
    renderer_->beginFrame(clear);
    draw(*renderer_);
    // Submits the quads still waiting in the batch, so that the read below includes them.
    renderer_->flush();
    eng::SurfacePtr pixels = renderer_->readPixels();
    renderer_->endFrame();
    return pixels;
}

// Reads the whole file again on each call; if it cannot be opened the result is an empty string.
std::string RenderTest::logText() const {
    std::ifstream in(root_ + "/test.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace rendertest
