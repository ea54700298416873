/*
 * Draws a whole subtree of sprites itself instead of letting each node draw. visit walks down from
 * the batch's children, and drawSubtree composes transforms, asks each Sprite for its quad and
 * queues it with the batch's blend mode. Consecutive quads of one texture can then be collected by
 * the renderer into one call.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithFile(file, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    // Without a texture the batch is refused, so drawSubtree can read texture_'s name. The
    // capacity is only stored; nothing is reserved from it.
    if (!texture || !Node::init()) return false;
    texture_ = texture;
    capacity_ = capacity;
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    const bool additive = blend.src == BlendFactor::SrcAlpha && blend.dst == BlendFactor::One;
    // Every pair other than source alpha with one falls back to normal blending, with no log line.
    blendMode_ = additive ? BlendMode::Additive : BlendMode::Alpha;
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    // The batch has no picture of its own, so its children need no split around it by z order.
    for (const auto& child : getChildren()) drawSubtree(child.get(), toWorld, renderer);
}

void SpriteBatchNode::drawSubtree(Node* node, const AffineTransform& parentToWorld,
                                  Renderer& renderer) {
    if (!node->isVisible()) return;
    AffineTransform toWorld = node->getNodeToParentTransform().then(parentToWorld);
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with negative z go behind their parent, the rest in front. The loop stops at the
    // first z of 0 or more, so it counts on ascending order: for -2, -1, 0, 3 two are drawn before
    // the node and two after.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        drawSubtree(children[i].get(), toWorld, renderer);
    }
    // Other node types add no quad and their draw() is not called, but their transform still
    // carries down to their children.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Quad q;
        if (sprite->makeQuad(toWorld, q)) {
            Texture2D* texture = sprite->getTexture();
            if (texture != texture_.get() && !reportedForeign_) {
                reportedForeign_ = true;
                ENG_LOGE("SpriteBatchNode of %s holds a sprite of %s; it is drawn on its own",
                         texture_->getName().c_str(), texture->getName().c_str());
            }
            // Passes the sprite's own texture, so a foreign one still shows its picture but breaks
            // the run. The sprite's own blend mode is not used.
            renderer.drawQuad(texture, q, blendMode_);
        }
    }
    for (; i < children.size(); ++i) drawSubtree(children[i].get(), toWorld, renderer);
}

}  // namespace eng
