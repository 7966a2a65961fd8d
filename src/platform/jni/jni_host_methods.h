#pragma once

#include <jni.h>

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
    /// Logs and clears, in one line, an exception the host method threw.
    void callStaticVoidMethod(const StaticMethodInfo& info);
    /// Deletes the class reference handed out by getStaticMethodInfo.
    void deleteLocalRef(const StaticMethodInfo& info);

  private:
    /// The calling thread's environment, attaching the thread when needed; null when the VM
    /// refuses.
    JNIEnv* threadEnv();
    /// A local reference to the class at `classPath` ("org/example/Main"), or null with no
    /// exception pending.
    jclass findClass(JNIEnv* env, const char* classPath);

    JavaVM* vm_;
    jobject appClassLoader_;
    jmethodID loadClass_;
};

}  // namespace platform
