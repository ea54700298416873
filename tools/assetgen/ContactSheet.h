#pragma once
// Review pages: every picture and every atlas frame of the asset tree, drawn at design-unit
// size on a checkerboard with its name underneath.
#include "Text.h"

#include <string>

namespace assetgen {

/// Writes contact_NN.png pages into `outDir`; returns the number of pages, -1 on failure.
int writeContactSheets(FontSet& fonts, const std::string& hdDir, const std::string& outDir);

}  // namespace assetgen
