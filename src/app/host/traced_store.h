#pragma once

#include <string>

#include "app/host/event_lines.h"
#include "engine/services.h"

namespace app {

/// Prints "store: set KEY VALUE" for every write, then writes through to the real store.
class TracedStore : public engine::SettingsStore {
  public:
    /// `inner` must outlive this object.
    TracedStore(EventLines& out, engine::SettingsStore& inner) : out_(out), inner_(inner) {}

    int getIntegerForKey(const std::string& key, int defaultValue) override {
        return inner_.getIntegerForKey(key, defaultValue);
    }
    void setIntegerForKey(const std::string& key, int value) override;

  private:
    EventLines& out_;
    engine::SettingsStore& inner_;
};

}  // namespace app
