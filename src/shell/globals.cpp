/*
 * Holds the game's global integers; the reset must repeat their initialisers.
 */
#include "shell/globals.h"

int MUSIC = 1;
int IMG_CHANGE = 0;
int LOAD_ADD = 0;
int LOAD_ADD1 = 0;

void resetGameGlobals() {
    MUSIC = 1;
    IMG_CHANGE = 0;
    LOAD_ADD = 0;
    LOAD_ADD1 = 0;
}
