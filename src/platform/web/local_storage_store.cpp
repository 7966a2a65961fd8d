/*
 * Keeps integer settings as decimal text in the browser's local storage. A set puts the value into
 * unsaved_, then writeUnsaved() tries every entry there: a written one leaves, a refused one
 * stays, and one handed to the page moves to pending_ until answered() settles it. Reads look into
 * unsaved_ before storage, so a refused value still holds for the session.
 */
#include "platform/web/local_storage_store.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdlib>
#include <optional>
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
        // HEAP32 is indexed in 4-byte ints, so the byte address is divided by 4: address 4096 is
        // index 1024.
        HEAP32[unavailable >> 2] = 0;
        if (text === null) return 0;
        // One byte more for the ending zero that stringToUTF8 writes.
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
    } catch (e) {
        HEAP32[unavailable >> 2] = 1;
        return 0;
    }
});

/// 1 when the entry was written, 0 when localStorage refused it, 2 when it is on its way.
EM_JS(int, local_storage_write, (const char* key, const char* text), {
    try {
        // The browser's own setItem returns nothing, which counts as written; only the text
        // 'pending' means that the page has still to answer.
        return Module['storage'].setItem(UTF8ToString(key), UTF8ToString(text)) === 'pending' ? 2 : 1;
    } catch (e) {
        return 0;
    }
});

// The third answer, 2, has no constant: writeUnsaved() takes whatever is neither of these as
// handed on.
constexpr int kRefused = 0;
constexpr int kWritten = 1;

std::optional<int> integer(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}
// clang-format on

}  // namespace

namespace platform {

int LocalStorageStore::getIntegerForKey(const std::string& key, int defaultValue) {
    // Storage still holds the older value, or none, when a write was refused, so the unsaved one
    // must win.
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
    const std::optional<int> value = integer(text);
    if (!value) {
        // The key is part of the kind, so each bad entry gets its own line, while "read" and
        // "write" get one for all keys.
        reportOnce("value " + key, "setting \"" + key + "\" holds \"" + std::string(text) +
                                       "\", not an integer; read as " +
                                       std::to_string(defaultValue));
    }
    // Freed only here because the message above still reads the text.
    std::free(text);
    return value.value_or(defaultValue);
}

void LocalStorageStore::setIntegerForKey(const std::string& key, int value) {
    // Replaces an older refused value of the same key, so the loop in writeUnsaved() never writes
    // a stale one.
    unsaved_[key] = value;
    writeUnsaved();
    if (!unsaved_.empty()) {
        // The new value may have been written while an older key was refused again; then that key
        // is named.
        reportRefused(unsaved_.contains(key) ? key : unsaved_.begin()->first);
    }
}

void LocalStorageStore::answered(const std::string& key, const std::string& text, bool kept) {
    const auto pending = pending_.find(key);
    const std::optional<int> value = integer(text);
    // After sets of 5 and then 7, the answer for "5" finds 7 pending and is dropped; the answer
    // for "7" settles the key.
    if (pending == pending_.end() || !value || pending->second != *value) {
        return;
    }
    pending_.erase(pending);
    if (!kept) {
        // try_emplace leaves a newer value alone: if 5 is pending and a later 6 was refused at
        // once, a refusal of 5 must not replace the 6.
        unsaved_.try_emplace(key, *value);
        reportRefused(key);
    }
}

void LocalStorageStore::reportRefused(const std::string& key) {
    reportOnce("write", "settings cannot be saved: the browser's local storage refused \"" + key +
                            "\"; kept for this session and written again at the next change");
}

std::vector<std::string> LocalStorageStore::unsavedKeys() const {
    // A key can be in both maps, an older value pending and a newer one refused; the set lists it
    // once.
    std::set<std::string> keys;
    for (const auto& [key, value] : unsaved_) {
        keys.insert(key);
    }
    for (const auto& [key, value] : pending_) {
        keys.insert(key);
    }
    return {keys.begin(), keys.end()};
}

std::vector<std::string> LocalStorageStore::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : pending_) {
        if (!unsaved_.contains(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

bool LocalStorageStore::saveUnsaved() {
    writeUnsaved();
    // Values handed on but not yet answered also make this false.
    return unsaved_.empty() && pending_.empty();
}

void LocalStorageStore::writeUnsaved() {
    for (auto entry = unsaved_.begin(); entry != unsaved_.end();) {
        const int written =
            local_storage_write(entry->first.c_str(), std::to_string(entry->second).c_str());
        if (written == kRefused) {
            ++entry;
            continue;
        }
        if (written == kWritten) {
            // An older value of the key may still be pending; with the newer one stored, its late
            // answer has to find nothing.
            pending_.erase(entry->first);
        } else {
            pending_[entry->first] = entry->second;
        }
        entry = unsaved_.erase(entry);
    }
}

void LocalStorageStore::reportOnce(const std::string& kind, const std::string& line) {
    if (reported_.insert(kind).second) {
        engine::warn("%s", line.c_str());
    }
}

}  // namespace platform
