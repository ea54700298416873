#pragma once
// A cross-promotion row of the treasure screen: the app's downloaded icon (or an arrow) and a
// caption that either invites the player to install the app or, once it is installed, offers
// its jewels.
#include <string>

#include "engine/ui/MenuItemImage.h"
#include "treasure/TreasureRow.h"

class AppToAppBtn : public eng::MenuItemImage {
  public:
    static constexpr int kLabelTag = treasurerow::kLabelTag;
    static constexpr int kIconTag = treasurerow::kIconTag;
    static constexpr float kLabelMaxWidth = 240.0f;
    static constexpr float kIconMaxHeight = 40.0f;
    /// The picture shown while the app's own icon has not been downloaded.
    static constexpr const char* kFallbackIcon = "Icon_Arrow.png";

    static AppToAppBtn* create(Callback callback, const std::string& appName, int jewels);
    template <class Target, class Owner, class Arg>
    static AppToAppBtn* create(Target* target, void (Owner::*handler)(Arg*),
                               const std::string& appName, int jewels) {
        AppToAppBtn* item = create(Callback(), appName, jewels);
        if (item) item->setTarget(target, handler);
        return item;
    }
    bool initWithApp(Callback callback, const std::string& appName, int jewels);

    virtual const std::string& getAppName() const { return appName_; }
    virtual void setAppName(const std::string& name) { appName_ = name; }
    virtual int getPresentNum() const { return presentNum_; }
    virtual void setPresentNum(int jewels) { presentNum_ = jewels; }
    virtual bool getIsInstalled() const { return isInstalled_; }
    virtual void setIsInstalled(bool installed) { isInstalled_ = installed; }

  private:
    std::string appName_;
    int presentNum_ = 0;
    bool isInstalled_ = false;
};
