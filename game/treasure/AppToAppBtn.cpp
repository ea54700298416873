/*
 * Builds a promotion row from the shared treasurerow helpers. Creation sets up the picture first,
 * then records the app and its installed state, and last hands the caption and icon to addParts.
 * The installed state is looked up once, so a later setIsInstalled changes the flag but not the
 * caption.
 */
#include "treasure/AppToAppBtn.h"

#include "app/GameController.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/LocalizedString.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "treasure/TreasureRow.h"

AppToAppBtn* AppToAppBtn::create(Callback callback, const std::string& appName, int jewels) {
    return eng::createInitialized<AppToAppBtn>(
        [&](AppToAppBtn* item) { return item->initWithApp(std::move(callback), appName, jewels); });
}

bool AppToAppBtn::initWithApp(Callback callback, const std::string& appName, int jewels) {
    if (!treasurerow::initPicture(*this, std::move(callback))) return false;
    appName_ = appName;
    presentNum_ = jewels;
    isInstalled_ = GameController::sharedInstance()->isInsalled(appName);

    const char* prefix =
        isInstalled_ ? "MENU_RECCOMEND_TARNAPP_DL_OK_PREFIX" : "MENU_RECCOMEND_TARNAPP_DL_PREFIX";
    const char* suffix =
        isInstalled_ ? "MENU_RECCOMEND_TARNAPP_DL_OK_SUFIX" : "MENU_RECCOMEND_TARNAPP_DL_SUFIX";
    // The number stands between two localized pieces: 50 jewels give the prefix, "50", then the
    // suffix.
    const std::string text = std::string(LocalizedString(prefix, nullptr)) +
                             std::to_string(jewels) + LocalizedString(suffix, nullptr);
    ScaleLabelBMFont* label =
        ScaleLabelBMFont::create(text, treasurerow::kFont, kLabelMaxWidth, 1.0f);

    // The downloaded icon when there is one; a name that cannot name a file has none.
    const std::string iconPath = GameController::appIconPath(appName);
    const bool downloaded =
        !iconPath.empty() && eng::FileUtils::getInstance()->isFileExist(iconPath);
    eng::Sprite* icon = downloaded ? eng::Sprite::create(iconPath) : nullptr;
    // This also catches a downloaded file that yields no sprite. If the arrow fails too, addParts
    // skips the null icon and the row is still created.
    if (!icon) icon = eng::Sprite::create(kFallbackIcon);
    treasurerow::addParts(*this, label, icon, kIconMaxHeight);
    return true;
}
