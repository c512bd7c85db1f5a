// The page in headless Chromium, driven over the DevTools protocol as a phone would drive it:
// the first frame drawn, a cart drawn with touch, a fight fought, the coins kept over a reload,
// the back gesture asking before quitting, and no console error on the way.
// Run by `scripts/web --test` (INK_WEB_TOOLS names the folder holding puppeteer-core).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

const tools = process.env.INK_WEB_TOOLS;
const pageDir = process.env.INK_WEB_DIR;
const shots = process.env.INK_WEB_SHOTS;
const { default: puppeteer } = await import(
  join(tools, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));

// The game's logical screen; the page letterboxes it into the canvas as a window does.
const LOGICAL = { width: 1080, height: 1920 };
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

let site;
let browser;
const consoleErrors = [];

before(async () => {
  mkdirSync(shots, { recursive: true });
  site = await serve(pageDir);
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  site?.server.close();
});

// A page of a phone of that size, its console errors collected.
async function phone(width, height, deviceScaleFactor) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, isMobile: true, hasTouch: true });
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(e.message));
  return { context, page };
}

// The game's page; a seed makes its arena and opponent the same each run.
async function open(page, frames = 5) {
  await page.goto(`http://127.0.0.1:${site.port}/?arg=--seed&arg=3`);
  await page.waitForFunction((n) => window.Module && Module.inkFrames >= n, { timeout: 30000 },
    frames);
}

// CSS pixels of a point of the logical screen, through the letterbox of the canvas.
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / LOGICAL.width, box.height / LOGICAL.height);
  return {
    x: box.left + (box.width - LOGICAL.width * scale) / 2 + x * scale,
    y: box.top + (box.height - LOGICAL.height * scale) / 2 + y * scale,
  };
}

// A finger down on the first point, moved through the others, and lifted after holdMs.
async function touchPath(page, points, holdMs = 0) {
  const at = [];
  for (const [x, y] of points) at.push(await toPage(page, x, y));
  await page.touchscreen.touchStart(at[0].x, at[0].y);
  for (const p of at.slice(1)) {
    await sleep(34);  // about two frames apart, as a finger moves
    await page.touchscreen.touchMove(p.x, p.y);
  }
  await sleep(holdMs || 34);
  await page.touchscreen.touchEnd();
}

const tap = (page, x, y) => touchPath(page, [[x, y]], 80);

async function readData(page, file) {
  return page.evaluate((f) => {
    try { return FS.readFile('/data/' + f, { encoding: 'utf8' }); } catch { return ''; }
  }, file);
}

const waitForLog = (page, pattern, timeout = 60000) =>
  page.waitForFunction((source) => {
    try {
      return new RegExp(source).test(FS.readFile('/data/engine.log', { encoding: 'utf8' }));
    } catch { return false; }
  }, { timeout, polling: 200 }, pattern.source);

// A screenshot saved for a person to look at, and how many distinct colours it has (a blank or
// one-colour page has one or two), counted by the browser's own PNG decoder.
async function screenshot(page, name) {
  const png = await page.screenshot({ path: join(shots, name + '.png') });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    for (let i = 0; i < px.length && colours.size < 64; i += 4 * 97)
      colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return colours.size;
  }, Buffer.from(png).toString('base64'));
}

// The drawing screen's blueprint, in logical pixels: a plank under the seat, wheel to wheel.
const PLANK = [266, 353, 440, 526, 613, 699, 786].map((x, i) => [x, 1206 + (i % 2) * 8]);
const FIGHT_BUTTON = [540, 1500];
const TRIPLE_COINS = [540, 1226];
const DRIVE = [330, 376, 422, 468, 514, 560, 606, 652, 698, 744].map((x) => [x, 1441]);

describe('the page', () => {
  for (const [width, height, dpr] of [[360, 640, 2], [430, 932, 3]]) {
    it(`draws the drawing screen at ${width}x${height}, ratio ${dpr}`, async () => {
      const { context, page } = await phone(width, height, dpr);
      await open(page, 10);
      const firstFrameMs = await page.evaluate(() => Module.inkFirstFrameMs);
      const size = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return [c.width, c.height];
      });
      writeFileSync(join(shots, `first-frame-${width}x${height}.txt`), `${firstFrameMs}\n`);
      console.log(`first frame at ${width}x${height}@${dpr}: ${Math.round(firstFrameMs)} ms`);
      // The canvas takes the screen at the device's pixels, so nothing is scaled up blurred.
      assert.deepEqual(size, [width * dpr, height * dpr]);
      assert.ok(await screenshot(page, `drawing-${width}x${height}`) > 8,
        'the screenshot is blank');
      await context.close();
    });
  }

  it('plays a fight through touch, keeps its coins over a reload', async () => {
    const { context, page } = await phone(360, 640, 2);
    await open(page, 30);
    await touchPath(page, PLANK);
    await sleep(1000);  // the fight button comes in
    await screenshot(page, 'drawn');
    await tap(page, ...FIGHT_BUTTON);
    await waitForLog(page, /camera swap init/, 10000);
    // Drive towards the opponent, one long drag after another, until the fight ends.
    let over = false;
    // A rider down on the ground or struck logs WIN!/LOSE!; a cart off the arena logs only the
    // camera's fall zoom.
    const ended = waitForLog(page, /WIN!|LOSE!|VictoryFallZoom|LossFallZoom/, 120000)
      .finally(() => { over = true; });
    const firstDrag = touchPath(page, DRIVE, 1500);
    await sleep(700);
    await screenshot(page, 'fight');
    await firstDrag;
    while (!over) await touchPath(page, DRIVE, 1500);
    await ended;
    const won = /WIN!|VictoryFallZoom/.test(await readData(page, 'engine.log'));
    await sleep(won ? 6000 : 2000);
    await screenshot(page, won ? 'win' : 'lose');
    if (won) {
      // The triple-coins video: the page shows the clip's poster where the desktop plays it.
      await tap(page, ...TRIPLE_COINS);
      await sleep(1500);
      assert.ok(await screenshot(page, 'rewarded-video') > 8);
      assert.doesNotMatch(await readData(page, 'engine.log'), /has no poster|poster .* is damaged/);
      await waitForLog(page, /coins: 150/, 60000);
    }
    const saved = JSON.parse(await readData(page, 'store.json'));
    const settings = JSON.parse(saved.values.MySettings.string);
    assert.equal(settings.gamesPlayed, 1);
    if (won) assert.ok(settings.Coins > 0, `a win brings coins: ${saved.values.MySettings.string}`);

    // A fresh page has only what the browser kept, the last save included, even when the page
    // goes at once, before its copy to IndexedDB is done.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.inkFrames >= 5, { timeout: 30000 });
    assert.deepEqual(JSON.parse(await readData(page, 'store.json')), saved);
    await screenshot(page, 'reloaded');
    await context.close();
  });

  it('asks before quitting on the back gesture', async () => {
    const { context, page } = await phone(360, 640, 2);
    await open(page, 30);
    await sleep(1500);  // the game takes the back key a second after its screen opens
    await page.evaluate(() => history.back());
    await sleep(1200);
    assert.ok(await screenshot(page, 'exit-confirmation') > 8);
    // A second back finds the confirmation open, as the game notes.
    await page.evaluate(() => history.back());
    await waitForLog(page, /Exit win opened/, 10000);
    // Still the game's page: the gesture did not leave it.
    assert.equal(new URL(page.url()).port, String(site.port));
    await context.close();
  });

  it('takes the mouse as the finger in a desktop browser', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
    await page.setViewport({ width: 1280, height: 800 });
    await open(page, 30);
    const at = [];
    for (const [x, y] of PLANK) at.push(await toPage(page, x, y));
    await page.mouse.move(at[0].x, at[0].y);
    await page.mouse.down();
    for (const p of at.slice(1)) {
      await sleep(34);
      await page.mouse.move(p.x, p.y);
    }
    await page.mouse.up();
    await sleep(1000);
    const button = await toPage(page, ...FIGHT_BUTTON);
    await page.mouse.click(button.x, button.y, { delay: 80 });
    await waitForLog(page, /camera swap init/, 10000);
    await screenshot(page, 'desktop-fight');
    await context.close();
  });

  it('keeps a saved game it cannot read aside and starts afresh', async () => {
    const { context, page } = await phone(360, 640, 2);
    await open(page, 5);
    const broken = '{"values": {"MySettings": ';
    await page.evaluate((text) => new Promise((done, fail) => {
      FS.writeFile('/data/store.json', text);
      FS.syncfs(false, (err) => (err ? fail(err) : done()));
    }), broken);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.inkFrames >= 5, { timeout: 30000 });
    const aside = await page.evaluate(() => FS.readdir('/data')
      .filter((f) => f.startsWith('store.json.corrupt-'))
      .map((f) => FS.readFile('/data/' + f, { encoding: 'utf8' })));
    assert.deepEqual(aside, [broken]);
    await context.close();
  });

  it('stops on a bad option, saying why on the page', async () => {
    const { context, page } = await phone(360, 640, 2);
    await page.goto(`http://127.0.0.1:${site.port}/?arg=--fps&arg=0`);
    await page.waitForFunction(() => window.Module && Module.inkExitCode !== undefined,
      { timeout: 30000 });
    assert.equal(await page.evaluate(() => Module.inkExitCode), 2);
    assert.match(await page.$eval('#status', (e) => e.textContent), /--fps/);
    assert.equal(await page.evaluate(() => Module.inkFrames), 0);
    await context.close();
  });

  it('holds the game while the page is away from the focus', async () => {
    const { context, page } = await phone(360, 640, 2);
    await open(page, 5);
    const published = () => readData(page, 'publisher.jsonl');
    // The drawing screen asks the publisher about the back key once 3 s of game time have passed.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    const framesAway = await page.evaluate(() => Module.inkFrames);
    await sleep(4500);
    assert.ok(await page.evaluate(() => Module.inkFrames) > framesAway + 30, 'the page went on');
    assert.doesNotMatch(await published(), /backKey/);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await page.waitForFunction(() => {
      try {
        return FS.readFile('/data/publisher.jsonl', { encoding: 'utf8' }).includes('backKey');
      } catch { return false; }
    }, { timeout: 10000, polling: 100 });
    await context.close();
  });

  it('serves the cross-promotion items from the page\'s own server, and records them', async () => {
    const { context, page } = await phone(360, 640, 2);
    await open(page, 30);
    await page.waitForFunction(() => {
      try {
        return FS.readFile('/data/publisher.jsonl', { encoding: 'utf8' }).includes('promoServe');
      } catch { return false; }
    }, { timeout: 10000, polling: 100 });
    const served = (await readData(page, 'publisher.jsonl')).split('\n').filter(Boolean)
      .map((line) => JSON.parse(line)).filter((r) => r.request === 'promoServe');
    assert.ok(served.length > 0);
    for (const r of served) assert.ok(site.served.includes('/promo/' + r.file), r.file);
    await context.close();
  });

  it('logs no console error', () => {
    assert.deepEqual(consoleErrors, []);
  });
});
