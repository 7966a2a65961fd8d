// Browser CPU per frame of level 18 in play, beside a bare WebGL2 page drawing the same quads,
// in one chromium run: at normal speed and with the CPU throttled 4x, in interleaved rounds.
// The floor page's quads are the game's own: one frame of level 18 is captured from the page's
// WebGL calls (its vertex bytes, and per draw its texture's size and blend), and the floor
// uploads textures of those sizes, writes those bytes once a frame and draws them merged by
// texture and blend, the solid fills read from a white texel of its atlas. Like the game in
// level 18 (and like the desktop window bench's floor) it plays the game's music, looped through
// Web Audio, and it is tapped where the game is.
// Usage (after tools/web.sh --build-only): node bench/web/frame_cost.mjs [rounds] [seconds]
// Figures go to build-web/test-output/frame-cost.json.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  height, launchBrowser, newContext, outputDir, serve, site, tap, width,
} from '../../tests/web/harness.mjs';

const rounds = Number(process.argv[2] ?? 5);
const seconds = Number(process.argv[3] ?? 3);
if (!(rounds >= 1 && seconds > 0)) {
  console.error('usage: node bench/web/frame_cost.mjs [rounds >= 1] [seconds > 0]');
  process.exit(2);
}
const rates = [1, 4];

/// CPU time (ms, all threads) of this run's browser processes of one kind ('renderer',
/// 'gpu-process'), read from /proc: the processes descended from this script, so that other
/// browsers on the machine do not count. Null where /proc cannot be read.
function processCpuMs(kind) {
  try {
    const parent = new Map();
    const cpu = new Map();
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      try {
        // The fields after the command's closing parenthesis: state, ppid, ..., utime, stime.
        const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parent.set(pid, fields[1]);
        cpu.set(pid, Number(fields[11]) + Number(fields[12]));
      } catch {}  // the process ended meanwhile
    }
    const ours = (pid) => {
      for (let at = pid; at && at !== '0'; at = parent.get(at)) {
        if (at === String(process.pid)) return true;
      }
      return false;
    };
    // Child processes may rewrite their command line with spaces between the arguments.
    const ofKind = new RegExp(`(^|[\\0 ])--type=${kind}([\\0 ]|$)`);
    let ticks = 0;
    for (const [pid, used] of cpu) {
      if (!ours(pid)) continue;
      try {
        if (ofKind.test(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))) ticks += used;
      } catch {}
    }
    return ticks * 10;  // clock ticks of 10 ms
  } catch {
    return null;
  }
}

/// Records, in the page, one whole frame of WebGL calls after `captureFrame()` is called.
function recordFrame() {
  const gl = WebGL2RenderingContext.prototype;
  const sizes = new WeakMap();
  let bound = null;
  let blend = false;
  let func = [1, 0];
  let armed = false;
  let frame = null;
  window.capturedFrame = null;
  window.captureFrame = () => { armed = true; };
  const wrap = (name, before) => {
    const original = gl[name];
    gl[name] = function (...args) {
      before.call(this, ...args);
      return original.apply(this, args);
    };
  };
  wrap('bindTexture', (target, texture) => { bound = texture; });
  wrap('texImage2D', (...args) => { if (args.length >= 9) sizes.set(bound, [args[3], args[4]]); });
  wrap('enable', (cap) => { if (cap === 0x0BE2) blend = true; });
  wrap('disable', (cap) => { if (cap === 0x0BE2) blend = false; });
  wrap('blendFunc', (src, dst) => { func = [src, dst]; });
  // A frame's vertices are written once, whole (bufferData) or into a buffer that holds them
  // (bufferSubData at 0); either begins the next frame.
  const vertices = (target, source, offset, length) => {
    if (target !== 0x8892 || typeof source !== 'object' || source === null) return;
    if (frame) {  // the next frame begins: the recorded one is whole
      window.capturedFrame = frame;
      frame = null;
    }
    if (!armed) return;
    armed = false;
    const view = length !== undefined
      ? new Uint8Array(source.buffer, source.byteOffset + (offset ?? 0), length)
      : new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
    frame = { vertices: Array.from(view), draws: [] };
  };
  wrap('bufferData', (target, source, usage, offset, length) =>
    vertices(target, source, offset, length));
  wrap('bufferSubData', (target, at, source, offset, length) =>
    vertices(target, source, offset, length));
  wrap('drawArrays', (mode, first, count) => {
    frame?.draws.push({ first, count, size: sizes.get(bound) ?? null, blend, func });
  });
}

/// The floor page: the captured quads drawn with the game's vertex layout in merged draws.
function floorPage(frame) {
  return `<canvas id="c" width="${width}" height="${height}"></canvas><script>
    const frame = ${JSON.stringify(frame)};
    const gl = document.getElementById('c').getContext('webgl2');
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, \`#version 300 es
      in vec2 position; in vec2 uv; in vec4 color; uniform vec2 frame;
      out vec2 v_uv; out vec4 v_color;
      void main() {
        v_uv = uv; v_color = color;
        gl_Position = vec4(position.x / frame.x * 2.0 - 1.0, 1.0 - position.y / frame.y * 2.0, 0, 1);
      }\`));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, \`#version 300 es
      precision mediump float; in vec2 v_uv; in vec4 v_color; uniform sampler2D picture;
      out vec4 outColor;
      void main() {
        vec4 s = texture(picture, v_uv);
        outColor = vec4(s.rgb * s.a, s.a) * v_color;
      }\`));
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'uv');
    gl.bindAttribLocation(program, 2, 'color');
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.uniform2f(gl.getUniformLocation(program, 'frame'), ${width}, ${height});
    gl.bindVertexArray(gl.createVertexArray());
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 8);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 16);
    const textures = frame.batches.map(([w, h]) => {
      const texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      for (const [p, v] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
          [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
        gl.texParameteri(gl.TEXTURE_2D, p, v);
      }
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                    new Uint8Array(w * h * 4).fill(255));
      return texture;
    });
    const vertices = new Uint8Array(frame.vertices);
    // The game's music, as the game plays it: decoded once, a looping buffer source straight
    // into the output. Started after the tap; resolves to the context's state.
    window.startMusic = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const context = new AudioContext();
      await context.resume();
      const source = context.createBufferSource();
      source.buffer = await context.decodeAudioData(bytes.buffer);
      source.loop = true;
      source.connect(context.destination);
      source.start();
      return context.state;
    };
    (function draw() {
      gl.viewport(0, 0, ${width}, ${height});
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STREAM_DRAW);
      frame.draws.forEach((d, i) => {
        gl.bindTexture(gl.TEXTURE_2D, textures[d.texture]);
        if (d.blend) {
          gl.enable(gl.BLEND);
          gl.blendFunc(d.func[0], d.func[1]);
        } else {
          gl.disable(gl.BLEND);
        }
        gl.drawArrays(gl.TRIANGLES, d.first, d.count);
      });
      gl.flush();
      requestAnimationFrame(draw);
    })();
  </script>`;
}

/// The game's frame as the floor draws it: adjacent draws with the same blend merged into one
/// draw on the largest of their textures, the smaller pictures (the 1x1 fills among them) placed
/// in its bottom-left corner by moving their texture coordinates there.
function mergeForFloor(captured) {
  const bytes = Uint8Array.from(captured.vertices);
  const floats = new Float32Array(bytes.buffer);
  const sameBlend = (a, b) => a.blend === b.blend && (!a.blend || a.func.join() === b.func.join());
  const groups = [];
  for (const draw of captured.draws) {
    const last = groups.at(-1);
    if (last && sameBlend(last.draws[0], draw)) last.draws.push(draw);
    else groups.push({ draws: [draw] });
  }
  const batches = [];
  const draws = groups.map((group) => {
    const area = (d) => (d.size ?? [1, 1])[0] * (d.size ?? [1, 1])[1];
    const largest = group.draws.reduce((a, b) => (area(b) > area(a) ? b : a));
    const [W, H] = largest.size ?? [1, 1];
    for (const d of group.draws) {
      const [w, h] = d.size ?? [1, 1];
      if (w === W && h === H) continue;
      for (let v = d.first; v < d.first + d.count; ++v) {
        floats[v * 5 + 2] = (floats[v * 5 + 2] * w) / W;
        floats[v * 5 + 3] = (floats[v * 5 + 3] * h + (H - h)) / H;
      }
    }
    batches.push([W, H]);
    const first = group.draws[0].first;
    const last = group.draws.at(-1);
    return { texture: batches.length - 1, blend: group.draws[0].blend, func: group.draws[0].func,
             first, count: last.first + last.count - first };
  });
  return { vertices: Array.from(bytes), draws, batches };
}

/// Frames and the renderer's main-thread CPU (Performance.getMetrics) over `seconds`; beside it
/// the CPU of the page's whole renderer process (all its threads: compositing, audio, workers)
/// and of the GPU process, which here draws on the CPU. Those two are left out when throttled: the
/// throttling itself spends the renderer's CPU.
async function measure(page, rate, frames) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.waitForTimeout(1000);
  const read = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const get = (name) => metrics.find((m) => m.name === name).value;
    return { task: get('TaskDuration'), script: get('ScriptDuration'), time: get('Timestamp'),
             frames: await page.evaluate(frames),
             renderer: rate === 1 ? processCpuMs('renderer') : null,
             gpu: rate === 1 ? processCpuMs('gpu-process') : null };
  };
  const linesBefore = page.lines?.length ?? 0;
  const start = await read();
  await page.waitForTimeout(seconds * 1000);
  const end = await read();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const count = end.frames - start.frames;
  return {
    frames: count,
    // The game's page is opened with the test hook and the trace: what the trace printed while
    // measured (nothing, in play) shows it cost the game nothing then.
    traceLines: (page.lines?.length ?? 0) - linesBefore,
    taskMsPerFrame: (end.task - start.task) * 1000 / count,
    scriptMsPerFrame: (end.script - start.script) * 1000 / count,
    fps: count / (end.time - start.time),
    rendererMsPerFrame: start.renderer === null ? null : (end.renderer - start.renderer) / count,
    gpuMsPerFrame: start.gpu === null ? null : (end.gpu - start.gpu) / count,
  };
}

const server = await serve();
const browser = await launchBrowser();

/// The floor counts its animation frames.
function countFrames() {
  window.animationFrames = 0;
  const count = () => {
    ++window.animationFrames;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
}

/// Waits until `test` holds in the page, asking with plain evaluations: playwright's
/// waitForFunction leaves a composited layer of its own in the page for as long as it is open
/// (chromium's layer tree: 6 layers instead of 5), which would be charged to the game alone.
async function until(page, test) {
  for (const deadline = Date.now() + 30000; !(await page.evaluate(test));) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${test}`);
    await page.waitForTimeout(50);
  }
}

/// The game opened as the tests open it (the test hook, the trace, its lines collected), in
/// level 18 at rest, waited for with `until`; `query` adds to its address.
async function openLevel18(context, query = '') {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  await page.goto(`${server.url}index.html?test&trace=1&level=18${query}`);
  await until(page, async () => window.laserTap?.ready() && (await laserTap.state()) !== null);
  await until(page, async () => {
    const s = await laserTap.state();
    return s.scene === 'Level_2' && !s.transition;
  });
  return page;
}

/// The game's frames so far, as it counts them wherever it runs (in its worker the page's thread
/// draws no frames to count): the first call starts the count.
async function gameFrames() {
  window.gameFrames = (window.gameFrames ?? 0) + (await laserTap.frameStats()).frames;
  return window.gameFrames;
}

/// Level 18 in play, tapped and given time; `prepare` (an init script) captures its frame's
/// WebGL calls on the page's own thread, where an init script reaches them.
async function inLevel18(body, prepare) {
  const context = await newContext(browser);
  try {
    if (prepare) await context.addInitScript(prepare);
    const page = await openLevel18(context, prepare ? '&thread=page' : '');
    page.thread = await page.evaluate(() => laserTap.thread());
    await tap(page, 384, 512);
    await page.waitForTimeout(1500);
    const music = await page.evaluate(async () => (await laserTap.state()).music);
    if (music !== 'playing') throw new Error(`the game's music is not playing (${music})`);
    return await body(page);
  } finally {
    await context.close();
  }
}

const music = readFileSync(path.join(site, 'assets', 'BGM.mp3')).toString('base64');

async function onFloor(content, body) {
  const context = await newContext(browser);
  try {
    await context.addInitScript(countFrames);
    const page = await context.newPage();
    await page.setContent(content);
    await tap(page, 384, 512);
    const state = await page.evaluate((base64) => startMusic(base64), music);
    if (state !== 'running') throw new Error(`the floor's music is not playing (${state})`);
    // As long as the game has run in level 18 before it is measured.
    await page.waitForTimeout(1500);
    return await body(page);
  } finally {
    await context.close();
  }
}

try {
  const captured = await inLevel18(async (page) => {
    await page.evaluate(() => captureFrame());
    await until(page, () => window.capturedFrame !== null);
    return page.evaluate(() => capturedFrame);
  }, recordFrame);
  const floor = mergeForFloor(captured);
  const quads = captured.vertices.length / 20 / 6;
  console.log(`level 18 frame: ${quads} quads in ${captured.draws.length} draws ` +
    `(${captured.draws.map((d) => `${d.count / 6} on ${d.size?.join('x')}` +
      `${d.blend ? ` blend ${d.func.join('/')}` : ' opaque'}`).join(', ')}); ` +
    `the floor draws them in ${floor.draws.length} ` +
    `(${floor.draws.map((d) => `${d.count / 6} on ${floor.batches[d.texture].join('x')}`).join(', ')})`);
  const content = floorPage(floor);

  const results = Object.fromEntries(rates.map((rate) => [rate, { game: [], floor: [] }]));
  for (let round = 0; round < rounds; ++round) {
    for (const rate of rates) {
      const game = () => inLevel18(async (page) =>
        ({ ...(await measure(page, rate, gameFrames)), thread: page.thread }));
      const bare = () => onFloor(content, (page) => measure(page, rate, () => window.animationFrames));
      // The order flips each round, so neither side always runs first.
      const [first, second] = round % 2 === 0 ? [game, bare] : [bare, game];
      const a = await first();
      const b = await second();
      const [g, f] = round % 2 === 0 ? [a, b] : [b, a];
      results[rate].game.push(g);
      results[rate].floor.push(f);
      console.log(`round ${round + 1}, CPU x${rate}: game (on the ${g.thread}'s thread) ` +
        `${g.taskMsPerFrame.toFixed(2)} ms ` +
        `(${g.traceLines} trace lines) ` +
        `(script ${g.scriptMsPerFrame.toFixed(2)}) at ${g.fps.toFixed(1)} fps, floor ` +
        `${f.taskMsPerFrame.toFixed(2)} ms (script ${f.scriptMsPerFrame.toFixed(2)}) at ` +
        `${f.fps.toFixed(1)} fps: ${(g.taskMsPerFrame / f.taskMsPerFrame).toFixed(2)}x` +
        (g.rendererMsPerFrame === null ? '' : `; whole renderer process game ` +
          `${g.rendererMsPerFrame.toFixed(2)} ms, floor ${f.rendererMsPerFrame.toFixed(2)} ms; ` +
          `GPU process game ${g.gpuMsPerFrame.toFixed(1)} ms, floor ${f.gpuMsPerFrame.toFixed(1)} ms`));
    }
  }

  const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  };
  const spread = (v) => [Math.min(...v), Math.max(...v)];
  const summary = { quads, gameDraws: captured.draws.length, floorDraws: floor.draws.length };
  for (const rate of rates) {
    const { game, floor: bare } = results[rate];
    const ratios = (key) => game.map((g, i) => g[key] / bare[i][key]);
    const cpu = ratios('taskMsPerFrame');
    const script = ratios('scriptMsPerFrame');
    const fps = ratios('fps');
    const processes = game[0].rendererMsPerFrame !== null;
    summary[`cpu${rate}x`] = {
      gameTaskMsPerFrame: median(game.map((g) => g.taskMsPerFrame)),
      floorTaskMsPerFrame: median(bare.map((f) => f.taskMsPerFrame)),
      cpuRatio: { median: median(cpu), spread: spread(cpu) },
      scriptRatio: { median: median(script), spread: spread(script) },
      gameFps: median(game.map((g) => g.fps)),
      floorFps: median(bare.map((f) => f.fps)),
      fpsRatio: { median: median(fps), spread: spread(fps) },
      ...(processes ? {
        gameRendererMsPerFrame: median(game.map((g) => g.rendererMsPerFrame)),
        floorRendererMsPerFrame: median(bare.map((f) => f.rendererMsPerFrame)),
        rendererRatio: { median: median(ratios('rendererMsPerFrame')),
                         spread: spread(ratios('rendererMsPerFrame')) },
        gpuRatio: { median: median(ratios('gpuMsPerFrame')), spread: spread(ratios('gpuMsPerFrame')) },
      } : {}),
    };
    const s = summary[`cpu${rate}x`];
    console.log(`CPU x${rate}, ${rounds} rounds: browser CPU per frame ${s.gameTaskMsPerFrame.toFixed(2)} ` +
      `ms against the floor's ${s.floorTaskMsPerFrame.toFixed(2)} ms: ${s.cpuRatio.median.toFixed(2)}x ` +
      `(${s.cpuRatio.spread.map((x) => x.toFixed(2)).join('-')}), script ` +
      `${s.scriptRatio.median.toFixed(2)}x; frame rate ${s.gameFps.toFixed(1)} against ` +
      `${s.floorFps.toFixed(1)} fps: ${s.fpsRatio.median.toFixed(2)}x ` +
      `(${s.fpsRatio.spread.map((x) => x.toFixed(2)).join('-')})`);
    if (processes) {
      console.log(`CPU x${rate}: the whole renderer process per frame ` +
        `${s.gameRendererMsPerFrame.toFixed(2)} ms against ${s.floorRendererMsPerFrame.toFixed(2)} ms: ` +
        `${s.rendererRatio.median.toFixed(2)}x ` +
        `(${s.rendererRatio.spread.map((x) => x.toFixed(2)).join('-')}); the GPU process ` +
        `${s.gpuRatio.median.toFixed(2)}x (${s.gpuRatio.spread.map((x) => x.toFixed(2)).join('-')})`);
    }
  }
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(path.join(outputDir, 'frame-cost.json'), JSON.stringify({ summary, results }, null, 2));
} finally {
  await browser.close();
  server.close();
}
