// The web build as a phone app, the same cases in each engine phones use (engines.mjs): it
// loads into the home screen with a quiet console, the page has nothing to scroll, taps reach
// the level select, a won level is kept over a reload, the browser's back is the game's back
// key, a hidden page pauses the sound, a screen waits for its pictures, it opens again offline,
// and how long the home screen takes on a slow phone network (written to
// build-web/test-output/load-ENGINE.json; in Chromium also with its own network emulation,
// load-chromium-emulated.json).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';

import { engines, height, width } from './engines.mjs';
import { outputDir, setPageHidden, site } from './harness.mjs';
import { serve } from './server.mjs';

/// The phone network the home screen is timed on, and the time it has. The time measured here
/// depends on the machine's load, so what is held to the target is what the page asks for before
/// the home screen: its bytes, and the round trips in a row (the page, then the program and the
/// home screen's files side by side, at most 6 at once per server, then the next 6).
const kSlowNetwork = { bitsPerSecond: 1.6e6, roundTripMs: 150 };
const kHomeTargetMs = 3000;

// In-page checks, run by the engines' evaluate.
// The game's state is a promise (it may come from the game's worker).
const ready = async () => !!(window.laserTap && laserTap.ready() && (await laserTap.state()));
const sceneIs = async (scene, until) => {
  const s = await laserTap.state();
  return s && s.scene === scene && !s.transition && new Function('s', `return ${until}`)(s) ? s : null;
};
const stillFor = async (name, frames) => {
  const s = await laserTap.state();
  const found = s && s.nodes.find((n) => n.name === name);
  if (!found || s.transition) return null;
  const seen = (window.stillSeen ??= {});
  const key = `${name}@${found.x},${found.y}`;
  if (seen.key !== key) Object.assign(seen, { key, since: s.frame });
  return s.frame - seen.since >= frames ? found : null;
};

/// Page pixels of a design point (x scales by width / 768, y is flipped).
const tap = (game, x, y) => game.tap(x * width / 768, height - y);
const state = (game) => game.evaluate(() => laserTap.state());
const entry = (game) => game.evaluate(() => laserTapHistory.entry());
const waitForScene = (game, scene, until = 'true') =>
  game.waitFor(sceneIs, [scene, until], 20000, `${scene} with ${until}`);
const waitForStill = (game, name, frames = 10) =>
  game.waitFor(stillFor, [name, frames], 20000, `${name} to stand still`);
const waitForHome = async (game) => {
  await waitForScene(game, 'HelloWorld');
  await waitForStill(game, 'soundButton');
  await waitForStill(game, 'playButton');
};

async function open(game, url, query = '') {
  await game.goto(`${url}index.html?test${query ? '&' + query : ''}`);
  await game.waitFor(ready, [], 30000, 'the game to start');
}

/// The game on the trace, as the tests read it.
const openTraced = (game, url, query = '') => open(game, url, query ? `trace=1&${query}` : 'trace=1');

async function assertNoErrors(game) {
  assert.deepEqual(await game.evaluate(() => laserTap.errors()), []);
}

/// Waits for the first unhit box whose centre is within `lead` design units above the laser
/// line (boxes fall), then shoots at once from inside the page, with the mouse (touch 0): a
/// driver's round trip on a loaded machine would land the shot too late.
async function shootNextBox(game, lead = 12) {
  await game.evaluate((lead, x, y) => new Promise((resolve) => {
    (async function look() {
      const s = await laserTap.state();
      const due = s.fields.boxHit.some((hit, i) => {
        const box = s.nodes.find((n) => n.name === `boxes[${i + 1}]`);
        return !hit && box.y <= 512 + lead && box.y > 512 - 20;
      });
      if (!due) {
        requestAnimationFrame(look);
        return;
      }
      const canvas = document.getElementById('canvas');
      const at = { clientX: x, clientY: y, button: 0, bubbles: true };
      canvas.dispatchEvent(new MouseEvent('mousedown', at));
      window.dispatchEvent(new MouseEvent('mouseup', at));
      resolve();
    })();
  }), lead, 384 * width / 768, height - 300);
}

// LASERTAP_ENGINES=chromium,gecko runs some of them only.
const chosen = process.env.LASERTAP_ENGINES?.split(',');
for (const engine of engines.filter((e) => !chosen || chosen.includes(e.name))) {
  describe(`the web build as a phone app in ${engine.name}`, () => {
    let browser;
    let server;
    const games = [];
    /// A fresh profile (its own storage, history and service worker).
    const newGame = async () => {
      const game = await browser.newGame();
      games.push(game);
      return game;
    };

    before(async () => {
      mkdirSync(outputDir, { recursive: true });
      server = await serve(site);
      browser = await engine.launch();
    });
    // Each case's pages go with it, as a phone shows one page at a time: several pages each
    // drawing in a worker of its own slow a new one's start in one chromium past the limits.
    afterEach(async () => {
      for (const game of games.splice(0)) await game.close().catch(() => {});
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    test('it loads into the home screen, named Laser Tap, with a quiet console', async (t) => {
      const game = await newGame();
      await open(game, server.url);
      await waitForHome(game);
      const page = await game.evaluate(() => ({
        title: document.title,
        manifest: document.querySelector('link[rel=manifest]')?.href,
        loading: getComputedStyle(document.getElementById('loading')).display,
        lines: laserTap.lines().length,
      }));
      assert.equal(page.title, 'Laser Tap');
      assert.match(page.manifest, /manifest\.webmanifest$/);
      assert.equal(page.loading, 'none');
      // The trace is kept for the tests, and printed only with ?trace=1.
      assert.ok(page.lines > 0);
      // The home screen asked for nothing beyond the files fetched before it.
      assert.deepEqual(await game.evaluate(() => laserTap.files().asked), []);
      await assertNoErrors(game);
      if (game.console === null) {
        t.diagnostic(`${engine.name} cannot check the console: ${engine.cannot.console}`);
      } else {
        assert.deepEqual(game.console, []);
      }
    });

    test('the page has nothing to scroll: the canvas covers the viewport and a scroll moves nothing', async () => {
      const game = await newGame();
      await open(game, server.url, 'level=18');
      await waitForScene(game, 'Level_2');
      const page = await game.evaluate(() => {
        // Scrolls asked for by script move a page with anything beyond its viewport, whatever
        // its overflow: each is asked for and then undone, if it moved anything.
        const moved = [];
        for (const target of [window, document.scrollingElement, document.body]) {
          target.scrollTo(0, 200);
          target.scrollBy(50, 50);
          const at = target === window ? [scrollX, scrollY] : [target.scrollLeft, target.scrollTop];
          if (at[0] !== 0 || at[1] !== 0) moved.push(`${target === window ? 'window' : target.tagName} to ${at}`);
          target.scrollTo(0, 0);
        }
        const box = document.getElementById('canvas').getBoundingClientRect();
        return { moved, canvas: [box.left, box.top, box.width, box.height],
                 viewport: [innerWidth, innerHeight] };
      });
      assert.deepEqual(page.moved, []);
      assert.deepEqual(page.canvas, [0, 0, ...page.viewport]);
    });

    test('a tap on play opens the level select', async () => {
      const game = await newGame();
      await openTraced(game, server.url);
      await waitForHome(game);
      await tap(game, 384, 200);
      const select = await waitForScene(game, 'Level_Screen');
      assert.equal(select.fields.unlockValues['2'], 0);
      const touches = (await game.evaluate(() => laserTap.lines())).filter((line) => line.startsWith('log: x==>'));
      // One touch, once, in the frame's pixels (576 wide: design x 384 is 288).
      assert.deepEqual(touches, ['log: x==>288.000000,y==>200.000000']);
    });

    test('the browser\'s back is the back key: level to level select, level select home, nothing under a popup, forward undone', async () => {
      const game = await newGame();
      await openTraced(game, server.url);
      await game.evaluate(() => { window.sameDocument = true; });
      await waitForHome(game);
      await tap(game, 384, 200);
      await waitForScene(game, 'Level_Screen');
      await game.waitFor(() => laserTapHistory.entry() === 1, [], 5000, 'the level select entry');
      await waitForStill(game, 'levelButtons[1]');
      await tap(game, 175, 755);
      await waitForScene(game, 'Level_1');
      await game.waitFor(() => laserTapHistory.entry() === 2, [], 5000, 'the level entry');

      await game.back();
      await waitForScene(game, 'Level_Screen');
      assert.equal(await entry(game), 1);
      // Forward has nowhere to go in the game: the page stays on the level select.
      await game.forward();
      await game.waitFor(() => laserTapHistory.entry() === 1 && history.state?.laserTapDepth === 1, [], 5000,
        'forward undone');
      assert.equal((await state(game)).scene, 'Level_Screen');

      // Under a popup the back key does nothing, and the level's entry comes back.
      await waitForStill(game, 'levelButtons[1]');
      await tap(game, 175, 755);
      await waitForScene(game, 'Level_1');
      await tap(game, 384, 512);
      await waitForScene(game, 'Level_1', 's.fields.isStarted');
      await tap(game, 384, 300);
      await waitForStill(game, 'popupHomeButton');
      await game.back();
      await game.waitFor(() => laserTapHistory.entry() === 2, [], 5000, 'the level entry back');
      await new Promise((resolve) => setTimeout(resolve, 700));
      assert.ok((await state(game)).nodes.some((n) => n.name === 'popupHomeButton'));
      assert.equal((await state(game)).scene, 'Level_1');

      // The popup's home button: the page's history goes down with it.
      const home = await waitForStill(game, 'popupHomeButton');
      await tap(game, home.x, home.y);
      await waitForScene(game, 'HelloWorld');
      await game.waitFor(() => laserTapHistory.entry() === 0, [], 5000, 'the home entry');
      assert.equal(await game.evaluate(() => window.sameDocument), true, 'the page was never reloaded');
      await assertNoErrors(game);
      assert.ok(!(await game.evaluate(() => laserTap.lines())).includes('host: BackButtonClicked'));
    });

    test('back on the home screen is the host\'s back call: the page is left', async () => {
      const game = await newGame();
      await game.goto(`${server.url}sw.js`);
      await openTraced(game, server.url);
      await waitForHome(game);
      await tap(game, 384, 500);
      await game.key('Escape');
      await game.waitFor(() => location.pathname.endsWith('sw.js'), [], 10000, 'the page before');
    });

    test('a won level opens the next one, and it is still open after a reload', async () => {
      const game = await newGame();
      await openTraced(game, server.url, 'level=1');
      await waitForScene(game, 'Level_1');
      await tap(game, 384, 512);
      for (let hits = 1; hits <= 5; ++hits) {
        await shootNextBox(game);
        await waitForScene(game, 'Level_1', `s.fields.hitCount === ${hits}`);
      }
      const next = await waitForStill(game, 'popupNextButton');
      await tap(game, next.x, next.y);
      await waitForScene(game, 'Level_1', 's.globals.IMG_CHANGE === 2');
      assert.equal(await game.evaluate(() => localStorage.getItem('Unlock_02')), '1002');

      await openTraced(game, server.url);
      await waitForHome(game);
      await tap(game, 384, 200);
      const select = await waitForScene(game, 'Level_Screen');
      assert.equal(select.fields.unlockValues['2'], 1002);
      assert.equal(select.fields.unlockValues['3'], 0);
    });

    test('hiding the page pauses the music and showing it again resumes it', async () => {
      const game = await newGame();
      await openTraced(game, server.url);
      await waitForHome(game);
      // A touch unlocks the page's audio.
      await tap(game, 384, 500);
      await game.waitFor(() => laserTap.audio().context === 'running' && laserTap.audio().musicPosition > 0.2,
        [], 20000, 'the music to sound');
      // The page is told it is hidden as a browser tells it: document.hidden and the event.
      const setHidden = (hidden) => setPageHidden(game, hidden);
      await setHidden(true);
      // The game hears of it, from its worker, a message later.
      const hidden = await game.waitFor(() => laserTap.audio().music === 'paused' && laserTap.audio(),
        [], 5000, 'the music to pause');
      assert.equal(hidden.musicSounding, false);
      const frame = (await state(game)).frame;
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal((await state(game)).frame, frame, 'the game stood still while hidden');
      await setHidden(false);
      const shown = await game.waitFor(() => laserTap.audio().music === 'playing' && laserTap.audio(),
        [], 5000, 'the music to play again');
      assert.equal(shown.musicSounding, true);
    });

    test('a screen whose pictures are still coming is not shown until they are in', async () => {
      const slow = await serve(site);
      const release = slow.hold(/\/assets\/Level_/);
      try {
        const game = await newGame();
        await openTraced(game, slow.url);
        await waitForHome(game);
        await tap(game, 384, 200);
        await game.waitFor(() => document.getElementById('loading').className === 'over' &&
          getComputedStyle(document.getElementById('loading')).display !== 'none', [], 10000,
        'the loading bar over the last frame');
        const frame = (await state(game)).frame;
        await new Promise((resolve) => setTimeout(resolve, 400));
        assert.equal((await state(game)).frame, frame, 'no frame of the level select without its pictures');
        release();
        const select = await waitForScene(game, 'Level_Screen');
        assert.equal(select.nodes.find((n) => n.name === 'levelButtons[1]').picture, 'Level_01.png');
        assert.equal(await game.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');
        await assertNoErrors(game);
      } finally {
        release();
        await slow.close();
      }
    });

    test('once loaded, the page opens again offline', async () => {
      const own = await serve(site);
      try {
        const game = await newGame();
        await openTraced(game, own.url);
        await waitForHome(game);
        // Every file in, and kept: by the worker or by the page itself.
        await game.waitFor(() => 'allFiles' in laserTap.times(), [], 30000, 'every file');
        const files = await game.evaluate(() => laserTap.files().settled.length);
        await game.waitFor((files) => navigator.serviceWorker.ready
          .then(() => caches.open('laser-tap'))
          .then((kept) => kept.keys())
          .then((keys) => keys.filter((r) => r.url.includes('v=')).length >= files + 2), [files], 20000,
        'the program and every file kept');
        own.setOffline(true);
        await game.reload();
        await game.waitFor(ready, [], 30000, 'the game to start offline');
        await waitForHome(game);
        await tap(game, 384, 200);
        await waitForScene(game, 'Level_Screen');
        await assertNoErrors(game);
      } finally {
        await own.close();
      }
    });

    test('the home screen on a slow phone network (1.6 Mbit/s, 150 ms round trip)', async () => {
      const slow = await serve(site, kSlowNetwork);
      try {
        const game = await newGame();
        await open(game, slow.url);
        await waitForScene(game, 'HelloWorld');
        const times = await game.evaluate(() => laserTap.times());
        await game.waitFor(() => 'allFiles' in laserTap.times(), [], 60000, 'every file');
        Object.assign(times, await game.evaluate(() => laserTap.times()));
        console.log(`${engine.name}: at 1.6 Mbit/s and 150 ms: first byte ${times.firstByte} ms, home ` +
          `screen's files ${times.firstFiles} ms, first frame ${times.firstFrame} ms, every file ${times.allFiles} ms`);
        writeFileSync(path.join(outputDir, `load-${engine.name}.json`), JSON.stringify(times, null, 2));
        // The home screen came before the rest, and what it waited for fits the target.
        assert.ok(times.firstFrame < times.allFiles, 'the home screen waited for every file');
        const first = await game.evaluate(() => {
          const html = laserTap.files().pageBytes;
          const program = [laserTapFiles.program.js, laserTapFiles.program.wasm]
            .map((part) => (typeof DecompressionStream === 'function' ? part.gzBytes : part.bytes));
          const first = laserTap.files().first;
          const files = laserTapFiles.assets.filter((f) => first.includes(f.name));
          return { bytes: html + program[0] + program[1] + files.reduce((sum, f) => sum + f.bytes, 0),
                   requests: 2 + files.length };
        });
        const roundTrips = 1 + Math.ceil(first.requests / 6);
        const wireMs = first.bytes * 8000 / kSlowNetwork.bitsPerSecond + roundTrips * kSlowNetwork.roundTripMs;
        console.log(`${engine.name}: ${first.bytes} bytes in ${first.requests + 1} requests before the home ` +
          `screen: ${Math.round(wireMs)} ms on the wire`);
        assert.ok(wireMs < kHomeTargetMs, `${first.bytes} bytes before the home screen`);

        // Where the engine can slow its own network down, the same from the plain server.
        if (game.emulateNetwork) {
          const emulated = await newGame();
          await emulated.emulateNetwork(kSlowNetwork);
          await open(emulated, server.url);
          await waitForScene(emulated, 'HelloWorld');
          const own = await emulated.evaluate(() => laserTap.times());
          console.log(`${engine.name}, its own network emulation: first byte ${own.firstByte} ms, home ` +
            `screen's files ${own.firstFiles} ms, first frame ${own.firstFrame} ms`);
          writeFileSync(path.join(outputDir, `load-${engine.name}-emulated.json`), JSON.stringify(own, null, 2));
        }
      } finally {
        await slow.close();
      }
    });
  });
}
