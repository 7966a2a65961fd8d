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
/// them again. From the game's worker the page makes the writes: a value handed on is pending
/// until the page answers (answered()).
class LocalStorageStore : public engine::SettingsStore {
  public:
    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
    std::vector<std::string> unsavedKeys() const override;
    std::vector<std::string> pendingKeys() const override;
    bool saveUnsaved() override;

    /// The page wrote `text` into `key` (`kept`), or localStorage refused it: a refused value
    /// is kept as unsaved, as a refusal at the set would have kept it. An answer for a value
    /// set over since is not the key's any more, and changes nothing.
    void answered(const std::string& key, const std::string& text, bool kept);

  private:
    void reportOnce(const std::string& kind, const std::string& line);
    void reportRefused(const std::string& key);
    /// Writes the unsaved values: those written or handed on leave unsaved_.
    void writeUnsaved();

    /// Values set this session that localStorage refused.
    std::map<std::string, int> unsaved_;
    /// Values handed on to the page, not answered yet.
    std::map<std::string, int> pending_;
    std::set<std::string> reported_;
};

}  // namespace platform
