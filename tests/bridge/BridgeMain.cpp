// Test main for the Java bridge programs: the JVM (one per process) starts before the first
// test and serves them all, with JNI usage checks on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/jni/JniHelper.h"

namespace {

class EmbeddedJvm : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(eng::JniHelper::createEmbeddedJavaVM(
            {std::string("-Djava.class.path=") + BRIDGE_CLASS_DIR, "-Xmx64m", "-Xss1m",
             "-Xcheck:jni", "-Xrs"}))
            << "no JavaVM could be started";
    }
};

}  // namespace

// The same sanitizer settings CTest gives these programs, for running them by hand: the JVM
// handles SIGSEGV itself, and its own allocations would be reported as leaks at exit.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EmbeddedJvm);
    return RUN_ALL_TESTS();
}
