// The page's loader: shows the loading screen, fetches the program and the home screen's files
// (in parallel, the bar moving from their first byte), starts the game as soon as those are in,
// then fetches the rest in order, a file the game asks for first. make-page.py writes the table
// of files (laserTapFiles: addresses, bytes, picture sizes) in front of this script.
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
  // Making the drawing context takes a while: it is made while the files come, at the size and
  // with the settings the game asks for (web_main.cpp), and the game's request gets this one.
  try {
    canvas.width = Math.round(parseFloat(canvas.style.width) * devicePixelRatio);
    canvas.height = Math.round(parseFloat(canvas.style.height) * devicePixelRatio);
    canvas.getContext('webgl2', { alpha: false, depth: false, stencil: false, antialias: false });
  } catch (error) {}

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

  var arrived = {};  // name -> bytes, until written into the game's file system
  var settled = {};  // name -> true once written (or given up on)
  var waiters = {};  // name -> callbacks for when it is settled
  var FSready = false;

  function settle(name) {
    settled[name] = true;
    (waiters[name] || []).forEach(function (callback) { callback(); });
    delete waiters[name];
  }
  var folders = {};  // folders made in the file system
  function place(name) {
    if (!FSready || !(name in arrived)) return;
    var folder = '/assets';
    name.split('/').slice(0, -1).forEach(function (part) {
      folder += '/' + part;
      if (!folders[folder]) { FS.mkdir(folder); folders[folder] = true; }
    });
    FS.writeFile('/assets/' + name, arrived[name]);
    delete arrived[name];
    settle(name);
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
      settle(name);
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

  window.Module = {
    canvas: canvas,
    // ?level=N opens level N right after launch, as --level does on the desktop.
    arguments: params.has('level') ? ['--level', params.get('level')] : [],
    print: function (text) {
      if (trace) console.log(text);
      if (testLines) testLines.push(text);
    },
    printErr: function (text) { console.warn(text); },
    pageFiles: pageFiles,
    instantiateWasm: function (imports, done) {
      wasmModule.then(function (module) {
        return WebAssembly.instantiate(module, imports);
      }).then(function (instance) { done(instance); }, function (error) {
        fail('Laser Tap cannot start in this browser: ' + error.message);
      });
      return {};
    },
    preRun: [function () {
      FS.mkdir('/assets');
      FSready = true;
      Object.keys(arrived).forEach(place);
    }],
    onRuntimeInitialized: function () { mark('started'); },
    // A phone held sideways: the game is paused as in the background until it is upright again.
    onSideways: function (sideways) { upright.style.display = sideways ? 'flex' : 'none'; },
    onNoWebGl: function () {
      fail('This browser cannot run Laser Tap: it has no WebGL2.');
      document.getElementById('bar').style.display = 'none';
    },
  };

  Promise.all([jsText, wasmModule].concat(firstAssets)).then(function (done) {
    mark('firstFiles');
    laterStarted = true;
    fetchLater();
    var script = document.createElement('script');
    script.text = done[0];
    document.body.appendChild(script);
  }, function () {
    fail('Laser Tap cannot be loaded: check the connection and reload.');
  });

  // ?test adds the hook the browser tests read the game through.
  if (params.has('test')) {
    window.laserTap = {
      ready: function () { return !!Module.calledRun && 'firstFrame' in times; },
      state: function () { return JSON.parse(Module.ccall('laser_tap_state', 'string')); },
      frameStats: function () { return JSON.parse(Module.ccall('laser_tap_frame_stats', 'string')); },
      audio: function () { return Module.webAudio.status(); },
      // What the next frame draws: the canvas, the frame and each picture's last quad.
      drawn: function () {
        Module.ccall('laser_tap_measure', null);
        return new Promise(function (done) {
          requestAnimationFrame(function () { requestAnimationFrame(function () {
            done(JSON.parse(Module.ccall('laser_tap_drawn', 'string')));
          }); });
        });
      },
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
