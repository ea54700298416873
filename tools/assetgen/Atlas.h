#pragma once
// Packs named frames onto one PNG page and writes the Apple XML property list that describes
// them (texture-packer format 2: frame, offset, rotated, sourceColorRect, sourceSize).
#include "Image.h"

#include <string>
#include <vector>

namespace assetgen {

struct Frame {
    std::string name;  // e.g. "Enemy_1_1.png"
    Image image;       // at HD resolution
    int x = 0, y = 0;  // placement on the page, filled by pack()
    int extrude = 0;   // pixels of repeated edge around the frame (outside its rectangle)

    /// The room the frame takes on the page, its repeated edge included.
    int outerWidth() const { return image.width() + 2 * extrude; }
    int outerHeight() const { return image.height() + 2 * extrude; }
};

class Atlas {
public:
    /// `plistName` like "Enemy.plist"; the page is written beside it as `pageName`.
    Atlas(std::string plistName, std::string pageName);

    /// `extrude` repeats the frame's edge pixels that far around it on the page, for frames
    /// drawn edge to edge (floor tiles): a sample that lands just past the edge then still
    /// shows the tile instead of whatever lies beside it on the page.
    void add(std::string frameName, Image image, int extrude = 0);
    const std::vector<Frame>& frames() const { return frames_; }

    /// Places every frame (shelf packing, tallest first, 2-pixel gaps) and writes the page
    /// PNG and the plist into `dir`. False when a file cannot be written.
    bool write(const std::string& dir);

    const std::string& plistName() const { return plist_; }
    const std::string& pageName() const { return page_; }

private:
    Image pack();
    std::string plistText(int pageW, int pageH) const;

    std::string plist_, page_;
    std::vector<Frame> frames_;
};

}  // namespace assetgen
