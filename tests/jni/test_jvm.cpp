/*
 * Starts the Java VM inside the test process and gives tests access to the host classes. The
 * constructor creates the VM, builds a class loader over the compiled test classes and initialises
 * the host activity through it; later lookups go through hostClass and that same loader. Text the
 * VM prints passes through a hook that forwards and stores it, so a test can compare the output
 * before and after a step. The stored environment belongs to the thread that made the first
 * instance() call, so the lookups must run on that thread.
 */
#include "test_jvm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The VM takes SIGSEGV on purpose (implicit null checks, safepoint polls): leave it that signal.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0";
}
// Allocations the VM keeps for the life of the process; it is never destroyed.
extern "C" const char* __lsan_default_suppressions() {
    // A leak is ignored when a frame of its allocation stack matches one of these patterns.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n";
}
#endif

namespace jni_test {

namespace {

// Guards printed, because the VM may print from threads of its own while a test reads the text.
std::mutex outputMutex;
std::string printed;

jint JNICALL collectOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // Formatting uses up a va_list, so the measuring pass works on a copy and leaves args for the
    // real one.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return length;
    }
    // One byte more than the text for the terminator: "abc" measures 3, needs a buffer of 4, and 3
    // are appended to printed.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    std::fputs(text.data(), stream);
    const std::lock_guard lock(outputMutex);
    printed.append(text.data(), static_cast<std::size_t>(length));
    return length;
}

}  // namespace

void check(JNIEnv* env, const char* step) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        // Cleared before the throw: the VM is shared, and most JNI calls are not allowed while an
        // exception is pending.
        env->ExceptionClear();
        throw std::runtime_error(std::string("JNI step failed: ") + step);
    }
}

namespace {

std::string dotted(std::string classPath) {
    // Class.forName wants dots where JNI paths have slashes: "org/lasertap/test/Name" becomes
    // "org.lasertap.test.Name".
    std::replace(classPath.begin(), classPath.end(), '/', '.');
    return classPath;
}

}  // namespace

TestJvm& TestJvm::instance() {
    static TestJvm vm;
    return vm;
}

std::string TestJvm::output() {
    // The copy is taken under the lock. The text only grows, so an earlier copy's size marks where
    // newer output starts.
    const std::lock_guard lock(outputMutex);
    return printed;
}

TestJvm::TestJvm() {
    // Named locals, because the options point into these strings until JNI_CreateJavaVM returns.
    std::string library = std::string("-Dlasertap.library=") + LASERTAP_JNI_LIBRARY;
    std::string surface = std::string("-Dlasertap.test.surface=") + LASERTAP_TEST_SURFACE_LIBRARY;
    std::vector<JavaVMOption> options = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {library.data(), nullptr},
        {surface.data(), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
        throw std::runtime_error("JNI_CreateJavaVM failed");
    }
    env_ = static_cast<JNIEnv*>(env);

    // new URLClassLoader(new URL[] {new URL("file:<classes>/")})
    jclass urlType = env_->FindClass("java/net/URL");
    check(env_, "find URL");
    jmethodID urlInit = env_->GetMethodID(urlType, "<init>", "(Ljava/lang/String;)V");
    check(env_, "URL(String)");
    // The closing slash matters: URLClassLoader takes a URL that ends in one as a folder, and any
    // other as a JAR.
    jstring where = env_->NewStringUTF((std::string("file:") + LASERTAP_JNI_CLASSES + "/").c_str());
    jobject url = env_->NewObject(urlType, urlInit, where);
    check(env_, "new URL");
    jobjectArray urls = env_->NewObjectArray(1, urlType, url);
    check(env_, "URL[]");
    jclass loaderType = env_->FindClass("java/net/URLClassLoader");
    check(env_, "find URLClassLoader");
    jmethodID loaderInit = env_->GetMethodID(loaderType, "<init>", "([Ljava/net/URL;)V");
    check(env_, "URLClassLoader(URL[])");
    jobject loader = env_->NewObject(loaderType, loaderInit, urls);
    check(env_, "new URLClassLoader");
    // Kept as a global reference, since the local one is deleted just below and hostClass needs
    // the loader for the rest of the process.
    loader_ = env_->NewGlobalRef(loader);
    for (jobject local : {static_cast<jobject>(urlType), static_cast<jobject>(where), url,
                          static_cast<jobject>(urls), static_cast<jobject>(loaderType), loader}) {
        env_->DeleteLocalRef(local);
    }

    // Initialising the host activity loads the game library.
    env_->DeleteLocalRef(hostClass(LASERTAP_HOST_ACTIVITY_CLASS));
}

jclass TestJvm::hostClass(const std::string& classPath) {
    jclass classType = env_->FindClass("java/lang/Class");
    check(env_, "find Class");
    jmethodID forName = env_->GetStaticMethodID(
        classType, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    check(env_, "Class.forName");
    jstring name = env_->NewStringUTF(dotted(classPath).c_str());
    auto found = static_cast<jclass>(
        env_->CallStaticObjectMethod(classType, forName, name, JNI_TRUE, loader_));
    // Deleting local references is allowed while an exception is pending, so both go before check
    // can throw.
    env_->DeleteLocalRef(name);
    env_->DeleteLocalRef(classType);
    check(env_, classPath.c_str());
    return found;
}

std::string TestJvm::staticString(const std::string& classPath, const char* method) {
    jclass type = hostClass(classPath);
    jmethodID id = env_->GetStaticMethodID(type, method, "()Ljava/lang/String;");
    check(env_, method);
    auto value = static_cast<jstring>(env_->CallStaticObjectMethod(type, id));
    env_->DeleteLocalRef(type);
    check(env_, method);
    std::string text;
    // A null result from the Java method becomes an empty string.
    if (value) {
        const char* chars = env_->GetStringUTFChars(value, nullptr);
        text = chars;
        env_->ReleaseStringUTFChars(value, chars);
        env_->DeleteLocalRef(value);
    }
    return text;
}

int TestJvm::staticInt(const std::string& classPath, const char* field) {
    jclass type = hostClass(classPath);
    // The "I" signature matches int fields only; a missing field or one of another type raises an
    // error that check turns into a throw.
    jfieldID id = env_->GetStaticFieldID(type, field, "I");
    check(env_, field);
    const jint value = env_->GetStaticIntField(type, id);
    env_->DeleteLocalRef(type);
    return value;
}

}  // namespace jni_test
