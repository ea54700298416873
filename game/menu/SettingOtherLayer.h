#pragma once
// The other settings: links to the recommended-apps page, the store page for a review, a
// problem-report mail with the app's version, and (iPhone and iPad in Japanese only) a LINE
// invitation. Japanese devices also get the advert wall of recommended apps.
#include <string>

#include "menu/SettingListLayer.h"

class SettingOtherLayer : public SettingListLayer {
  public:
    enum BtnTag {
        kBtnWeb = 3,
        kBtnGameFeat = 4,
        kBtnReview = 5,
        kBtnBug = 6,
        kBtnLine = 7,
    };

    static SettingOtherLayer* create();
    bool init() override;

    void pressBtn(eng::Ref* item);
    void reccomendApps();
    void gameFeat();
    void review();
    void bug();
    void line();

    /// The problem-report mail link: the support address with the app's version in the subject.
    static std::string bugMailUrl();
    /// True where LINE can be offered: a Japanese device on iPhone or iPad.
    static bool isLineAvailable();
};
