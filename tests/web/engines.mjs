// The three browser engines phones use, from Debian's packages, each driven the way it can be,
// behind one small interface the cases are written against:
//   Chromium: chromium over the DevTools protocol (puppeteer-core);
//   Gecko: firefox-esr over WebDriver BiDi (puppeteer-core), under Xvfb, with a null sound sink;
//   WebKit: WebKitGTK's MiniBrowser through WebKitWebDriver (selenium-webdriver), under Xvfb.
// A page is a Game: open(query), evaluate(fn, ...args), waitFor(fn, args), tap(x, y), key(name),
// back(), forward(), reload(), close(). What an engine cannot do is named in `cannot`.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder } from 'selenium-webdriver';

/// The page's size in CSS pixels.
export const width = 576;
export const height = 1024;

function findProgram(names, variable) {
  if (process.env[variable]) return process.env[variable];
  for (const name of names) {
    const candidates = path.isAbsolute(name) ? [name]
      : (process.env.PATH ?? '').split(path.delimiter).map((dir) => path.join(dir, name));
    for (const candidate of candidates) {
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error(`none of ${names.join(', ')} found (tools/install-deps.sh installs it; or set ${variable})`);
}

const freePort = () => new Promise((resolve) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A process run for the tests, stopped with them. With `group`, it leads a process group of its
/// own, and stopping it stops whatever it started too.
function start(command, args, env = process.env, { group = false } = {}) {
  const child = spawn(command, args, { stdio: 'ignore', env, detached: group });
  const stop = () => {
    try {
      if (group) process.kill(-child.pid);
      else child.kill();
    } catch {}  // already gone
  };
  return { stop };
}

/// An X display of its own for the engines that need one (WebGL in Gecko, MiniBrowser at all).
async function startDisplay() {
  for (let number = 90 + Math.floor(Math.random() * 100); ; ++number) {
    const server = start(findProgram(['Xvfb'], 'LASERTAP_XVFB'),
      [`:${number}`, '-screen', '0', '1280x1400x24', '-nolisten', 'tcp']);
    await sleep(500);
    try {
      accessSync(`/tmp/.X11-unix/X${number}`);
      return { display: `:${number}`, stop: server.stop };
    } catch {
      server.stop();
    }
  }
}

/// A sound server with a null sink: without one, Gecko's and WebKit's audio never runs.
async function startSound() {
  const dir = mkdtempSync(path.join(tmpdir(), 'laser-tap-pulse-'));
  const socket = path.join(dir, 'native');
  const server = start(findProgram(['pulseaudio'], 'LASERTAP_PULSEAUDIO'), [
    '--daemonize=no', '--exit-idle-time=-1', '-n', '--disallow-exit', '--use-pid-file=no',
    '--load=module-null-sink', `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir });
  for (let tries = 0; tries < 40; ++tries) {
    try {
      accessSync(socket);
      break;
    } catch {
      await sleep(100);
    }
  }
  return { server: `unix:${socket}`, stop: () => { server.stop(); rmSync(dir, { recursive: true, force: true }); } };
}

/// How the in-page code of a case is handed over: its source, run with the arguments.
const asCall = (fn) => `return (${fn}).apply(null, arguments);`;

class PuppeteerGame {
  constructor(page, options) {
    this.page = page;
    this.options = options;
    this.console = [];
    page.on('console', (message) => this.console.push(`${message.type()}: ${message.text()}`));
  }
  goto(url) { return this.page.goto(url, { waitUntil: 'load' }); }
  evaluate(fn, ...args) { return this.page.evaluate(new Function(asCall(fn)), ...args); }
  async tap(x, y) {
    if (!this.options.rawTouch) {
      await this.page.touchscreen.tap(x, y);
      return;
    }
    // Gecko's remote agent takes a touch without puppeteer's added radius and angle properties.
    await this.page.mainFrame().browsingContext.performActions([{
      type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
    }]);
  }
  key(name) { return this.page.keyboard.press(name); }
  reload() { return this.page.reload({ waitUntil: 'load' }); }
  close() { return this.page.close(); }
}

class SeleniumGame {
  constructor(driver) {
    this.driver = driver;
    this.console = null;  // WebKitWebDriver gives no console
  }
  goto(url) { return this.driver.get(url); }
  evaluate(fn, ...args) { return this.driver.executeScript(asCall(fn), ...args); }
  async tap(x, y) {
    // WebKitGTK turns a touch action into mouse events; the game takes the mouse as touch 0.
    await this.driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
      .press().release().perform();
  }
  key(name) {
    const keys = { Escape: '\uE00C', Backspace: '\uE003' };
    return this.driver.actions({ async: true }).sendKeys(keys[name] ?? name).perform();
  }
  reload() { return this.driver.navigate().refresh(); }
  close() {}
}

/// What every Game adds over its driver.
const shared = {
  async waitFor(fn, args = [], timeout = 20000, what = 'the condition') {
    const until = Date.now() + timeout;
    for (;;) {
      // While the page navigates there is nothing to ask: asked again.
      const value = await this.evaluate(fn, ...args).catch(() => null);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}: ${fn}`);
      await sleep(20);
    }
  },
  back() { return this.evaluate(() => { history.back(); }); },
  forward() { return this.evaluate(() => { history.forward(); }); },
};
Object.assign(PuppeteerGame.prototype, shared);
Object.assign(SeleniumGame.prototype, shared);

async function launchChromium() {
  const isRoot = process.getuid?.() === 0;
  const browser = await puppeteer.launch({
    executablePath: findProgram(['chromium'], 'LASERTAP_CHROMIUM'),
    headless: true,
    args: [
      // Chromium's sandbox cannot start as root; as any other user it stays on.
      ...(isRoot ? ['--no-sandbox'] : []),
      '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
      // WebGL2 on the CPU, as no GPU is assumed.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ],
  });
  return {
    async newGame() {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, hasTouch: true, isMobile: false });
      const game = new PuppeteerGame(page, {});
      // The browser's own warnings (autoplay, WebGL) too, not only the page's console calls.
      const devtools = await page.createCDPSession();
      devtools.on('Log.entryAdded', ({ entry }) => game.console.push(`${entry.level}: ${entry.text}`));
      await devtools.send('Log.enable');
      // Chromium can also slow its own network down (DevTools' emulation), as a phone's is.
      game.emulateNetwork = ({ bitsPerSecond, roundTripMs }) => page.emulateNetworkConditions({
        download: bitsPerSecond / 8, upload: bitsPerSecond / 8, latency: roundTripMs });
      game.close = () => context.close();
      return game;
    },
    close: () => browser.close(),
  };
}

async function launchGecko() {
  const display = await startDisplay();
  const sound = await startSound();
  const profile = mkdtempSync(path.join(tmpdir(), 'laser-tap-gecko-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: findProgram(['firefox-esr', 'firefox'], 'LASERTAP_FIREFOX'),
      headless: true,
      userDataDir: profile,
      env: { ...process.env, DISPLAY: display.display, PULSE_SERVER: sound.server, MOZ_HEADLESS: '1' },
      extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'media.autoplay.blocking_policy': 0 },
    });
  } catch (error) {
    display.stop();
    sound.stop();
    throw error;
  }
  return {
    async newGame() {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height });
      const game = new PuppeteerGame(page, { rawTouch: true });
      game.close = () => context.close();
      return game;
    },
    async close() {
      await browser.close();
      display.stop();
      sound.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function launchWebKit() {
  const display = await startDisplay();
  const sound = await startSound();
  const env = { ...process.env, DISPLAY: display.display, PULSE_SERVER: sound.server };
  const driverProgram = findProgram(['WebKitWebDriver'], 'LASERTAP_WEBKITDRIVER');
  const miniBrowser = findProgram(['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'],
  'LASERTAP_MINIBROWSER');
  // The driver and the MiniBrowsers it starts, as one process group.
  let driverServer = null;
  let port = 0;
  const startDriver = async () => {
    driverServer?.stop();
    port = await freePort();
    driverServer = start(driverProgram, [`--port=${port}`], env, { group: true });
    await sleep(500);
  };
  await startDriver();
  const requestSession = () => new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
  }).build();
  // Each game gets a browser of its own: a fresh profile, as a new context is elsewhere.
  const sessions = [];
  return {
    async newGame() {
      // WebKitWebDriver runs one session at a time: the last game goes first.
      for (const driver of sessions.splice(0)) await driver.quit().catch(() => {});
      // Now and then a session request hangs (MiniBrowser does not come up): give each a limit,
      // and ask again of a fresh driver, whose stop takes the stuck MiniBrowser with it.
      let driver = null;
      for (let attempt = 1; !driver; ++attempt) {
        const session = requestSession();
        let timer;
        const limit = new Promise((resolve) => { timer = setTimeout(resolve, 20000, null); });
        driver = await Promise.race([session, limit]);
        clearTimeout(timer);
        if (driver) break;
        session.then((late) => late.quit(), () => {}).catch(() => {});
        if (attempt === 3) throw new Error('WebKitWebDriver gave no session in 3 tries of 20 s');
        await startDriver();
      }
      sessions.push(driver);
      // MiniBrowser's window is 38 px taller than its page (its toolbar).
      await driver.manage().window().setRect({ width, height: height + 38 });
      const game = new SeleniumGame(driver);
      game.close = () => driver.quit().catch(() => {});
      return game;
    },
    async close() {
      for (const driver of sessions) await driver.quit().catch(() => {});
      driverServer.stop();
      display.stop();
      sound.stop();
    },
  };
}

/// Each engine by name, with what it cannot do (a case skips those and says so).
export const engines = [
  { name: 'chromium', launch: launchChromium, cannot: {} },
  { name: 'gecko', launch: launchGecko, cannot: {} },
  {
    name: 'webkit', launch: launchWebKit,
    cannot: { console: 'WebKitWebDriver hands out no console messages' },
  },
];
