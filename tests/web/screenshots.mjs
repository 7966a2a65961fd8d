// Takes the web build's screenshots for docs/screenshots (web-*-576.png), as the desktop's
// tools/screenshots.sh takes its own. Usage: tools/web.sh --build-only && node tests/web/screenshots.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  launchBrowser, newContext, openGame, root, serve, tap, waitForHome, waitForScene, waitForStill,
  waitInPage,
} from './harness.mjs';

const out = path.join(root, 'docs/screenshots');
const server = await serve();
const browser = await launchBrowser();
try {
  const shot = async (page, name) => writeFileSync(path.join(out, `web-${name}-576.png`), await page.screenshot());
  const context = await newContext(browser);
  let page = await openGame(context, server.url);
  await waitForHome(page);
  await shot(page, 'home');
  await tap(page, 384, 200);
  await waitForScene(page, 'Level_Screen');
  await waitForStill(page, 'levelButtons[1]');
  await shot(page, 'level-select-1');

  // Level 3 just after a box on the line was shot: the next boxes rise from below.
  page = await openGame(context, server.url, 'level=3');
  await waitForScene(page, 'Level_1');
  await tap(page, 384, 512);
  await waitInPage(page, async () => (await laserTap.state()).nodes.some((n) => /^boxes/.test(n.name) && n.y > 490 && n.y < 512));
  await page.mouse.move(288, 724);
  await page.mouse.down();
  await shot(page, 'level-in-play');
  await page.mouse.up();

  // Level 1: a shot before any box reaches the line.
  page = await openGame(context, server.url, 'level=1');
  await waitForScene(page, 'Level_1');
  await tap(page, 384, 512);
  await page.waitForTimeout(1200);
  await tap(page, 384, 300);
  await waitForStill(page, 'popupHomeButton');
  await shot(page, 'game-over');
  console.log(`web screenshots written to ${out}`);
} finally {
  await browser.close();
  server.close();
}
