#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/services.h"

namespace platform {

/// The host's static methods on the desktop: a table of callbacks by class, name and signature.
class DesktopHostMethods : public engine::HostMethods {
  public:
    /// Adds or replaces `classPath`.`method` with the JNI `signature`.
    void define(std::string classPath, std::string method, std::string signature,
                std::function<void()> body);

    /// False, with nothing to release, unless class, method and signature all match.
    bool getStaticMethodInfo(engine::StaticMethodInfo& info, const char* classPath,
                             const char* method, const char* signature) override;
    void callStaticVoidMethod(const engine::StaticMethodInfo& info) override;
    void deleteLocalRef(const engine::StaticMethodInfo& info) override;

    /// Class references handed out by lookups and not yet released.
    int liveClassRefs() const { return liveClassRefs_; }

  private:
    using Key = std::tuple<std::string, std::string, std::string>;
    /// Map nodes do not move, so a method id is a pointer to its callback.
    std::map<Key, std::function<void()>> methods_;
    int liveClassRefs_ = 0;
};

}  // namespace platform
