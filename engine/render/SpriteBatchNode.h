#pragma once
// Many sprites of one texture drawn together: the batch node draws its whole subtree (sprites
// and their sprite children) with its own texture and blend function as one run of quads, which
// the renderer sends in a single SDL_RenderGeometry call. Anchor (0, 0) like a plain node.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    /// A batch of the picture `file` (an atlas's picture, e.g. "Map.png"); null when missing.
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              unsigned capacity = kDefaultCapacity);
    virtual bool initWithTexture(Texture2D* texture, unsigned capacity);
    virtual bool initWithFile(const std::string& file, unsigned capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    /// How many quads the batch was sized for (a hint; it grows as needed).
    unsigned getCapacity() const { return capacity_; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    void drawSubtree(Node* node, const AffineTransform& parentToWorld, Renderer& renderer);

    RefPtr<Texture2D> texture_;
    unsigned capacity_ = kDefaultCapacity;
    BlendFunc blendFunc_ = kBlendAlpha;
    BlendMode blendMode_ = BlendMode::Alpha;
    bool reportedForeign_ = false;
};

}  // namespace eng
