// Libraries opened on first use: a wrapped call opens its library and reaches the real
// function; a library or a function that is not installed ends the process with a line
// naming it, as the program loader did when the library was linked.
#include <SDL_ttf.h>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/LazyLibrary.h"

namespace {

TEST(LazyLibraryTest, AWrappedCallOpensItsLibraryAndReachesTheRealFunction) {
    ASSERT_EQ(TTF_Init(), 0);
    EXPECT_TRUE(eng::lazy::isOpen(eng::lazy::kTtf));
    // A font file that is not there fails in the library itself, with its own message.
    EXPECT_EQ(TTF_OpenFont("/nonexistent/embervale-font.ttf", 12), nullptr);
    TTF_Quit();
}

TEST(LazyLibraryTest, CurlOptionsPassTheirArgumentThrough) {
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    EXPECT_TRUE(eng::lazy::isOpen(eng::lazy::kCurl));
    // A pointer option comes back through the information getter unchanged.
    int marker = 0;
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_PRIVATE, &marker), CURLE_OK);
    void* back = nullptr;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_PRIVATE, &back), CURLE_OK);
    EXPECT_EQ(back, &marker);
    // A number option is checked by the library: a value it refuses proves the value arrived.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1) << 40),
              CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(-1)),
              CURLE_BAD_FUNCTION_ARGUMENT);
    curl_easy_cleanup(curl);
}

struct Missing {
    const char* library;
    const char* symbol;
    const char* logged;
};

TEST(LazyLibraryTest, AMissingLibraryOrFunctionEndsTheProcessNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Missing& c :
         {Missing{"libembervale-absent.so.7", "f", "libembervale-absent.so.7"},
          Missing{eng::lazy::kTtf, "TTF_NoSuchFunction", "TTF_NoSuchFunction"}}) {
        EXPECT_EXIT(eng::lazy::symbol(c.library, c.symbol), testing::ExitedWithCode(EXIT_FAILURE),
                    c.logged)
            << c.library;
    }
}

}  // namespace
