// Starting a JavaVM inside this process is the one thing that needs libjvm itself (every other
// call goes through the JavaVM's own function tables). It lives in its own library, engine_jvm,
// so the game and its package do not depend on a Java runtime: only what embeds a JVM (the Java
// bridge tests) links it.
#include <jni.h>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace eng {

bool JniHelper::createEmbeddedJavaVM(const std::vector<std::string>& options) {
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        setJavaVM(reinterpret_cast<JavaVM_*>(existing));
        return true;
    }
    std::vector<JavaVMOption> vmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_1_8;
    initArgs.nOptions = static_cast<jint>(vmOptions.size());
    initArgs.options = vmOptions.data();
    initArgs.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint created = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &initArgs);
    if (created != JNI_OK) {
        ENG_LOGE("Java bridge: JNI_CreateJavaVM failed with %d", static_cast<int>(created));
        return false;
    }
    setJavaVM(reinterpret_cast<JavaVM_*>(vm));
    return true;
}

}  // namespace eng
