#pragma once

#include "ads/host_bridge.h"
#include "platform/jni/jni_host_methods.h"

namespace platform {

/// The game's host calls as static methods, taking nothing and returning nothing, of one Java
/// class (the host activity). Nothing is cached: every call looks its method up anew, calls it
/// and deletes the class reference; a class or method that is not there makes the call do
/// nothing.
class JniHostBridge final : public ads::HostBridge {
  public:
    /// Both must outlive the bridge.
    JniHostBridge(JniHostMethods& methods, const char* classPath);

    void showFullScreenAd() override;
    void backButtonClicked() override;

  private:
    void callStatic(const char* method);

    JniHostMethods& methods_;
    const char* classPath_;
};

}  // namespace platform
