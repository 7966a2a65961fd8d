// The browser's back, a phone's back button, as the game's back key. The page keeps one history
// entry per screen level the game is in: the home screen is the page's own entry, the level
// select one above it, a level one above that. Back takes the page one entry down and gives the
// game its back key; whatever the game does then (a level goes to the level select, the level
// select home, a popup or a sliding page nothing) the entries are brought in line with the
// screen it shows. Forward is undone at once, since the game has nothing to go forward to; no
// entry ever reloads the page. Back on the home screen leaves the page, as the game's back call
// asks the host to (leave()). The game (loader.js sets window.laserTapGame) takes the back keys
// and answers with the screen it then shows, maybe from its worker a moment later.
'use strict';
window.laserTapHistory = (function () {
  var depthOf = function (state) {
    return state && typeof state.laserTapDepth === 'number' ? state.laserTapDepth : 0;
  };
  var entry = depthOf(history.state);  // where the page's history is (a reload keeps it)
  var shown = 0;                       // what the game shows
  var going = null;                    // where a move of our own is on its way to
  var goingTimer = 0;
  var backing = false;                 // back keys on their way to the game
  // Browsers pass over entries a page added before it was touched; those wait for a touch.
  var mayAdd = function () {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive;
  };

  function moveTo(depth) {
    going = depth;
    clearTimeout(goingTimer);
    // A move that lands nowhere (no entry that deep) is given up on.
    goingTimer = setTimeout(function () { arrive(depthOf(history.state)); }, 1000);
    history.go(depth - entry);
  }
  function arrive(depth) {
    clearTimeout(goingTimer);
    going = null;
    entry = depth;
    sync();
  }
  function sync() {
    if (going !== null || backing) return;
    if (entry > shown) { moveTo(shown); return; }
    while (entry < shown && mayAdd()) {
      ++entry;
      history.pushState({ laserTapDepth: entry }, '');
    }
  }

  window.addEventListener('popstate', function (event) {
    var depth = depthOf(event.state);
    if (going !== null && depth === going) { arrive(depth); return; }
    var was = entry;
    entry = depth;
    going = null;
    // Back: one back key for each entry gone (the game ignores keys while a screen fades in).
    var game = window.laserTapGame;
    if (depth < was && game && game.started()) {
      backing = true;
      game.back(was - depth, function (now) {
        backing = false;
        shown = Math.max(0, now);
        sync();
      });
      return;
    }
    sync();
  });
  // A touch lets entries be added that were waiting for one.
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { setTimeout(sync, 0); }, true);
  });

  return {
    shown: function (depth) { shown = depth; sync(); },
    leave: function () {
      // Below the page's first entry is the page before it, if there is one.
      moveTo(-1);
    },
    entry: function () { return entry; },
  };
})();
