#include "platform/sdl/sdl_audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "platform/files/asset_path.h"
#include "platform/files/bounded_file.h"
#include "platform/sdl/alsa_messages.h"
#include "platform/sdl/file_stream.h"

namespace platform {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
/// 256 frames, 5.8 ms a buffer: a tap's sound starts mixing within one buffer of the frame that
/// asked for it, and is heard a buffer later.
constexpr int kChunkFrames = 256;

SDL_RWops* memoryStream(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

Uint8 panVolume(float towardsOtherSide) {
    return static_cast<Uint8>(255 * std::clamp(1 - towardsOtherSide, 0.0f, 1.0f) + 0.5f);
}

}  // namespace

SdlAudioEngine::SdlAudioEngine(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

SdlAudioEngine::~SdlAudioEngine() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_ != nullptr) {
            Mix_FreeMusic(music_);
        }
        for (auto& [file, chunk] : chunks_) {
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioEngine::open() {
    if (open_) {
        return true;
    }
    if (!audioSubsystem_) {
        silenceAlsaMessages();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::warn("no sound: %s", SDL_GetError());
            return false;
        }
        audioSubsystem_ = true;
    }
    // Without the MP3 decoder WAV files still play; the MP3 files then log when loaded.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
        engine::warn("no sound: %s", Mix_GetError());
        Mix_Quit();
        return false;
    }
    open_ = true;
    if (!pendingMusic_.empty()) {
        startMusic(std::exchange(pendingMusic_, {}), pendingLoop_);
        if (pendingPaused_) {
            Mix_PauseMusic();
        }
    }
    return true;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) {
        pendingMusic_ = file;
        pendingLoop_ = loop;
        pendingPaused_ = false;
        return;
    }
    startMusic(file, loop);
}

void SdlAudioEngine::startMusic(const std::string& file, bool loop) {
    if (music_ != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = nullptr;
    // Streamed from the file while it plays: the mixer decodes as it goes.
    std::string problem;
    SDL_RWops* stream = openFileStream(assetPath(assetsDir_, file), kMaxSoundFileBytes, problem);
    if (stream == nullptr) {
        engine::warn("music \"%s\" cannot be played: %s", file.c_str(), problem.c_str());
        return;
    }
    music_ = Mix_LoadMUS_RW(stream, 1);
    if (music_ == nullptr) {
        engine::warn("music \"%s\" cannot be played: %s", file.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engine::warn("music \"%s\" cannot be played: %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudioEngine::pauseBackgroundMusic() {
    pendingPaused_ = true;
    if (open_) {
        Mix_PauseMusic();
    }
}

void SdlAudioEngine::resumeBackgroundMusic() {
    pendingPaused_ = false;
    if (open_) {
        Mix_ResumeMusic();
    }
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    if (!open_) {
        return 0;
    }
    if (pitch != 1 && !pitchNoted_) {
        engine::log("effect pitch is not supported; \"%s\" plays at its own pitch", file.c_str());
        pitchNoted_ = true;
    }
    Mix_Chunk* sound = chunk(file);
    if (sound == nullptr) {
        return 0;
    }
    // Volume and panning go on the free channel before it starts, so no buffer is mixed without.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        return 0;
    }
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    // Full volume on both sides removes any panning a previous effect left on the channel.
    Mix_SetPanning(channel, panVolume(pan), panVolume(-pan));
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        return 0;
    }
    return static_cast<unsigned>(channel) + 1;
}

void SdlAudioEngine::pauseAllEffects() {
    if (open_) {
        Mix_Pause(-1);
    }
}

void SdlAudioEngine::resumeAllEffects() {
    if (open_) {
        Mix_Resume(-1);
    }
}

Mix_Chunk* SdlAudioEngine::chunk(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) {
        return found->second;
    }
    // The mixer decodes the whole effect at once, so the file's bytes are needed only here.
    const BoundedRead read = readBoundedFile(assetPath(assetsDir_, file), kMaxSoundFileBytes);
    Mix_Chunk* loaded = read.ok() ? Mix_LoadWAV_RW(memoryStream(read.bytes), 1) : nullptr;
    if (loaded == nullptr) {
        engine::warn("effect \"%s\" cannot be played: %s", file.c_str(),
                     read.ok() ? Mix_GetError() : read.problem.c_str());
    }
    chunks_.emplace(file, loaded);
    return loaded;
}

}  // namespace platform
