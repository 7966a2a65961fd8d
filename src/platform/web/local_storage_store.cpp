#include "platform/web/local_storage_store.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"

namespace {

// clang-format off
// Module.storage is the page's localStorage, or from the game's worker a copy the page sent it,
// whose writes the page makes (page/game_side.js).

/// The entry's text (the caller frees it), or null when there is none; `unavailable` is set to 1
/// when localStorage cannot be read.
EM_JS(char*, local_storage_read, (const char* key, int* unavailable), {
    try {
        var text = Module['storage'].getItem(UTF8ToString(key));
        HEAP32[unavailable >> 2] = 0;
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
    } catch (e) {
        HEAP32[unavailable >> 2] = 1;
        return 0;
    }
});

/// 1 when the entry was written (or is on its way), 0 when localStorage refused it.
EM_JS(int, local_storage_write, (const char* key, const char* text), {
    try {
        Module['storage'].setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

namespace platform {

int LocalStorageStore::getIntegerForKey(const std::string& key, int defaultValue) {
    if (auto found = unsaved_.find(key); found != unsaved_.end()) {
        return found->second;
    }
    int unavailable = 0;
    char* text = local_storage_read(key.c_str(), &unavailable);
    if (unavailable != 0) {
        reportOnce("read", "settings cannot be read: the browser's local storage is unavailable");
        return defaultValue;
    }
    if (text == nullptr) {
        return defaultValue;
    }
    const std::string_view digits(text);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool whole = error == std::errc() && end == digits.data() + digits.size();
    if (!whole) {
        reportOnce("value " + key, "setting \"" + key + "\" holds \"" + std::string(digits) +
                                       "\", not an integer; read as " +
                                       std::to_string(defaultValue));
    }
    std::free(text);
    return whole ? value : defaultValue;
}

void LocalStorageStore::setIntegerForKey(const std::string& key, int value) {
    unsaved_[key] = value;
    if (saveUnsaved()) {
        return;
    }
    reportRefused(unsaved_.contains(key) ? key : unsaved_.begin()->first);
}

void LocalStorageStore::refused(const std::string& key, const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return;  // not a value of ours
    }
    unsaved_.try_emplace(key, value);
    reportRefused(key);
}

void LocalStorageStore::reportRefused(const std::string& key) {
    reportOnce("write", "settings cannot be saved: the browser's local storage refused \"" + key +
                            "\"; kept for this session and written again at the next change");
}

std::vector<std::string> LocalStorageStore::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : unsaved_) {
        keys.push_back(key);
    }
    return keys;
}

bool LocalStorageStore::saveUnsaved() {
    for (auto entry = unsaved_.begin(); entry != unsaved_.end();) {
        if (local_storage_write(entry->first.c_str(), std::to_string(entry->second).c_str()) != 0) {
            entry = unsaved_.erase(entry);
        } else {
            ++entry;
        }
    }
    return unsaved_.empty();
}

void LocalStorageStore::reportOnce(const std::string& kind, const std::string& line) {
    if (reported_.insert(kind).second) {
        engine::warn("%s", line.c_str());
    }
}

}  // namespace platform
