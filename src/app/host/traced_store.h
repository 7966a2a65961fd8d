#pragma once

#include <string>
#include <vector>

#include "app/host/event_lines.h"
#include "engine/services.h"

namespace app {

/// Writes through to the real store and announces each write once it is durable: "store: set KEY
/// VALUE" when the set returns with the value saved, or, when it could not be saved, "store:
/// unsaved KEY VALUE" then and "store: set KEY VALUE" at the later save that makes it durable. A
/// write still on its way (pendingKeys()) is announced when the store has heard how it went
/// (announce()). A reader of the trace may count every "store: set" line as on disk.
class TracedStore : public engine::SettingsStore {
  public:
    /// `inner` must outlive this object.
    TracedStore(EventLines& out, engine::SettingsStore& inner) : out_(out), inner_(inner) {}

    int getIntegerForKey(const std::string& key, int defaultValue) override {
        return inner_.getIntegerForKey(key, defaultValue);
    }
    void setIntegerForKey(const std::string& key, int value) override;
    std::vector<std::string> unsavedKeys() const override { return inner_.unsavedKeys(); }
    std::vector<std::string> pendingKeys() const override { return inner_.pendingKeys(); }
    bool saveUnsaved() override;

    /// Announces, in the order they were set, the waiting writes that are durable now, and once
    /// those that were refused.
    void announce();

  private:
    struct Waiting {
        std::string key;
        int value;
        bool toldUnsaved;
    };

    EventLines& out_;
    engine::SettingsStore& inner_;
    /// Writes set but not yet announced as durable.
    std::vector<Waiting> waiting_;
};

}  // namespace app
