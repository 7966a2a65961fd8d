// The page's events for the game (app/web/web_input.h), wherever it runs: the left mouse button
// pressed on the canvas, then followed over the whole window so a drag never sticks; each touch
// begun on the canvas, handled so the browser sends no mouse copy of it; the keys, Backspace kept
// from the browser; the page hidden or shown. A point is sent as fractions of the canvas's box.
// laserTapInput(canvas, send): `canvas()` is the canvas now; `send(event)` passes one event on.
'use strict';
window.laserTapInput = function (canvas, send) {
  var kDown = 0, kMove = 1, kUp = 2, kCancel = 3;
  var box = null;  // the canvas's box, read once per event
  function at(x, y) {
    var width = box.width > 0 ? box.width : 1, height = box.height > 0 ? box.height : 1;
    return [(x - box.left) / width, (y - box.top) / height];
  }
  function mouse(phase) {
    return function (event) {
      if (phase !== kMove && event.button !== 0) return;
      if (phase === kDown && event.target !== canvas()) return;
      box = canvas().getBoundingClientRect();
      var point = at(event.clientX, event.clientY);
      send(['mouse', phase, point[0], point[1]]);
    };
  }
  window.addEventListener('mousedown', mouse(kDown), true);
  window.addEventListener('mousemove', mouse(kMove), true);
  window.addEventListener('mouseup', mouse(kUp), true);

  var touching = {};  // identifier -> true for the touches begun on the canvas
  function touch(phase) {
    return function (event) {
      if (phase === kDown && event.target !== canvas()) return;
      box = canvas().getBoundingClientRect();
      var handled = false;
      Array.prototype.forEach.call(event.changedTouches, function (point) {
        if (phase === kDown) touching[point.identifier] = true;
        else if (!touching[point.identifier]) return;
        else if (phase === kUp || phase === kCancel) delete touching[point.identifier];
        var place = at(point.clientX, point.clientY);
        send(['touch', phase, point.identifier, place[0], place[1]]);
        handled = true;
      });
      if (handled && event.cancelable) event.preventDefault();
    };
  }
  var active = { capture: true, passive: false };
  window.addEventListener('touchstart', touch(kDown), active);
  window.addEventListener('touchmove', touch(kMove), active);
  window.addEventListener('touchend', touch(kUp), active);
  window.addEventListener('touchcancel', touch(kCancel), active);

  function key(down) {
    return function (event) {
      send(['key', down, event.repeat, event.key || '', event.keyCode || 0]);
      if (event.key === 'Backspace') event.preventDefault();
    };
  }
  window.addEventListener('keydown', key(true), true);
  window.addEventListener('keyup', key(false), true);

  document.addEventListener('visibilitychange', function () {
    send(['visibility', document.hidden]);
  });
};
