/*
 * Collects quads into one vertex and index batch and hands it to SDL_RenderGeometry, drawing onto
 * a stack of targets whose bottom entry is the window or the offscreen surface. drawQuad() culls,
 * converts to pixels and appends; flush() submits. Whatever changes the texture, blend mode, clip
 * or target, or clears, must flush first, or quads already queued would be drawn under the new
 * state. A frame runs from beginFrame() through node visits to endFrame(), and pushTarget() and
 * popTarget() nest other pictures inside it. Each target carries its own scale and clip stack.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// The renderers that exist now, in order of construction: the constructor appends, the destructor
// removes. getCurrent() and isAlive() search it.
std::vector<Renderer*>& liveRenderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// Starts at 1 because serial 0 stands for no renderer in isAlive().
uint64_t gNextSerial = 1;

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that don't meet give a zero size, not a negative one: x 0..10 against 20..30
    // gives x 20, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

SDL_Color toSDL(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// True when the picture's horizontal runs along the quad's vertical edge or the other way
// round: the quad shows its texture turned by a quarter (a rotated atlas frame, or a mirrored
// node turned 90 degrees).
bool turnsTexture(const Quad& q) {
    Vec2 edge = q.br - q.bl, uv = q.uvBr - q.uvBl;
    // Only the dominant direction counts. A bottom edge of (10, 0) with a texture step of (0, 0.2)
    // is horizontal against vertical, so the quad counts as turned.
    bool edgeHorizontal = std::fabs(edge.x) >= std::fabs(edge.y);
    bool uvHorizontal = std::fabs(uv.x) >= std::fabs(uv.y);
    return edgeHorizontal != uvHorizontal;
}

}  // namespace

Renderer::Target Renderer::Target::showing(SDL_Texture* texture, int pixelWidth,
                                           int pixelHeight, Size designSize) {
    Target t;
    t.texture = texture;
    t.pixelWidth = pixelWidth;
    t.pixelHeight = pixelHeight;
    t.designSize = designSize;
    // Pixels per design unit: 960 pixels showing 480 units give 2. The design size must not be
    // zero; createOffscreen() and pushTarget() refuse one before they get here.
    t.scaleX = static_cast<float>(pixelWidth) / designSize.width;
    t.scaleY = static_cast<float>(pixelHeight) / designSize.height;
    return t;
}

// Takes ownership of the SDL renderer and the surface, which the destructor releases, but not of
// the window.
Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window,
                   Size designSize, bool makeCurrent)
    : renderer_(renderer),
      surface_(surface),
      window_(window),
      serial_(gNextSerial++),
      public_(makeCurrent) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The bottom target has a null texture, which SDL takes as the renderer's own output.
    // popTarget() never removes it, so target() has an entry to return throughout.
    targets_.push_back(Target::showing(nullptr, w, h, designSize));
    // Room for 512 plain quads, four vertices and six indices each; larger batches just grow the
    // vectors.
    vertices_.reserve(4 * 512);
    indices_.reserve(6 * 512);
    liveRenderers().push_back(this);
}

Renderer::~Renderer() {
    auto& live = liveRenderers();
    // Off the list first, so that isAlive() is false for this serial and holders of its textures
    // leave them alone.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Before the surface, because a software renderer draws into it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync,
                                                     bool software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, flags);
    // Software was asked for, so this path takes it without the warning that a failed accelerated
    // attempt gets below.
    if (!renderer && software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else if (!renderer) {
        ENG_LOGW("Renderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        ENG_LOGE("Renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(
        new Renderer(renderer, nullptr, window, Size(kDesignWidth, kDesignHeight), true));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int pixelWidth, int pixelHeight,
                                                     Size designSize, bool makeCurrent) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || designSize.width <= 0 || designSize.height <= 0) {
        ENG_LOGE("Renderer: offscreen size %dx%d is not drawable", pixelWidth, pixelHeight);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        ENG_LOGE("Renderer: cannot create a %dx%d surface: %s", pixelWidth, pixelHeight,
                 SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        ENG_LOGE("Renderer: cannot create the software renderer: %s", SDL_GetError());
        // The surface has no owner until a Renderer is built around it, so this failure has to
        // free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(
        new Renderer(renderer, surface, nullptr, designSize, makeCurrent));
}

Renderer* Renderer::getCurrent() {
    auto& live = liveRenderers();
    // From the newest back, so the latest public renderer wins, and the one before it is current
    // again once that is destroyed. Renderers made with makeCurrent false are passed over.
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->public_) return *it;
    }
    return nullptr;
}

bool Renderer::isAlive(uint64_t serial) {
    if (serial == 0) return false;
    for (Renderer* r : liveRenderers()) {
        if (r->serial_ == serial) return true;
    }
    return false;
}

void Renderer::beginFrame(Color4B clearColor) {
    // Quads left from before belong to the target still in place, so they go out before the stack
    // is unwound.
    flush();
    while (targets_.size() > 1) {
        ENG_LOGW("Renderer: a render target was still pushed at the start of a frame");
        popTarget();
    }
    Target& screen = targets_.front();
    screen.clips.clear();
    if (window_) {
        // The window may have been resized since the last frame.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Letterbox box = letterbox(w, h);
        // At least one pixel each way, so the scales below stay above zero even for a minimised
        // window.
        windowViewport_ = {box.x, box.y, std::max(1, box.width), std::max(1, box.height)};
        screen.pixelWidth = windowViewport_.w;
        screen.pixelHeight = windowViewport_.h;
        screen.scaleX = static_cast<float>(windowViewport_.w) / screen.designSize.width;
        screen.scaleY = static_cast<float>(windowViewport_.h) / screen.designSize.height;
    }
    // Clearing ignores the viewport: the bars beside the design area are cleared too.
    clear(clearColor);
    applyViewport();
    applyClip();
    // Reset last, so that the flushes of leftover quads above don't count towards the new frame.
    stats_ = Stats();
}

void Renderer::endFrame() {
    flush();
    // An offscreen renderer has no window to present to; its picture stays in the surface for
    // readPixels().
    if (window_) SDL_RenderPresent(renderer_);
}

void Renderer::drawScene(Node* root) {
    beginFrame(Color4B(0, 0, 0, 255));
    // Without a root the frame is still cleared to black and presented.
    if (root) root->visit(*this, AffineTransform());
    endFrame();
}

void Renderer::clear(Color4B color) {
    // Queued quads were drawn before the clear, so they must reach the target before it and not
    // show up on top.
    flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

bool Renderer::isCulled(const Rect& box) const {
    Rect visible = getVisibleRect();
    // Boxes that merely touch the edge are out: one ending at x = 100 is dropped when the visible
    // part starts at 100.
    return box.getMaxX() <= visible.getMinX() || box.getMinX() >= visible.getMaxX() ||
           box.getMaxY() <= visible.getMinY() || box.getMinY() >= visible.getMaxY();
}

Rect Renderer::getVisibleRect() const {
    const Target& t = target();
    // The top clip is enough, as pushClipRect() has already cut it to those below.
    if (!t.clips.empty()) return t.clips.back();
    return {0, 0, t.designSize.width, t.designSize.height};
}

void Renderer::drawQuad(Texture2D* texture, const Quad& q, BlendMode blend) {
    // The corners may be rotated or mirrored, so the bounding box is taken over all four. It can
    // be larger than the quad, so some quads that can't be seen still pass the test.
    float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    if (isCulled(Rect(x0, y0, x1 - x0, y1 - y0))) {
        ++stats_.culled;
        return;
    }
    // Tested after culling, so an invisible quad doesn't split a batch.
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // Indices count from the start of the shared list. It is read from the vertex count, not
    // worked out as four per quad, because turned quads add a fifth vertex.
    const int base = static_cast<int>(vertices_.size());
    const SDL_Color color = toSDL(q.color);
    auto add = [&](const Vec2& p, const Vec2& uv) {
        Vec2 px = toPixels(p);
        vertices_.push_back(SDL_Vertex{{px.x, px.y}, color, {uv.x, uv.y}});
    };
    add(q.bl, q.uvBl);
    add(q.br, q.uvBr);
    add(q.tl, q.uvTl);
    add(q.tr, q.uvTr);
    if (texture && turnsTexture(q)) {
        // SDL's software path draws a pair of triangles that form an upright rectangle as a
        // rectangle copy, which cannot turn the picture a quarter: it comes out transposed.
        // Four triangles around the centre take SDL's general triangle path instead.
        add((q.bl + q.tr) * 0.5f, (q.uvBl + q.uvTr) * 0.5f);
        // Corners are 0 bl, 1 br, 2 tl, 3 tr and 4 the centre; the fan goes round the outline 0,
        // 1, 3, 2 and back to 0.
        const int fanIndices[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
        for (int i : fanIndices) indices_.push_back(base + i);
    } else {
        // Two triangles sharing the diagonal from br to tl.
        const int quadIndices[6] = {0, 1, 2, 2, 1, 3};
        for (int i : quadIndices) indices_.push_back(base + i);
    }
    ++stats_.quads;
}

void Quad::setCorners(const AffineTransform& toWorld, float left, float bottom, float right,
                      float top) {
    bl = toWorld.apply({left, bottom});
    br = toWorld.apply({right, bottom});
    tl = toWorld.apply({left, top});
    tr = toWorld.apply({right, top});
}

void Quad::setUvs(float left, float bottom, float right, float top) {
    uvBl = {left, bottom};
    uvBr = {right, bottom};
    uvTl = {left, top};
    uvTr = {right, top};
}

void Renderer::fillArea(const AffineTransform& toWorld, const Size& size, Color4B color) {
    // Left out before drawQuad(), so an invisible fill neither ends the current batch nor counts
    // as a quad.
    if (color.a == 0) return;
    Quad q;
    q.setCorners(toWorld, 0, 0, size.width, size.height);
    q.color = color;
    drawQuad(nullptr, q);
}

void Renderer::fillRect(const Rect& r, Color4B color, BlendMode blend) {
    Quad q;
    q.bl = {r.getMinX(), r.getMinY()};
    q.br = {r.getMaxX(), r.getMinY()};
    q.tl = {r.getMinX(), r.getMaxY()};
    q.tr = {r.getMaxX(), r.getMaxY()};
    q.color = color;
    drawQuad(nullptr, q, blend);
}

SDL_Texture* Renderer::textureFor(Texture2D* texture) { return texture->getTextureFor(*this); }

void Renderer::flush() {
    if (vertices_.empty()) return;
    const SDL_BlendMode mode =
        batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* texture = nullptr;
    bool drawable = true;
    if (batchTexture_) {
        texture = textureFor(batchTexture_);
        // Without an SDL texture for this renderer the batch is dropped, not drawn as plain
        // colour.
        drawable = texture != nullptr;
        if (texture) SDL_SetTextureBlendMode(texture, mode);
    } else {
        // Untextured geometry takes its blend mode from the renderer, textured geometry from the
        // texture.
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    // Recorded before the lists are cleared below, and only for batches that are really submitted.
    if (drawable && recording_) recording_->push_back({texture, mode, vertices_, indices_});
    if (drawable) {
        if (SDL_RenderGeometry(renderer_, texture, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size())) != 0) {
            ENG_LOGE("Renderer: SDL_RenderGeometry failed: %s", SDL_GetError());
        }
        ++stats_.geometryCalls;
    }
    // Emptied whether or not the batch was drawn, so a failed one isn't tried again with the next.
    // The vectors keep their capacity.
    vertices_.clear();
    indices_.clear();
}

void Renderer::pushClipRect(const Rect& worldRect) {
    flush();
    Target& t = targets_.back();
    // A nested clip can only shrink the visible part: 50..200 pushed inside 0..100 leaves 50..100.
    Rect clipped = intersection(worldRect, getVisibleRect());
    t.clips.push_back(clipped);
    applyClip();
}

void Renderer::popClipRect() {
    Target& t = targets_.back();
    if (t.clips.empty()) {
        ENG_LOGW("Renderer: popClipRect without a matching pushClipRect");
        return;
    }
    // The queued quads were drawn inside this clip, so they go out while it still applies.
    flush();
    t.clips.pop_back();
    applyClip();
}

Renderer::Letterbox Renderer::letterbox(int width, int height) {
    Letterbox box;
    if (width <= 0 || height <= 0) return box;
    // The smaller ratio makes the whole design area fit. A window with room for 2x across and 1.5x
    // down gets 1.5, with bars at the left and right.
    box.scale = std::min(static_cast<float>(width) / kDesignWidth,
                         static_cast<float>(height) / kDesignHeight);
    // Capped, so that rounding can't make the area larger than the window.
    box.width = std::min(width, static_cast<int>(std::lround(kDesignWidth * box.scale)));
    box.height = std::min(height, static_cast<int>(std::lround(kDesignHeight * box.scale)));
    // Centred; when the spare pixels are odd the extra one falls on the far side, as 5 spare gives
    // 2 before and 3 after.
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

void Renderer::applyViewport() {
    // The letterbox applies to the window itself; a pushed texture is drawn over its full size.
    if (!window_ || targets_.size() != 1) return;
    SDL_RenderSetViewport(renderer_, &windowViewport_);
}

void Renderer::applyClip() {
    const Target& t = target();
    if (t.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = t.clips.back();
    // Pixel rows count downwards while design units count up, so the top edge comes from the
    // largest y.
    Vec2 topLeft = toPixels({c.getMinX(), c.getMaxY()});
    Vec2 bottomRight = toPixels({c.getMaxX(), c.getMinY()});
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(topLeft.x));
    r.y = static_cast<int>(std::lround(topLeft.y));
    // Taken from the rounded edges, not from a rounded width, so that clips sharing an edge also
    // share its pixel. 10.4..20.6 becomes 10..21, 11 wide, where rounding the width of 10.2 would
    // give 10.
    r.w = static_cast<int>(std::lround(bottomRight.x)) - r.x;
    r.h = static_cast<int>(std::lround(bottomRight.y)) - r.y;
    if (r.w <= 0 || r.h <= 0) {
        // Nothing is visible; culling drops every quad, keep SDL's clip a single empty spot.
        r.w = 0;
        r.h = 0;
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Renderer::pushTarget(SDL_Texture* texture, int pixelWidth, int pixelHeight, Size designSize) {
    if (!texture || pixelWidth <= 0 || pixelHeight <= 0 || designSize.width <= 0 ||
        designSize.height <= 0) {
        ENG_LOGE("Renderer: cannot draw into a %dx%d target showing %gx%g units", pixelWidth,
                 pixelHeight, designSize.width, designSize.height);
        return false;
    }
    // What is queued belongs to the previous target and was scaled for it.
    flush();
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        ENG_LOGE("Renderer: cannot draw into the render target: %s", SDL_GetError());
        return false;
    }
    targets_.push_back(Target::showing(texture, pixelWidth, pixelHeight, designSize));
    // The new target has no clips yet, so this lifts the one of the target below.
    applyClip();
    return true;
}

void Renderer::popTarget() {
    if (targets_.size() <= 1) {
        ENG_LOGW("Renderer: popTarget without a matching pushTarget");
        return;
    }
    // Before the pop, so that the last quads land in the texture being left.
    flush();
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, target().texture);
    // Changing the target resets SDL's viewport; the window's letterbox comes back.
    applyViewport();
    applyClip();
}

SurfacePtr Renderer::readPixels() {
    flush();
    const Target& t = target();
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, t.pixelWidth, t.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        ENG_LOGE("Renderer: cannot allocate %dx%d pixels: %s", t.pixelWidth, t.pixelHeight,
                 SDL_GetError());
        return nullptr;
    }
    // The clip rectangle limits reading on some renderers; read the whole target.
    SDL_RenderSetClipRect(renderer_, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                  surface->pitch);
    // Put back before the result is checked, so a failed read leaves the clip in place too.
    applyClip();
    if (rc != 0) {
        ENG_LOGE("Renderer: cannot read the frame's pixels: %s", SDL_GetError());
        return nullptr;
    }
    return surface;
}

bool Renderer::saveFrameAsPNG(const std::string& path) {
    // Reads the target on top of the stack, so between pushTarget() and popTarget() this saves
    // that texture and not the screen.
    SurfacePtr pixels = readPixels();
    return pixels && Image::writeFile(pixels.get(), path, ImageFormat::PNG, false);
}

}  // namespace eng
