// The picture writer: writes land in the order they were asked for, each whole, those who asked
// are told at the start of the next frame, and the pictures waiting for the encoder stay within
// their bound however fast they are asked for.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/ImageWriter.h"
#include "support/HeadlessFixture.h"
#include "support/TestPictures.h"

namespace {

// Makes solid-colour pictures, hands them to the shared writer and reads the files back, so a
// single centre pixel and the size tell which picture a file holds. One test follows the order of
// writes, the callbacks and the results of a mixed batch; the other floods the queue with large
// pictures. In both, finish comes before the files are decoded, since writes may still be under
// way until then.
eng::SurfacePtr solid(int w, int h, eng::Color4B c) {
    eng::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

// The colour of the file's centre pixel and its size ("none" when it does not decode).
std::string picture(const std::string& path) {
    eng::SurfacePtr file(IMG_Load(path.c_str()));
    if (!file) return "none";
    eng::SurfacePtr argb(SDL_ConvertSurfaceFormat(file.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    // Halving rounds down, so an 8x6 picture is read at pixel (4, 3).
    const eng::Color4B c = testsupport::pixelAt(argb.get(), argb->w / 2, argb->h / 2);
    return std::to_string(argb->w) + "x" + std::to_string(argb->h) + " " + std::to_string(c.r) +
           "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class ImageWriterTest : public testsupport::HeadlessFixture {
  protected:
    eng::ImageWriter& writer = *eng::ImageWriter::getInstance();
};

TEST_F(ImageWriterTest, WritesLandInOrderTheLaterOfOneFileStandsAndEachIsToldAtTheNextFrame) {
    std::vector<std::string> told;
    const auto tell = [&](const char* what) {
        // The label is copied into the callback but the list is held by reference, so the list
        // must outlive every callback still to run.
        return [&told, what](bool written) {
            told.push_back(std::string(what) + (written ? " written" : " failed"));
        };
    };
    const std::string one = dataDir() + "one.png", same = dataDir() + "same.png";
    writer.write(solid(8, 6, {250, 0, 0, 255}), one, eng::ImageFormat::PNG, false, tell("one"));
    writer.write(solid(8, 6, {0, 250, 0, 255}), same, eng::ImageFormat::PNG, true, tell("green"));
    // Differs from the green picture in size as well as colour, so the final file shows which of
    // the two writes came last.
    const eng::ImageWriter::Pending blue = writer.write(solid(16, 16, {0, 0, 250, 255}), same,
                                                        eng::ImageFormat::PNG, true, tell("blue"));
    writer.write(nullptr, dataDir() + "nothing.png", eng::ImageFormat::PNG, false, tell("nothing"));
    const std::string jpeg = dataDir() + "photo.jpg";
    // Passes no callback, which is why the list expected below has four entries for five writes.
    writer.write(solid(32, 32, {200, 120, 40, 255}), jpeg, eng::ImageFormat::JPEG, true);
    EXPECT_TRUE(told.empty()) << "told only at a frame start, never inside write";
    frames(1);
    EXPECT_EQ(told, (std::vector<std::string>{"one written", "green written", "blue written",
                                              "nothing failed"}));
    EXPECT_TRUE(blue.ended());
    EXPECT_TRUE(blue.wait());
    // This call also clears the failure it reports, so the finish at the end of the test can
    // return true.
    EXPECT_FALSE(writer.finish()) << "one write failed since the last finish";
    EXPECT_EQ(picture(one), "8x6 250,0,0");
    EXPECT_EQ(picture(same), "16x16 0,0,250");
    const std::string photo = picture(jpeg);
    int r = 0, g = 0, b = 0;
    // Three conversions happen only if the literal size matches too; "none" or another size gives
    // 0 and stops the test before unset colours are compared.
    ASSERT_EQ(std::sscanf(photo.c_str(), "32x32 %d,%d,%d", &r, &g, &b), 3) << photo;
    // JPEG is lossy, so each channel may be off by up to 4.
    EXPECT_NEAR(r, 200, 4);
    EXPECT_NEAR(g, 120, 4);
    EXPECT_NEAR(b, 40, 4);
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "nothing.png"));
    EXPECT_TRUE(writer.finish()) << "nothing failed since";
}

TEST_F(ImageWriterTest, PicturesWaitingForTheEncoderStayWithinTheirBound) {
    // Pictures of 16 MiB each, asked for far faster than they are encoded.
    constexpr int kSide = 2048;
    constexpr size_t kBytes = size_t{kSide} * kSide * 4;
    // Whole pictures only: the division drops any remainder, and a bound below 16 MiB would give
    // 0, which the next check rules out.
    constexpr size_t kMostWaiting = eng::ImageWriter::kMaxWaitingBytes / kBytes;
    ASSERT_GE(kMostWaiting, 1u);
    for (int i = 0; i < 8; ++i) {
        // Runs from 20 to 195, so it fits a byte and gives each file its own red value, exposing
        // swapped pictures.
        const auto shade = static_cast<uint8_t>(20 + 25 * i);
        writer.write(solid(kSide, kSide, {shade, 60, 90, 255}),
                     dataDir() + "big" + std::to_string(i) + ".png", eng::ImageFormat::PNG, true);
        // Checked after every write, because a queue that overflowed briefly could have drained by
        // the end of the loop.
        EXPECT_LE(writer.waiting(), kMostWaiting) << "after picture " << i;
    }
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(writer.waiting(), 0u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(picture(dataDir() + "big" + std::to_string(i) + ".png"),
                  "2048x2048 " + std::to_string(20 + 25 * i) + ",60,90");
    }
}

}  // namespace
