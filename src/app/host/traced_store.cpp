/*
 * Writes go to the inner store at once, and a list of those not yet seen durable decides what is
 * printed. Setting, saving and an outside call to announce() share one pass over that list, which
 * checks it against the store's own key lists.
 */
#include "app/host/traced_store.h"

#include <algorithm>

namespace app {

namespace {

std::string entryText(const std::string& key, int value) {
    return key + " " + std::to_string(value);
}

}  // namespace

void TracedStore::setIntegerForKey(const std::string& key, int value) {
    inner_.setIntegerForKey(key, value);
    // One entry per key: if A=1 is still pending when A=2 is set, only 2 is announced, and A moves
    // to the end of the order.
    std::erase_if(waiting_, [&key](const Waiting& entry) { return entry.key == key; });
    waiting_.push_back({key, value, false});
    announce();
}

bool TracedStore::saveUnsaved() {
    const bool saved = inner_.saveUnsaved();
    announce();
    return saved;
}

void TracedStore::announce() {
    const std::vector<std::string> unsaved = inner_.unsavedKeys();
    const std::vector<std::string> pending = inner_.pendingKeys();
    const auto holds = [](const std::vector<std::string>& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    std::vector<Waiting> still;
    for (Waiting& entry : waiting_) {
        // Absence from the unsaved keys is the sole sign of a durable write, so a pending key must
        // be listed there too, or it would be announced too early.
        if (!holds(unsaved, entry.key)) {
            out_.print("store: ", "set " + entryText(entry.key, entry.value));
            continue;
        }
        if (!entry.toldUnsaved && !holds(pending, entry.key)) {
            out_.print("store: ", "unsaved " + entryText(entry.key, entry.value));
            entry.toldUnsaved = true;
        }
        still.push_back(std::move(entry));
    }
    waiting_ = std::move(still);
}

}  // namespace app
