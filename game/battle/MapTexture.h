#pragma once
// The battle field: a 7-column strip of floor tiles that scrolls down under the hero, with the
// layers that carry the monsters, their shots and the treasure boxes so that they scroll along.
// A boss scene holds one static background instead and never scrolls.
#include "engine/render/SpriteBatchNode.h"
#include "engine/scene/Node.h"

class MapTexture : public eng::Node {
public:
    /// Units the strip scrolls before the boss scene follows.
    static constexpr float kScrollLength = 5280.0f;

    static MapTexture* create(bool isBoss);
    using eng::Node::init;
    virtual bool init(bool isBoss);

    virtual eng::SpriteBatchNode* gettexNode() const { return texNode_; }
    virtual void settexNode(eng::SpriteBatchNode* node) { texNode_ = node; }
    virtual eng::Node* getenemyNode() const { return enemyNode_; }
    virtual void setenemyNode(eng::Node* node) { enemyNode_ = node; }
    virtual eng::Node* getenemyAtackNode() const { return enemyAtackNode_; }
    virtual void setenemyAtackNode(eng::Node* node) { enemyAtackNode_ = node; }
    virtual eng::Node* gettreasureNode() const { return treasureNode_; }
    virtual void settreasureNode(eng::Node* node) { treasureNode_ = node; }
    virtual eng::Node* getwall() const { return wall_; }
    virtual void setwall(eng::Node* node) { wall_ = node; }

    /// Starts and ends the per-frame scroll.
    void scrollStart();
    void scrollStop();
    /// One scroll step of dt seconds (264 units per second); at the end of the strip the
    /// scroll stops and the battle scene starts the walk to the boss.
    void scrollMap(float dt);
    /// Knock-back when the hero runs into a monster: the field is pushed back 250 units over
    /// 0.4 s while the scroll goes on underneath.
    void clash();
    /// Progress along the strip, 0 at the start and 1000 at the boss.
    int getMeter() const;

    void update(float dt) override;
    /// Draws the field (and what rides on it) at its position rounded to whole pixels: tiles at
    /// fractional pixel positions leave gaps and edge samples between them while scrolling.
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) override;

  private:
    int speed_ = 120;   // tile rows per 20 seconds
    int columns_ = 7;
    // The map keeps these as its own children for its whole life; the pointers only find them.
    eng::SpriteBatchNode* texNode_ = nullptr;
    eng::Node* enemyNode_ = nullptr;
    eng::Node* enemyAtackNode_ = nullptr;
    eng::Node* treasureNode_ = nullptr;
    eng::Node* wall_ = nullptr;
};
