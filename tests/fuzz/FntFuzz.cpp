// The AngelCode BMFont text reader (.fnt), without loading page pictures.
#include "FuzzHarness.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto* font =
            eng::BMFontConfiguration::createWithText(fuzz::text(data, size), "fuzz.fnt", &error)) {
        (void)font->glyph(font->fallbackCodepoint());
        (void)font->kerning('A', 'V');
    }
    eng::AutoreleasePool::current().drain();
    return 0;
}
