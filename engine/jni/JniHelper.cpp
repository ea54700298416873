/*
 * Calls static Java methods from C++ and turns each failure into a status, leaving no Java
 * exception pending. The typed entry points all go through call, which checks the arguments
 * against the signature, gets this thread's JNIEnv, opens a local reference frame, looks up the
 * class and method, converts the arguments and invokes. Results are copied into C++ values before
 * the frame closes. The shared state is the JavaVM pointer, which must be set before calls can
 * reach Java, and the set of misses already logged. Without EMBERVALE_HAVE_JNI, stubs take the
 * place of all this.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <mutex>
#include <set>

#include "engine/base/LazyLibrary.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

#ifdef EMBERVALE_HAVE_JNI
#include <jni.h>
#endif

namespace eng {

// The texts are literals: callers may keep the pointer and must not free it.
const char* toString(JniStatus status) {
    switch (status) {
        case JniStatus::Ok:
            return "ok";
        case JniStatus::NoJavaVM:
            return "no JavaVM attached";
        case JniStatus::ClassNotFound:
            return "class not found";
        case JniStatus::MethodNotFound:
            return "method not found";
        case JniStatus::BadArguments:
            return "arguments do not match the signature";
        case JniStatus::JavaException:
            return "Java exception";
    }
    // Reached only by a value outside the enum. Having no default case lets the compiler warn when
    // a new status is not handled.
    return "?";
}

namespace {
// Atomic because one thread may set it while others make calls; null means there is no bridge.
std::atomic<JavaVM_*> gVm{nullptr};
}  // namespace

// Only the pointer is stored: replacing it neither stops nor detaches the former JavaVM.
void JniHelper::setJavaVM(JavaVM_* vm) { gVm.store(vm); }
JavaVM_* JniHelper::getJavaVM() { return gVm.load(); }

#ifndef EMBERVALE_HAVE_JNI

// The stubs keep the same interface in a build without JNI, so callers need no #ifdef of their
// own.
bool JniHelper::createEmbeddedJavaVM(const std::vector<std::string>&) {
    ENG_LOGW("Java bridge: this build has no JNI (no JDK was found); no JavaVM can be started");
    return false;
}
// The stubs ignore their arguments, so a wrong signature is not reported in such a build.
JniStatus JniHelper::findStaticMethod(const std::string&, const std::string&, const std::string&) {
    return JniStatus::NoJavaVM;
}
JniStatus JniHelper::callStaticVoidMethod(const std::string&, const std::string&,
                                          const std::string&, std::initializer_list<JniArg>) {
    return JniStatus::NoJavaVM;
}
JniResult<bool> JniHelper::callStaticBooleanMethod(const std::string&, const std::string&,
                                                   const std::string&,
                                                   std::initializer_list<JniArg>) {
    return {};
}
JniResult<int32_t> JniHelper::callStaticIntMethod(const std::string&, const std::string&,
                                                  const std::string&,
                                                  std::initializer_list<JniArg>) {
    return {};
}
JniResult<std::string> JniHelper::callStaticStringMethod(const std::string&, const std::string&,
                                                         const std::string&,
                                                         std::initializer_list<JniArg>) {
    return {};
}

#else

namespace {

// Selects both the JNI call that invoke makes and the result type the signature must end with.
enum class ResultKind { Void, Bool, Int, String };

// The parameter type letters of a JNI signature ('L' standing for java.lang.String, the only
// object type a call can pass), and its result type; false for anything else.
bool parseSignature(const std::string& signature, std::vector<char>& params, std::string& result) {
    if (signature.empty() || signature[0] != '(') return false;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        const char c = signature[i];
        if (c == 'L') {
            const size_t end = signature.find(';', i);
            // The compared length includes the semicolon, so the class name must match in full.
            // Other classes are refused here; arrays, bytes, chars and shorts fall to the last
            // branch.
            if (end == std::string::npos ||
                signature.compare(i, end - i + 1, "Ljava/lang/String;") != 0)
                return false;
            params.push_back('L');
            i = end + 1;
        } else if (c == 'Z' || c == 'I' || c == 'J' || c == 'F' || c == 'D') {
            params.push_back(c);
            ++i;
        } else {
            return false;
        }
    }
    // The text ended before a closing parenthesis.
    if (i >= signature.size()) return false;
    // Taken as it stands; argumentsMatch compares it with the one type it expects.
    result = signature.substr(i + 1);
    return true;
}

// The match is exact, with no widening: an Int for a 'J' parameter is refused. Java would read
// another member of the jvalue union than the one makeValues filled.
bool argMatches(char type, const JniArg& arg) {
    switch (arg.kind()) {
        case JniArg::Kind::String:
            return type == 'L';
        case JniArg::Kind::Int:
            return type == 'I';
        case JniArg::Kind::Long:
            return type == 'J';
        case JniArg::Kind::Float:
            return type == 'F';
        case JniArg::Kind::Double:
            return type == 'D';
        case JniArg::Kind::Bool:
            return type == 'Z';
    }
    return false;
}

// Must be spelled exactly as in a signature, since argumentsMatch compares the whole text.
const char* resultType(ResultKind kind) {
    switch (kind) {
        case ResultKind::Void:
            return "V";
        case ResultKind::Bool:
            return "Z";
        case ResultKind::Int:
            return "I";
        case ResultKind::String:
            return "Ljava/lang/String;";
    }
    return "";
}

// UTF-8 to UTF-16; malformed bytes become U+FFFD. (JNI's own "UTF" is a modified form that
// cannot carry characters beyond U+FFFF as four-byte sequences, so it is not used.)
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    // Enough for valid text, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        // decodeNext has to move `i` forward on failure too, because nothing else in the loop
        // does.
        if (!utf8::decodeNext(text, i, cp)) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // Characters above U+FFFF need two units. U+1F600 less 0x10000 is 0xF600; its upper
            // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const jchar* chars, jsize length) {
    std::string out;
    // Exact for ASCII only; other text makes the string grow.
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t cp = chars[i];
        // The test of i + 1 comes first, so a high surrogate at the very end is not paired with
        // memory past the text; it falls to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            // The reverse of toUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra ++i skips the low half just used.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::append(out, cp);
    }
    return out;
}

// A JNIEnv is valid only on its own thread, so it is asked for on each call and never stored. Null
// means no JavaVM is set or the thread could not be attached.
JNIEnv* currentEnv() {
    JavaVM* vm = reinterpret_cast<JavaVM*>(JniHelper::getJavaVM());
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // The thread is attached already, by Java or by an earlier call; its attachment is not
    // touched.
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        // A thread attached here is detached when it ends; the JVM must not keep a dead thread.
        struct Detacher {
            JavaVM* vm = nullptr;
            ~Detacher() {
                if (vm) vm->DetachCurrentThread();
            }
        };
        // Constructed only when a thread first gets here, so threads attached by others are not
        // detached by it. `vm` is set only after the attach has succeeded.
        thread_local Detacher detacher;
        detacher.vm = vm;
        return env;
    }
    ENG_LOGE("Java bridge: this thread cannot be attached to the JavaVM (GetEnv answered %d)",
             static_cast<int>(got));
    return nullptr;
}

// Logs each missing class or method once, so a host without some kit does not flood the log.
void logMissingOnce(const std::string& classPath, const std::string& method,
                    const std::string& signature, JniStatus status) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    // The signature is part of the key, so each overload is reported on its own. The status is
    // not: a class logged as missing stays quiet if later only its method is missing.
    const std::string key = classPath + "." + method + signature;
    std::lock_guard<std::mutex> lock(mutex);
    // insert tells whether the key was new, which makes the test and the marking one step under
    // the lock.
    if (seen.insert(key).second) {
        ENG_LOGI("Java bridge: %s.%s%s: %s; the call is skipped", classPath.c_str(), method.c_str(),
                 signature.c_str(), toString(status));
    }
}

// The text of a Java throwable (its toString()), for the log.
std::string describe(JNIEnv* env, jthrowable thrown) {
    // No exception may be pending on entry, because the lookups below are not allowed then; the
    // callers clear it first. This text stays when the description cannot be had.
    std::string text = "(no description)";
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    jmethodID toStringId =
        throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;")
                       : nullptr;
    auto description =
        toStringId ? static_cast<jstring>(env->CallObjectMethod(thrown, toStringId)) : nullptr;
    // A lookup or the throwable's own toString() may throw. Clearing that here keeps the promise
    // that nothing is left pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (description) {
        if (const jchar* chars = env->GetStringChars(description, nullptr)) {
            // The characters need not end with a zero, so the length is passed along.
            text = toUtf8(chars, env->GetStringLength(description));
            env->ReleaseStringChars(description, chars);
        }
    }
    return text;
}

// Clears a pending exception and logs it when `context` is given. True when one was pending.
bool clearException(JNIEnv* env, const std::string& context) {
    if (!env->ExceptionCheck()) return false;
    // The reference must be taken before the clear, which makes the JVM forget the exception;
    // describe then works with it while nothing is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    // An empty context clears silently.
    if (!context.empty() && thrown)
        ENG_LOGW("Java bridge: %s threw %s", context.c_str(), describe(env, thrown).c_str());
    return true;
}

// Clears the exception a failed lookup left. True when it was the plain miss `missClass` (or
// none); anything else (a static initialiser that threw) is logged.
bool expectedMiss(JNIEnv* env, const char* missClass, const std::string& what) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return true;
    // FindClass and IsInstanceOf need a state without a pending exception, so the clear comes
    // first while `thrown` keeps the object.
    env->ExceptionClear();
    jclass miss = env->FindClass(missClass);
    if (miss && env->IsInstanceOf(thrown, miss)) return true;
    // If FindClass could not load `missClass`, it left an exception of its own, which must go
    // before describe runs.
    clearException(env, "");
    ENG_LOGW("Java bridge: looking up %s threw %s", what.c_str(), describe(env, thrown).c_str());
    return false;
}

// Finds the class and the static method. A NoSuchMethodError is the expected miss; any other
// throwable (a failing static initialiser) is logged and reported as a Java exception.
JniStatus lookup(JNIEnv* env, const std::string& classPath, const std::string& method,
                 const std::string& signature, jclass& cls, jmethodID& id) {
    // FindClass takes names with slashes, as in "java/lang/Throwable". The class is a local
    // reference that lasts until call pops its frame, so neither `cls` nor `id` is kept beyond
    // that.
    cls = env->FindClass(classPath.c_str());
    if (!cls)
        return expectedMiss(env, "java/lang/NoClassDefFoundError", classPath)
                   ? JniStatus::ClassNotFound
                   : JniStatus::JavaException;
    // This call also initialises the class if needed, so a static initialiser that throws shows up
    // here although the method may exist.
    id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (id) return JniStatus::Ok;
    return expectedMiss(env, "java/lang/NoSuchMethodError", classPath + "." + method)
               ? JniStatus::MethodNotFound
               : JniStatus::JavaException;
}

// The JNI values of `args` (types already checked against the signature); false when a Java
// string could not be made.
bool makeValues(JNIEnv* env, std::initializer_list<JniArg> args, std::vector<jvalue>& values) {
    // One zeroed slot for each argument, in order: values[k] belongs to parameter k of the
    // signature.
    values.assign(args.size(), jvalue{});
    size_t k = 0;
    for (const JniArg& arg : args) {
        jvalue& v = values[k++];
        switch (arg.kind()) {
            case JniArg::Kind::String: {
                const std::u16string utf16 = toUtf16(arg.text());
                // NewString takes a length, so zero characters inside the text are kept.
                v.l = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                     static_cast<jsize>(utf16.size()));
                // The exception, usually out of memory, is left pending for call to clear and log.
                if (!v.l) return false;
                break;
            }
            case JniArg::Kind::Int:
                v.i = static_cast<jint>(arg.integer());
                break;
            case JniArg::Kind::Long:
                v.j = static_cast<jlong>(arg.integer());
                break;
            case JniArg::Kind::Float:
                v.f = static_cast<jfloat>(arg.real());
                break;
            case JniArg::Kind::Double:
                v.d = arg.real();
                break;
            case JniArg::Kind::Bool:
                // Any non-zero integer counts as true.
                v.z = arg.integer() ? JNI_TRUE : JNI_FALSE;
                break;
        }
    }
    return true;
}

// Carries any kind of result; only the member of the requested kind is filled. The others, and all
// of them after a failure, keep their defaults, and a fresh result says NoJavaVM.
struct CallResult {
    CallResult() = default;
    explicit CallResult(JniStatus s) : status(s) {}
    JniStatus status = JniStatus::NoJavaVM;
    bool boolean = false;
    int32_t integer = 0;
    std::string text;
};

CallResult invoke(JNIEnv* env, jclass cls, jmethodID id, ResultKind kind,
                  const std::vector<jvalue>& values, const std::string& context) {
    CallResult out;
    jobject object = nullptr;
    switch (kind) {
        case ResultKind::Void:
            // The "A" forms take an array of jvalue, so one line serves any number of arguments.
            env->CallStaticVoidMethodA(cls, id, values.data());
            break;
        case ResultKind::Bool:
            out.boolean = env->CallStaticBooleanMethodA(cls, id, values.data()) == JNI_TRUE;
            break;
        case ResultKind::Int:
            out.integer = env->CallStaticIntMethodA(cls, id, values.data());
            break;
        case ResultKind::String:
            object = env->CallStaticObjectMethodA(cls, id, values.data());
            break;
    }
    // Must come before the result is used: after a throw the returned value means nothing, and few
    // JNI functions may be called. A new CallResult drops whatever was stored above.
    if (clearException(env, context)) return CallResult{JniStatus::JavaException};
    out.status = JniStatus::Ok;
    // A Java method that returns null skips this block: the status is Ok and the text empty, just
    // as for "".
    if (object) {
        auto string = static_cast<jstring>(object);
        const jchar* chars = env->GetStringChars(string, nullptr);
        if (!chars) {
            clearException(env, context + " (reading its result)");
            return CallResult{JniStatus::JavaException};
        }
        // Copied into a C++ string here, because the Java string goes away with the frame that
        // call pops.
        out.text = toUtf8(chars, env->GetStringLength(string));
        env->ReleaseStringChars(string, chars);
    }
    return out;
}

bool argumentsMatch(const std::string& signature, std::initializer_list<JniArg> args,
                    ResultKind kind) {
    std::vector<char> params;
    std::string result;
    // "(IZ)Z" with an Int and a Bool passes for ResultKind::Bool and fails for Void. Equal counts
    // are settled here, so the index in the loop below stays in range.
    if (!parseSignature(signature, params, result) || result != resultType(kind) ||
        params.size() != args.size())
        return false;
    size_t k = 0;
    for (const JniArg& arg : args) {
        if (!argMatches(params[k++], arg)) return false;
    }
    return true;
}

// One call from start to end inside its own local reference frame, so every local reference
// made for it (class, strings, result, exception) is gone when it returns.
CallResult call(const std::string& classPath, const std::string& method,
                const std::string& signature, std::initializer_list<JniArg> args, ResultKind kind,
                bool lookupOnly = false) {
    // JNI does not check argument types itself, so a mismatch has to stop here. The check comes
    // before the JavaVM is needed, so it reports BadArguments even when none is set. A pure lookup
    // has no arguments to check.
    if (!lookupOnly && !argumentsMatch(signature, args, kind)) {
        ENG_LOGE(
            "Java bridge: %s.%s%s called with arguments or a result type that do not match the "
            "signature",
            classPath.c_str(), method.c_str(), signature.c_str());
        return CallResult{JniStatus::BadArguments};
    }
    JNIEnv* env = currentEnv();
    if (!env) return CallResult{JniStatus::NoJavaVM};
    // Other code on this thread may have left an exception pending, and the JNI calls below are
    // not allowed until it is cleared.
    clearException(env, "an earlier Java call");
    // Room for one reference per argument plus 8 for the class, the result and exceptions: 3
    // arguments ask for 11. A native thread attached for long never returns to Java, so without a
    // frame its references would pile up.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
        clearException(env, "PushLocalFrame");
        // No frame was opened, so this return must not pop one.
        return CallResult{JniStatus::JavaException};
    }
    const std::string context = classPath + "." + method;
    CallResult out;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    // Looked up afresh on each call; no class or method is cached.
    out.status = lookup(env, classPath, method, signature, cls, id);
    // From here to PopLocalFrame there is no return, so the frame opened above is closed on each
    // path.
    if (out.status == JniStatus::Ok && !lookupOnly) {
        std::vector<jvalue> values;
        if (makeValues(env, args, values)) {
            // Replaces the whole result, status included.
            out = invoke(env, cls, id, kind, values, context);
        } else {
            clearException(env, context + " (making a string argument)");
            out.status = JniStatus::JavaException;
        }
    }
    // Null means that no reference is carried out of the frame; `out` holds only C++ values by
    // now.
    env->PopLocalFrame(nullptr);
    if (out.status == JniStatus::ClassNotFound || out.status == JniStatus::MethodNotFound)
        logMissingOnce(classPath, method, signature, out.status);
    return out;
}

// The JVM's two entry points, from the library named at build time, opened only when a run
// starts the Java bridge.
template <class F>
F jvmEntry(const char* name) {
    // The looked-up symbol has no type of its own; F gives it the function pointer type to call it
    // with.
    return reinterpret_cast<F>(lazy::symbol(EMBERVALE_JVM_LIBRARY, name));
}

}  // namespace

bool JniHelper::createEmbeddedJavaVM(const std::vector<std::string>& options) {
    JavaVM* existing = nullptr;
    jsize count = 0;
    // decltype only reads the type from jni.h, so naming the function here does not link libjvm.
    // Being static, both entries are looked up once, on the first call.
    static const auto getCreatedJavaVMs =
        jvmEntry<decltype(&JNI_GetCreatedJavaVMs)>("JNI_GetCreatedJavaVMs");
    static const auto createJavaVM = jvmEntry<decltype(&JNI_CreateJavaVM)>("JNI_CreateJavaVM");
    // A JavaVM already running in the process is adopted, and `options` then has no effect on it.
    if (getCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        setJavaVM(reinterpret_cast<JavaVM_*>(existing));
        return true;
    }
    std::vector<JavaVMOption> vmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        // Only the pointers are stored, so the strings in `options` must outlive the
        // JNI_CreateJavaVM call. The cast is there because the JNI field is not const.
        vmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_1_8;
    initArgs.nOptions = static_cast<jint>(vmOptions.size());
    initArgs.options = vmOptions.data();
    // A misspelt option makes the start fail instead of being skipped unnoticed.
    initArgs.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // The creating thread comes back attached. `env` is not kept, since currentEnv asks for it
    // again.
    const jint created = createJavaVM(&vm, reinterpret_cast<void**>(&env), &initArgs);
    if (created != JNI_OK) {
        ENG_LOGE("Java bridge: JNI_CreateJavaVM failed with %d", static_cast<int>(created));
        return false;
    }
    // Stored only after success, so a failed start leaves the earlier pointer as it was.
    setJavaVM(reinterpret_cast<JavaVM_*>(vm));
    return true;
}

JniStatus JniHelper::findStaticMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) {
    // With lookupOnly set, the result kind is not used and the signature is not parsed here, so
    // methods with parameter types that call cannot pass can be looked up too.
    return call(classPath, method, signature, {}, ResultKind::Void, true).status;
}

JniStatus JniHelper::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature,
                                          std::initializer_list<JniArg> args) {
    // The signature must end in "V"; a method that returns something answers BadArguments.
    return call(classPath, method, signature, args, ResultKind::Void).status;
}

JniResult<bool> JniHelper::callStaticBooleanMethod(const std::string& classPath,
                                                   const std::string& method,
                                                   const std::string& signature,
                                                   std::initializer_list<JniArg> args) {
    const CallResult r = call(classPath, method, signature, args, ResultKind::Bool);
    // The value is false after any failure as well, so the status has to be read to tell the two
    // apart.
    return {r.status, r.boolean};
}

JniResult<int32_t> JniHelper::callStaticIntMethod(const std::string& classPath,
                                                  const std::string& method,
                                                  const std::string& signature,
                                                  std::initializer_list<JniArg> args) {
    const CallResult r = call(classPath, method, signature, args, ResultKind::Int);
    // On failure the integer is 0, which is also a valid answer with status Ok.
    return {r.status, r.integer};
}

JniResult<std::string> JniHelper::callStaticStringMethod(const std::string& classPath,
                                                         const std::string& method,
                                                         const std::string& signature,
                                                         std::initializer_list<JniArg> args) {
    const CallResult r = call(classPath, method, signature, args, ResultKind::String);
    // The text is UTF-8, with U+FFFD in place of unpaired surrogates, and is empty on failure.
    return {r.status, r.text};
}

#endif

}  // namespace eng
