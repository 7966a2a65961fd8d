/*
 * Forwards each request to the code that builds that screen, so a caller needs only these
 * functions and not the screens' classes.
 */
#include "shell/screens.h"

#include "gameplay/level_router.h"
#include "menus/hello_world.h"
#include "menus/level_screen.h"

namespace screens {

std::unique_ptr<engine::Scene> home() {
    return HelloWorld::createScene();
}

std::unique_ptr<engine::Scene> levelSelect() {
    return Level_Screen::createScene();
}

std::unique_ptr<engine::Scene> level(int level) {
    return createLevelScene(level);
}

}  // namespace screens
