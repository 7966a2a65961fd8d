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
    std::erase_if(waiting_, [&key](const auto& entry) { return entry.first == key; });
    waiting_.emplace_back(key, value);
    announceSaved();
    if (!waiting_.empty() && waiting_.back().first == key) {
        out_.print("store: ", "unsaved " + entryText(key, value));
    }
}

bool TracedStore::saveUnsaved() {
    const bool saved = inner_.saveUnsaved();
    announceSaved();
    return saved;
}

void TracedStore::announceSaved() {
    const std::vector<std::string> unsaved = inner_.unsavedKeys();
    std::vector<std::pair<std::string, int>> still;
    for (auto& entry : waiting_) {
        if (std::find(unsaved.begin(), unsaved.end(), entry.first) != unsaved.end()) {
            still.push_back(std::move(entry));
        } else {
            out_.print("store: ", "set " + entryText(entry.first, entry.second));
        }
    }
    waiting_ = std::move(still);
}

}  // namespace app
