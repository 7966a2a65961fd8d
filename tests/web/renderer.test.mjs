// The page's drawing and sound in Debian's chromium: the draw calls a frame of level 18 in play
// takes with the batched renderer, and the time from a touch to its effect's start beside the
// AudioContext's own latencies. Figures go to build-web/test-output/renderer.json.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  launchBrowser, newContext, openGame, outputDir, serve, shootNextBox, tap, waitForScene,
} from './harness.mjs';

let server;
let browser;
const figures = {};

before(async () => {
  mkdirSync(outputDir, { recursive: true });
  server = await serve();
  browser = await launchBrowser();
});

after(async () => {
  writeFileSync(path.join(outputDir, 'renderer.json'), JSON.stringify(figures, null, 2));
  await browser?.close();
  server?.close();
});

/// Level 18 with its boxes falling, in a fresh profile; `prepare` runs in the page first.
async function inLevel18(body, prepare) {
  const context = await newContext(browser);
  try {
    if (prepare) await context.addInitScript(prepare);
    const page = await openGame(context, server.url, 'level=18');
    await waitForScene(page, 'Level_2');
    await body(page);
    assert.deepEqual(page.lines.filter((line) => line.startsWith('pageerror')), []);
  } finally {
    await context.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

describe('the batched renderer and the sound in chromium', () => {
  test('level 18 in play takes at most 4 draw calls a frame', async () => {
    await inLevel18(async (page) => {
      await tap(page, 384, 512);
      await page.waitForTimeout(1500);
      await page.evaluate(() => laserTap.frameStats());
      await page.waitForTimeout(2000);
      const stats = await page.evaluate(() => laserTap.frameStats());
      figures.level18 = stats;
      console.log(`level 18 in play: at most ${stats.drawCallsMax} draw calls a frame over ` +
        `${stats.frames} frames`);
      assert.ok(stats.frames > 20, `only ${stats.frames} frames in 2 s`);
      assert.ok(stats.drawCallsMax >= 1, 'nothing was drawn');
      assert.ok(stats.drawCallsMax <= 4, `${stats.drawCallsMax} draw calls a frame`);
    });
  });

  test('a touch starts its effect within a frame, beside the AudioContext latencies', async () => {
    // Each touch and each sound started is stamped on the page's clock.
    const stamp = () => {
      window.soundTimes = { touches: [], handled: [], starts: [], latency: null };
      // The event's own time (when the browser took the touch) and when the page handles it.
      window.addEventListener('touchstart', (event) => {
        soundTimes.touches.push(event.timeStamp);
        soundTimes.handled.push(performance.now());
      }, { capture: true });
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        soundTimes.starts.push(performance.now());
        const context = this.context;
        soundTimes.latency = { base: context.baseLatency ?? null, output: context.outputLatency ?? null };
        return start.apply(this, args);
      };
    };
    await inLevel18(async (page) => {
      await tap(page, 384, 512);
      for (let shot = 0; shot < 12; ++shot) await shootNextBox(page);
      await page.waitForTimeout(300);
      const times = await page.evaluate(() => soundTimes);
      // Each touch's first effect after it; the music's start comes before any touch.
      const after = (from) => from.map((touch) => {
        const start = times.starts.find((at) => at >= touch);
        return start === undefined ? null : start - touch;
      }).filter((delay) => delay !== null);
      const delays = after(times.handled);
      const fromEvent = after(times.touches);
      assert.ok(delays.length >= 10, `only ${delays.length} touches sounded`);
      const latency = times.latency ?? {};
      figures.sound = {
        touches: times.touches.length,
        handledToStartMedianMs: median(delays),
        handledToStartMaxMs: Math.max(...delays),
        touchToStartMedianMs: median(fromEvent),
        touchToStartMaxMs: Math.max(...fromEvent),
        baseLatencyMs: latency.base === null ? null : latency.base * 1000,
        outputLatencyMs: latency.output === null ? null : latency.output * 1000,
      };
      console.log(`touch to effect start: median ${figures.sound.touchToStartMedianMs.toFixed(1)} ` +
        `ms from the touch event's time, ${figures.sound.handledToStartMedianMs.toFixed(1)} ms ` +
        `from its handling, of ${delays.length}; AudioContext base latency ` +
        `${figures.sound.baseLatencyMs} ms, output latency ${figures.sound.outputLatencyMs} ms`);
      // Effects start in the touch's own handling, not a frame later.
      assert.ok(figures.sound.handledToStartMedianMs < 16.7,
        `touch handled to effect start ${figures.sound.handledToStartMedianMs} ms`);
    }, stamp);
  });
});
