#pragma once

namespace app {

// The game's screens in the page's history (see page/history.js): the browser's back, a phone's
// back button, is the game's back key, and the page keeps one history entry per screen level.

/// How deep the running screen is: 0 the home screen, 1 the level select, 2 a level; -1 before
/// the first screen.
int screenDepth();

/// Tells the page the depth of the running screen when it changed since the last call; called
/// once a frame.
void reportScreenDepth();

/// Gives the game the back key (pressed and released); the depth of the screen it shows then.
int pressBack();

/// Leaves the page, as the back call of the home screen asks the host to.
void leavePage();

}  // namespace app
