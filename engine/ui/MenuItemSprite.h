#pragma once
// A menu item drawn by up to three nodes (usually sprites): the normal picture, the one shown
// while the finger is on it, and the one shown while it is disabled. A missing selected or
// disabled picture falls back to the normal one. The item takes the normal picture's size.
#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    template <class Target, class Owner, class Arg>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Target* target,
                                  void (Owner::*handler)(Arg*)) {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, handler);
        return item;
    }
    /// Fails without a normal picture.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    /// Replaces a picture (null removes the selected or disabled one). Pictures are anchored at
    /// their bottom-left corner at the item's origin.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /// The item's opacity and colour are those of its pictures: setting them sets every picture.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

  protected:
    /// Shows the one picture that fits the enabled and selected state.
    void updateImagesVisibility();

  private:
    void replaceImage(RefPtr<Node>& slot, Node* image, int tag);

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

}  // namespace eng
