#pragma once
// Static Java method calls through JNI. On a phone the host app hands over its JavaVM; tests
// start an embedded one. Without a JavaVM, or when the class or method is missing, a call is
// skipped and reports why; a Java exception is cleared and reported, never left pending.
// Every local reference a call makes is released before it returns.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct JavaVM_;  // jni.h's JavaVM, kept out of this header

namespace eng {

enum class JniStatus {
    Ok,
    NoJavaVM,  // no JavaVM attached
    ClassNotFound,
    MethodNotFound,  // no static method of that name and signature
    BadArguments,    // the arguments or the result kind do not match the signature
    JavaException,   // the method threw (the exception was cleared and logged)
};

const char* toString(JniStatus status);

/// One argument of a static call. Texts become Java strings (UTF-8 in, any Unicode character
/// kept); int is Java int (I), long and long long Java long (J), float F, double D, bool Z.
class JniArg {
public:
    enum class Kind { String, Int, Long, Float, Double, Bool };

    JniArg(const char* text) : kind_(Kind::String), text_(text ? text : "") {}
    JniArg(std::string text) : kind_(Kind::String), text_(std::move(text)) {}
    JniArg(int value) : kind_(Kind::Int), long_(value) {}
    JniArg(long value) : kind_(Kind::Long), long_(value) {}
    JniArg(long long value) : kind_(Kind::Long), long_(value) {}
    JniArg(float value) : kind_(Kind::Float), double_(value) {}
    JniArg(double value) : kind_(Kind::Double), double_(value) {}
    JniArg(bool value) : kind_(Kind::Bool), long_(value ? 1 : 0) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    int64_t integer() const { return long_; }
    double real() const { return double_; }

private:
    Kind kind_;
    std::string text_;
    int64_t long_ = 0;
    double double_ = 0.0;
};

template <class T>
struct JniResult {
    JniStatus status = JniStatus::NoJavaVM;
    T value{};
    bool ok() const { return status == JniStatus::Ok; }
};

class JniHelper {
public:
    /// The JavaVM to call through (null detaches; the VM itself is left alone).
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();
    static bool isAttached() { return getJavaVM() != nullptr; }

    /// Starts a JavaVM inside this process with `options` ("-Djava.class.path=...", "-Xmx32m",
    /// ...) and attaches it. A process can hold only one JavaVM: when one exists already it is
    /// attached instead and the options are ignored. False when no JVM can be started.
    static bool createEmbeddedJavaVM(const std::vector<std::string>& options);

    /// Whether the static method exists (looked up the same way a call does).
    static JniStatus findStaticMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature);

    /// `classPath` is slash separated ("net/example/Kit"); `signature` is the JNI signature,
    /// whose parameter and result types must match `args` and the function called.
    static JniStatus callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature,
                                          std::initializer_list<JniArg> args = {});
    static JniResult<bool> callStaticBooleanMethod(const std::string& classPath,
                                                   const std::string& method,
                                                   const std::string& signature,
                                                   std::initializer_list<JniArg> args = {});
    static JniResult<int32_t> callStaticIntMethod(const std::string& classPath,
                                                  const std::string& method,
                                                  const std::string& signature,
                                                  std::initializer_list<JniArg> args = {});
    /// A null Java string reads as the empty text with status Ok.
    static JniResult<std::string> callStaticStringMethod(const std::string& classPath,
                                                         const std::string& method,
                                                         const std::string& signature,
                                                         std::initializer_list<JniArg> args = {});
};

}  // namespace eng
