// Web Audio behind the game's audio engine (see platform/web/web_audio_engine.h), on the page's
// thread, wherever the game runs (game_side.js passes its calls on). Sounds are read from the
// page's files once the loader has them (`sounds`: whenSettled(name), read(name)) and decoded
// once. Browsers let
// sound start only once the page is touched, and warn of an audio context made before: the
// context is made by the first touch, click or key, and the music asked for before plays then;
// an effect asked for before sounds nowhere.
window.laserTapAudio = (function () {
  var context = null;
  var decoded = {};  // path -> Promise of an AudioBuffer, or of null when it cannot be decoded
  var music = null;  // {path, loop, state: 'playing' | 'paused', offset, source, startedAt}
  var effects = {};  // id -> {buffer, loop, rate, pan, gain, offset, source, startedAt, paused}
  var effectsPaused = false;
  var nextEffect = 1;
  var effectsStarted = 0;  // effects that began to sound, for the test hook

  var Context = window.AudioContext || window.webkitAudioContext;
  var contextMade;
  var whenMade = new Promise(function (resolve) { contextMade = resolve; });

  function unlock() {
    if (!Context) return;
    if (!context) {
      context = new Context();
      contextMade();
    }
    if (context.state !== 'running') context.resume();
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlock, true);
  });

  var sounds = null;  // the loader's files, given by use()
  var named = function (path) { return path.replace(/^\/assets\//, ''); };

  // A file the page is still fetching is waited for (and fetched first).
  function arrived(path) {
    return sounds ? sounds.whenSettled(named(path)) : Promise.resolve();
  }

  function load(path) {
    if (!decoded[path]) {
      decoded[path] = Promise.all([arrived(path), whenMade]).then(function () {
        return new Promise(function (resolve) {
          var bytes = sounds && sounds.read(named(path));
          if (!bytes) {
            console.warn('sound "' + path + '" cannot be read');
            resolve(null);
            return;
          }
          context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
              bytes.byteOffset + bytes.byteLength), resolve, function () {
            console.warn('sound "' + path + '" cannot be decoded');
            resolve(null);
          });
        });
      });
    }
    return decoded[path];
  }

  // Seconds into the buffer a sound started at `startedAt` from `offset` has reached.
  function position(sound) {
    var at = sound.offset + (context.currentTime - sound.startedAt) * (sound.rate || 1);
    var length = sound.buffer.duration;
    return sound.loop ? at % length : Math.min(at, length);
  }

  function start(sound, output) {
    var source = context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = sound.loop;
    if (sound.rate) source.playbackRate.value = sound.rate;
    source.connect(output);
    source.start(0, sound.offset);
    sound.source = source;
    sound.startedAt = context.currentTime;
    return source;
  }

  function stop(sound) {
    if (!sound.source) return;
    sound.offset = position(sound);
    sound.source.onended = null;
    sound.source.stop();
    sound.source = null;
  }

  function effectOutput(effect) {
    var gain = context.createGain();
    gain.gain.value = effect.gain;
    var panner = context.createStereoPanner ? context.createStereoPanner() : null;
    if (panner) {
      panner.pan.value = effect.pan;
      gain.connect(panner);
      panner.connect(context.destination);
    } else {
      gain.connect(context.destination);
    }
    return gain;
  }

  function startEffect(id) {
    var effect = effects[id];
    if (effect.offset === 0) ++effectsStarted;
    var source = start(effect, effect.output || (effect.output = effectOutput(effect)));
    source.onended = function () { delete effects[id]; };
  }

  return {
    use: function (files) { sounds = files; },
    playMusic: function (path, loop) {
      if (!Context) return;
      if (music) stop(music);
      var current = {path: path, loop: loop, state: 'playing', offset: 0, source: null};
      music = current;
      load(path).then(function (buffer) {
        if (music !== current || !buffer) return;
        current.buffer = buffer;
        if (current.state === 'playing') start(current, context.destination);
      });
    },
    pauseMusic: function () {
      if (!music || music.state !== 'playing') return;
      stop(music);
      music.state = 'paused';
    },
    resumeMusic: function () {
      if (!music || music.state !== 'paused') return;
      music.state = 'playing';
      if (music.buffer) start(music, context.destination);
    },
    playEffect: function (path, loop, rate, pan, gain) {
      if (!context) return 0;
      var id = nextEffect++;
      var effect = {loop: loop, rate: rate > 0 ? rate : 1, pan: pan, gain: gain, offset: 0,
                    source: null, paused: false};
      effects[id] = effect;
      load(path).then(function (buffer) {
        if (effects[id] !== effect) return;
        if (!buffer) { delete effects[id]; return; }
        effect.buffer = buffer;
        if (effectsPaused) effect.paused = true;
        else startEffect(id);
      });
      return id;
    },
    pauseEffects: function () {
      effectsPaused = true;
      Object.keys(effects).forEach(function (id) {
        var effect = effects[id];
        if (effect.source) { stop(effect); effect.paused = true; }
      });
    },
    resumeEffects: function () {
      effectsPaused = false;
      Object.keys(effects).forEach(function (id) {
        var effect = effects[id];
        if (effect.paused) { effect.paused = false; startEffect(id); }
      });
    },
    // What is sounding, for the page's test hook.
    status: function () {
      return {
        context: context ? context.state : 'none',
        music: music ? music.state : 'none',
        musicFile: music ? music.path : '',
        musicSounding: !!(music && music.source),
        musicPosition: music && music.buffer ? (music.source ? position(music) : music.offset) : 0,
        effectsPaused: effectsPaused,
        effectsStarted: effectsStarted,
        effectsSounding: Object.keys(effects).filter(function (id) {
          return !!effects[id].source;
        }).length,
      };
    },
  };
})();
