/*
 * Reads an asset by calling a Java object's method and copying the byte array it returns into
 * native memory. The constructor resolves the method and takes the global reference; read() then
 * fetches the environment anew on each call, because a JNIEnv belongs to a single thread. A thrown
 * exception becomes Failed, a null array Missing.
 */
#include "platform/jni/jni_asset_reader.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

namespace platform {

namespace {

BoundedRead failed(BoundedRead::Status status, std::string problem) {
    BoundedRead result;
    result.status = status;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

JniAssetReader::JniAssetReader(JniHostMethods& methods, JNIEnv* env, jobject reader)
    : methods_(methods) {
    if (!env || !reader) {
        return;
    }
    jclass type = env->GetObjectClass(reader);
    read_ = env->GetMethodID(type, "read", "(Ljava/lang/String;I)[B");
    env->DeleteLocalRef(type);
    // A failed lookup leaves a Java error pending, which must be cleared before further JNI calls.
    if (!read_) {
        env->ExceptionClear();
        return;
    }
    // A global reference outlives the native call that passed `reader` in and works on other
    // threads. Without one, read_ is reset too, so that ok() turns false.
    reader_ = env->NewGlobalRef(reader);
    if (!reader_) {
        env->ExceptionClear();
        read_ = nullptr;
    }
}

JniAssetReader::~JniAssetReader() {
    if (reader_) {
        if (JNIEnv* env = methods_.env()) {
            env->DeleteGlobalRef(reader_);
        }
    }
}

BoundedRead JniAssetReader::read(const std::string& file, std::size_t maxBytes) {
    JNIEnv* env = ok() ? methods_.env() : nullptr;
    if (!env) {
        return failed(BoundedRead::Status::Failed, "no asset reader");
    }
    // One byte past the limit tells an asset beyond it.
    const jint limit =
        maxBytes >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<jint>(maxBytes + 1);
    jstring name = env->NewStringUTF(file.c_str());
    if (!name) {
        return failed(BoundedRead::Status::Failed,
                      JniHostMethods::takeException(env).value_or("the name cannot be passed"));
    }
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(reader_, read_, name, limit));
    env->DeleteLocalRef(name);
    // The exception is taken before the array is examined, since GetArrayLength may not be called
    // with one pending.
    if (std::optional<std::string> thrown = JniHostMethods::takeException(env)) {
        if (bytes) {
            env->DeleteLocalRef(bytes);
        }
        return failed(BoundedRead::Status::Failed, *thrown);
    }
    if (!bytes) {
        return failed(BoundedRead::Status::Missing, "no such asset");
    }
    const jsize length = env->GetArrayLength(bytes);
    // With maxBytes 10 the host is asked for 11 bytes: 10 returned are Ok, while 11 returned keep
    // the first 10 and report TooLarge.
    const std::size_t kept = std::min(static_cast<std::size_t>(length), maxBytes);
    BoundedRead result;
    result.bytes.resize(kept);
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(kept),
                            reinterpret_cast<jbyte*>(result.bytes.data()));
    env->DeleteLocalRef(bytes);
    if (static_cast<std::size_t>(length) > maxBytes) {
        result.status = BoundedRead::Status::TooLarge;
        result.problem = "larger than " + sizeText(maxBytes);
    } else {
        result.status = BoundedRead::Status::Ok;
    }
    return result;
}

}  // namespace platform
