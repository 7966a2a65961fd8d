#pragma once

#include <string_view>

#include "engine/services.h"
#include "platform/jni/jni_host_methods.h"
#include "platform/log/stderr_log.h"

namespace platform {

/// The log of a phone: each line to the system log through the VM's android.util.Log (tag
/// "laser-tap"; warnings at its warning level), or to stderr in a VM without that class. Usable
/// from any thread; a line logged while a line is being written (the log call itself failing)
/// goes to stderr.
class JniLog final : public engine::LogSink {
  public:
    static constexpr const char* kTag = "laser-tap";

    /// `methods` must outlive the log; `logClass` is "android/util/Log" but in tests.
    explicit JniLog(JniHostMethods& methods, const char* logClass = "android/util/Log");

    void write(std::string_view line) override;
    void warn(std::string_view line) override;

  private:
    /// Log.i or Log.w; false when the VM has no such method.
    bool toSystemLog(const char* method, std::string_view line);

    JniHostMethods& methods_;
    const char* logClass_;
    StderrLog stderr_;
};

}  // namespace platform
