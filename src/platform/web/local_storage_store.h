#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services.h"

namespace platform {

/// The settings store of the browser: each key is an entry of the page's localStorage holding
/// the integer in decimal ("Unlock_05" -> "1005"), written at every set, which the browser keeps
/// without a flush. An entry that is not a 32-bit decimal integer reads as the default, logged
/// once. When localStorage cannot be used (blocked, full), values are kept for the session, one
/// line is logged per kind of failure, and every later set of any key and saveUnsaved() write
/// them again.
class LocalStorageStore : public engine::SettingsStore {
  public:
    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
    std::vector<std::string> unsavedKeys() const override;
    bool saveUnsaved() override;

  private:
    void reportOnce(const std::string& kind, const std::string& line);

    /// Values set this session that localStorage refused.
    std::map<std::string, int> unsaved_;
    std::set<std::string> reported_;
};

}  // namespace platform
