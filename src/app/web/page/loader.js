// The page's loader: shows the loading screen, fetches the program and the home screen's files
// (in parallel, the bar moving from their first byte), starts the game as soon as those are in,
// then fetches the rest in order, a file the game asks for first. The game runs in a worker of its
// own on the canvas handed over to it (game_side.js), or on the page's thread where a worker
// cannot draw (or ?thread=page asks for it); the loader passes its messages on to the page's
// sound, saves, history and views, and the page's events and files to it. make-page.py writes the
// table of files (laserTapFiles: addresses, bytes, picture sizes) in front of this script.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var statusLine = document.getElementById('status');
  var progress = document.getElementById('progress');
  var params = new URLSearchParams(location.search);
  // The QA trace (every event line of the game) goes to the console only when asked for.
  var trace = params.get('trace') === '1';
  // ?test keeps the event lines and the page's errors for the tests, in every engine alike.
  var testLines = params.has('test') ? [] : null;
  var testErrors = [];
  var times = {};
  // The page's own size as served, before the program is added to it.
  var pageBytes = new Blob([document.documentElement.outerHTML]).size;  // ms since the page was opened, for the tests and docs/performance.md
  var mark = function (name) { if (!(name in times)) times[name] = Math.round(performance.now()); };

  // The canvas follows the page's safe area (a rotation, a toolbar shown or hidden); the game
  // then sizes its pixels to the device's and places its frame on it (registered before the
  // game's own resize listener, so it sees the new size).
  function fit() {
    var style = getComputedStyle(document.body);
    var width = document.body.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var height = document.body.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  var upright = document.getElementById('upright');
  // The canvas's pixels at the start, as the game will size them (web_main.cpp).
  canvas.width = Math.round(parseFloat(canvas.style.width) * devicePixelRatio);
  canvas.height = Math.round(parseFloat(canvas.style.height) * devicePixelRatio);
  // What the game lays its frame out by (web_main.cpp).
  function viewport() {
    return { width: parseFloat(canvas.style.width), height: parseFloat(canvas.style.height),
             ratio: devicePixelRatio, touch: navigator.maxTouchPoints > 0 };
  }

  function fail(text) {
    loading.className = '';
    loading.style.display = '';
    statusLine.textContent = text;
  }
  window.addEventListener('error', function (event) {
    testErrors.push(String(event.message));
    fail('Laser Tap stopped: see the browser console.');
  });
  window.addEventListener('unhandledrejection', function (event) {
    testErrors.push(String(event.reason && event.reason.message || event.reason));
  });

  // --- Fetching, with the bytes counted as they come and kept for playing offline ---

  var kept = 'laser-tap';
  var inflate = typeof DecompressionStream === 'function';
  // Before the service worker is in charge (a first visit), the page keeps what it fetched
  // itself, and the worker answers from that copy next time instead of fetching again.
  function keep(url, bytes) {
    if (!window.caches) return;
    var key = new URL(url, location.href).href;
    caches.open(kept).then(function (cache) {
      return cache.match(key).then(function (found) {
        return found || cache.put(key, new Response(bytes));
      });
    }).catch(function () {});
  }

  function fetchBytes(url, gzipped, counted) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      mark('firstByte');
      var reader = response.body.getReader();
      var chunks = [];
      function read() {
        return reader.read().then(function (part) {
          if (part.done) return new Blob(chunks);
          chunks.push(part.value);
          counted(part.value.byteLength);
          return read();
        });
      }
      return read();
    }).then(function (blob) {
      keep(url, blob);
      var body = gzipped ? new Response(blob.stream().pipeThrough(new DecompressionStream('gzip')))
                         : new Response(blob);
      return body.arrayBuffer();
    }).then(function (buffer) { return new Uint8Array(buffer); });
  }

  // The table's rows: [name, version, bytes, width, height]; the first `first` rows are the
  // home screen's files (of every density).
  var table = window.laserTapFiles;
  var byName = {};
  table.assets = table.assets.map(function (row, index) {
    var name = row[0];
    var folder = /^(\d+)x\/(.*)$/.exec(name);
    var file = { name: name, v: row[1], bytes: row[2], width: row[3], height: row[4],
                 first: index < table.first, density: folder ? Number(folder[1]) : 1,
                 base: folder ? folder[2] : name };
    file.url = 'assets/' + name.split('/').map(encodeURIComponent).join('/') + '?v=' + file.v;
    byName[name] = file;
    return file;
  });

  // The pictures' copies this screen will draw, chosen as the game's art book chooses them
  // (engine/art_book.cpp): the smallest density giving the frame's pixels per design unit, and
  // of each picture its densest copy not above that. Only those are fetched unasked; should the
  // game choose otherwise, what it asks for is fetched then.
  var kDensitySlack = 0.05;
  var texelsPerUnit = Math.min(canvas.width / 768, canvas.height / 1024);
  var densities = table.assets.map(function (file) { return file.density; })
    .filter(function (density, i, all) { return density > 1 && all.indexOf(density) === i; })
    .sort(function (a, b) { return a - b; });
  var density = 1;
  densities.forEach(function (each) {
    if (density === 1 || density < texelsPerUnit - kDensitySlack) density = each;
  });
  if (1 >= texelsPerUnit - kDensitySlack) density = 1;
  var copy = {};  // base name -> the file of the chosen copy
  table.assets.forEach(function (file) {
    var kept = copy[file.base];
    if (file.density <= density && (!kept || kept.density < file.density)) copy[file.base] = file;
  });
  var chosen = table.assets.filter(function (file) { return copy[file.base] === file; });
  var program = { js: table.program.js, wasm: table.program.wasm };
  var wire = function (part) { return inflate ? part.gzBytes : part.bytes; };
  var address = function (part) { return inflate ? part.gzUrl : part.url; };

  // --- The first files: the bar counts their bytes from the first one ---

  var firstTotal = wire(program.js) + wire(program.wasm);
  var firstDone = 0;
  chosen.forEach(function (file) { if (file.first) firstTotal += file.bytes; });
  function countFirst(bytes) {
    firstDone += bytes;
    progress.style.width = Math.min(100, 100 * firstDone / firstTotal) + '%';
  }

  var arrived = {};  // name -> bytes, until handed to the game
  var settled = {};  // name -> true once handed over (or given up on)
  var waiters = {};  // name -> callbacks for when it is settled
  var sounds = {};   // name -> bytes of the sounds, which the page plays (web_audio.js)
  var game = null;   // the game's side once it takes files: post(message, transfer)

  function settle(name) {
    settled[name] = true;
    (waiters[name] || []).forEach(function (callback) { callback(); });
    delete waiters[name];
  }
  function place(name) {
    if (!game || !(name in arrived)) return;
    var bytes = arrived[name];
    delete arrived[name];
    if (/\.(mp3|wav|ogg)$/i.test(name)) {
      // Sound plays on the page: the game only names it.
      sounds[name] = bytes;
      game.post({ file: name });
    } else {
      game.post({ file: name, bytes: bytes }, [bytes.buffer]);
    }
    settle(name);
  }
  // A file that is not coming: the game is told, and logs it when it reads it.
  function giveUp(name) {
    settle(name);
    if (game) game.post({ file: name });
  }

  var firstAssets = chosen.filter(function (file) { return file.first; }).map(function (file) {
    return fetchBytes(file.url, false, countFirst).then(function (bytes) { arrived[file.name] = bytes; });
  });
  var wasmModule = fetchBytes(address(program.wasm), inflate, countFirst).then(function (bytes) {
    return WebAssembly.compile(bytes);
  });
  var jsText = fetchBytes(address(program.js), inflate, countFirst).then(function (bytes) {
    return new TextDecoder().decode(bytes);
  });

  // --- The rest, one file after another, what the game asks for first ---

  var queue = chosen.filter(function (file) { return !file.first; }).map(function (file) {
    return file.name;
  });
  var fetching = 0;
  var started = {};  // name -> true once asked of the network
  var laterStarted = false;
  var wanted = {};  // name -> true while the game waits for it
  var asked = [];   // every file the game asked for before it had come, for the tests
  var wantedTotal = 0, wantedDone = 0;
  // Four at a time: a file asked for waits behind three others at most, and the round trip
  // before each file is mostly spent while others come.
  var kLaterAtOnce = 4;
  function fetchLater() {
    while (laterStarted && fetching < kLaterAtOnce && queue.length) {
      var name = queue.shift();
      if (started[name]) continue;
      started[name] = true;
      ++fetching;
      fetchOne(name, 0);
    }
    if (laterStarted && !fetching && !queue.length && !('allFiles' in times)) {
      times.density = density;
      mark('allFiles');
      // The worker lets copies of other builds' files go.
      if (navigator.serviceWorker) {
        navigator.serviceWorker.ready.then(function (registration) {
          var current = [address(program.js), address(program.wasm)].concat(
            table.assets.map(function (file) { return file.url; }));
          current = current.map(function (url) { return new URL(url, location.href).href; });
          registration.active.postMessage({ current: current });
        });
      }
    }
  }
  function fetchOne(name, attempt) {
    fetchBytes(byName[name].url, false, function (bytes) {
      if (wanted[name]) { wantedDone += bytes; showWanted(); }
    }).then(function (bytes) {
      arrived[name] = bytes;
      place(name);
      --fetching;
      fetchLater();
    }, function (error) {
      // The network may come back: a few tries, further apart, then the game is told it is not
      // coming (it logs that and goes on without it).
      if (attempt < 4) {
        setTimeout(function () { fetchOne(name, attempt + 1); }, 500 * Math.pow(2, attempt));
        return;
      }
      console.warn('Laser Tap: "' + name + '" cannot be fetched: ' + error.message);
      giveUp(name);
      --fetching;
      fetchLater();
    });
  }
  function showWanted() {
    progress.style.width = (wantedTotal ? Math.min(100, 100 * wantedDone / wantedTotal) : 0) + '%';
  }

  // A file wanted now goes to the front of what is still to come.
  function prioritise(name) {
    if (pageFiles.settled(name) || wanted[name]) return;
    wanted[name] = true;
    wantedTotal += byName[name].bytes;
    var at = queue.indexOf(name);
    if (at !== 0 && !started[name]) {
      if (at > 0) queue.splice(at, 1);
      queue.unshift(name);
      fetchLater();
    }
  }

  // What the game's host asks of the page's files (see platform/web/page_files.h).
  var pageFiles = {
    settled: function (name) { return !byName[name] || !!settled[name]; },
    declaredSize: function (name) {
      var file = byName[name];
      return file && file.width ? [file.width, file.height] : null;
    },
    // The game asks for a picture it has to wait for.
    want: function (name) {
      if (!pageFiles.settled(name)) asked.push(name);
      prioritise(name);
    },
    whenSettled: function (name) {
      return new Promise(function (resolve) {
        if (pageFiles.settled(name)) resolve();
        else { (waiters[name] = waiters[name] || []).push(resolve); prioritise(name); }
      });
    },
    // While the game waits for files it shows no frame: the loading bar is laid over the last.
    waiting: function (on) {
      if (on) {
        loading.className = 'over';
        loading.style.display = '';
        showWanted();
      } else {
        loading.style.display = 'none';
        wanted = {};
        wantedTotal = wantedDone = 0;
      }
    },
    firstFrame: function () {
      mark('firstFrame');
      loading.style.display = 'none';
    },
  };

  // --- The game ---

  var gameSideText = document.getElementById('game-side').textContent;
  var gameStarted = false;
  var where = null;    // where the game runs: 'worker' or 'page'
  var backs = [];      // callbacks of the back keys sent, in order
  var questions = {};  // the test hook's questions on their way, by number
  var questionsAsked = 0;

  function readStorage() {
    var entries = {};
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        entries[key] = localStorage.getItem(key);
      }
      return { entries: entries, unavailable: false };
    } catch (error) {
      return { entries: {}, unavailable: true };
    }
  }
  // The saves of the game in its worker are written here, and the game told how it went.
  function store(key, text) {
    var kept = true;
    try {
      localStorage.setItem(key, text);
    } catch (error) {
      kept = false;
    }
    game.post({ stored: [key, text, kept] });
  }

  // What the game's side asks of the page.
  function receive(message) {
    if (message.print !== undefined) {
      if (trace) console.log(message.print);
      if (testLines) testLines.push(message.print);
    } else if (message.printErr !== undefined) console.warn(message.printErr);
    else if (message.audio) laserTapAudio[message.audio].apply(null, message.args);
    else if (message.store) store(message.store[0], message.store[1]);
    else if (message.shown !== undefined) laserTapHistory.shown(message.shown);
    else if (message.leave) laserTapHistory.leave();
    else if (message.want) pageFiles.want(message.want);
    else if (message.waiting !== undefined) pageFiles.waiting(message.waiting);
    else if (message.firstFrame) pageFiles.firstFrame();
    // A phone held sideways: the game is paused as in the background until it is upright again.
    else if (message.sideways !== undefined) upright.style.display = message.sideways ? 'flex' : 'none';
    else if (message.backDone !== undefined) backs.shift()(message.backDone);
    else if (message.answer !== undefined) {
      questions[message.answer](message.value);
      delete questions[message.answer];
    } else if (message.started) {
      gameStarted = true;
      mark('started');
    } else if (message.noWebGl) {
      fail('This browser cannot run Laser Tap: it has no WebGL2.');
      document.getElementById('bar').style.display = 'none';
    } else if (message.failed) fail('Laser Tap cannot start in this browser: ' + message.failed);
    else if (message.error) {
      console.error('Laser Tap: ' + message.error);
      testErrors.push(message.error);
      fail('Laser Tap stopped: see the browser console.');
    }
  }

  // The game's side, in a worker on the canvas handed over if it can draw there (the drawing
  // context is made there while the files come), on the page's thread otherwise or when
  // ?thread=page asks: whenSide gives its post(message, transfer).
  function onPage() {
    where = 'page';
    var side = new Function(gameSideText + '\nreturn laserTapGameSide;')()(receive);
    // Its messages are passed on after the call that sent them, as a worker's would be.
    var post = function (message) { Promise.resolve(message).then(side); };
    post({ canvas: canvas });
    return post;
  }
  var threadAsked = params.get('thread');
  if (threadAsked !== null && threadAsked !== 'page' && threadAsked !== 'worker') {
    console.warn('Laser Tap: ?thread= takes "page" or "worker", not "' + threadAsked + '": the worker, where it can draw');
  }
  var whenSide = new Promise(function (resolve) {
    if (threadAsked === 'page' || typeof Worker !== 'function' ||
        typeof OffscreenCanvas !== 'function' || !canvas.transferControlToOffscreen) {
      resolve(onPage());
      return;
    }
    var worker = null;
    var offscreen = null;
    try {
      worker = new Worker(URL.createObjectURL(new Blob([gameSideText +
        '\nvar receive = laserTapGameSide(function (message, transfer) { postMessage(message, transfer || []); });' +
        '\nonmessage = function (event) { receive(event.data); };'], { type: 'text/javascript' })));
      offscreen = canvas.transferControlToOffscreen();
    } catch (error) {
      // No worker allowed here (or no canvas to hand it): the page runs the game.
      if (worker) worker.terminate();
      resolve(onPage());
      return;
    }
    where = 'worker';
    worker.onmessage = function (event) {
      var message = event.data;
      if (message.drawing) {
        resolve(function (message, transfer) { worker.postMessage(message, transfer || []); });
      } else if (message.noWorkerWebGl) {
        // The old canvas is the worker's: the page draws on a fresh one.
        worker.terminate();
        var fresh = canvas.cloneNode(false);
        canvas.parentNode.replaceChild(fresh, canvas);
        canvas = fresh;
        resolve(onPage());
      } else receive(message);
    };
    worker.onerror = function (event) {
      testErrors.push(String(event.message));
      fail('Laser Tap stopped: see the browser console.');
    };
    worker.postMessage({ canvas: offscreen }, [offscreen]);
  });

  function startGame(program, module, post) {
    game = { post: post };
    post({ init: {
      js: program, wasm: module, viewport: viewport(), storage: readStorage(),
      // ?level=N opens level N right after launch, as --level does on the desktop.
      args: params.has('level') ? ['--level', params.get('level')] : [],
      files: table.assets.map(function (file) {
        return [file.name, file.width ? [file.width, file.height] : 0];
      }),
    } });
    Object.keys(settled).forEach(function (name) { post({ file: name }); });
    Object.keys(arrived).forEach(place);
    post({ run: true });
  }

  laserTapAudio.use({
    whenSettled: pageFiles.whenSettled,
    read: function (name) { return sounds[name] || null; },
  });
  laserTapInput(function () { return canvas; }, function (event) {
    if (game) game.post({ input: event });
  });
  window.addEventListener('resize', function () {
    if (game) game.post({ viewport: viewport() });
  });
  // The history's back keys go to the game (history.js).
  window.laserTapGame = {
    started: function () { return gameStarted; },
    back: function (count, done) {
      backs.push(done);
      game.post({ back: count });
    },
  };

  Promise.all([jsText, wasmModule].concat(firstAssets)).then(function (done) {
    mark('firstFiles');
    laterStarted = true;
    fetchLater();
    return whenSide.then(function (post) { startGame(done[0], done[1], post); });
  }, function () {
    fail('Laser Tap cannot be loaded: check the connection and reload.');
  });

  // ?test adds the hook the browser tests read the game through.
  function ask(what) {
    return new Promise(function (resolve) {
      if (!game) { resolve(null); return; }
      var id = ++questionsAsked;
      questions[id] = function (text) { resolve(JSON.parse(text)); };
      game.post({ ask: what, id: id });
    });
  }
  if (params.has('test')) {
    window.laserTap = {
      ready: function () { return gameStarted && 'firstFrame' in times; },
      // The game's state as the headless runner dumps it (a promise, as the frame times and
      // what is drawn: the game may be in its worker).
      state: function () { return ask('state'); },
      frameStats: function () { return ask('frameStats'); },
      audio: function () { return laserTapAudio.status(); },
      // What the next frame draws: the canvas, the frame and each picture's last quad.
      drawn: function () { return ask('drawn'); },
      // Where the game runs: 'worker' or 'page'.
      thread: function () { return where; },
      times: function () { return times; },
      lines: function () { return testLines; },
      errors: function () { return testErrors; },
      files: function () {
        return {
          settled: Object.keys(settled), asked: asked, pageBytes: pageBytes,
          first: chosen.filter(function (file) { return file.first; }).map(function (file) { return file.name; }),
        };
      },
    };
  }

  // Once loaded, the page and its files are kept for playing offline.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }
})();
