/*
 * Finds and calls static Java methods from native code. getStaticMethodInfo() takes the
 * environment from env(), the class from findClass() and then the method id; the caller passes the
 * filled info to a call and finally to deleteLocalRef(). That whole sequence must stay on one
 * thread, because both the environment and the local class reference belong to the thread that did
 * the lookup.
 */
#include "platform/jni/jni_host_methods.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/jni/jni_version.h"

namespace platform {

namespace {

/// Detaches, when the thread ends, a thread that this bridge attached.
struct ThreadAttachment {
    // Stays null on a thread that env() did not attach, so the destructor leaves such a thread
    // attached.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local ThreadAttachment attachment;

/// The text of `object.toString()`, or empty when it cannot be had; leaves no exception pending.
std::string describe(JNIEnv* env, jobject object) {
    std::string text;
    jclass type = env->GetObjectClass(object);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    auto description =
        toString ? static_cast<jstring>(env->CallObjectMethod(object, toString)) : nullptr;
    // Covers both a failed method lookup and a toString() that itself throws.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (description) {
        if (const char* chars = env->GetStringUTFChars(description, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(description, chars);
        } else {
            env->ExceptionClear();
        }
    }
    if (description) {
        env->DeleteLocalRef(description);
    }
    env->DeleteLocalRef(type);
    return text;
}

}  // namespace

JniHostMethods::JniHostMethods(JavaVM* vm, jobject appClassLoader, jmethodID loadClass)
    : vm_(vm), appClassLoader_(appClassLoader), loadClass_(loadClass) {}

JNIEnv* JniHostMethods::env() {
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, kJniVersion);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Only a detached thread can be helped by attaching; any other state, such as an unsupported
    // version, fails at once.
    if (state != JNI_EDETACHED || vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        engine::log("host call: this thread cannot be attached to the Java VM");
        return nullptr;
    }
    // Recorded only after a successful attach, so the thread's exit detaches exactly what was
    // attached here.
    attachment.vm = vm_;
    return static_cast<JNIEnv*>(env);
}

jclass JniHostMethods::findClass(JNIEnv* env, const char* classPath) {
    if (!appClassLoader_) {
        // FindClass takes the path with slashes as it is, unlike the loader below.
        jclass found = env->FindClass(classPath);
        if (!found) {
            env->ExceptionClear();
        }
        return found;
    }
    // The loader names classes with dots.
    std::string binaryName = classPath;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    jstring name = env->NewStringUTF(binaryName.c_str());
    if (!name) {
        env->ExceptionClear();
        return nullptr;
    }
    auto found = static_cast<jclass>(env->CallObjectMethod(appClassLoader_, loadClass_, name));
    env->DeleteLocalRef(name);
    // The loader reports a missing class by throwing, so an exception here is an ordinary failed
    // lookup.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (found) {
            env->DeleteLocalRef(found);
        }
        return nullptr;
    }
    return found;
}

bool JniHostMethods::getStaticMethodInfo(StaticMethodInfo& info, const char* classPath,
                                         const char* method, const char* signature) {
    if (!classPath || !method || !signature) {
        return false;
    }
    JNIEnv* env = this->env();
    if (!env) {
        return false;
    }
    jclass type = findClass(env, classPath);
    if (!type) {
        return false;
    }
    jmethodID id = env->GetStaticMethodID(type, method, signature);
    if (!id) {
        // The class reference has already been made at this point, so it must be deleted for a
        // false result to leave nothing to release.
        env->ExceptionClear();
        env->DeleteLocalRef(type);
        return false;
    }
    // The info is written only once every step has succeeded; a failed lookup leaves it as the
    // caller passed it.
    info.env = env;
    info.classRef = type;
    info.methodId = id;
    return true;
}

std::optional<std::string> JniHostMethods::takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) {
        return std::nullopt;
    }
    // Cleared before describe(), which makes JNI calls that are not allowed while an exception is
    // pending. The local reference in `thrown` keeps the object alive meanwhile.
    env->ExceptionClear();
    std::string text = describe(env, thrown);
    env->DeleteLocalRef(thrown);
    // Exception messages may span lines; each break character becomes one space, so "a\r\nb" ends
    // up with two spaces between the letters.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // The text is empty when describe() failed, and callers still need something to show.
    return text.empty() ? "an exception" : text;
}

bool JniHostMethods::logThrown(JNIEnv* env) {
    const std::optional<std::string> thrown = takeException(env);
    if (thrown) {
        engine::log("host call threw %s", thrown->c_str());
    }
    return thrown.has_value();
}

void JniHostMethods::deleteLocalRef(const StaticMethodInfo& info) {
    if (info.env && info.classRef) {
        info.env->DeleteLocalRef(info.classRef);
    }
}

}  // namespace platform
