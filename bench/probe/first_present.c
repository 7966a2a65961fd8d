// Preloaded into a program (ours or the floor) to time its start-up: at the return of its Nth
// SDL_RenderPresent (N from LASERTAP_PRESENT_COUNT, 1 when unset) it writes the CLOCK_MONOTONIC
// time in nanoseconds to the file named by LASERTAP_FIRST_PRESENT_FILE and ends the process at
// once, so shutting down is not timed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static int presents = 0;
    void (*present)(SDL_Renderer*);
    // The POSIX way to take a function from dlsym.
    *(void**)&present = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    present(renderer);
    const char* count = getenv("LASERTAP_PRESENT_COUNT");
    if (++presents < (count ? atoi(count) : 1)) {
        return;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* file = getenv("LASERTAP_FIRST_PRESENT_FILE");
    FILE* out = file ? fopen(file, "w") : NULL;
    if (out) {
        fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(out);
    }
    _exit(out ? 0 : 3);
}
