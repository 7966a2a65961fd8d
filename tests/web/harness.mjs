// What the browser tests share: the served page, Debian's chromium driven by playwright-core,
// the game seen through the page's test hook, and design-space taps.
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = fileURLToPath(new URL('../..', import.meta.url));
export const site = process.env.LASERTAP_WEB_SITE ?? path.join(root, 'build-web/site');
export const desktopGame = process.env.LASERTAP_GAME ?? path.join(root, 'build/laser-tap');
export const outputDir = process.env.LASERTAP_WEB_OUTPUT ?? path.join(root, 'build-web/test-output');

/// The page's size in CSS pixels (at device pixel ratio 1 also the game's frame).
export const width = 576;
export const height = 1024;

/// The chromium to drive: LASERTAP_CHROMIUM, else the first chromium on PATH.
function findChromium() {
  if (process.env.LASERTAP_CHROMIUM) return process.env.LASERTAP_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (tools/install-deps.sh installs it) and LASERTAP_CHROMIUM unset');
}

/// Serves the built page on 127.0.0.1 at a free port.
export async function serve() {
  readFileSync(path.join(site, 'laser-tap.wasm'));  // a clear failure when the build is missing
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
    '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = /port (\d+)/.exec(seen);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

export async function launchBrowser() {
  const isRoot = process.getuid?.() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    // Chromium's sandbox cannot start as root; as any other user it stays on.
    chromiumSandbox: !isRoot,
    args: [
      '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      // WebGL2 on the CPU, as no GPU is assumed.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ],
  });
}

/// A fresh browser profile (its own localStorage) with a phone-like touch screen.
export function newContext(browser) {
  return browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true });
}

/// Opens the game with the test hook and the trace; `query` adds to the address (e.g. 'level=1').
/// Collects the game's event lines (console) in `page.lines`.
export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  await page.goto(`${url}index.html?test&trace=1${query ? '&' + query : ''}`);
  await waitForGame(page);
  return page;
}

/// Waits until `fn(arg)`, run in the page, gives something true, and returns it; `fn` may be
/// async. The game's state comes from its worker, so playwright's waitForFunction (which takes a
/// promise for true) cannot wait on it.
export async function waitInPage(page, fn, arg, timeout = 20000) {
  for (const deadline = Date.now() + timeout; ;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

export async function waitForGame(page) {
  await waitInPage(page, async () => window.laserTap?.ready() && (await laserTap.state()) !== null,
    null, 30000);
}

export const state = (page) => page.evaluate(() => laserTap.state());
export const audio = (page) => page.evaluate(() => laserTap.audio());
export const node = (snapshot, name) => snapshot.nodes.find((n) => n.name === name);

/// Waits until `scene` runs with no fade (and `until`, a function of the state, holds).
export async function waitForScene(page, scene, until = 'true') {
  return waitInPage(page, async ([scene, until]) => {
    const s = await laserTap.state();
    return s.scene === scene && !s.transition && new Function('s', `return ${until}`)(s) && s;
  }, [scene, until]);
}

/// Waits until node `name` has stood still for `frames` frames (its glide or drop is over) and
/// returns it.
export async function waitForStill(page, name, frames = 10) {
  return waitInPage(page, async ([name, frames]) => {
    const s = await laserTap.state();
    const found = s.nodes.find((n) => n.name === name);
    if (!found || s.transition) return false;
    const seen = (window.stillSeen ??= {});
    const key = `${name}@${found.x},${found.y}`;
    if (seen.key !== key) Object.assign(seen, { key, since: s.frame });
    return s.frame - seen.since >= frames ? found : false;
  }, [name, frames]);
}

/// The home screen once its buttons have glided in.
export async function waitForHome(page) {
  await waitForScene(page, 'HelloWorld');
  await waitForStill(page, 'soundButton');
  await waitForStill(page, 'playButton');
}

/// Page pixels of a design point (x scales by width / 768, y is flipped).
export const at = (x, y) => [x * width / 768, height - y];

export async function tap(page, x, y) {
  const [px, py] = at(x, y);
  await page.touchscreen.tap(px, py);
}

/// Waits for the first unhit box whose centre is within `lead` design units above the laser
/// line (boxes fall), then taps: the tap lands while the box overlaps the line.
export async function shootNextBox(page, lead = 12) {
  await waitInPage(page, async (lead) => {
    const s = await laserTap.state();
    return s.fields.boxHit.some((hit, i) => {
      const box = s.nodes.find((n) => n.name === `boxes[${i + 1}]`);
      return !hit && box.y <= 512 + lead && box.y > 512 - 20;
    });
  }, lead);
  await tap(page, 384, 300);
}

/// The desktop build's frame after `script`, drawn by its headless runner at the page's size.
/// Tells the page it is hidden (or shown again) as a browser does, through document.hidden and a
/// visibilitychange event: a headless browser has no window to hide. `target` is anything with
/// evaluate(fn, ...args): a page, or an engine's Game.
export function setPageHidden(target, hidden) {
  return target.evaluate((hidden) => {
    if (hidden) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export function desktopScreenshot(script) {
  const dir = mkdtempSync(path.join(tmpdir(), 'laser-tap-web-'));
  try {
    const file = path.join(dir, 'frame.png');
    const run = spawnSync(desktopGame, ['--headless', '--window', `${width}x${height}`,
      '--data-dir', dir, '--script', '-'], { input: `${script}\nscreenshot ${file}\n` });
    if (run.status !== 0) throw new Error(`${desktopGame} failed: ${run.stderr}`);
    return readFileSync(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/// How two PNGs of one size differ, measured by the browser's own decoder: the mean absolute
/// difference per channel (0-255) and the share of 16 x 16 blocks whose mean difference is
/// above `blockLimit`.
export async function compareImages(page, a, b, blockLimit) {
  return page.evaluate(async ([a, b, blockLimit]) => {
    const pixels = async (base64) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [first, second] = [await pixels(a), await pixels(b)];
    if (first.width !== second.width || first.height !== second.height) {
      return { sizes: [[first.width, first.height], [second.width, second.height]] };
    }
    const size = 16;
    const blocks = new Map();
    let total = 0;
    for (let y = 0; y < first.height; ++y) {
      for (let x = 0; x < first.width; ++x) {
        const i = (y * first.width + x) * 4;
        let d = 0;
        for (let c = 0; c < 3; ++c) d += Math.abs(first.data[i + c] - second.data[i + c]);
        total += d;
        const key = `${Math.floor(x / size)},${Math.floor(y / size)}`;
        blocks.set(key, (blocks.get(key) ?? 0) + d);
      }
    }
    const perBlock = size * size * 3;
    const over = [...blocks.values()].filter((sum) => sum / perBlock > blockLimit).length;
    return {
      sizes: [[first.width, first.height]],
      meanDifference: total / (first.width * first.height * 3),
      blocksOver: over / blocks.size,
    };
  }, [a.toString('base64'), b.toString('base64'), blockLimit]);
}

export function save(name, bytes) {
  writeFileSync(path.join(outputDir, name), bytes);
}

/// A bare page of the same size clearing a WebGL2 canvas on every animation frame, timed as the
/// game times its frames: the floor the game's frame times are read against.
export async function openFloor(context) {
  const page = await context.newPage();
  await page.setContent(`<canvas id="c" width="${width}" height="${height}"></canvas><script>
    const gl = document.getElementById('c').getContext('webgl2');
    let work = [], interval = [], last = performance.now();
    const mean = (v) => v.reduce((a, b) => a + b, 0) / Math.max(1, v.length);
    const p95 = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) * 0.95)] ?? 0;
    window.frameStats = () => {
      const out = { frames: work.length, workMeanMs: mean(work), workP95Ms: p95(work),
                    intervalMeanMs: mean(interval), intervalP95Ms: p95(interval) };
      work = []; interval = [];
      return out;
    };
    (function frame() {
      const now = performance.now();
      interval.push(now - last);
      last = now;
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      work.push(performance.now() - now);
      requestAnimationFrame(frame);
    })();
  </script>`);
  return page;
}
