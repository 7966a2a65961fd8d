/*
 * Builds the picture, font, particle and progress services and hands them to the hosted game,
 * whose quit callback only raises a flag that quitRequested() reports.
 */
#include "app/host/sdl/game_session.h"

#include "app/host/sdl/recording_start.h"
#include "shell/progress_store.h"

namespace app {

GameSession::GameSession(const Config& config, EventLines& out)
    : frame_(config.frame),
      framing_(config.framing),
      startLog_(out, config.warnings),
      pictures_(config.assetsDir, config.pictures, config.picturesAhead),
      fonts_(config.assetsDir),
      particles_(config.assetsDir, pictures_),
      file_(config.dataDir),
      game_({pictures_, fonts_, particles_, config.sound, file_, config.assetsDir}, out,
            config.warnings, [this] { quitRequested_ = true; }) {}

int GameSession::autoplayLaunchLevel(int level) {
    // Level 1 is judged with 0 and its key is not looked up; for other levels an absent key also
    // counts as 0.
    const int stored = level == 1 ? 0 : file_.getIntegerForKey(progress::unlockKey(level), 0);
    return progress::isUnlocked(level, stored) ? 0 : level;
}

std::map<std::string, int> GameSession::storedUnlocks() {
    return app::storedUnlocks(file_);
}

}  // namespace app
