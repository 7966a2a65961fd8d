#pragma once

#include <jni.h>

#include "platform/files/asset_reader.h"
#include "platform/jni/jni_host_methods.h"

namespace platform {

/// Asset files read through a Java object the host hands over at launch (on a phone, a wrapper
/// of the app's packaged assets). Its class has the method
///
///     byte[] read(String name, int limit)
///
/// which gives at most `limit` bytes of the asset (all of it when it is shorter), null when there
/// is no such asset, and throws (an IOException) when it cannot be read. This reader asks for one
/// byte past each limit, so an asset beyond it is refused as a file on disk is.
class JniAssetReader final : public AssetReader {
  public:
    /// Keeps a global reference to `reader` until destroyed; `methods` must outlive it. Check
    /// ok() before use.
    JniAssetReader(JniHostMethods& methods, JNIEnv* env, jobject reader);
    ~JniAssetReader() override;
    JniAssetReader(const JniAssetReader&) = delete;
    JniAssetReader& operator=(const JniAssetReader&) = delete;

    /// False when the object was null or has no such method.
    bool ok() const { return read_ != nullptr; }

    BoundedRead read(const std::string& file, std::size_t maxBytes) override;

  private:
    JniHostMethods& methods_;
    jobject reader_ = nullptr;
    jmethodID read_ = nullptr;
};

}  // namespace platform
