/*
 * Passes questions and notices about the game's files to the page's script object,
 * Module.pageFiles. Nothing is cached on this side, so each call gets the page's present answer.
 */
#include "platform/web/page_files.h"

#include <emscripten/emscripten.h>

namespace platform {

bool LoaderPageFiles::settled(const std::string& file) {
    return EM_ASM_INT({ return Module['pageFiles'].settled(UTF8ToString($0)) ? 1 : 0; },
                      file.c_str()) != 0;
}

std::optional<engine::Size> LoaderPageFiles::declaredSize(const std::string& file) {
    // The script fills this array through its address: shifted right by 2 it indexes HEAP32, and
    // the next index is the height.
    int size[2] = {0, 0};
    // clang-format off
    const int known = EM_ASM_INT(
        {
            var size = Module['pageFiles'].declaredSize(UTF8ToString($0));
            if (!size) return 0;
            HEAP32[$1 >> 2] = size[0];
            HEAP32[($1 >> 2) + 1] = size[1];
            return 1;
        },
        file.c_str(), size);
    // clang-format on
    if (known == 0 || size[0] <= 0 || size[1] <= 0) {
        // A zero or negative side counts as unknown, so callers get only positive sizes to
        // allocate by.
        return std::nullopt;
    }
    return engine::Size{static_cast<float>(size[0]), static_cast<float>(size[1])};
}

void LoaderPageFiles::want(const std::string& file) {
    EM_ASM({ Module['pageFiles'].want(UTF8ToString($0)); }, file.c_str());
}

void showWaitingForFiles(bool waiting) {
    EM_ASM({ Module['pageFiles'].waiting(!!$0); }, waiting);
}

void showFirstFrame() {
    EM_ASM({ Module['pageFiles'].firstFrame(); });
}

}  // namespace platform
