#pragma once

#include "engine/services.h"

namespace platform {

/// The host's static methods through the Java VM that loaded this library; null until the VM has
/// loaded it. A phone host installs this into the engine's services.
engine::HostMethods* jniHostMethods();

}  // namespace platform
