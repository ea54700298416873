#pragma once
// Shared state of one generator run and the entry points of its parts.
#include "Atlas.h"
#include "GameData.h"
#include "Image.h"
#include "Text.h"

#include <string>
#include <vector>

namespace assetgen {

/// HD pixels per art pixel for sprites (one art pixel is two design units).
constexpr int kSpriteScale = 4;
/// HD pixels per art pixel for interface pictures (one art pixel is one design unit).
constexpr int kUiScale = 2;

struct Context {
    std::string assetDir;  // assets/
    std::string hdDir;     // assets/HD/
    FontSet fonts;
    GameData data;
    std::vector<std::string> written;  // every file written, relative to assetDir
    bool ok = true;

    /// Saves a separate picture into HD/.
    void picture(const std::string& name, const Image& img);
    void atlas(Atlas& atlas);
    void file(const std::string& relative, const std::string& bytes);
};

void makeCharacters(Context& ctx);
void makeMonsters(Context& ctx);
void makeWorld(Context& ctx);
void makeEffects(Context& ctx);
void makeInterface(Context& ctx);
void makeFonts(Context& ctx);
void makeSounds(Context& ctx);
/// Music needs the `lame` encoder; false when it is missing.
void makeMusic(Context& ctx);
void copyLicences(Context& ctx);

}  // namespace assetgen

namespace assetgen {
class Canvas;
/// Art-resolution figures reused by the splash and banner pictures.
Canvas heroArt(int costume, int dir, int frame);
Canvas princessArt(int dir, int frame);
Canvas companionArt(int version, int dir, int frame);
Canvas enemyArt(int area, int type);
}  // namespace assetgen
