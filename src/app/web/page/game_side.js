// The game's side of the page: the program with what it asks of the page (files, sound, saves,
// the history, the loading view) passed on as messages, and the page's messages (its events, the
// files as they arrive, the test hook's questions) passed in. It runs in a worker of its own,
// drawing on the canvas the page handed over, so the page's thread makes no frames at all; where
// a worker cannot draw it runs on the page's thread, the same way. The page hands it the canvas
// first (`{canvas}`: the drawing context is made while the files come), then the program and what
// it starts with (`{init}`), the files in, and `{run}` (loader.js); `send(message, transfer)`
// reaches the page.
'use strict';
function laserTapGameSide(send) {
  var inWorker = typeof importScripts === 'function';
  var Module = null;
  var started = false;
  var known = {};     // name -> [width, height] or 0: the files the page serves
  var settled = {};   // name -> true once in the file system, or given up on
  var arrived = {};   // name -> bytes that came before the file system was ready
  var folders = {};
  var entries = {};   // from the worker: the page's localStorage, as sent at the start and set since
  var storageUnavailable = false;
  var nextEffect = 1;
  var init = null;
  var canvas = null;  // the page's canvas, or the one handed over to the worker
  var context = null; // its WebGL2 context, made early

  function place(name, bytes) {
    var folder = '/assets';
    name.split('/').slice(0, -1).forEach(function (part) {
      folder += '/' + part;
      if (!folders[folder]) { FS.mkdir(folder); folders[folder] = true; }
    });
    FS.writeFile('/assets/' + name, bytes);
  }

  // The services the program calls (platform/web, app/web), each a message to the page (or,
  // on the page's thread, localStorage itself).
  function services() {
    var audio = function (name) {
      return function () { send({ audio: name, args: Array.prototype.slice.call(arguments) }); };
    };
    return {
      canvas: canvas,
      canvasContext: context,
      arguments: init.args,
      viewport: init.viewport,
      print: function (text) { send({ print: text }); },
      printErr: function (text) { send({ printErr: text }); },
      pageFiles: {
        settled: function (name) { return !(name in known) || !!settled[name]; },
        declaredSize: function (name) { return known[name] || null; },
        want: function (name) { send({ want: name }); },
        waiting: function (on) { send({ waiting: on }); },
        firstFrame: function () { send({ firstFrame: true }); },
      },
      webAudio: {
        playMusic: audio('playMusic'),
        pauseMusic: audio('pauseMusic'),
        resumeMusic: audio('resumeMusic'),
        playEffect: function () {
          audio('playEffect').apply(null, arguments);
          return nextEffect++;
        },
        pauseEffects: audio('pauseEffects'),
        resumeEffects: audio('resumeEffects'),
      },
      // On the page's thread, localStorage itself. From the worker, read from the copy, and
      // the page writes and answers (`stored`) how it went.
      storage: inWorker ? {
        getItem: function (key) {
          if (storageUnavailable) throw new Error('localStorage is unavailable');
          return key in entries ? entries[key] : null;
        },
        setItem: function (key, text) {
          entries[key] = text;
          send({ store: [key, text] });
          return 'pending';
        },
      } : {
        // Reached at each call, as a browser that blocks it throws there.
        getItem: function (key) { return localStorage.getItem(key); },
        setItem: function (key, text) { localStorage.setItem(key, text); },
      },
      history: {
        shown: function (depth) { send({ shown: depth }); },
        leave: function () { send({ leave: true }); },
      },
      onSideways: function (sideways) { send({ sideways: sideways }); },
      onNoWebGl: function () { send({ noWebGl: true }); },
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(init.wasm, imports).then(function (instance) { done(instance); },
          function (error) { send({ failed: error.message }); });
        return {};
      },
      preRun: [function () {
        FS.mkdir('/assets');
        Object.keys(arrived).forEach(function (name) { place(name, arrived[name]); });
        arrived = null;
      }],
      onRuntimeInitialized: function () {
        started = true;
        send({ started: true });
      },
    };
  }

  function load(program) {
    if (inWorker) {
      importScripts(URL.createObjectURL(new Blob([program], { type: 'text/javascript' })));
    } else {
      var script = document.createElement('script');
      script.text = program;
      document.body.appendChild(script);
    }
  }

  // Making the drawing context takes a while: it is made while the files come, and the program
  // takes this one (web_main.cpp): opaque, no depth, stencil or antialiasing, as a 2D game needs.
  // From a worker the page hears whether it can draw there; otherwise it runs the game itself.
  function prepare(given) {
    canvas = given;
    try {
      context = canvas.getContext('webgl2', { alpha: false, depth: false, stencil: false, antialias: false });
    } catch (error) {}
    if (inWorker) send(context ? { drawing: true } : { noWorkerWebGl: true });
  }

  function start(given) {
    init = given;
    init.files.forEach(function (file) { known[file[0]] = file[1]; });
    entries = init.storage.entries;
    storageUnavailable = init.storage.unavailable;
    Module = self.Module = services();
  }

  // What the test hook asks: the answer as the program gives it.
  function answer(question) {
    var reply = function (text) { send({ answer: question.id, value: text }); };
    if (!started) { reply('null'); return; }
    if (question.ask !== 'drawn') {
      reply(Module.ccall(question.ask === 'state' ? 'laser_tap_state' : 'laser_tap_frame_stats', 'string'));
      return;
    }
    // What the next frame draws.
    Module.ccall('laser_tap_measure', null);
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      reply(Module.ccall('laser_tap_drawn', 'string'));
    }); });
  }

  function input(event) {
    if (!started) return;
    switch (event[0]) {
      case 'mouse': Module._laser_tap_mouse(event[1], event[2], event[3]); break;
      case 'touch': Module._laser_tap_touch(event[1], event[2], event[3], event[4]); break;
      case 'key':
        Module.ccall('laser_tap_key', null, ['number', 'number', 'string', 'number'],
          [event[1] ? 1 : 0, event[2] ? 1 : 0, event[3], event[4]]);
        break;
      case 'visibility': Module._laser_tap_visibility(event[1] ? 1 : 0); break;
    }
  }

  // A promise of the program's that fails in the worker reaches the page as its error.
  if (inWorker) {
    self.addEventListener('unhandledrejection', function (event) {
      var reason = event.reason;
      send({ error: String(reason && reason.message || reason) + (reason && reason.stack ? '\n' + reason.stack : '') });
    });
  }

  return function receive(message) {
    if (message.canvas) prepare(message.canvas);
    else if (message.init) start(message.init);
    else if (message.run) load(init.js);
    else if (message.file) {
      settled[message.file] = true;
      if (!message.bytes) return;
      if (arrived) arrived[message.file] = message.bytes;
      else place(message.file, message.bytes);
    } else if (message.input) input(message.input);
    else if (message.viewport) {
      if (!Module) return;
      Module.viewport = message.viewport;
      if (started) Module._laser_tap_viewport();
    } else if (message.back) {
      // One back key for each entry gone; the depth of the screen shown then.
      var depth = -1;
      for (var step = 0; started && step < message.back; ++step) depth = Module._laser_tap_back();
      send({ backDone: depth });
    } else if (message.stored) {
      Module.ccall('laser_tap_storage_answer', null, ['string', 'string', 'number'],
        [message.stored[0], message.stored[1], message.stored[2] ? 1 : 0]);
    } else if (message.ask) answer(message);
  };
}
