#pragma once

// The four process-wide integers of the game. Never saved: each launch starts from the values
// below.

/// Sound switch: 1 = music and effects on, any other value = off. Starts at 1.
extern int MUSIC;
/// Global number 1-35 of the level being played; 0 until a level is first chosen. Written by the
/// level scene's set-up alone.
extern int IMG_CHANGE;
/// Level-complete popups since the last full-screen ad offered at a level's completion.
extern int LOAD_ADD;
/// Game-over popups since the last full-screen ad offered at a game over.
extern int LOAD_ADD1;

/// Puts the four back to their launch values (a new process in tests).
void resetGameGlobals();
