// What the Java VM that loads the phone library gives the game: the host calls through it.

#include <jni.h>

#include <optional>

#include "engine/log.h"
#include "platform/jni/jni_host.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/jni/jni_host_methods.h"
#include "platform/jni/jni_version.h"

namespace {

// The lookup of the VM that loaded this library. Its global reference to the app's class loader
// is never released: it keeps that loader, and so this library, loaded for the process's life.
std::optional<platform::JniHostMethods> methods;
// The game's host calls to the host activity, through that lookup.
std::optional<platform::JniHostBridge> bridge;

/// A global reference to the loader of `classPath`, or null with no exception pending. Called
/// while the library loads, when the thread's lookup sees the app's classes.
jobject classLoaderOf(JNIEnv* env, const char* classPath) {
    jclass hostClass = env->FindClass(classPath);
    if (!hostClass) {
        env->ExceptionClear();
        return nullptr;
    }
    jclass classType = env->GetObjectClass(hostClass);
    jmethodID getClassLoader =
        env->GetMethodID(classType, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getClassLoader ? env->CallObjectMethod(hostClass, getClassLoader) : nullptr;
    jobject global = nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (loader) {
        global = env->NewGlobalRef(loader);
    }
    if (loader) {
        env->DeleteLocalRef(loader);
    }
    env->DeleteLocalRef(classType);
    env->DeleteLocalRef(hostClass);
    return global;
}

/// ClassLoader.loadClass(String); a method of a system class, valid for the life of the VM.
jmethodID loadClassMethod(JNIEnv* env) {
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    if (!loaderType) {
        env->ExceptionClear();
        return nullptr;
    }
    jmethodID loadClass =
        env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!loadClass) {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(loaderType);
    return loadClass;
}

}  // namespace

namespace platform {

bool startJniHost(JavaVM* vm) {
    void* env = nullptr;
    if (vm->GetEnv(&env, kJniVersion) != JNI_OK) {
        return false;
    }
    auto* jni = static_cast<JNIEnv*>(env);
    jmethodID loadClass = loadClassMethod(jni);
    jobject appClassLoader = loadClass ? classLoaderOf(jni, LASERTAP_HOST_ACTIVITY_CLASS) : nullptr;
    if (!appClassLoader) {
        engine::log(
            "host activity class %s not found while loading; host calls will see only "
            "the calling thread's classes",
            LASERTAP_HOST_ACTIVITY_CLASS);
    }
    methods.emplace(vm, appClassLoader, loadClass);
    bridge.emplace(*methods, LASERTAP_HOST_ACTIVITY_CLASS);
    return true;
}

ads::HostBridge* jniHostBridge() {
    return bridge ? &*bridge : nullptr;
}

JniHostMethods* jniHostMethods() {
    return methods ? &*methods : nullptr;
}

}  // namespace platform
