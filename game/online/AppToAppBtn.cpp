/*
 * Builds one list row for a cross-promoted app: the button picture, a caption with the jewel
 * count, and the app's icon. create passes its arguments to initWithApp, which asks GameController
 * whether the app is installed and lets the answer pick the caption. The name, the count and the
 * installed state stay in the row for the press handler to read later.
 */
#include "online/AppToAppBtn.h"

#include "app/GameController.h"
#include "app/LocalizedString.h"
#include "battle/ScaleLabelBMFont.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
const char* const kPicture = "Box_MessageBtn.png";
const char* const kFont = "LevelUp.fnt";
}  // namespace

AppToAppBtn* AppToAppBtn::create(Callback callback, const std::string& appName, int jewels) {
    return eng::createInitialized<AppToAppBtn>(
        [&](AppToAppBtn* item) { return item->initWithApp(std::move(callback), appName, jewels); });
}

bool AppToAppBtn::initWithApp(Callback callback, const std::string& appName, int jewels) {
    if (!initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyCommonLook(this);
    appName_ = appName;
    presentNum_ = jewels;
    // Asked once while the row is built, so the caption below and the stored state come from the
    // same answer.
    isInstalled_ = GameController::sharedInstance()->isInsalled(appName);
    const eng::Size size = getContentSize();

    const char* prefix =
        isInstalled_ ? "MENU_RECCOMEND_TARNAPP_DL_OK_PREFIX" : "MENU_RECCOMEND_TARNAPP_DL_PREFIX";
    const char* suffix =
        isInstalled_ ? "MENU_RECCOMEND_TARNAPP_DL_OK_SUFIX" : "MENU_RECCOMEND_TARNAPP_DL_SUFIX";
    const std::string text = std::string(LocalizedString(prefix, nullptr)) +
                             std::to_string(jewels) + LocalizedString(suffix, nullptr);
    if (auto* label = ScaleLabelBMFont::create(text, kFont, kLabelMaxWidth, 1.0f)) {
        label->setPosition(0.55f * size.width, 0.5f * size.height);
        addChild(label, 1, kLabelTag);
    }

    // The downloaded icon when there is one; a name that cannot name a file has none.
    const std::string iconPath = GameController::appIconPath(appName);
    const bool downloaded =
        !iconPath.empty() && eng::FileUtils::getInstance()->isFileExist(iconPath);
    eng::Sprite* icon = downloaded ? eng::Sprite::create(iconPath) : nullptr;
    // Also reached when the downloaded file exists but no sprite can be made from it.
    if (!icon) icon = eng::Sprite::create(kFallbackIcon);
    if (icon) {
        icon->setPosition(0.075f * size.width, 0.5f * size.height);
        const float height = icon->getContentSize().height;
        // Only shrinks: an icon twice as tall as kIconMaxHeight gets scale 0.5, a smaller one
        // keeps its size.
        if (height > kIconMaxHeight) icon->setScale(kIconMaxHeight / height);
        addChild(icon, 1, kIconTag);
    }
    return true;
}
