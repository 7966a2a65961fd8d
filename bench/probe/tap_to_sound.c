// Preloaded into the game by the window bench to time a tap's sound at the mixer. For each input
// that makes a sound it appends one line to the file named by LASERTAP_TAP_SOUND_FILE:
//
//   TAP_NS MIXED_NS BUFFER_FRAMES RATE
//
// TAP_NS: when the game's event poll handed over the last press or release before the effect was
// started; MIXED_NS: when the mixer had mixed the buffer holding the effect's first samples (its
// post-mix callback, in the audio thread); BUFFER_FRAMES at RATE: that buffer's length, which
// is played after it is mixed. All times CLOCK_MONOTONIC.
#define _GNU_SOURCE
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static atomic_llong lastInput;
// The input whose effect waits to be mixed, or 0; the last one written, so one tap is one line.
static atomic_llong pendingInput;
static atomic_llong writtenInput;
static int frameBytes = 4;
static int rate = 44100;

static long long nanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void* next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

int SDL_PollEvent(SDL_Event* event) {
    int (*poll)(SDL_Event*);
    *(void**)&poll = next("SDL_PollEvent");
    const int got = poll(event);
    if (got && event != NULL &&
        (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP ||
         event->type == SDL_FINGERDOWN || event->type == SDL_FINGERUP)) {
        atomic_store(&lastInput, nanoseconds());
    }
    return got;
}

static void started(int channel) {
    const long long input = atomic_load(&lastInput);
    if (channel >= 0 && input != 0 && input != atomic_load(&writtenInput)) {
        atomic_store(&pendingInput, input);
    }
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    int (*play)(int, Mix_Chunk*, int);
    *(void**)&play = next("Mix_PlayChannel");
    const int playing = play(channel, chunk, loops);
    started(playing);
    return playing;
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    int (*play)(int, Mix_Chunk*, int, int);
    *(void**)&play = next("Mix_PlayChannelTimed");
    const int playing = play(channel, chunk, loops, ticks);
    started(playing);
    return playing;
}

static void mixed(void* unused, Uint8* stream, int length) {
    (void)unused;
    (void)stream;
    const long long input = atomic_exchange(&pendingInput, 0);
    if (input == 0 || input == atomic_load(&writtenInput)) {
        return;
    }
    atomic_store(&writtenInput, input);
    const char* file = getenv("LASERTAP_TAP_SOUND_FILE");
    FILE* out = file ? fopen(file, "a") : NULL;
    if (out) {
        fprintf(out, "%lld %lld %d %d\n", input, nanoseconds(), length / frameBytes, rate);
        fclose(out);
    }
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    int (*open)(int, Uint16, int, int);
    *(void**)&open = next("Mix_OpenAudio");
    const int failed = open(frequency, format, channels, chunksize);
    Uint16 obtainedFormat = 0;
    int obtainedChannels = 0;
    if (!failed && Mix_QuerySpec(&rate, &obtainedFormat, &obtainedChannels)) {
        frameBytes = obtainedChannels * (SDL_AUDIO_BITSIZE(obtainedFormat) / 8);
        Mix_SetPostMix(mixed, NULL);
    }
    return failed;
}
