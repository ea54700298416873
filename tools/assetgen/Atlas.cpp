/*
 * Collects named images, lays them out on a single page and describes that layout as a property
 * list. Adding a frame just queues it; writing first packs the queue, which stores a position in
 * each frame, and then formats the text from those positions. Packing therefore has to come before
 * the text, and the page size travels from the packed image into it.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace assetgen {

namespace {
// Kept between neighbours and along the page border, so a filtered sample at a frame's edge meets
// empty pixels before another frame.
constexpr int kGap = 2;
}

Atlas::Atlas(std::string plistName, std::string pageName)
    : plist_(std::move(plistName)), page_(std::move(pageName)) {}

void Atlas::add(std::string frameName, Image image, int extrude) {
    frames_.push_back({std::move(frameName), std::move(image), 0, 0, extrude});
}

namespace {

// The frame with its edge pixels repeated `e` (above 0) pixels outwards on every side.
Image extruded(const Image& image, int e) {
    // Clamping maps border pixels, corners included, to the nearest source pixel. With e = 2 and a
    // width of 16, output columns 0 to 2 read column 0 and columns 17 to 19 read column 15. The
    // image must not be empty, because clamp needs a low bound no greater than the high one.
    Image out(image.width() + 2 * e, image.height() + 2 * e);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.at(x, y) = image.at(std::clamp(x - e, 0, image.width() - 1),
                                    std::clamp(y - e, 0, image.height() - 1));
    return out;
}

}  // namespace

Image Atlas::pack() {
    std::vector<size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices leaves frames_ in the order of the add calls, which is also the order of the
    // plist. The stable sort keeps equal sizes in that order too, so the same input gives the same
    // page.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Frame &fa = frames_[a], &fb = frames_[b];
        if (fa.outerHeight() != fb.outerHeight()) return fa.outerHeight() > fb.outerHeight();
        return fa.outerWidth() > fb.outerWidth();
    });
    long area = 0;
    int widest = 0;
    for (const Frame& f : frames_) {
        area += long(f.outerWidth() + kGap) * (f.outerHeight() + kGap);
        widest = std::max(widest, f.outerWidth() + 2 * kGap);
    }
    // The width doubles until a square page would hold the area plus a tenth for wasted shelf
    // space: an area of 10000 asks for 11000, which 64 x 64 misses and 128 x 128 meets. Past 4096
    // the page grows in height instead.
    int pageW = 64;
    while (long(pageW) * pageW < area * 11 / 10 && pageW < 4096) pageW *= 2;
    pageW = std::max(pageW, widest);

    int x = kGap, y = kGap, shelf = 0;
    for (size_t i : order) {
        Frame& f = frames_[i];
        const int w = f.outerWidth(), h = f.outerHeight();
        // Since pageW is at least the widest frame plus two gaps, this cannot trigger for the
        // first frame on a shelf, so no shelf stays empty.
        if (x + w + kGap > pageW) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        // The stored position is that of the frame itself, inside its repeated edge, so the plist
        // rectangle excludes the extrusion.
        f.x = x + f.extrude;
        f.y = y + f.extrude;
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    int pageH = y + shelf + kGap;
    // Rounds up to a multiple of four: 101 becomes 104 and 100 stays 100.
    pageH = (pageH + 3) / 4 * 4;
    Image page(pageW, pageH);
    for (const Frame& f : frames_) {
        if (f.extrude > 0) {
            page.copy(extruded(f.image, f.extrude), f.x - f.extrude, f.y - f.extrude);
        } else {
            page.copy(f.image, f.x, f.y);
        }
    }
    return page;
}

std::string Atlas::plistText(int pageW, int pageH) const {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "    <dict>\n"
        "        <key>frames</key>\n"
        "        <dict>\n";
    char buf[512];
    for (const Frame& f : frames_) {
        int w = f.image.width(), h = f.image.height();
        std::snprintf(buf, sizeof buf,
                      "            <key>%s</key>\n"
                      "            <dict>\n"
                      "                <key>frame</key>\n"
                      "                <string>{{%d,%d},{%d,%d}}</string>\n"
                      "                <key>offset</key>\n"
                      "                <string>{0,0}</string>\n"
                      "                <key>rotated</key>\n"
                      "                <false/>\n"
                      "                <key>sourceColorRect</key>\n"
                      "                <string>{{0,0},{%d,%d}}</string>\n"
                      "                <key>sourceSize</key>\n"
                      "                <string>{%d,%d}</string>\n"
                      "            </dict>\n",
                      f.name.c_str(), f.x, f.y, w, h, w, h, w, h);
        s += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "        </dict>\n"
                  "        <key>metadata</key>\n"
                  "        <dict>\n"
                  "            <key>format</key>\n"
                  "            <integer>2</integer>\n"
                  "            <key>realTextureFileName</key>\n"
                  "            <string>%s</string>\n"
                  "            <key>size</key>\n"
                  "            <string>{%d,%d}</string>\n"
                  "            <key>textureFileName</key>\n"
                  "            <string>%s</string>\n"
                  "        </dict>\n"
                  "    </dict>\n"
                  "</plist>\n",
                  page_.c_str(), pageW, pageH, page_.c_str());
    s += buf;
    return s;
}

bool Atlas::write(const std::string& dir) {
    Image page = pack();
    // The plist is written after the PNG has been saved; if the plist then fails, the PNG stays in
    // the directory.
    return page.savePng(dir + "/" + page_) && writeFile(dir + "/" + plist_, plistText(page.width(), page.height()));
}

}  // namespace assetgen
