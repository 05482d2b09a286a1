// Pictures of "GamePlay" in headless Chromium at a phone's sizes, for comparing the page's
// drawing before and after a change: the seeded bot plays a fixed number of frames, the run
// stops there and the canvas keeps its last frame, so two builds give the same moment.
//   node bench/web/page_shots.mjs OUT_DIR [PAGE_DIR]      writes OUT_DIR/hop-WxH-fN.png
//   node bench/web/page_shots.mjs --compare DIR_A DIR_B   counts differing pixels per picture
// (needs tests/web's npm packages and chromium)
import { createRequire } from 'node:module';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

if (process.argv[2] === '--compare') {
  const [a, b] = process.argv.slice(3);
  let worst = 0;
  for (const name of fs.readdirSync(a).filter((f) => f.endsWith('.png')).sort()) {
    const pa = PNG.sync.read(fs.readFileSync(path.join(a, name)));
    const pb = PNG.sync.read(fs.readFileSync(path.join(b, name)));
    if (pa.width !== pb.width || pa.height !== pb.height) {
      console.log(`${name}: sizes differ (${pa.width}x${pa.height} vs ${pb.width}x${pb.height})`);
      worst = Infinity;
      continue;
    }
    let differing = 0, largest = 0;
    for (let i = 0; i < pa.data.length; i += 4) {
      const d = Math.max(Math.abs(pa.data[i] - pb.data[i]), Math.abs(pa.data[i + 1] - pb.data[i + 1]),
                         Math.abs(pa.data[i + 2] - pb.data[i + 2]));
      if (d > 0) differing++;
      largest = Math.max(largest, d);
    }
    worst = Math.max(worst, differing);
    console.log(`${name}: ${differing} of ${pa.width * pa.height} pixels differ, by at most ${largest}`);
  }
  process.exit(worst === 0 ? 0 : 1);
}

const out = path.resolve(process.argv[2] || 'page-shots');
const pageDir = path.resolve(process.argv[3] || path.join(here, '../../build/web/page'));
const frames = [150, 420];
const sizes = [[390, 844], [844, 390]];
fs.mkdirSync(out, { recursive: true });

const server = spawn(process.execPath, [path.join(here, '../../web/serve.mjs'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = String(d).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
  if (m) resolve(m[1]);
}));
const chromium = process.env.CHROMIUM || spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
const args = ['--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-shots-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
try {
  for (const [width, height] of sizes) {
    for (const n of frames) {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      let done = false;
      page.on('console', (m) => { if (/^summary: /.test(m.text())) done = true; });
      await page.goto(`${url}?args=hop+--autoplay+--seed+1+--frames+${n}`);
      const end = Date.now() + 60000;
      while (!done && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
      await new Promise((r) => setTimeout(r, 300));
      const file = path.join(out, `hop-${width}x${height}-f${n}.png`);
      await (await page.$('#canvas')).screenshot({ path: file });
      console.log(`${file}${done ? '' : ' (the run had not ended)'}`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
