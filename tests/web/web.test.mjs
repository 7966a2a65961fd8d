// The web build in Debian's chromium: drawing, touches, sound, the back key, the page's
// visibility and localStorage, against the page served on 127.0.0.1. Frame times of the home
// screen and level 18 are measured too and written to build-web/test-output/performance.json.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  audio, compareImages, desktopScreenshot, launchBrowser, newContext, node, openFloor, openGame,
  outputDir, save, serve, setPageHidden, shootNextBox, state, tap, waitForGame, waitForHome,
  waitForScene, waitForStill, waitInPage,
} from './harness.mjs';

let server;
let browser;

before(async () => {
  mkdirSync(outputDir, { recursive: true });
  server = await serve();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

/// Runs `body` with a fresh profile; the page's own errors fail the case. `prepare` (an init
/// script) runs in the page first.
async function withGame(query, body, prepare) {
  const context = await newContext(browser);
  try {
    if (prepare) await context.addInitScript(prepare);
    const page = await openGame(context, server.url, query);
    await body(page);
    assert.deepEqual(page.lines.filter((line) => line.startsWith('pageerror')), []);
  } finally {
    await context.close();
  }
}

// Desktop and web draw the same scene with different rasterisers (texture filtering, rounding)
// and the title's particles are random: a mean difference of at most 4 of 255 per channel, and
// at most 1.5% of the 16 x 16 blocks off by more than 40 (measured here: about 1 and under
// 0.5%), catch a missing or misplaced picture, a wrong blend or a wrong scale (a missing play
// button alone covers about 4% of the blocks; drawing without premultiplying moved 9%).
const kMeanLimit = 4;
const kBlockLimit = 40;
const kBlocksOverLimit = 0.015;

/// An init script: the page's workers cannot draw (as in a browser whose canvases in workers
/// have no WebGL2). Init scripts do not reach workers, so each worker is given this first.
function workersCannotDraw() {
  const Worker = window.Worker;
  window.Worker = function (url, options) {
    const first = 'OffscreenCanvas.prototype.getContext = function () { return null; };\n' +
      `importScripts(${JSON.stringify(url)});`;
    return new Worker(URL.createObjectURL(new Blob([first], { type: 'text/javascript' })), options);
  };
}

/// An init script: the page may make no worker (as a page whose policy forbids them).
function noWorkers() {
  window.Worker = function () { throw new DOMException('workers are not allowed here', 'SecurityError'); };
}

// Where the game runs: in a worker of its own where the browser can draw there, on the page's
// thread when asked to, when the worker turns out unable to draw (then on a fresh canvas), or
// when no worker can be made.
const threads = [
  { where: 'in its worker', query: '', thread: 'worker' },
  { where: "on the page's thread", query: 'thread=page', thread: 'page' },
  { where: 'on the page when its worker cannot draw', query: '', thread: 'page', prepare: workersCannotDraw },
  { where: 'on the page when no worker can be made', query: '', thread: 'page', prepare: noWorkers },
];

describe('the web build in chromium', () => {
  for (const { where, query, thread, prepare } of threads) test(
    `the home screen renders as the desktop build draws it at the same size, ${where}`, async () => {
    await withGame(query, async (page) => {
      assert.equal(await page.evaluate(() => laserTap.thread()), thread);
      // The same game time as the desktop frame: the title's swing and the particles have run.
      await waitInPage(page, async () => (await laserTap.state()).frame >= 72);
      const before = (await state(page)).frame;
      const web = await page.screenshot();
      const after = (await state(page)).frame;
      save('web-home-576.png', web);
      // The page runs on while the screenshot is taken (longer on a loaded machine), so it shows
      // one of the frames around it: the desktop's nearest of those is the one to compare.
      let same = null;
      for (let frame = before - 1; frame <= Math.min(after + 1, before + 12); ++frame) {
        const desktop = desktopScreenshot(`frames ${frame}`);
        const compared = await compareImages(page, web, desktop, kBlockLimit);
        if (same === null || compared.meanDifference < same.meanDifference) {
          same = compared;
          save('desktop-home-576.png', desktop);
        }
      }
      console.log(`home screen against the desktop: mean difference ${same.meanDifference?.toFixed(2)}, ` +
        `${((same.blocksOver ?? 1) * 100).toFixed(2)}% of blocks over ${kBlockLimit}`);
      assert.deepEqual(same.sizes, [[576, 1024]]);
      assert.ok(same.meanDifference <= kMeanLimit, `mean difference ${same.meanDifference}`);
      assert.ok(same.blocksOver <= kBlocksOverLimit, `blocks over ${same.blocksOver}`);

      // The comparison itself tells a wrong frame: the level select against the home screen.
      const other = desktopScreenshot('wait 0.6\ntap 288 824\nwait 0.7');
      const differs = await compareImages(page, web, other, kBlockLimit);
      console.log(`home against the level select: mean ${differs.meanDifference.toFixed(2)}, ` +
        `${(differs.blocksOver * 100).toFixed(2)}% of blocks over`);
      assert.ok(differs.blocksOver > kBlocksOverLimit * 4, `blocks over ${differs.blocksOver}`);
    }, prepare);
  });

  test('on a phone-sized screen the canvas fills it at the device pixel ratio, and taps land', async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 },
      deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    try {
      const page = await openGame(context, server.url);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight],
                 loading: getComputedStyle(document.getElementById('loading')).display };
      });
      assert.deepEqual(canvas, { width: 1170, height: 2532, css: [390, 844], loading: 'none' });
      // Fixed height: 1024 design units high, the width following the screen's shape.
      const s = await waitForScene(page, 'HelloWorld');
      assert.deepEqual(s.visibleSize, [Math.ceil(1170 / (2532 / 1024)), 1024]);
      await waitForStill(page, 'soundButton');
      const box = node(await state(page), 'soundButton').bbox;
      const [x, y] = [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2];
      await page.touchscreen.tap(x * 390 / s.visibleSize[0], 844 - y * 844 / 1024);
      await waitForScene(page, 'HelloWorld', 's.globals.MUSIC === 0');
    } finally {
      await context.close();
    }
  });

  test('a touch and a mouse click each arrive once', async () => {
    await withGame('', async (page) => {
      await waitForHome(page);
      const touchEnds = () => page.lines.filter((line) => line.startsWith('log: x==>')).length;
      await tap(page, 384, 500);
      await page.waitForTimeout(300);
      assert.equal(touchEnds(), 1);
      await page.mouse.click(288, 524);
      await page.waitForTimeout(300);
      assert.equal(touchEnds(), 2);
      assert.ok(page.lines.includes('log: x==>288.000000,y==>500.000000'), page.lines.join('\n'));
    });
  });

  test('a tap on the sound switch turns music off and on; the music goes on where it stopped', async () => {
    await withGame('', async (page) => {
      await waitForHome(page);
      assert.equal((await audio(page)).music, 'playing');
      // A first touch anywhere lets the page's audio start (the music asked for at launch plays).
      await tap(page, 384, 500);
      await page.waitForFunction(() => laserTap.audio().musicPosition > 0.2);
      await tap(page, 70, 70);
      let s = await waitForScene(page, 'HelloWorld', 's.globals.MUSIC === 0');
      assert.equal(node(s, 'soundButton').picture, 'sound_off.png');
      const off = await audio(page);
      assert.equal(off.context, 'running');
      assert.equal(off.music, 'paused');
      assert.equal(off.musicSounding, false);
      assert.equal(off.effectsPaused, true);
      assert.ok(off.musicPosition > 0, `paused at ${off.musicPosition}`);

      await page.waitForTimeout(500);
      assert.equal((await audio(page)).musicPosition, off.musicPosition);
      await tap(page, 70, 70);
      s = await waitForScene(page, 'HelloWorld', 's.globals.MUSIC === 1');
      assert.equal(node(s, 'soundButton').picture, 'sound_on.png');
      const on = await audio(page);
      assert.equal(on.music, 'playing');
      assert.equal(on.musicSounding, true);
      assert.equal(on.effectsPaused, false);
      assert.ok(on.musicPosition >= off.musicPosition && on.musicPosition < off.musicPosition + 1,
        `resumed at ${on.musicPosition} after pausing at ${off.musicPosition}`);
    });
  });

  test('level 1 chosen from the level select starts, and a shot box makes the counter read 1', async () => {
    await withGame('', async (page) => {
      await waitForHome(page);
      await tap(page, 384, 200);
      await waitForScene(page, 'Level_Screen');
      await waitForStill(page, 'levelButtons[1]');
      await tap(page, 175, 755);
      await waitForScene(page, 'Level_1');
      await tap(page, 384, 512);
      await waitForScene(page, 'Level_1', 's.fields.isStarted');
      await shootNextBox(page);
      const s = await waitForScene(page, 'Level_1', 's.fields.hitCount === 1');
      assert.equal(node(s, 'hitCountLabel').text, '1');
      assert.equal(node(s, 'boxTotalLabel').text, '5');
      assert.ok(page.lines.includes('audio: playEffect Tap_Sound.mp3 loop=0 pitch=1 pan=0 gain=1'));
      // Decoded and sounding through Web Audio: three clicks and the hit.
      await page.waitForFunction(() => laserTap.audio().effectsStarted === 4);
    });
  });

  test('a won level opens the next one, and it is still open after the page is reloaded', async () => {
    await withGame('level=1', async (page) => {
      await waitForScene(page, 'Level_1');
      await tap(page, 384, 512);
      for (let hits = 1; hits <= 5; ++hits) {
        await shootNextBox(page);
        await waitForScene(page, 'Level_1', `s.fields.hitCount === ${hits}`);
      }
      const next = await waitForStill(page, 'popupNextButton');
      await tap(page, next.x, next.y);
      await waitForScene(page, 'Level_1', 's.globals.IMG_CHANGE === 2');
      assert.equal(await page.evaluate(() => localStorage.getItem('Unlock_02')), '1002');

      await page.goto(page.url().replace(/&level=1$/, ''));
      await waitForGame(page);
      await waitForHome(page);
      await tap(page, 384, 200);
      const select = await waitForScene(page, 'Level_Screen');
      assert.equal(select.fields.unlockValues['2'], 1002);
      assert.equal(select.fields.unlockValues['3'], 0);
      assert.equal(node(select, 'levelButtons[2]').opacity, 255);
      assert.ok(node(select, 'levelButtons[3]').opacity < 255);
    });
  });

  for (const { where, query } of threads.slice(0, 2)) test(
    `an unlock localStorage refused is written again at the next unlock of another level, ${where}`, async () => {
    const context = await newContext(browser);
    try {
      // Storage refuses "Unlock_02" (as a full one does) until the test lets it through.
      await context.addInitScript(() => {
        const setItem = Storage.prototype.setItem;
        window.refusedKeys = new Set(['Unlock_02']);
        Storage.prototype.setItem = function (key, value) {
          if (window.refusedKeys.has(key)) throw new DOMException('full', 'QuotaExceededError');
          return setItem.call(this, key, value);
        };
      });
      const page = await openGame(context, server.url, `level=1${query ? '&' + query : ''}`);
      const win = async (level, boxes) => {
        await waitForScene(page, 'Level_1', `s.globals.IMG_CHANGE === ${level}`);
        await tap(page, 384, 512);
        for (let hits = 1; hits <= boxes; ++hits) {
          await shootNextBox(page);
          await waitForScene(page, 'Level_1', `s.fields.hitCount === ${hits}`);
        }
        const next = await waitForStill(page, 'popupNextButton');
        await tap(page, next.x, next.y);
        await waitForScene(page, 'Level_1', `s.globals.IMG_CHANGE === ${level + 1}`);
      };
      await win(1, 5);
      assert.equal(await page.evaluate(() => localStorage.getItem('Unlock_02')), null);
      assert.ok(page.lines.includes('store: unsaved Unlock_02 1002'));
      assert.ok(!page.lines.includes('store: set Unlock_02 1002'));

      await page.evaluate(() => window.refusedKeys.clear());
      await win(2, 7);
      assert.equal(await page.evaluate(() => localStorage.getItem('Unlock_02')), '1002');
      assert.equal(await page.evaluate(() => localStorage.getItem('Unlock_03')), '1003');
      assert.ok(page.lines.includes('store: set Unlock_02 1002'));
      assert.deepEqual(page.lines.filter((line) => line.startsWith('pageerror')), []);
    } finally {
      await context.close();
    }
  });

  test('a damaged progress entry reads as locked with one log line, and the others still count', async () => {
    const context = await newContext(browser);
    try {
      await context.addInitScript(() => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('Unlock_02', 'garbage');
        localStorage.setItem('Unlock_03', '1003');
        localStorage.setItem('Unlock_04', '1004.5');
      });
      const page = await openGame(context, server.url);
      await waitForHome(page);
      await tap(page, 384, 200);
      const select = await waitForScene(page, 'Level_Screen');
      assert.deepEqual([2, 3, 4].map((n) => select.fields.unlockValues[n]), [0, 1003, 0]);
      assert.equal(node(select, 'levelButtons[3]').opacity, 255);
      assert.ok(node(select, 'levelButtons[2]').opacity < 255);
      const damaged = page.lines.filter((line) => line.startsWith('log: ') && line.includes('not an integer'));
      assert.deepEqual(damaged, [
        'log: setting "Unlock_02" holds "garbage", not an integer; read as 0',
        'log: setting "Unlock_04" holds "1004.5", not an integer; read as 0',
      ]);
      // Nothing was lost: the entries stay as they were until the game writes them.
      assert.equal(await page.evaluate(() => localStorage.getItem('Unlock_02')), 'garbage');
    } finally {
      await context.close();
    }
  });

  for (const key of ['Escape', 'Backspace']) {
    test(`${key} on the level select returns home`, async () => {
      await withGame('', async (page) => {
        await waitForHome(page);
        await tap(page, 384, 200);
        await waitForScene(page, 'Level_Screen');
        await page.keyboard.press(key);
        await waitForScene(page, 'HelloWorld');
      });
    });
  }

  test('hiding the page pauses the music and showing it again resumes it', async () => {
    await withGame('', async (page) => {
      await waitForHome(page);
      await tap(page, 384, 500);
      await page.waitForFunction(() => laserTap.audio().musicPosition > 0.2);
      // Headless chromium has no window to hide: the page is told it is hidden as a browser
      // tells it, through document.hidden and a visibilitychange event.
      const setHidden = (hidden) => setPageHidden(page, hidden);

      await setHidden(true);
      // The game hears of it, from its worker, a message later.
      await page.waitForFunction(() => laserTap.audio().music === 'paused');
      const hidden = await audio(page);
      assert.equal(hidden.musicSounding, false);
      assert.equal(hidden.effectsPaused, true);
      const frame = (await state(page)).frame;
      await page.evaluate(() => laserTap.frameStats());
      await page.waitForTimeout(300);
      assert.equal((await state(page)).frame, frame, 'the game stood still while hidden');
      assert.equal((await page.evaluate(() => laserTap.frameStats())).frames, 0, 'no frame drawn while hidden');
      assert.ok(page.lines.includes('audio: pauseBackgroundMusic'));

      await setHidden(false);
      await page.waitForFunction(() => laserTap.audio().music === 'playing');
      assert.equal((await audio(page)).musicSounding, true);
      await waitInPage(page, async (frame) => (await laserTap.state()).frame > frame, frame);
      assert.ok((await page.evaluate(() => laserTap.frameStats())).frames > 0, 'frames drawn again');
    });
  });

  test('frame times of the home screen and level 18 in play, beside a bare WebGL2 page', async () => {
    // Each screen is measured between two runs of the floor page, in one browser.
    const measure = async (read) => {
      await read();
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return read();
    };
    const floor = async () => {
      const context = await newContext(browser);
      try {
        const page = await openFloor(context);
        return await measure(() => page.evaluate(() => frameStats()));
      } finally {
        await context.close();
      }
    };
    const results = { floorBefore: await floor() };
    await withGame('', async (page) => {
      await waitForHome(page);
      results.home = await measure(() => page.evaluate(() => laserTap.frameStats()));
    });
    results.floorBetween = await floor();
    await withGame('level=18', async (page) => {
      await waitForScene(page, 'Level_2');
      await tap(page, 384, 512);
      await page.waitForTimeout(2000);
      results.level18 = await measure(() => page.evaluate(() => laserTap.frameStats()));
      save('web-level-18-576.png', await page.screenshot());
    });
    results.floorAfter = await floor();
    for (const [screen, stats] of Object.entries(results)) {
      // The loop runs: frames keep coming (a stalled or crashed loop shows none).
      assert.ok(stats.frames > 20, `${screen}: only ${stats.frames} frames in 2 s`);
      console.log(`${screen}: ${stats.frames} frames, work ${stats.workMeanMs.toFixed(2)} ms mean ` +
        `(p95 ${stats.workP95Ms.toFixed(2)}), interval ${stats.intervalMeanMs.toFixed(2)} ms mean ` +
        `(p95 ${stats.intervalP95Ms.toFixed(2)})`);
    }
    const floorMean = (key) =>
      (results.floorBefore[key] + results.floorBetween[key] + results.floorAfter[key]) / 3;
    for (const screen of ['home', 'level18']) {
      const ratio = (key) => (results[screen][key] / floorMean(key)).toFixed(2);
      console.log(`${screen}: frame interval ${ratio('intervalMeanMs')} x the floor's, ` +
        `work per frame ${ratio('workMeanMs')} x the floor's`);
    }
    writeFileSync(path.join(outputDir, 'performance.json'), JSON.stringify(results, null, 2));
  });
});
