// JniHelper against a real embedded JVM and the Java test doubles of this folder.
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni/JniHelper.h"

using eng::JniHelper;
using eng::JniStatus;

namespace {

// JNI looks classes up by names with slashes; the dotted form is one of the failing cases below.
const char* const kProbe = "net/embervale/test/Probe";
const char* const kLog = "net/embervale/test/CallLog";

std::string takeLog() {
    return JniHelper::callStaticStringMethod(kLog, "take", "()Ljava/lang/String;").value;
}

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a JavaVM the ASSERT ends the setup and GoogleTest skips the test body. Emptying
        // the log afterwards keeps entries of earlier tests out of the exact comparisons.
        ASSERT_TRUE(JniHelper::isAttached());
        takeLog();
    }
};

TEST_F(JniHelperTest, PassesStringsIntsLongsFloatsDoublesAndBools) {
    // The C++ type of each argument has to fit its letter in the signature: int for I, int64_t for
    // J, float for F, double for D, bool for Z. The long values lie outside the 32-bit range, and
    // the fractions are exact in binary, so their text can be compared literally.
    EXPECT_EQ(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;IJF)V",
                                              {"text", 42, int64_t{1} << 40, 1.5f}),
              JniStatus::Ok);
    EXPECT_EQ(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;IJF)V",
                                              {std::string(), -7, int64_t{-9000000000}, -0.25f}),
              JniStatus::Ok);
    EXPECT_EQ(JniHelper::callStaticVoidMethod(kProbe, "mixed", "(DZ)V", {2.25, true}),
              JniStatus::Ok);
    EXPECT_EQ(takeLog(),
              "record [text]4 42 1099511627776 1.5\n"
              "record []0 -7 -9000000000 -0.25\n"
              "mixed 2.25 true\n");
}

TEST_F(JniHelperTest, TextsCrossIntactInBothDirections) {
    // codeUnits lists in hex the UTF-16 units that Java received; back is the UTF-8 expected on
    // return. It differs from text for broken input, where each invalid byte becomes U+FFFD.
    struct Case {
        std::string text;
        const char* codeUnits;
        std::string back;
    };
    // The emoji U+1F600 shows the split into surrogates: less 0x10000 it is 0xF600, whose upper
    // ten bits 0x3D give d83d and lower ten bits 0x200 give de00. The explicit length 3 keeps the
    // text with a zero whole, as a string built from a plain literal would end at the zero.
    const Case cases[] = {
        {"abc", "61 62 63", "abc"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "65e5 672c", "\xe6\x97\xa5\xe6\x9c\xac"},  // 日本
        {"\xf0\x9f\x98\x80!", "d83d de00 21", "\xf0\x9f\x98\x80!"},   // emoji beyond U+FFFF
        {std::string("a\0b", 3), "61 0 62", std::string("a\0b", 3)},  // an embedded zero
        {"x\xff"
         "y",
         "78 fffd 79", "x\xef\xbf\xbdy"},                       // a stray byte
        {"\xe6\x97", "fffd fffd", "\xef\xbf\xbd\xef\xbf\xbd"},  // cut-off sequence
    };
    for (const Case& c : cases) {
        // Checked apart from the echo, because two conversions wrong in opposite ways could still
        // return the text unchanged.
        const auto units = JniHelper::callStaticStringMethod(
            kProbe, "codeUnits", "(Ljava/lang/String;)Ljava/lang/String;", {c.text});
        ASSERT_TRUE(units.ok());
        EXPECT_EQ(units.value, c.codeUnits);
        const auto echoed = JniHelper::callStaticStringMethod(
            kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {c.text});
        ASSERT_TRUE(echoed.ok());
        EXPECT_EQ(echoed.value, c.back);
    }
}

TEST_F(JniHelperTest, ReadsBooleanIntAndNullStringResults) {
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kProbe, "isEven", "(I)Z", {4}).value);
    // false is also the value of a failed call, so the status must show that Java really answered.
    const auto odd = JniHelper::callStaticBooleanMethod(kProbe, "isEven", "(I)Z", {3});
    EXPECT_TRUE(odd.ok());
    EXPECT_FALSE(odd.value);
    EXPECT_EQ(
        JniHelper::callStaticIntMethod(kProbe, "length", "(Ljava/lang/String;)I", {"four"}).value,
        4);
    // A Java null reads as an empty text with status Ok; it is a result, not a failure.
    const auto nothing =
        JniHelper::callStaticStringMethod(kProbe, "nothing", "()Ljava/lang/String;");
    EXPECT_EQ(nothing.status, JniStatus::Ok);
    EXPECT_EQ(nothing.value, "");
}

TEST_F(JniHelperTest, MissingClassOrMethodIsReportedAndSkipped) {
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        JniStatus status;
    };
    const Case cases[] = {
        {"net/embervale/test/Nowhere", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
         JniStatus::ClassNotFound},
        {"net.embervale.test.Probe", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
         JniStatus::ClassNotFound},
        {kProbe, "nonexistent", "(Ljava/lang/String;)Ljava/lang/String;",
         JniStatus::MethodNotFound},
        {kProbe, "echo", "(I)Ljava/lang/String;",
         JniStatus::MethodNotFound},  // the name exists, not this signature
        {kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", JniStatus::Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JniHelper::findStaticMethod(c.cls, c.method, c.signature), c.status)
            << c.cls << "." << c.method;
        // The (I) row gets an int, so that a mismatched argument cannot be the cause of its
        // failure.
        const bool intArg = std::string(c.signature) == "(I)Ljava/lang/String;";
        const auto r = intArg
                           ? JniHelper::callStaticStringMethod(c.cls, c.method, c.signature, {1})
                           : JniHelper::callStaticStringMethod(c.cls, c.method, c.signature, {"x"});
        if (c.status != JniStatus::Ok) {
            EXPECT_EQ(r.status, c.status) << c.cls << "." << c.method << c.signature;
            EXPECT_EQ(r.value, "");
        }
    }
    EXPECT_EQ(JniHelper::callStaticVoidMethod("net/embervale/test/Nowhere", "x", "()V"),
              JniStatus::ClassNotFound);
    // 3 is odd, so false here is the default of a skipped call and not an answer from Java.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kProbe, "isOdd", "(I)Z", {3}).value);
    // The lookups left no exception behind: a normal call works right after.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo",
                                                "(Ljava/lang/String;)Ljava/lang/String;", {"ok"})
                  .value,
              "ok");
}

TEST_F(JniHelperTest, ArgumentsThatDoNotMatchTheSignatureAreNotPassed) {
    struct Case {
        const char* name;
        JniStatus status;
    };
    // The calls run while this table is being built; the loop afterwards only compares. Nothing is
    // widened: a plain 2 is no long and 3.0 is no float. The return type counts as well, so a void
    // method called through the String variant is refused.
    const Case cases[] = {
        {"too few", JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;IJF)V",
                                                    {"t", 1, int64_t{2}})},
        {"int for long", JniHelper::callStaticVoidMethod(
                             kProbe, "record", "(Ljava/lang/String;IJF)V", {"t", 1, 2, 3.0f})},
        {"double for float",
         JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;IJF)V",
                                         {"t", 1, int64_t{2}, 3.0})},
        {"text for int",
         JniHelper::callStaticBooleanMethod(kProbe, "isEven", "(I)Z", {"4"}).status},
        {"void read as text",
         JniHelper::callStaticStringMethod(kProbe, "mixed", "(DZ)V", {1.0, true}).status},
        {"text read as bool", JniHelper::callStaticBooleanMethod(
                                  kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"x"})
                                  .status},
        {"object other than String",
         JniHelper::callStaticVoidMethod(kProbe, "x", "(Ljava/lang/Object;)V", {"x"})},
        {"no parentheses", JniHelper::callStaticVoidMethod(kProbe, "mixed", "DZV", {1.0, true})},
        {"unclosed", JniHelper::callStaticVoidMethod(kProbe, "mixed", "(DZ", {1.0, true})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, JniStatus::BadArguments) << c.name;
    // record and mixed write to the log when they run, so an empty log shows that none of the
    // refused calls got to them.
    EXPECT_EQ(takeLog(), "");
}

TEST_F(JniHelperTest, JavaExceptionsAreClearedAndReported) {
    // JNI permits only a few functions while an exception is pending, so it has to be cleared
    // before the helper returns; the caller learns of it from the status.
    const auto thrown = JniHelper::callStaticStringMethod(
        kProbe, "fail", "(Ljava/lang/String;)Ljava/lang/String;", {"boom"});
    EXPECT_EQ(thrown.status, JniStatus::JavaException);
    EXPECT_EQ(thrown.value, "");
    // A class whose static initialiser throws.
    EXPECT_EQ(JniHelper::callStaticVoidMethod("net/embervale/test/BrokenInit", "run", "()V"),
              JniStatus::JavaException);
    // Nothing is left pending: the next calls run normally.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo",
                                                "(Ljava/lang/String;)Ljava/lang/String;", {"after"})
                  .value,
              "after");
    EXPECT_EQ(JniHelper::callStaticVoidMethod(kProbe, "mixed", "(DZ)V", {1.0, false}),
              JniStatus::Ok);
    EXPECT_EQ(takeLog(), "mixed 1.0 false\n");
}

TEST_F(JniHelperTest, EveryLocalReferenceIsReleased) {
    // The Java side watches the strings it received and returned and the exceptions it threw
    // through weak references: after the calls, only a local reference kept by the native side
    // could keep any of them reachable.
    for (int i = 0; i < 100; ++i) {
        const std::string text = "text " + std::to_string(i);
        EXPECT_EQ(JniHelper::callStaticStringMethod(
                      kProbe, "track", "(Ljava/lang/String;)Ljava/lang/String;", {text})
                      .value,
                  text + "!");
        EXPECT_EQ(JniHelper::callStaticBooleanMethod(kProbe, "trackThrow", "(Ljava/lang/String;)Z",
                                                     {text})
                      .status,
                  JniStatus::JavaException);
    }
    // Each round adds four objects: the string received and the one returned by track, then the
    // string received and the exception thrown by trackThrow, so 100 rounds make 400. This native
    // thread has no return to Java that would free local references, so a forgotten one would
    // stay.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "trackedCount", "()I").value, 400);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "liveTracked", "()I").value, 0);
}

TEST_F(JniHelperTest, AnotherThreadGetsItsOwnEnvironment) {
    std::string fromThread;
    std::thread worker([&] {
        // A JNIEnv is valid only on its own thread, so the one of the main thread cannot serve
        // here.
        fromThread = JniHelper::callStaticStringMethod(
                         kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"worker"})
                         .value;
    });
    // The join also makes the worker's write to fromThread visible to this thread.
    worker.join();
    EXPECT_EQ(fromThread, "worker");
}

TEST_F(JniHelperTest, WithoutAJavaVMEveryCallReportsIt) {
    // Only the helper's pointer is cleared; the JVM keeps running. The checks up to the restore
    // are EXPECTs, because an ASSERT would return early and leave later tests without a JavaVM.
    JavaVM_* vm = JniHelper::getJavaVM();
    JniHelper::setJavaVM(nullptr);
    EXPECT_FALSE(JniHelper::isAttached());
    EXPECT_EQ(JniHelper::callStaticVoidMethod(kProbe, "mixed", "(DZ)V", {1.0, true}),
              JniStatus::NoJavaVM);
    const auto b = JniHelper::callStaticBooleanMethod(kProbe, "isEven", "(I)Z", {2});
    EXPECT_EQ(b.status, JniStatus::NoJavaVM);
    EXPECT_FALSE(b.value);
    const auto s = JniHelper::callStaticStringMethod(
        kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"x"});
    EXPECT_EQ(s.status, JniStatus::NoJavaVM);
    EXPECT_EQ(s.value, "");
    EXPECT_EQ(JniHelper::findStaticMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;"),
              JniStatus::NoJavaVM);
    // The pointer has to be back before the log is read, as reading it is a Java call too.
    JniHelper::setJavaVM(vm);
    EXPECT_EQ(takeLog(), "");
    // Asking for an embedded JVM again attaches the one this process already has.
    JniHelper::setJavaVM(nullptr);
    // The options have no effect here, since no second JVM is started; the call also puts the
    // helper's pointer back for the tests that follow.
    EXPECT_TRUE(JniHelper::createEmbeddedJavaVM({"-Xbogus-option-ignored"}));
    EXPECT_EQ(JniHelper::getJavaVM(), vm);
}

}  // namespace
