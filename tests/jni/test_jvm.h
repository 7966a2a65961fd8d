#pragma once

// The process's one Java VM for the JNI tests (a process can create a VM only once). It runs with
// -Xcheck:jni. The host classes compiled for the tests are outside its class path: they are
// loaded by a class loader of their own, which also loads the game library, as a phone app does,
// so the library's JNI_OnLoad runs with that loader.

#include <jni.h>

#include <string>

namespace jni_test {

/// Throws, after the VM has described it, when the last JNI step left an exception.
void check(JNIEnv* env, const char* step);

class TestJvm {
  public:
    /// Starts the VM and loads the game library on first use; throws when that fails.
    static TestJvm& instance();

    /// The environment of the thread that created the VM.
    JNIEnv* env() const { return env_; }
    /// A static int field of a host class (class path "org/lasertap/test/Name"), read through the
    /// host classes' loader.
    int staticInt(const std::string& classPath, const char* field);
    /// The result of a static method of a host class that takes nothing and returns a String.
    std::string staticString(const std::string& classPath, const char* method);
    /// The initialised host class, as a local reference.
    jclass hostClass(const std::string& classPath);
    /// Everything the VM has printed so far, its JNI warnings included.
    static std::string output();

  private:
    TestJvm();

    JNIEnv* env_ = nullptr;
    jobject loader_ = nullptr;
};

}  // namespace jni_test
