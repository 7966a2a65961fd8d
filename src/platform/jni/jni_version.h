#pragma once

#include <jni.h>

namespace platform {

/// The JNI version this library asks the Java VM for, and reports from JNI_OnLoad.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

}  // namespace platform
