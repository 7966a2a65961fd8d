#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace platform {

/// What a static-method lookup hands back: the calling thread's environment, a local reference
/// to the class, which the caller deletes, and the method.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID methodId = nullptr;
};

/// The host's static methods reached through the Java Native Interface. Usable from any native
/// thread: a thread that is not attached to the VM is attached on its first call and detached
/// when it ends. Classes are looked up on every call through the app's class loader, since a
/// native thread's own lookup sees only the system classes. A failed lookup and an exception
/// thrown by a host method are cleared, so no exception is left pending for the next JNI call.
class JniHostMethods final {
  public:
    /// `appClassLoader`: a global reference to the loader of the app's classes, or null to look
    /// classes up with the calling thread's own lookup. The caller keeps the reference alive.
    JniHostMethods(JavaVM* vm, jobject appClassLoader, jmethodID loadClass);

    /// Finds `classPath`.`method` with the JNI `signature`; false, with nothing to release, when
    /// the class or the method is absent.
    bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                             const char* signature);
    /// Calls the static method found by getStaticMethodInfo with `args` (JNI types, in the order
    /// of its signature); an exception it throws is logged in one line and cleared.
    template <typename... Args>
    void callStaticVoidMethod(const StaticMethodInfo& info, Args... args) {
        if (info.env && info.classRef && info.methodId) {
            info.env->CallStaticVoidMethod(info.classRef, info.methodId, args...);
            logThrown(info.env);
        }
    }
    /// As callStaticVoidMethod, for a method returning an int: its result, or `otherwise` when it
    /// threw.
    template <typename... Args>
    jint callStaticIntMethod(const StaticMethodInfo& info, jint otherwise, Args... args) {
        if (!info.env || !info.classRef || !info.methodId) {
            return otherwise;
        }
        const jint result = info.env->CallStaticIntMethod(info.classRef, info.methodId, args...);
        return logThrown(info.env) ? otherwise : result;
    }
    /// Deletes the class reference handed out by getStaticMethodInfo.
    void deleteLocalRef(const StaticMethodInfo& info);

    /// The calling thread's environment, attaching the thread when needed; null when the VM
    /// refuses.
    JNIEnv* env();

    /// The text of the exception pending on `env` ("java.io.IOException: ..." on one line),
    /// which is cleared; nothing when none is pending.
    static std::optional<std::string> takeException(JNIEnv* env);
    /// Logs in one line ("host call threw ...") and clears the exception pending on `env`; false
    /// when none was.
    static bool logThrown(JNIEnv* env);

  private:
    /// A local reference to the class at `classPath` ("org/example/Main"), or null with no
    /// exception pending.
    jclass findClass(JNIEnv* env, const char* classPath);

    JavaVM* vm_;
    jobject appClassLoader_;
    jmethodID loadClass_;
};

}  // namespace platform
