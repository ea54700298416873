// What a character the bitmap font lacks costs the first time a text shows it: the glyph drawn
// from IPA Gothic in LevelUp's style (32 pixels, bold, a 3-pixel outline, the fill gradient)
// and written onto a fallback page. Each iteration draws a character not drawn before (the
// kanji from U+4E00 on that the face has); a new fallback starts every 2,000 glyphs so pages
// do not pile up. Later uses of a glyph cost what a page glyph costs.
//
//   bench_glyph_fallback
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/render/BMFontConfiguration.h"
#include "engine/render/GlyphFallback.h"

namespace {

eng::GlyphFallbackStyle levelUpStyle() {
    eng::GlyphFallbackStyle style;
    style.face = "ipag.ttf";
    style.size = 32;
    style.bold = true;
    style.outline = 3;
    style.bottom = eng::Color3B(0xd8, 0xd6, 0xe4);
    style.outlineColor = eng::Color3B(0x14, 0x0c, 0x1c);
    style.lineHeight = 43;
    style.base = 33;
    return style;
}

void BM_DrawMissingGlyph(benchmark::State& state) {
    if (eng::GlyphFallback::findFace("ipag.ttf").empty()) {
        state.SkipWithError("ipag.ttf is not installed (fonts-ipafont-gothic)");
        return;
    }
    auto face = std::make_unique<eng::GlyphFallback>(levelUpStyle(), 1);
    char32_t next = 0x4E00;
    int made = 0;
    for (auto _ : state) {
        if (made == 2000 || next > 0x9FA0) {
            state.PauseTiming();
            face = std::make_unique<eng::GlyphFallback>(levelUpStyle(), 1);
            made = 0;
            if (next > 0x9FA0) next = 0x4E00;
            state.ResumeTiming();
        }
        eng::BMFontGlyph glyph;
        benchmark::DoNotOptimize(face->make(next++, glyph));
        ++made;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawMissingGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
