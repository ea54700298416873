#pragma once
// Review pages: every picture and every atlas frame of the asset tree, drawn at design-unit
// size on a checkerboard with its name underneath.
#include "Text.h"

#include <string>

namespace assetgen {

struct SheetOptions {
    std::string match;      // only names containing one of these comma-separated texts (all when empty)
    bool fullSize = false;  // HD pixels instead of design units
};

/// Writes contact_NN.png pages into `outDir`; returns the number of pages, -1 on failure.
int writeContactSheets(FontSet& fonts, const std::string& hdDir, const std::string& outDir,
                       const SheetOptions& options = {});

/// Writes preview_*.png: the battle field with its HUD, the boss scene and the stage start tab
/// composed from the generated pictures at the positions the screens use, to check that the
/// sizes fit together. Returns the number of pictures written, -1 on failure.
int writePreviews(FontSet& fonts, const std::string& hdDir, const std::string& outDir);

}  // namespace assetgen
