#pragma once
// Draws the design area (320 x 568 units, origin bottom left, y up) onto one SDL_Renderer: a
// window's, or a software renderer on an offscreen surface for headless runs. An offscreen surface
// shows the design area stretched onto it (exact fit); a window of any size shows it letterboxed,
// at the largest scale that fits with its shape kept, centred between black bars. Quads that share
// a texture and a blend mode are collected and handed to SDL_RenderGeometry together, so a run of
// same-texture sprites is one call.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;
class Texture2D;

/// How a quad's colour meets what is under it.
enum class BlendMode : uint8_t {
    Alpha,     ///< source alpha, one minus source alpha (the usual look)
    Additive,  ///< source alpha, one (light effects brighten what lies under them)
};

/// One quad in world design units with its texture coordinates (0..1, v down as in the picture
/// file) and one colour (tint and opacity) for all corners.
struct Quad {
    Vec2 bl, br, tl, tr;          // bottom-left, bottom-right, top-left, top-right corners
    Vec2 uvBl, uvBr, uvTl, uvTr;  // texture coordinates of the same corners
    Color4B color;

    /// Corners of the local rectangle from (left, bottom) to (right, top) in node units,
    /// carried into world units by `toWorld`.
    void setCorners(const AffineTransform& toWorld, float left, float bottom, float right,
                    float top);
    /// Texture coordinates of an upright region: `bottom` and `top` are the v of the region's
    /// lower and upper edge on screen.
    void setUvs(float left, float bottom, float right, float top);
};

/// Owned SDL surface (freed with SDL_FreeSurface).
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class Renderer {
public:
    static constexpr float kDesignWidth = 320.0f;
    static constexpr float kDesignHeight = 568.0f;

    /// Where the design area lies on an output of `width` x `height` (pixels, or window
    /// coordinates, y down): the largest whole or fractional scale that fits both ways, centred.
    struct Letterbox {
        int x = 0, y = 0, width = 0, height = 0;  // the area drawn into, y down
        float scale = 0;                          // output units per design unit
    };
    static Letterbox letterbox(int width, int height);

    /// Counters of the frame being drawn (reset by beginFrame).
    struct Stats {
        int geometryCalls = 0;  ///< SDL_RenderGeometry calls
        int quads = 0;          ///< quads sent to SDL
        int culled = 0;         ///< quads dropped because they lay outside the visible area
    };

    /// A renderer on `window`: accelerated when available (unless `software`), else SDL's
    /// software one. Null, with a log line, on failure.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool vsync,
                                                     bool software = false);
    /// A software renderer drawing into an offscreen surface of the given pixel size, showing
    /// `designSize` units. With `makeCurrent` false it never becomes getCurrent() (a private
    /// renderer, e.g. of a render texture made while no other renderer exists).
    static std::unique_ptr<Renderer> createOffscreen(int pixelWidth, int pixelHeight,
                                                     Size designSize = Size(kDesignWidth,
                                                                            kDesignHeight),
                                                     bool makeCurrent = true);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The most recently created public renderer that is still alive, or null (render textures
    /// and screenshots taken by game code draw through it).
    static Renderer* getCurrent();
    /// True while a renderer with this serial exists (textures check it before freeing).
    static bool isAlive(uint64_t serial);

    SDL_Renderer* getSDLRenderer() const { return renderer_; }
    /// Unique per renderer for the whole process; textures remember which renderer made them.
    uint64_t getSerial() const { return serial_; }
    /// Pixel size of what is drawn into now (the window, the surface or a render target).
    int getOutputWidth() const { return target().pixelWidth; }
    int getOutputHeight() const { return target().pixelHeight; }
    Size getDesignSize() const { return target().designSize; }

    /// Starts a frame on the window or surface: clears it to `clearColor`, resets the stats.
    void beginFrame(Color4B clearColor = Color4B(0, 0, 0, 255));
    /// Sends what is queued and, on a window, shows the frame.
    void endFrame();
    /// One whole frame: beginFrame (black), `root` visited from the world origin, endFrame.
    void drawScene(Node* root);
    /// Fills the whole current target with `color` (no blending).
    void clear(Color4B color);

    /// Queues one quad; `texture` null draws it in plain colour. Quads lying wholly outside the
    /// visible area (the target, narrowed by the clip stack) are dropped.
    void drawQuad(Texture2D* texture, const Quad& quad, BlendMode blend = BlendMode::Alpha);
    /// A plain-colour axis-aligned rectangle in world units.
    void fillRect(const Rect& worldRect, Color4B color, BlendMode blend = BlendMode::Alpha);
    /// A plain-colour rectangle from a node's origin to `size`, carried into world units by
    /// `toWorld` (so it turns and scales with the node); nothing is queued when `color` is fully
    /// transparent.
    void fillArea(const AffineTransform& toWorld, const Size& size, Color4B color);
    /// Sends the queued quads to SDL now.
    void flush();

    /// True when an axis-aligned world rectangle lies wholly outside the visible area.
    bool isCulled(const Rect& worldBox) const;
    /// The visible area in world units: the target narrowed by every pushed clip rectangle.
    Rect getVisibleRect() const;

    /// Narrows drawing to `worldRect` (intersected with the current clip) until popClipRect.
    void pushClipRect(const Rect& worldRect);
    void popClipRect();

    /// Draws into `target` (an SDL_TEXTUREACCESS_TARGET texture of the given pixel size) that
    /// shows `designSize` units, until popTarget. Clips pushed before do not apply inside.
    bool pushTarget(SDL_Texture* target, int pixelWidth, int pixelHeight, Size designSize);
    void popTarget();

    /// The pixels of the current target (ARGB8888), after sending what is queued. Null with a
    /// log line when SDL cannot read them.
    SurfacePtr readPixels();
    /// Writes the current target's pixels as a PNG file, now (ImageWriter writes them on a
    /// worker instead: readPixels, then ImageWriter::write).
    bool saveFrameAsPNG(const std::string& path);

    const Stats& getStats() const { return stats_; }

    /// One SDL_RenderGeometry call as sent (pixel coordinates), for tools that replay or
    /// inspect a frame.
    struct RecordedBatch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    /// Appends every batch sent from now on to `out`; null stops recording.
    void recordBatchesInto(std::vector<RecordedBatch>* out) { recording_ = out; }

    /// World design units to target pixels (x right, y down).
    Vec2 toPixels(const Vec2& world) const {
        const Target& t = target();
        return {world.x * t.scaleX, static_cast<float>(t.pixelHeight) - world.y * t.scaleY};
    }

private:
    struct Target {
        SDL_Texture* texture = nullptr;  // null: the window or offscreen surface
        int pixelWidth = 0, pixelHeight = 0;
        Size designSize;
        float scaleX = 1, scaleY = 1;
        std::vector<Rect> clips;  // world rectangles, each already inside the one before

        /// A target of `pixelWidth` x `pixelHeight` pixels showing `designSize` units.
        static Target showing(SDL_Texture* texture, int pixelWidth, int pixelHeight,
                              Size designSize);
    };

    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, Size designSize,
             bool makeCurrent);
    const Target& target() const { return targets_.back(); }
    void applyClip();
    // The window's letterbox as the SDL viewport while drawing on the window itself.
    void applyViewport();
    SDL_Texture* textureFor(Texture2D* texture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the offscreen surface (owned), or null
    SDL_Window* window_ = nullptr;    // not owned
    SDL_Rect windowViewport_{0, 0, 0, 0};
    uint64_t serial_ = 0;
    bool public_ = true;
    std::vector<Target> targets_;
    Stats stats_;

    std::vector<RecordedBatch>* recording_ = nullptr;

    // The batch being collected.
    Texture2D* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
