/*
 * Derives a depth from the class name of the running layer and tells the page's script when it
 * changes; in the other direction, a back press from the page becomes key events for the director.
 */
#include "app/web/page_history.h"

#include <emscripten/emscripten.h>

#include <string_view>

#include "app/host/scene_probe.h"
#include "engine/director.h"
#include "engine/events.h"

namespace app {

int screenDepth() {
    const engine::Layer* layer = runningLayer();
    if (layer == nullptr) {
        return -1;
    }
    const std::string_view name = layer->className();
    if (name == "HelloWorld") {
        return 0;
    }
    // A layer with any other name counts as a level.
    return name == "Level_Screen" ? 1 : 2;
}

void reportScreenDepth() {
    static int reported = -1;
    const int depth = screenDepth();
    // Only depths are compared, so going from one level straight to another stays at 2 and tells
    // the page nothing. A depth of -1 is neither sent nor remembered.
    if (depth != reported && depth >= 0) {
        reported = depth;
        EM_ASM({ Module['history'].shown($0); }, depth);
    }
}

int pressBack() {
    auto& director = engine::Director::instance();
    director.keyPressed(engine::kKeyBack);
    director.keyReleased(engine::kKeyBack);
    return screenDepth();
}

void leavePage() {
    EM_ASM({ Module['history'].leave(); });
}

}  // namespace app
