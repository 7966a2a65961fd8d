#include "app/web/web_session.h"

namespace app {

WebSession::WebSession(const char* assetsDir, engine::Size frame, EventLines& out)
    : frame_(frame),
      assets_(assetsDir),
      pictures_(assets_),
      fonts_(assets_),
      particles_(assetsDir, pictures_),
      sound_(assetsDir),
      game_({pictures_, fonts_, particles_, &sound_, store_, assetsDir}, out, nullptr, nullptr) {}

}  // namespace app
