// One frame of a field-like scene drawn offscreen at 640 x 1136 pixels: a batch node of 1,680
// floor tiles (7 x 240, about 5 % with a decoration child, the strip scrolled so 13 rows show),
// 100 sprites (monsters, some turned or scaled, a few with additive light) and 30 labels. Against
// it, a plain SDL loop that sends exactly the same visible vertices straight to
// SDL_RenderGeometry: the difference is what the engine's scene walk, transforms, culling and
// batching cost. The pictures are made at start-up in a temporary folder.
//
//   bench_render                      both figures and, at the end, the engine / plain ratio
//   bench_render --benchmark_repetitions=5   the ratio of the medians (steadier on a busy machine)
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace {

// --- fixture pictures ---------------------------------------------------------------------

void savePicture(const fs::path& path, int w, int h, uint32_t (*pixel)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may exceed w * 4, so the row's start is found on a byte
        // pointer before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// The field atlas, 512 x 512: the floor tile (88 x 88) at (0, 0), two decorations (40 x 40) at
// (96, 0) and (144, 0), and ten 96 x 96 monsters in the rows below. Everything but the tile
// has a transparent border, as real pictures do.
uint32_t atlasPixel(int x, int y) {
    // Checks of 8 x 8 pixels: where x / 8 + y / 8 is odd each colour channel gains 0x10, so (0, 0)
    // is 0xFF406030 and (8, 0) is 0xFF507040.
    if (y < 88 && x < 88) return 0xFF406030u + static_cast<uint32_t>(((x / 8 + y / 8) & 1) * 0x101010);
    // The step of 48 leaves 8 clear columns between the two squares: x = 135 gives 39 and is
    // painted, 136 gives 40 and is not, 144 starts the second.
    if (y < 40 && x >= 96 && x < 184) return ((x - 96) % 48 < 40) ? 0xC0A08040u : 0;
    if (y >= 96) {
        // Each 96 x 96 cell holds a disc of radius 40 around its centre. The colour depends on the
        // column only, so Monster_0 and Monster_5 look the same.
        int cx = (x % 96) - 48, cy = ((y - 96) % 96) - 48;
        return cx * cx + cy * cy < 40 * 40 ? 0xFFC04020u + static_cast<uint32_t>((x / 96) * 0x0A0A) : 0;
    }
    return 0;
}

// A font page, 512 x 128: 95 glyph cells of 20 x 28 pixels, 24 per row.
uint32_t fontPixel(int x, int y) {
    // The cells repeat every 21 x 32 pixels: 24 of them take 504 of the 512 columns, and four rows
    // take all 128 lines. The pattern ignores the character, so even the space has a visible
    // picture.
    int cx = x % 21, cy = y % 32;
    return (cx > 2 && cx < 18 && cy > 3 && cy < 26 && ((cx + cy) % 5)) ? 0xFFFFFFFFu : 0;
}

// One plist entry for an untrimmed, unrotated picture: its source size equals its frame and its
// offset is zero. Names must stay short, as snprintf cuts the entry at 511 characters.
std::string frameEntry(const std::string& name, int x, int y, int w, int h) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{%d,%d}</string></dict>",
                  name.c_str(), x, y, w, h, w, h);
    return buffer;
}

// Writes the files that buildScene() loads by name, so it has to finish first. Files left by an
// earlier run are overwritten.
void writeAssets(const fs::path& root) {
    fs::create_directories(root / "HD");
    savePicture(root / "HD/Field.png", 512, 512, atlasPixel);
    savePicture(root / "HD/Font.png", 512, 128, fontPixel);
    std::string frames = frameEntry("Tile.png", 0, 0, 88, 88) +
                         frameEntry("Parts_0.png", 96, 0, 40, 40) +
                         frameEntry("Parts_1.png", 144, 0, 40, 40);
    for (int i = 0; i < 10; ++i) {
        // Five monsters to a row: i = 7 gives x = 2 * 96 = 192 and y = 96 + 1 * 96 = 192.
        frames += frameEntry("Monster_" + std::to_string(i) + ".png", (i % 5) * 96,
                             96 + (i / 5) * 96, 96, 96);
    }
    // This unnamed stream closes at the end of the statement and fnt when the function returns, so
    // both files are complete before they are read.
    std::ofstream(root / "HD/Field.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>"
        << frames
        << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>Field.png</string></dict></dict></plist>";
    std::ofstream fnt(root / "HD/Bench.fnt");
    fnt << "info face=\"Bench\" size=28\ncommon lineHeight=32 base=26 scaleW=512 scaleH=128 "
           "pages=1\npage id=0 file=\"Font.png\"\nchars count=95\n";
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        // The position must match the cells of fontPixel(): 'A' is 65, so i = 33, x = 9 * 21 = 189
        // and y = 1 * 32 = 32.
        fnt << "char id=" << c << " x=" << (i % 24) * 21 << " y=" << (i / 24) * 32
            << " width=20 height=28 xoffset=0 yoffset=2 xadvance=" << (c == 32 ? 10 : 18)
            << " page=0\n";
    }
}

// --- the scene ----------------------------------------------------------------------------

struct Field {
    // Keeps the scene alive when field() drains the autorelease pool.
    eng::RefPtr<eng::Scene> scene;
    std::unique_ptr<eng::Renderer> renderer;
    // The batches refer to textures of the renderer above, so they can be replayed only while it
    // exists.
    std::vector<eng::Renderer::RecordedBatch> batches;  // one frame as the engine sent it
};

eng::Scene* buildScene() {
    // A fixed seed gives the same scene on each run. The calls share one sequence, so adding or
    // moving one changes everything placed after it.
    std::mt19937 random(7);
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Field.plist");
    auto* scene = eng::Scene::create();

    auto* map = eng::Node::create();
    map->setPosition({0, -2200});  // scrolled 50 rows up the strip
    scene->addChild(map);
    auto* floor = eng::SpriteBatchNode::create("Field.png", 1680);
    map->addChild(floor);
    for (int i = 0; i < 1680; ++i) {
        auto* tile = eng::Sprite::createWithSpriteFrameName("Tile.png");
        tile->setAnchorPoint({0, 0});
        // A tile is 88 pixels, or 44 points at scale factor 2, and seven with margins of 6 fill
        // the 320 points of width. Tile 10 lands at x = 6 + 3 * 44 = 138, y = 44.
        tile->setPosition({6.0f + 44.0f * static_cast<float>(i % 7), 44.0f * static_cast<float>(i / 7)});
        if (random() % 100 < 5) {
            auto* part = eng::Sprite::createWithSpriteFrameName("Parts_" + std::to_string(random() & 1) + ".png");
            // The middle of the 44-point tile.
            part->setPosition({22, 22});
            tile->addChild(part, 1, 1);
        }
        floor->addChild(tile, 1, 1);
    }

    auto* actors = eng::Node::create();
    scene->addChild(actors, 1);
    for (int i = 0; i < 100; ++i) {
        auto* monster = eng::Sprite::createWithSpriteFrameName("Monster_" + std::to_string(i % 10) + ".png");
        monster->setPosition({static_cast<float>(random() % 320), static_cast<float>(random() % 568)});
        if (i % 4 == 0) monster->setRotation(static_cast<float>(random() % 360));
        // Scales run from 0.6 to 1.5.
        if (i % 3 == 0) monster->setScale(0.6f + static_cast<float>(random() % 10) / 10.0f);
        // A multiple of 10 is also one of 5, so the ten additive monsters all get z order 0, where
        // they alternate in order of creation with ten ordinary ones (5, 15, 25 and so on).
        if (i % 10 == 0) monster->setBlendFunc(eng::kBlendAdditive);
        if (i % 7 == 0) monster->setFlipX(true);
        actors->addChild(monster, i % 5);
    }

    auto* hud = eng::Node::create();
    scene->addChild(hud, 2);
    for (int i = 0; i < 30; ++i) {
        // Three kinds of text by column: i = 3 gives "Stage 4", i = 4 gives "4936G" and i = 5
        // gives "HP 50 / 300".
        std::string text = (i % 3 == 0) ? "Stage " + std::to_string(i + 1)
                         : (i % 3 == 1) ? std::to_string(1234 * i) + "G"
                                        : "HP " + std::to_string(10 * i) + " / 300";
        auto* label = eng::LabelBMFont::create(text, "Bench.fnt");
        label->setPosition({40.0f + static_cast<float>((i % 3) * 110), 30.0f + static_cast<float>(i / 3) * 52});
        label->setScale(0.7f + static_cast<float>(i % 4) * 0.1f);
        hud->addChild(label);
    }
    return scene;
}

// Built once, by the first caller, and shared by both benchmarks, so they measure the same picture
// whichever runs first or alone.
Field& field() {
    static Field f = [] {
        Field made;
        fs::path root = fs::temp_directory_path() / "embervale-bench-render";
        writeAssets(root);
        eng::setLogLevel(eng::LogLevel::Warning);
        auto* files = eng::FileUtils::getInstance();
        files->setAssetRoot(root.string());
        files->setSearchPaths({"HD"});
        // 640 x 1136 pixels thus become the 320 x 568 points that buildScene() places its nodes
        // in.
        eng::Director::getInstance()->setContentScaleFactor(2);
        made.renderer = eng::Renderer::createOffscreen(640, 1136);
        made.scene = buildScene();
        eng::AutoreleasePool::current().drain();
        made.renderer->recordBatchesInto(&made.batches);
        made.renderer->drawScene(made.scene.get());
        // Recording ends before the timed frames, which would otherwise pay for it, and before the
        // local that the pointer refers to is handed back.
        made.renderer->recordBatchesInto(nullptr);
        return made;
    }();
    return f;
}

void BM_EngineFrame(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        // Only drawing is timed: no main loop runs, so the nodes stay where they are and each
        // iteration draws the same scene.
        f.renderer->drawScene(f.scene.get());
        benchmark::ClobberMemory();
    }
    const auto& stats = f.renderer->getStats();
    state.counters["quads"] = stats.quads;
    state.counters["culled"] = stats.culled;
    state.counters["calls"] = stats.geometryCalls;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainSdlFrame(benchmark::State& state) {
    Field& f = field();
    SDL_Renderer* r = f.renderer->getSDLRenderer();
    size_t vertices = 0;
    for (const auto& b : f.batches) vertices += b.vertices.size();
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const auto& b : f.batches) {
            // SDL takes the blend mode from the texture when there is one and from the renderer's
            // draw state when there is none.
            if (b.texture) {
                SDL_SetTextureBlendMode(b.texture, b.blend);
            } else {
                SDL_SetRenderDrawBlendMode(r, b.blend);
            }
            SDL_RenderGeometry(r, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.indices.size()));
        }
        // SDL queues its draw commands; without the flush the loop could time the queueing and
        // leave the drawing out.
        SDL_RenderFlush(r);
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = static_cast<double>(f.batches.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the usual table and keeps each benchmark's time per frame for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain iteration runs overwrite each other, so the last one stands until a median replaces
    // it; after that, the name's entry in medians keeps single runs from overwriting it.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The bare function name, without suffixes such as the minimum time, so that main()
            // can look it up.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The time is in the benchmark's own unit. Both are registered in milliseconds,
                // which the line printed by main() relies on.
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto engine = reporter.times.find("BM_EngineFrame");
    auto plain = reporter.times.find("BM_PlainSdlFrame");
    // A filter or an error can leave either time out, and then no ratio is printed. Times of 2.6
    // and 2.0 ms would give 1.300.
    if (engine != reporter.times.end() && plain != reporter.times.end() && plain->second > 0) {
        std::printf("engine frame %.3f ms, plain SDL frame %.3f ms, ratio %.3f (goal: 1.3 or less)\n",
                    engine->second, plain->second, engine->second / plain->second);
    }
    // The static Field outlives main() and would destroy its renderer before its scene, as members
    // go in reverse order. Letting go of the scene here happens while the renderer still exists.
    field().scene = nullptr;
    eng::Director::getInstance()->reset();
    return 0;
}
