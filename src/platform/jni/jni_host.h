#pragma once

#include "ads/host_bridge.h"
#include "platform/jni/jni_host_methods.h"

namespace platform {

/// Sets up the host calls through `vm` while it loads the library (from JNI_OnLoad, whose thread
/// still sees the app's classes); false when the VM gives no environment at kJniVersion.
bool startJniHost(JavaVM* vm);

/// The host's calls through the Java VM that loaded this library, to the host activity class
/// (the build setting LASERTAP_HOST_ACTIVITY_CLASS); null until the VM has loaded it. A phone host
/// installs it with ads::setHostBridge.
ads::HostBridge* jniHostBridge();

/// The static-method lookup of that VM, through the host app's class loader; null until loaded.
JniHostMethods* jniHostMethods();

}  // namespace platform
