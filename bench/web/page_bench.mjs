// Browser build figures: wasm size raw and gzipped, time from page load to the first drawn
// frame, and the cost of a frame of "GamePlay" in headless Chromium while the bot plays:
//  - frames per second (the page runs at the browser's frame rate, so this shows only
//    whether the rate is held);
//  - main-thread work a frame: the time inside the page's animation-frame callbacks (the
//    game's whole frame: engine, bot, drawing, WebGL calls), and every task the page's main
//    thread ran, from a performance trace;
//  - the GPU process's work a frame (SwiftShader rasterises there, on other threads than the
//    page's: its time does not count as the page's main-thread work, but it bounds the rate),
//    and of it the canvas's read back (SwiftShader finishing the frame's drawing, the copy out),
//    which the page's main thread waits for; beside it the floors, canvases of the same size that
//    draw (almost) nothing;
//  - the split of the main thread's frame from a sampling CPU profile: engine update and
//    physics (wasm), scene draw, UI draw, WebGL calls (the JS bindings and the browser's
//    command encoding under them), the rest. The split needs the wasm's function names: it is
//    taken from build/web/page-profiled when that exists (the same page linked with its
//    names: `cmake --build build/web --target game_profiled`), else only WebGL vs. wasm.
//   node bench/web/page_bench.mjs [PAGE_DIR]   (needs tests/web's npm packages and chromium)
//   node bench/web/page_bench.mjs --compare DIR_A DIR_B [DIR_C ...] [ROUNDS]   builds of the page
//     measured in turns (main-thread and GPU-process work a frame, medians): on a shared machine only
//     such ratios mean much
//   BENCH_SIZES=540x960@1,390x844@2  viewports measured (CSS pixels @ device pixel ratio)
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
const comparing = process.argv[2] === '--compare';
const pageDir = path.resolve((comparing ? process.argv[3] : process.argv[2]) || path.join(here, '../../build/web/page'));
const profiledDir = path.resolve(path.join(pageDir, '../page-profiled'));
const goalMs = 8;
const sizes = (process.env.BENCH_SIZES || '540x960@1,390x844@2').split(',').map((s) => {
  const m = s.match(/^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/);
  if (!m) throw new Error(`BENCH_SIZES: "${s}" is not WIDTHxHEIGHT@RATIO`);
  return { width: Number(m[1]), height: Number(m[2]), deviceScaleFactor: Number(m[3]) };
});

const wasm = fs.readFileSync(path.join(pageDir, 'index.wasm'));
console.log(`wasm: ${(wasm.length / 1e6).toFixed(2)} MB raw, ${(zlib.gzipSync(wasm, { level: 9 }).length / 1e6).toFixed(2)} MB gzipped`);

function serve(dir) {
  const server = spawn(process.execPath, [path.join(here, '../../web/serve.mjs'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = String(d).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
    if (m) resolve(m[1]);
  }));
  return { server, url };
}

const fmt = (ms) => ms.toFixed(2).padStart(6);
const readBack = (threads) => `SwiftShader finishing the drawing ${threads.readBack.drawing.toFixed(2)} ms, copying the pixels out ${threads.readBack.copy.toFixed(2)} ms`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Times every animation-frame callback of the page (the game's frame runs in one).
function frameTimer() {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = { count: 0, busy: 0, worst: 0, on: false };
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    try {
      cb(t);
    } finally {
      const f = window.__frames;
      if (f.on) {
        const d = performance.now() - start;
        f.count++;
        f.busy += d;
        f.worst = Math.max(f.worst, d);
      }
    }
  });
}

// Opens the hop game with the bot and waits until it plays.
async function openGame(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(frameTimer);
  let firstFrame = 0;
  const t0 = Date.now();
  page.on('console', (m) => { if (!firstFrame && /Audio: |Frontend: /.test(m.text())) firstFrame = Date.now() - t0; });
  await page.goto(`${url}?args=hop+--autoplay+--games+50+--seed+1`);
  while (!firstFrame && Date.now() - t0 < 30000) await sleep(20);
  await sleep(5000);  // past the splash, into play
  return { page, firstFrame };
}

// The floors: pages whose WebGL 2 canvas fills the same viewport, with the context the game
// gets (alpha, a depth buffer, no stencil, no antialiasing), and is only cleared each frame, or
// cleared with one small quad drawn (a hundredth of the canvas, flat colour). What their main
// thread spends a frame is the browser's own cost of showing a canvas of that size on
// SwiftShader: the compositor is a software one, so every frame the canvas is read back, and the
// read waits until the GPU process has drawn the frame. A frame that draws anything costs more
// than one that only clears, whatever it draws. The third floor's quad is depth-tested, as a 3D
// scene's draws are; the last draws it on a canvas with no depth buffer, for the depth buffer's
// share of the floor.
const floors = [
  { label: 'only cleared', draw: false },
  { label: 'cleared with one small quad drawn', draw: true },
  { label: 'cleared with one small quad drawn, depth-tested', draw: true, depthTest: true },
  { label: 'with no depth buffer, cleared with one small quad drawn', draw: true, attributes: { depth: false } },
];
const floorPage = (floor) => `<!doctype html><style>html,body{margin:0;height:100%;overflow:hidden}
canvas{display:block;width:100vw;height:100vh}</style><canvas id="c"></canvas><script>
(${frameTimer})();
const c = document.getElementById('c');
c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext('webgl2', ${JSON.stringify({ alpha: true, depth: true, stencil: false, antialias: false, ...floor.attributes })});
const draw = ${floor.draw};
let program = null;
if (draw) {
  const shader = (type, source) => { const s = gl.createShader(type); gl.shaderSource(s, source); gl.compileShader(s); return s; };
  program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nvoid main() { vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)); gl_Position = vec4(p * 0.2 - 0.1, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision highp float;\\nout vec4 o;\\nvoid main() { o = vec4(1.0, 0.5, 0.2, 1.0); }'));
  gl.linkProgram(program);
  if (${!!floor.depthTest}) gl.enable(gl.DEPTH_TEST);
}
let n = 0;
const frame = () => {
  n++;
  gl.clearColor((n % 60) / 60, 0.3, 0.5, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  if (draw) { gl.useProgram(program); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); }
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script>`;

async function openFloor(browser, viewport, floor) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.setContent(floorPage(floor));
  await sleep(1000);
  return page;
}

// Frames per second and the time inside the frame callbacks over `ms`.
async function frameRate(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const f = window.__frames;
    Object.assign(f, { count: 0, busy: 0, worst: 0, on: true });
    const start = performance.now();
    setTimeout(() => {
      f.on = false;
      const seconds = (performance.now() - start) / 1000;
      resolve({ fps: f.count / seconds, callback: f.busy / Math.max(f.count, 1), worst: f.worst });
    }, ms);
  }), ms);
}

// Busy time of each thread over a trace: the union of its top-level tasks (tasks can nest).
// Also the longest kinds of event on each thread, for a look at what fills it.
function threadBusy(events) {
  const names = new Map(), processes = new Map(), spans = new Map(), kinds = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.ph === 'M' && e.name === 'process_name') processes.set(e.pid, e.args.name);
  }
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    const key = `${e.pid}:${e.tid}`;
    if (/^(ThreadControllerImpl::RunTask|ThreadPool_RunTask|RunTask)$/.test(e.name)) {
      if (!spans.has(key)) spans.set(key, []);
      spans.get(key).push([e.ts, e.ts + e.dur]);
    } else {
      if (!kinds.has(key)) kinds.set(key, new Map());
      kinds.get(key).set(e.name, (kinds.get(key).get(e.name) || 0) + e.dur / 1000);
    }
  }
  const union = (list) => {
    list.sort((a, b) => a[0] - b[0]);
    let total = 0, end = -Infinity;
    for (const [a, b] of list) {
      if (b <= end) continue;
      total += b - Math.max(a, end);
      end = b;
    }
    return total / 1000;
  };
  return [...spans].map(([key, list]) => ({
    thread: `${processes.get(Number(key.split(':')[0])) || '?'}/${names.get(key) || key}`, ms: union(list),
    kinds: [...(kinds.get(key) || [])].sort((a, b) => b[1] - a[1]).slice(0, 12),
  })).sort((a, b) => b.ms - a.ms);
}

async function traced(page, ms) {
  await page.tracing.start({ categories: ['toplevel', 'disabled-by-default-devtools.timeline', 'gpu', 'gpu.angle'] });
  await page.evaluate(() => Object.assign(window.__frames, { count: 0, busy: 0, worst: 0, on: true }));
  await sleep(ms);
  const count = await page.evaluate(() => { window.__frames.on = false; return window.__frames.count; });
  const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8")).traceEvents;
  const perFrame = (name) => events.reduce((sum, e) => sum + (e.ph === 'X' && e.name === name ? e.dur / 1000 : 0), 0) / Math.max(count, 1);
  const threads = threadBusy(events).map((t) => ({ ...t, perFrame: t.ms / Math.max(count, 1) }));
  // The canvas's read back in the GPU process: waiting for SwiftShader to finish drawing the
  // frame, then copying the pixels out.
  const drawing = perFrame('ContextVk::finishImpl');
  threads.readBack = { drawing, copy: Math.max(perFrame('ImageHelper::readPixelsImpl - CPU Readback') - drawing, 0) };
  return threads;
}

// Where the main thread's time goes, from a sampling profile: each sample is put under the
// first kind its stack shows, outermost first (WebGL bindings are looked for first, since
// they sit at the leaves of every drawing kind).
const kinds = [
  ['WebGL calls', (f) => /^_?(emscripten_)?gl[A-Z]/.test(f.functionName) && !/\.wasm/.test(f.url)],
  ['scene draw', (f) => /frontend::SceneRenderer::/.test(f.functionName)],
  ['UI draw', (f) => /frontend::(UiRenderer|collectUi|QuadBatch|FontAtlas)/.test(f.functionName)],
  ['engine update + physics', (f) => /platform::Engine::step|HopBot|CommandRun::beginFrame/.test(f.functionName)],
  ['frame buffer / present', (f) => /Frontend::(Impl::present|render)|SDL_GL_SwapWindow/.test(f.functionName)],
];

async function cpuSplit(page, ms, named) {
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await page.evaluate(() => Object.assign(window.__frames, { count: 0, busy: 0, worst: 0, on: true }));
  await cdp.send('Profiler.start');
  await sleep(ms);
  const { profile } = await cdp.send('Profiler.stop');
  const count = await page.evaluate(() => { window.__frames.on = false; return window.__frames.count; });
  await cdp.detach();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const totals = new Map();
  const add = (k, us) => totals.set(k, (totals.get(k) || 0) + us);
  const deltas = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const us = deltas[i + 1] ?? 0;  // the time until the next sample belongs to this one
    const stack = [];
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) stack.push(byId.get(id).callFrame);
    const leaf = stack[0].functionName;
    if (leaf === '(idle)' || leaf === '(program)' || leaf === '(garbage collector)' || leaf === '(root)') {
      add(leaf === '(root)' ? '(idle)' : leaf, us);
      continue;
    }
    stack.reverse();  // outermost first
    let kind = null;
    if (stack.some(kinds[0][1])) kind = kinds[0][0];
    for (const [name, test] of kinds.slice(1)) if (!kind && stack.some(test)) kind = name;
    if (!kind) kind = named ? 'other' : stack.some((f) => /\.wasm/.test(f.url) || /^\$?wasm-function|^\$func/.test(f.functionName)) ? 'wasm (all)' : 'other JS';
    add(kind, us);
  }
  // "(program)" is native time outside JS and wasm, idle waiting included (headless does not
  // always tell the profiler when it idles): the trace above measures that part.
  const result = [...totals].filter(([k]) => k !== '(idle)' && k !== '(program)')
    .map(([k, us]) => ({ kind: k, perFrame: us / 1000 / Math.max(count, 1) }));
  return result.sort((a, b) => b.perFrame - a.perFrame);
}

const chromium = process.env.CHROMIUM || spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
const args = ['--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehop-bench-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profileDir, args });
if (comparing) {
  const rest = process.argv.slice(4);
  const rounds = rest.length > 1 && /^\d+$/.test(rest[rest.length - 1]) ? Number(rest.pop()) : 3;
  const dirs = [pageDir, ...rest.map((d) => path.resolve(d))];
  const servers = dirs.map(serve);
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  try {
    for (const viewport of sizes) {
      const results = dirs.map(() => ({ main: [], gpu: [], drawing: [], fps: [] }));
      for (let round = 0; round < rounds; round++) {
        for (let i = 0; i < dirs.length; i++) {
          const { page } = await openGame(browser, await servers[i].url, viewport);
          const rate = await frameRate(page, 3000);
          const threads = await traced(page, 3000);
          results[i].fps.push(rate.fps);
          results[i].main.push(threads.find((t) => /Renderer\/CrRendererMain/.test(t.thread))?.perFrame ?? NaN);
          results[i].gpu.push(threads.find((t) => /GPU Process\/CrGpuMain/.test(t.thread))?.perFrame ?? NaN);
          results[i].drawing.push(threads.readBack.drawing);
          await page.close();
        }
      }
      console.log(`${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}x, medians of ${rounds}:`);
      results.forEach((r, i) => console.log(`  ${String.fromCharCode(65 + i)} ${fmt(median(r.main))} ms main thread  ${fmt(median(r.gpu))} ms GPU process  ` +
                                            `${fmt(median(r.drawing))} ms SwiftShader finishing the drawing  ` +
                                            `${median(r.fps).toFixed(1)} fps  ${dirs[i]}`));
      for (let i = 1; i < dirs.length; i++)
        console.log(`  ${String.fromCharCode(65 + i)} / A main thread: ${(median(results[i].main) / median(results[0].main)).toFixed(2)}`);
    }
  } finally {
    await browser.close();
    for (const s of servers) s.server.kill();
    fs.rmSync(profileDir, { recursive: true, force: true });
  }
  process.exit(0);
}
const served = serve(pageDir);
const profiled = fs.existsSync(path.join(profiledDir, 'index.wasm')) ? serve(profiledDir) : null;
try {
  const url = await served.url;
  for (const viewport of sizes) {
    const label = `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}x ` +
                  `(${Math.round(viewport.width * viewport.deviceScaleFactor)}x${Math.round(viewport.height * viewport.deviceScaleFactor)} pixels)`;
    console.log(`\n"GamePlay" with the bot, ${label}:`);
    const { page, firstFrame } = await openGame(browser, url, viewport);
    console.log(`  page load to first frame: ${firstFrame} ms`);
    const rate = await frameRate(page, 10000);
    console.log(`  frames per second: ${rate.fps.toFixed(1)}  (goal 60; the browser's frame rate)`);
    console.log(`  main-thread work a frame, inside the frame callback: ${rate.callback.toFixed(2)} ms mean, ` +
                `${rate.worst.toFixed(1)} ms worst  (goal <= ${goalMs} ms)`);
    const threads = await traced(page, 4000);
    const main = threads.find((t) => /Renderer\/CrRendererMain/.test(t.thread));
    if (main) {
      console.log(`  main-thread work a frame, every task of the page's main thread: ${main.perFrame.toFixed(2)} ms  (goal <= ${goalMs} ms)`);
      // The browser reads the canvas back for its software compositor, waiting until the GPU
      // process has drawn the frame: time the main thread is blocked, not working.
      const wait = main.kinds.find(([k]) => k === 'CommandBufferHelper::Finish');
      if (wait) console.log(`    of which waiting for the GPU process (canvas read back): ${(wait[1] / main.ms * main.perFrame).toFixed(2)} ms`);
    }
    console.log(`  the GPU process's canvas read back a frame: ${readBack(threads)}`);
    console.log('  busiest threads, ms a frame (SwiftShader draws in the GPU process):');
    for (const t of threads.slice(0, 6)) {
      console.log(`    ${fmt(t.perFrame)}  ${t.thread}`);
      if (process.env.BENCH_EVENTS) for (const [k, ms] of t.kinds) console.log(`              ${fmt(ms / t.ms * t.perFrame)}  ${k}`);
    }
    for (const floor of floors) {
      const floorView = await openFloor(browser, viewport, floor);
      const floorThreads = await traced(floorView, 4000);
      const floorMain = floorThreads.find((t) => /Renderer\/CrRendererMain/.test(t.thread));
      const floorGpu = floorThreads.find((t) => /GPU Process\/CrGpuMain/.test(t.thread));
      await floorView.close();
      if (floorMain) console.log(`  floor, a canvas of that size ${floor.label}: main thread ${floorMain.perFrame.toFixed(2)} ms, ` +
                                 `GPU process ${(floorGpu?.perFrame ?? 0).toFixed(2)} ms (${readBack(floorThreads)}) a frame`);
    }
    const split = await cpuSplit(page, 5000, false);
    console.log('  JS and wasm on the main thread a frame, by kind (sampled):');
    for (const s of split) console.log(`    ${fmt(s.perFrame)}  ${s.kind}`);
    await page.close();
    if (profiled) {
      const p = await openGame(browser, await profiled.url, viewport);
      const named = await cpuSplit(p.page, 5000, true);
      console.log('  JS and wasm on the main thread a frame, by kind, from the page with function names (sampled):');
      for (const s of named) console.log(`    ${fmt(s.perFrame)}  ${s.kind}`);
      await p.page.close();
    }
  }
} finally {
  await browser.close();
  served.server.kill();
  profiled?.server.kill();
  fs.rmSync(profileDir, { recursive: true, force: true });
}
