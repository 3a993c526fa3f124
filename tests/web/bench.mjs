// make bench-web: the circles frame (tests/web/circles_frame.cpp: clear the 800 x 500 view,
// draw 100 masked balls, present) natively and in headless Chromium, side by side in one run.
// Natively the headless device presents (one copy of the frame); in the page the web device
// hands the 16-bit frame to WebGL 2 (SwiftShader here), uploaded at the next animation frame. Then the drawing alone, never
// presented (CIRCLES_PRESENT=0): the blitters' SSE2 bodies natively and on wasm SIMD. Each
// side runs RUNS times (3) for FRAMES frames (600); the best run's mean frame time counts.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {exitCode, launchBrowser, linuxBinDir, openGame, pagesDir, serve} from './pages.mjs';

const runs = Number(process.env.RUNS || 3);
const frames = String(process.env.FRAMES || 600);
const parse = text => {
  const frame = /circles frame: mean ([\d.]+) us, median ([\d.]+) us, best ([\d.]+) us/.exec(text);
  const turn = /loop turn: median ([\d.]+) us/.exec(text);
  if (!frame || !turn) throw new Error(`no timings in:\n${text}`);
  return {mean: Number(frame[1]), median: Number(frame[2]), best: Number(frame[3]), turn: Number(turn[1])};
};
const best = list => list.reduce((a, b) => (b.mean < a.mean ? b : a));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-bench-'));
fs.copyFileSync(path.join(linuxBinDir, 'circle.tif'), path.join(dir, 'circle.tif'));
function runNative(settings) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const run = spawnSync(path.join(linuxBinDir, 'circles_frame'), [], {
      cwd: dir, encoding: 'utf8',
      env: {...process.env, ZELVO_DEVICE: 'headless', DISPLAY: '', WAYLAND_DISPLAY: '', ...settings},
    });
    if (run.status !== 0) throw new Error(`circles_frame: ${run.stderr}`);
    results.push(parse(run.stdout));
  }
  return best(results);
}
async function runWeb(browser, server, settings) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const {page, lines} = await openGame(browser, server, 'circles_frame', {...settings, ZELVO_YIELD: 'now'});
    if (await exitCode(page) !== 0) throw new Error(lines.join('\n'));
    results.push(parse(lines.join('\n')));
    await page.close();
  }
  return best(results);
}

const whole = {CIRCLES_FRAMES: frames}, drawing = {CIRCLES_FRAMES: frames, CIRCLES_PRESENT: '0'};
const native = {whole: runNative(whole), drawing: runNative(drawing)};
const server = await serve(pagesDir);
const browser = await launchBrowser();
const web = {};
try {
  web.whole = await runWeb(browser, server, whole);
  web.drawing = await runWeb(browser, server, drawing);
} finally {
  await browser.close();
  await server.close();
}

const row = (name, r) => `${name.padEnd(34)} ${r.mean.toFixed(1).padStart(8)} ${r.median.toFixed(1).padStart(8)} ` +
                         `${r.best.toFixed(1).padStart(8)} ${r.turn.toFixed(1).padStart(10)}`;
console.log(`circles frame, ${frames} frames, best of ${runs} runs (microseconds)`);
console.log(`${''.padEnd(34)} ${'mean'.padStart(8)} ${'median'.padStart(8)} ${'best'.padStart(8)} ${'loop turn'.padStart(10)}`);
console.log(row('native, whole frame (headless)', native.whole));
console.log(row('Chromium, whole frame (web device)', web.whole));
console.log(row('native, drawing only', native.drawing));
console.log(row('Chromium, drawing only', web.drawing));
console.log(`ratio, Chromium / native: ${(web.whole.mean / native.whole.mean).toFixed(2)} (whole frame), ` +
            `${(web.drawing.mean / native.drawing.mean).toFixed(2)} (drawing only)`);
