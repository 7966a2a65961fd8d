// Web Audio behind the game's audio engine (see web_audio_engine.h). Sounds are read from the
// packed file system and decoded once. Browsers keep an audio context suspended until the page
// is touched: the first touch, click or key resumes it, and what was started before plays then.
Module['webAudio'] = (function () {
  var context = null;
  var decoded = {};  // path -> Promise of an AudioBuffer, or of null when it cannot be decoded
  var music = null;  // {path, loop, state: 'playing' | 'paused', offset, source, startedAt}
  var effects = {};  // id -> {buffer, loop, rate, pan, gain, offset, source, startedAt, paused}
  var effectsPaused = false;
  var nextEffect = 1;
  var effectsStarted = 0;  // effects that began to sound, for the test hook

  function audioContext() {
    if (!context) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
    }
    return context;
  }

  function unlock() {
    var c = audioContext();
    if (c && c.state !== 'running') c.resume();
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlock, true);
  });

  function load(path) {
    if (!decoded[path]) {
      decoded[path] = new Promise(function (resolve) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          console.warn('sound "' + path + '" cannot be read');
          resolve(null);
          return;
        }
        audioContext().decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
            bytes.byteOffset + bytes.byteLength), resolve, function () {
          console.warn('sound "' + path + '" cannot be decoded');
          resolve(null);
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
    playMusic: function (path, loop) {
      if (!audioContext()) return;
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
      if (!audioContext()) return 0;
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
