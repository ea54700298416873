// SDL_ttf's functions as the glyph fallback calls them, opening the library on first use: only
// text with a character that the bitmap fonts lack needs it.
#include <SDL_ttf.h>

#include "engine/base/LazyLibrary.h"

#define FORWARD(ret, name, params, args) \
    ENG_LAZY_FORWARD(::eng::lazy::kTtf, ret, name, params, args)

FORWARD(int, TTF_Init, (void), ())
FORWARD(void, TTF_Quit, (void), ())
FORWARD(TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
FORWARD(void, TTF_CloseFont, (TTF_Font * font), (font))
FORWARD(void, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
FORWARD(void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
FORWARD(int, TTF_FontAscent, (const TTF_Font* font), (font))
FORWARD(int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch))
FORWARD(int, TTF_GlyphMetrics32,
        (TTF_Font * font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance),
        (font, ch, minx, maxx, miny, maxy, advance))
FORWARD(SDL_Surface*, TTF_RenderGlyph32_Blended, (TTF_Font * font, Uint32 ch, SDL_Color fg),
        (font, ch, fg))
