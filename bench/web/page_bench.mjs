// Browser build figures: wasm size raw and gzipped, time from page load to the first drawn
// frame, and frames per second of "GamePlay" in headless Chromium while the bot plays (the
// page runs at the browser's frame rate; frame cost is what the rate cannot show).
//   node bench/web/page_bench.mjs [PAGE_DIR]   (needs tests/web's npm packages and chromium)
import { createRequire } from 'node:module';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const pageDir = path.resolve(process.argv[2] || path.join(here, '../../build/web/page'));

const wasm = fs.readFileSync(path.join(pageDir, 'index.wasm'));
console.log(`wasm: ${(wasm.length / 1e6).toFixed(2)} MB raw, ${(zlib.gzipSync(wasm, { level: 9 }).length / 1e6).toFixed(2)} MB gzipped`);

const server = spawn(process.execPath, [path.join(here, '../../web/serve.mjs'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = String(d).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
  if (m) resolve(m[1]);
}));
const chromium = process.env.CHROMIUM || spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
const args = ['--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-bench-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  let firstFrame = 0;
  const t0 = Date.now();
  page.on('console', (m) => { if (!firstFrame && /Audio: |Frontend: /.test(m.text())) firstFrame = Date.now() - t0; });
  await page.goto(`${url}?args=hop+--autoplay+--games+50+--seed+1`);
  while (!firstFrame && Date.now() - t0 < 30000) await new Promise((r) => setTimeout(r, 20));
  console.log(`page load to first frame: ${firstFrame} ms`);
  await new Promise((r) => setTimeout(r, 5000));  // past the splash, into play
  const before = await page.metrics();
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < 10000) requestAnimationFrame(tick);
      else resolve(frames / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  const after = await page.metrics();
  console.log(`"GamePlay" with the bot in headless Chromium: ${fps.toFixed(1)} frames per second (the browser's frame rate)`);
  // Main-thread work per frame (script, layout, GL calls); what rate the page could reach.
  const busy = (after.TaskDuration - before.TaskDuration) / (fps * 10);
  console.log(`main-thread work per frame: ${(busy * 1000).toFixed(2)} ms (at most ${(1 / busy).toFixed(0)} frames per second)`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
