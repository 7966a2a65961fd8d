// The screens table in Debian's chromium: on each phone and tablet shape the page is opened as a
// phone opens it (touch, its device pixel ratio), and the frame the game draws is measured: how
// the play button, the sound switch and a level tile are drawn against their art (round and
// square), how much of the screen the game covers, and how many of each picture's pixels fall
// on a device pixel. Then a phone is turned sideways and back in the middle of a level. The rows
// go to build-web/test-output/screens.json, the frames beside them (docs/screens.md shows them).
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, node, openGame, outputDir, save, serve, state, waitForScene, waitInPage,
  waitForStill } from './harness.mjs';

let server;
let browser;
const rows = [];

before(async () => {
  mkdirSync(outputDir, { recursive: true });
  server = await serve();
  browser = await launchBrowser();
});

after(async () => {
  writeFileSync(path.join(outputDir, 'screens.json'), JSON.stringify(rows, null, 1));
  await browser?.close();
  server?.close();
});

const SCREENS = [
  { name: 'phone 390x844 @3', width: 390, height: 844, ratio: 3 },
  { name: 'phone 412x915 @2.625', width: 412, height: 915, ratio: 2.625 },
  { name: 'phone 360x640 @2', width: 360, height: 640, ratio: 2 },
  { name: 'tablet 820x1180 @2', width: 820, height: 1180, ratio: 2 },
  { name: 'phone sideways 844x390 @3', width: 844, height: 390, ratio: 3 },
];

const phone = (screen) => browser.newContext({ viewport: { width: screen.width, height: screen.height },
  deviceScaleFactor: screen.ratio, hasTouch: true, isMobile: true });

const drawn = (page) => page.evaluate(() => laserTap.drawn());

/// CSS pixels of a point in the layer's coordinates (design units times scaleX, scaleY).
function cssAt(frame, ratio, point) {
  const perUnit = frame.frame[3] / 1024;
  return [(frame.frame[0] + point[0] * perUnit) / ratio, (frame.frame[1] + frame.frame[3] - point[1] * perUnit) / ratio];
}

async function tapNode(page, frame, ratio, name) {
  const box = node(await state(page), name).bbox;
  const [x, y] = cssAt(frame, ratio, [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2]);
  await page.touchscreen.tap(x, y);
}

/// Shape (width / height, 1 for the round and square art), texels per device pixel, and the size
/// in CSS pixels of a picture as the frame drew it.
function measure(frame, picture, ratio) {
  const p = frame.pictures[picture];
  assert.ok(p, `${picture} drawn`);
  return { shape: p.w / p.h, texels: Math.min(p.pw / p.w, p.ph / p.h),
           css: [p.w / ratio, p.h / ratio] };
}

describe('screens', () => {
  for (const screen of SCREENS) {
    test(`${screen.name}: round stays round, sharp, and the game fills the screen`, async () => {
      const context = await phone(screen);
      try {
        const page = await openGame(context, server.url);
        const file = `screen-${screen.width}x${screen.height}.png`;
        if (screen.width > screen.height) {
          // Too low for targets of 44 CSS px: the "turn upright" view, the game paused; turned
          // upright, the game starts as laid out for it.
          assert.ok(await page.locator('#upright').isVisible());
          const before = (await state(page)).frame;
          await page.waitForTimeout(300);
          assert.equal((await state(page)).frame, before, 'paused while sideways');
          const sideways = await drawn(page);
          assert.equal(sideways.sideways, true);
          save(file, await page.screenshot());
          rows.push({ screen: screen.name, surface: sideways.surface, sideways: true, screenshot: file });
          await page.setViewportSize({ width: screen.height, height: screen.width });
          await waitForScene(page, 'HelloWorld');
          await waitForStill(page, 'soundButton');
          const upright = await drawn(page);
          assert.deepEqual(upright.frame, [0, 0, upright.surface[0], upright.surface[1]]);
          return;
        }
        await waitForScene(page, 'HelloWorld');
        await waitForStill(page, 'soundButton');
        const home = await drawn(page);
        save(file, await page.screenshot());
        const row = { screen: screen.name, surface: home.surface, frame: home.frame,
                      density: home.density, screenshot: file };
        const surface = home.surface[0] * home.surface[1];
        row.covered = (home.frame[2] * home.frame[3]) / surface;
        row.play = measure(home, 'play.png', screen.ratio);
        row.sound = measure(home, 'sound_on.png', screen.ratio);
        await tapNode(page, home, screen.ratio, 'playButton');
        await waitForScene(page, 'Level_Screen');
        row.tile = measure(await drawn(page), 'Level_01.png', screen.ratio);
        rows.push(row);
        assert.ok(row.covered >= 0.9, `covers ${row.covered}`);
        for (const what of ['play', 'sound', 'tile']) {
          assert.ok(Math.abs(row[what].shape - 1) <= 0.05, `${what} drawn ${row[what].shape} wide per high`);
          assert.ok(row[what].texels >= 1, `${what}: ${row[what].texels} texels per device pixel`);
          assert.ok(row[what].css[0] >= 44 || what === 'tile', `${what} ${row[what].css[0]} CSS px`);
        }
      } finally {
        await context.close();
      }
    });
  }

  test('a phone turned sideways mid-level waits upright again and plays on with nothing lost', async () => {
    const context = await phone(SCREENS[0]);
    try {
      const page = await openGame(context, server.url, 'level=1');
      await waitForScene(page, 'Level_1');
      const upright = await drawn(page);
      await tapNode(page, upright, 3, 'tapToPlay');
      await waitForScene(page, 'Level_1', 's.fields.isStarted');
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('upright')).display === 'flex');
      const sideways = await drawn(page);
      assert.deepEqual(sideways.surface, [2532, 1170]);
      assert.equal(sideways.sideways, true);
      const held = await state(page);
      await page.waitForTimeout(400);
      const still = await state(page);
      assert.equal(still.frame, held.frame, 'the level waits while sideways');
      assert.equal(still.music, 'paused');

      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('upright')).display === 'none');
      const back = await drawn(page);
      assert.deepEqual(back.surface, [1170, 2532]);
      assert.deepEqual(back.frame, upright.frame);
      await waitInPage(page, async (frame) => (await laserTap.state()).frame > frame + 30, held.frame);
      const after = await state(page);
      assert.equal(after.scene, 'Level_1');
      assert.equal(after.fields.isStarted, true);
      assert.equal(after.music, 'playing');
      assert.deepEqual(after.fields.boxHit, held.fields.boxHit);
      save('rotation-back.png', await page.screenshot());
    } finally {
      await context.close();
    }
  });
});
