// The pictures of new screens in a real headless run of the program: each is a whole PNG of the
// frame it was drawn in, and a picture drawn in the very last frame is written in full before
// the process exits.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Shot {
    std::string file;  // "01-stage01.png"
    std::string drawnAt;
};

// The pictures a run's log names, in order: "shots: DIR/NN-name.png (drawn at T s)".
std::vector<Shot> shotsIn(const std::string& log, const std::string& dir) {
    std::vector<Shot> shots;
    std::istringstream lines(log);
    const std::string mark = "shots: " + dir + "/";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(mark);
        const size_t drawn = line.find(" (drawn at ");
        if (at == std::string::npos || drawn == std::string::npos) continue;
        Shot shot;
        shot.file = line.substr(at + mark.size(), drawn - at - mark.size());
        const size_t from = drawn + std::strlen(" (drawn at ");
        shot.drawnAt = line.substr(from, line.find(" s)", from) - from);
        shots.push_back(shot);
    }
    return shots;
}

// The picture's pixels when the file is a whole PNG (it ends with the IEND chunk and decodes),
// else null.
eng::SurfacePtr wholePng(const std::string& path) {
    const std::string bytes = readFile(path);
    static const char kEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
    if (bytes.size() < 12 || bytes.compare(bytes.size() - 12, 12, kEnd, 12) != 0) return nullptr;
    eng::SurfacePtr png(IMG_Load(path.c_str()));
    if (!png) return nullptr;
    return eng::SurfacePtr(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, a->w * 4) != 0)
            return false;
    }
    return true;
}

class HeadlessShotsTest : public testsupport::HeadlessFixture {
  protected:
    // One headless autoplay run of the program into `name`/ under the test's folder.
    testsupport::CommandRun run(const std::string& name, const std::string& seconds,
                                const std::string& more = "") {
        const std::string dir = dataDir() + name;
        return testsupport::runCommand(
            std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") + EMBERVALE_BINARY_DIR +
            "/desktop/embervale --headless --autoplay --seed 3 --clock 1700000000 --quiet "
            "--api-url http://127.0.0.1:9/ --seconds " +
            seconds + " --data-dir " + dir + "/data --shots " + dir + "/shots --log " + dir +
            "/run.log " + more + " 2>&1");
    }
};

TEST_F(HeadlessShotsTest, EachPictureIsAWholePngOfItsFrameAndOneDrawnInTheLastFrameToo) {
    const testsupport::CommandRun first = run("first", "80");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<Shot> shots =
        shotsIn(readFile(dataDir() + "first/run.log"), dataDir() + "first/shots");
    ASSERT_GE(shots.size(), 3u) << readFile(dataDir() + "first/run.log");
    std::vector<eng::SurfacePtr> pictures;
    for (const Shot& shot : shots) {
        pictures.push_back(wholePng(dataDir() + "first/shots/" + shot.file));
        ASSERT_NE(pictures.back(), nullptr) << shot.file << " is not a whole PNG";
        EXPECT_EQ(pictures.back()->w, 640);
        EXPECT_EQ(pictures.back()->h, 1136);
    }

    // The same run ended in the frame the last picture was drawn in: that picture is written
    // as the process exits, and it shows what the run's last frame shows.
    const Shot& last = shots.back();
    const std::string screen = dataDir() + "again/screen.png";
    const testsupport::CommandRun again = run("again", last.drawnAt, "--screenshot " + screen);
    ASSERT_EQ(again.status, 0) << again.output;
    const std::vector<Shot> shotsAgain =
        shotsIn(readFile(dataDir() + "again/run.log"), dataDir() + "again/shots");
    ASSERT_EQ(shotsAgain.size(), shots.size()) << readFile(dataDir() + "again/run.log");
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shotsAgain[i].file, shots[i].file);
        EXPECT_EQ(shotsAgain[i].drawnAt, shots[i].drawnAt);
        // The run repeats exactly, so each picture is the same frame.
        const eng::SurfacePtr picture = wholePng(dataDir() + "again/shots/" + shots[i].file);
        EXPECT_TRUE(samePixels(picture.get(), pictures[i].get())) << shots[i].file;
    }
    const eng::SurfacePtr lastFrame = wholePng(screen);
    ASSERT_NE(lastFrame, nullptr);
    EXPECT_TRUE(samePixels(wholePng(dataDir() + "again/shots/" + last.file).get(), lastFrame.get()))
        << last.file << " is not the last frame";
}

}  // namespace
