// Plays the browser build in headless Chromium (WebGL 2 on SwiftShader) and compares a seeded
// bot run in node with the native binary.
//   node browser_test.mjs PAGE_DIR NODE_GAME_JS NATIVE_GAME
// Chromium is found on PATH (chromium, chromium-browser) or in $CHROMIUM.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pageDir, nodeGame, nativeGame] = process.argv.slice(2);
if (!pageDir || !nodeGame || !nativeGame) {
  console.error('usage: node browser_test.mjs PAGE_DIR NODE_GAME_JS NATIVE_GAME');
  process.exit(2);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (set $CHROMIUM)');
}

// The page server, on a free port, of a copy of the build (the test serves a new build in it).
const served = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-page-'));
fs.cpSync(pageDir, served, { recursive: true });
async function startServer() {
  const server = spawn(process.execPath, [path.join(here, '../../web/serve.mjs'), served, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = String(d).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve(m[1]);
    });
    server.on('exit', () => reject(new Error('the page server stopped')));
  });
  return { server, url };
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-browser-'));
async function launch() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox on; only then is it switched off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: profile, args });
}

// Opens the page with the game's arguments and collects its console.
async function open(browser, url, args, viewport = { width: 540, height: 960 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    if (m.type() === 'error' && !/GPU stall|GL Driver Message/.test(text)) log.errors.push(text);
  });
  page.on('pageerror', (e) => log.errors.push(String(e.message || e)));
  await page.goto(`${url}?args=${encodeURIComponent(args).replace(/%20/g, '+')}`);
  return { page, log };
}

async function waitFor(predicate, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (predicate()) return true;
    await sleep(100);
  }
  return predicate();
}

async function canvasPixels(page) {
  const canvas = await page.$('#canvas');
  return PNG.sync.read(await canvas.screenshot());
}

// Share of pixels that differ between two shots of the same size.
function difference(a, b) {
  let differing = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
    if (d > 24) differing++;
  }
  return differing / (a.width * a.height);
}

function distinctColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.data.length; i += 4 * 7) seen.add((png.data[i] >> 3) << 10 | (png.data[i + 1] >> 3) << 5 | png.data[i + 2] >> 3);
  return seen.size;
}

function prefsValue(lines, key) {
  for (const l of lines) {
    const parts = l.split('\t');
    if (parts[0] === key) return parts[2];
  }
  return undefined;
}

// Share of the page's pixels in its own background colour (#1b2330): none should show
// once the game draws.
function backgroundShare(png) {
  let n = 0;
  for (let i = 0; i < png.data.length; i += 4)
    n += Math.abs(png.data[i] - 0x1b) + Math.abs(png.data[i + 1] - 0x23) + Math.abs(png.data[i + 2] - 0x30) <= 6;
  return n / (png.width * png.height);
}

const { server, url } = await startServer();
try {
  // 1. The page loads, the splash draws, a tap starts a game.
  let browser = await launch();
  {
    const { page, log } = await open(browser, url, 'hop');
    const started = await waitFor(() => log.lines.some((l) => /Frontend: |Audio: /.test(l)), 30000);
    check(started, 'the game starts in the page');
    await sleep(1000);
    const splash = await canvasPixels(page);
    check(distinctColours(splash) >= 4, `the splash draws (${distinctColours(splash)} colours on the canvas)`);
    await sleep(3500);  // the splash hands over to the game-play screen
    const before = await canvasPixels(page);
    await sleep(1200);
    const idle = difference(before, await canvasPixels(page));
    const box = await (await page.$('#canvas')).boundingBox();
    // A finger's tap: down, held for a few frames, up.
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.82);  // "TAP TO START", near the bottom of an upright phone
    await page.mouse.down();
    await sleep(120);
    await page.mouse.up();
    await sleep(1500);
    const tapped = difference(before, await canvasPixels(page));
    check(tapped > 0.02 && tapped > idle * 2, `a tap starts a game (changed ${(100 * tapped).toFixed(1)} % of the canvas, idle ${(100 * idle).toFixed(1)} %)`);
    check(log.errors.length === 0, `no console errors${log.errors.length ? ': ' + log.errors.join(' | ') : ''}`);
    await page.close();
  }

  // 2. The bot plays in the page; the score label changes while it does. A bot keeps a data
  // folder of its own unless one is named: this one plays in the page's own folder, so that
  // what it wins must be there after a restart (the seed's game picks up a gem).
  let best, gems;
  {
    const { page, log } = await open(browser, url,
                                     'hop --autoplay --games 1 --max-score 15 --seed 5 --data-dir /home/web_user/.local/share/cubehop');
    await waitFor(() => log.lines.some((l) => /Frontend: |Audio: /.test(l)), 30000);
    await sleep(4500);
    const early = await canvasPixels(page);
    const finished = await waitFor(() => log.lines.some((l) => l.startsWith('game 1:')), 60000);
    const line = log.lines.find((l) => l.startsWith('game 1:')) || '';
    check(finished, `the bot finishes a game in the page: ${line}`);
    best = Number((line.match(/best (\d+)/) || [])[1]);
    gems = Number((line.match(/gems (\d+)/) || [])[1]);
    check(best >= 1, 'the bot scored');
    check(gems >= 1, `the bot picked up a gem (gems ${gems})`);
    const late = await canvasPixels(page);
    check(difference(early, late) > 0.01, 'the picture (score, lane) changed while the bot played');
    // Hiding the page copies the data folder to the browser's storage; wait until that copy
    // (and any still under way) has landed.
    const saves = await page.evaluate(() => window.dataFolderSaves);
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    const saved = await page.waitForFunction((n) => window.dataFolderSaves > n, { timeout: 10000 }, saves)
      .then(() => true, () => false);
    check(saved, 'hiding the page saves the data folder');
    check(log.errors.length === 0, `no console errors${log.errors.length ? ': ' + log.errors.join(' | ') : ''}`);
    await page.close();
  }
  // The level runner plays in the page too: its bot clears level 1.
  {
    const { page, log } = await open(browser, url, 'runner --autoplay --level 1 --seed 1');
    const won = await waitFor(() => log.lines.some((l) => l.startsWith('level 1: won')), 60000);
    check(won, `the runner's bot clears level 1 in the page: ${log.lines.find((l) => l.startsWith('level 1:')) || 'no result'}`);
    check(log.errors.length === 0, `no console errors${log.errors.length ? ': ' + log.errors.join(' | ') : ''}`);
    await page.close();
  }
  // The page fills a phone's screen either way up, at the device's pixel ratio, for the
  // hop game and the kit: the canvas covers the viewport and the page's background shows
  // nowhere.
  for (const args of ['hop', 'kit']) {
    for (const [width, height] of [[390, 844], [844, 390]]) {
      const viewport = { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
      const { page, log } = await open(browser, url, args, viewport);
      await waitFor(() => log.lines.some((l) => /Frontend: |Audio: /.test(l)), 30000);
      await sleep(1500);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height, dpr: devicePixelRatio };
      });
      const what = `${args} at ${width}x${height}`;
      check(canvas.x === 0 && canvas.y === 0 && Math.abs(canvas.w - width) <= 1 && Math.abs(canvas.h - height) <= 1,
            `${what}: the canvas fills the viewport (${canvas.w}x${canvas.h} at ${canvas.x},${canvas.y})`);
      check(canvas.pw === Math.round(width * canvas.dpr) && canvas.ph === Math.round(height * canvas.dpr),
            `${what}: drawn at the pixel ratio (${canvas.pw}x${canvas.ph} for ${canvas.dpr})`);
      const shot = PNG.sync.read(await page.screenshot());
      const bg = backgroundShare(shot);
      check(bg < 0.001, `${what}: no part of the picture is the page's background (${(100 * bg).toFixed(2)} %)`);
      check(log.errors.length === 0, `no console errors${log.errors.length ? ': ' + log.errors.join(' | ') : ''}`);
      await page.close();
    }
  }
  // A turned phone: the game follows the new size.
  {
    const { page, log } = await open(browser, url, 'hop', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await waitFor(() => log.lines.some((l) => /Frontend: |Audio: /.test(l)), 30000);
    await sleep(1000);
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await sleep(1000);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    check(size[0] === 1688 && size[1] === 780, `turned sideways, the canvas follows (${size.join('x')})`);
    await page.close();
  }

  // The hazards course's agents walk the page's navigation mesh.
  {
    const { page, log } = await open(browser, url, 'hazards --autoplay --seed 1');
    const told = await waitFor(() => log.lines.some((l) => l.includes('navigation: ')), 60000);
    const line = log.lines.find((l) => l.includes('navigation: ')) || 'nothing said';
    const m = line.match(/navigation: (\d+) of (\d+) agents walked/);
    check(told && m && Number(m[1]) >= 3, `agents walk the navigation mesh in the page: ${line.trim()}`);
    check(log.errors.length === 0, `no console errors${log.errors.length ? ': ' + log.errors.join(' | ') : ''}`);
    await page.close();
  }

  // Played once, the page plays offline: the service worker has its files.
  {
    const { page, log } = await open(browser, url, 'hop --autoplay --games 1 --max-score 3 --seed 3');
    await waitFor(() => log.lines.some((l) => /Frontend: |Audio: /.test(l)), 30000);
    const controlled = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 50 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
      return !!navigator.serviceWorker.controller;
    });
    check(controlled, 'a service worker keeps the page');
    await page.setOfflineMode(true);
    log.lines.length = 0;
    await page.reload();
    const played = await waitFor(() => log.lines.some((l) => l.startsWith('game 1:')), 60000);
    check(played, `offline, the page loads again and the bot plays: ${log.lines.find((l) => l.startsWith('game 1:')) || 'no game'}`);

    // A new build served: its worker takes over with a cache of its own name, the old one goes.
    await page.setOfflineMode(false);
    const before = await page.evaluate(() => caches.keys());
    const worker = path.join(served, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/cubehop-[0-9a-f]+/, 'cubehop-newbuild'));
    fs.appendFileSync(path.join(served, 'index.html'), '<!-- new build -->\n');
    await page.reload();
    let after = [];
    for (let i = 0; i < 100 && !(after.length === 1 && after[0] === 'cubehop-newbuild'); i++) {
      await sleep(200);
      after = await page.evaluate(() => caches.keys());
    }
    const page2 = await page.evaluate(async () => (await (await caches.open('cubehop-newbuild')).match('index.html'))?.text());
    check(before.length === 1 && before[0] !== 'cubehop-newbuild' && after.length === 1 && after[0] === 'cubehop-newbuild' &&
          (page2 || '').includes('new build'),
          `a new build replaces the kept files (caches ${before.join(',')} -> ${after.join(',')})`);
    await page.close();
  }
  await browser.close();

  // 3. A new browser on the same profile still has the best score and the gems.
  browser = await launch();
  {
    const { page, log } = await open(browser, url, 'prefs list');
    // The store is printed in key order; both lines are there once the last has come.
    await waitFor(() => log.lines.some((l) => l.startsWith('Best Score\t')) &&
                        log.lines.some((l) => l.startsWith('NumberOfPickUps\t')), 30000);
    check(Number(prefsValue(log.lines, 'Best Score')) === best, `best score kept across a browser restart (${prefsValue(log.lines, 'Best Score')})`);
    check(Number(prefsValue(log.lines, 'NumberOfPickUps')) === gems,
          `gem count kept across a browser restart (${prefsValue(log.lines, 'NumberOfPickUps')}, the bot said ${gems})`);
    await page.close();
  }
  await browser.close();

  // 4. Without WebGL 2 the page says so instead of failing silently.
  {
    const args = ['--disable-3d-apis', '--disable-background-networking', '--no-first-run'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const plain = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
    const page = await plain.newPage();
    await page.goto(url);
    const text = await page.$eval('#message', (e) => e.textContent);
    check(/WebGL 2/.test(text), `without WebGL 2 the page says so: "${text.slice(0, 60)}…"`);
    await plain.close();
  }

  // 5. A seeded bot run in node gives the native binary's per-game lines.
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-node-'));
  const gameLines = (cmd, args, folder) =>
    execFileSync(cmd, [...args, 'hop', '--headless', '--autoplay', '--games', '3', '--seed', '7', '--data-dir', folder],
                 { encoding: 'utf8', env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } })
      .split('\n').filter((l) => l.startsWith('game ') || l.startsWith('summary:'));
  const inNode = gameLines(process.execPath, ['--no-experimental-fetch', nodeGame], path.join(data, 'node'));
  const native = gameLines(nativeGame, [], path.join(data, 'native'));
  check(inNode.length === 4 && inNode.join('\n') === native.join('\n'),
        `node and native bot runs agree:\n  node:   ${inNode.join('\n          ')}\n  native: ${native.join('\n          ')}`);
} finally {
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(served, { recursive: true, force: true });
}
console.log(failures ? `${failures} browser check(s) failed` : 'all browser checks passed');
process.exit(failures ? 1 : 0);
