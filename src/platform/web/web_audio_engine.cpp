/*
 * Forwards music and effect calls to the page's script object, Module.webAudio. Only the assets
 * folder is kept here; what is playing or paused is the script's to track. Both play methods build
 * a path under that folder first.
 */
#include "platform/web/web_audio_engine.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "platform/files/asset_path.h"

namespace platform {

WebAudioEngine::WebAudioEngine(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = assetPath(assetsDir_, file);
    // The script reads the path from the module's memory, so `path` must stay alive during the
    // call; !! turns the 0 or 1 passed for `loop` into a boolean.
    EM_ASM({ Module['webAudio'].playMusic(UTF8ToString($0), !!$1); }, path.c_str(), loop);
}

void WebAudioEngine::pauseBackgroundMusic() {
    EM_ASM({ Module['webAudio'].pauseMusic(); });
}

void WebAudioEngine::resumeBackgroundMusic() {
    EM_ASM({ Module['webAudio'].resumeMusic(); });
}

unsigned WebAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    const std::string path = assetPath(assetsDir_, file);
    return static_cast<unsigned>(
        EM_ASM_INT({ return Module['webAudio'].playEffect(UTF8ToString($0), !!$1, $2, $3, $4); },
                   path.c_str(), loop, pitch, pan, gain));
}

void WebAudioEngine::pauseAllEffects() {
    EM_ASM({ Module['webAudio'].pauseEffects(); });
}

void WebAudioEngine::resumeAllEffects() {
    EM_ASM({ Module['webAudio'].resumeEffects(); });
}

}  // namespace platform
