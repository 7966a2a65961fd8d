/*
 * Answers static-method lookups from an in-memory table. A lookup fills the info with this object
 * and a pointer to the stored callback, the call runs through that pointer, and deleteLocalRef()
 * takes back the count the lookup added. Each successful lookup therefore needs one
 * deleteLocalRef(), or liveClassRefs() stays too high.
 */
#include "platform/host/desktop_host_methods.h"

#include <utility>

namespace platform {

void DesktopHostMethods::define(std::string classPath, std::string method, std::string signature,
                                std::function<void()> body) {
    // Replacing a callback assigns into the existing node, so a method id looked up earlier runs
    // the new body.
    methods_[Key{std::move(classPath), std::move(method), std::move(signature)}] = std::move(body);
}

bool DesktopHostMethods::getStaticMethodInfo(engine::StaticMethodInfo& info, const char* classPath,
                                             const char* method, const char* signature) {
    if (classPath == nullptr || method == nullptr || signature == nullptr) {
        return false;
    }
    auto found = methods_.find(Key{classPath, method, signature});
    if (found == methods_.end()) {
        return false;
    }
    info.env = this;
    info.classRef = this;
    info.methodId = &found->second;
    ++liveClassRefs_;
    return true;
}

void DesktopHostMethods::callStaticVoidMethod(const engine::StaticMethodInfo& info) {
    // The cast below holds only for ids from this table, so an info from another object is
    // ignored.
    if (info.env != this || info.methodId == nullptr) {
        return;
    }
    const auto& body = *static_cast<const std::function<void()>*>(info.methodId);
    if (body) {
        body();
    }
}

void DesktopHostMethods::deleteLocalRef(const engine::StaticMethodInfo& info) {
    if (info.classRef == this) {
        --liveClassRefs_;
    }
}

}  // namespace platform
