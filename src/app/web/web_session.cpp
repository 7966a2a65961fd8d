#include "app/web/web_session.h"

#include <cstdio>

#include "app/web/page_history.h"

namespace app {

WebSession::WebSession(const char* assetsDir, engine::Size frame, EventLines& out)
    : frame_(frame),
      assets_(assetsDir),
      memoryPictures_(assets_),
      pictures_(assets_, files_, memoryPictures_),
      fonts_(assets_),
      particles_(assetsDir, pictures_),
      sound_(assetsDir),
      // Warnings (a missing or broken file) reach the console even without the trace.
      game_({pictures_, fonts_, particles_, &sound_, store_, assetsDir}, out, stderr, leavePage) {}

}  // namespace app
