// What a page shows and plays, beside the Linux build of the same source run headless: the
// test game's last frame pixel for pixel (its pattern, its text through FreeType), the circles
// frame's (100 masked sprites through the blitters' SSE2 bodies on wasm SIMD), and the samples
// the page's AudioWorklet played against what the Linux mixer produced, for a sound and for
// music streamed from an Ogg Vorbis file.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {canvasPixels, exitCode, launchBrowser, linuxBinDir, openGame, pagesDir, pngRgb, serve} from './pages.mjs';

let server, browser;
before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Runs a Linux program headless in a scratch folder until it ends; with `holdMs`, the test
// game waits that long before it quits (PATTERN_GAME_HOLD), so a sound plays to its end.
async function runLinux(program, env, {files = [], holdMs = 0} = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-linux-'));
  for (const file of files) fs.copyFileSync(file, path.join(dir, path.basename(file)));
  const hold = path.join(dir, 'go');
  const child = spawn(path.join(linuxBinDir, program), [], {
    cwd: dir,
    env: {...process.env, ZELVO_DEVICE: 'headless', DISPLAY: '', WAYLAND_DISPLAY: '', ...env,
          ...(holdMs ? {PATTERN_GAME_HOLD: hold} : {})},
  });
  let stderr = '';
  child.stderr.on('data', data => { stderr += data; });
  if (holdMs) setTimeout(() => fs.writeFileSync(hold, ''), holdMs);
  const status = await new Promise(resolve => child.on('exit', code => resolve(code)));
  return {status, stderr, dir};
}

// The places where the canvas differs from `linux` ([x, y] list).
function differences(canvas, linux) {
  assert.deepEqual([canvas.width, canvas.height], [linux.width, linux.height]);
  const found = [];
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const i = y * canvas.width + x;
      const c = canvas.data.subarray(4 * i, 4 * i + 4), l = linux.rgb.subarray(3 * i, 3 * i + 3);
      if (c[0] !== l[0] || c[1] !== l[1] || c[2] !== l[2] || c[3] !== 255) found.push([x, y]);
    }
  }
  return found;
}

// Through WebGL 2 (the 16-bit frame widened in the shader), on a 5-6-5 and a 5-5-5 desktop,
// and through the 2-D canvas the page falls back to: the same pixels as the Linux screenshot.
test('the test game\'s last frame is pixel for pixel the Linux headless build\'s screenshot', async () => {
  for (const [settings, presenter] of [[{}, 'webgl2'], [{ZELVO_DESKTOP: '1024x768x16:555'}, 'webgl2'],
                                       [{ZELVO_CANVAS: '2d'}, '2d']]) {
    const linux = await runLinux('pattern_game', {...settings, ZELVO_SCREENSHOT: 'shot.png'});
    assert.equal(linux.status, 0, linux.stderr);
    const {page, lines} = await openGame(browser, server, 'pattern_game', settings);
    assert.equal(await exitCode(page), 0, lines.join('\n'));
    assert.equal(await page.evaluate(() => window.zelvo.presenter), presenter, JSON.stringify(settings));
    const canvas = await canvasPixels(page);
    assert.deepEqual(differences(canvas, pngRgb(path.join(linux.dir, 'shot.png'))).slice(0, 10), [], JSON.stringify(settings));
    // The page's own files, as the Linux build's: the saved TIFF read back the same.
    const gameTxt = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/game.txt')));
    assert.equal(gameTxt, fs.readFileSync(path.join(linux.dir, 'game.txt'), 'utf8'));
    await page.close();
  }
});

test('the circles frame\'s last picture is pixel for pixel the Linux one\'s (the blitters on wasm SIMD)', async () => {
  const sprite = path.join(linuxBinDir, 'circle.tif');
  const settings = {CIRCLES_FRAMES: '120', ZELVO_YIELD: 'now'};
  const linux = await runLinux('circles_frame', {...settings, ZELVO_SCREENSHOT: 'shot.png'}, {files: [sprite]});
  assert.equal(linux.status, 0, linux.stderr);
  const {page, lines} = await openGame(browser, server, 'circles_frame', settings);
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  const canvas = await canvasPixels(page);
  assert.deepEqual(differences(canvas, pngRgb(path.join(linux.dir, 'shot.png'))).slice(0, 10), []);
  await page.close();
});

// The 16-bit stereo samples of a WAV file's data chunk.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4), size = bytes.readUInt32LE(at + 4);
    if (id === 'data') return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

// The samples from the first to the last one that is not silence.
function sound(samples) {
  let first = 0, last = samples.length;
  while (first < last && samples[first] === 0) ++first;
  while (last > first && samples[last - 1] === 0) --last;
  return Array.from(samples.subarray(first & ~1, last + (last & 1)));
}

test('the samples the page played are the Linux mixer\'s for the same sound', async () => {
  const linux = await runLinux('pattern_game', {ZELVO_AUDIO_OUT: 'out.wav'}, {holdMs: 1000});
  assert.equal(linux.status, 0, linux.stderr);
  const expected = sound(wavSamples(path.join(linux.dir, 'out.wav')));
  assert.ok(expected.length > 1000, `the Linux run's sound is ${expected.length} samples`);

  const {page, lines} = await openGame(browser, server, 'pattern_game', {ZELVO_AUDIO_ECHO: '1', PATTERN_GAME_FRAMES: '60'});
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  const heard = sound(await page.evaluate(() => window.zelvo.capturedSamples()).then(s => Int16Array.from(Object.values(s))));
  assert.equal(heard.length, expected.length);
  assert.deepEqual(heard, expected);
  await page.close();
});

// A caption of Latin-1 characters shows as those characters (as through the SDL device), and a
// page's settings reach the game as their UTF-8 bytes, whatever characters they hold (above
// U+00FF the module once wrote a byte of each, and aborted in an unoptimised build).
test('a Latin-1 caption is the page\'s title, and settings arrive as their UTF-8 bytes', async () => {
  const {page, lines} = await openGame(browser, server, 'pattern_game',
                                       {PATTERN_GAME_TITLE: 'latin1', PATTERN_GAME_ECHO: 'a\u00e9\u0436\u20ac'});
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  assert.equal(await page.title(), 'Zelvo caf\u00e9 \u00e0 la cr\u00e8me');
  assert.ok(lines.includes('echo 61 c3 a9 d0 b6 e2 82 ac'), lines.join('\n'));
  await page.close();
});

// Music streamed from an Ogg Vorbis file, looped, for longer than its two-second buffer: the
// page plays what the Linux mixer plays, within 2 (Vorbis decodes in floating point, and the
// page's decoder is the pinned libvorbis built for wasm, Linux's Debian's).
test('music the page streams is the Linux mixer\'s for the same file, within 2', async () => {
  const tune = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'fixtures', 'ogg', 'mono22050.ogg');
  const linux = await runLinux('pattern_game', {ZELVO_AUDIO_OUT: 'out.wav', PATTERN_GAME_MUSIC: 'mono22050.ogg'},
                               {files: [tune], holdMs: 4000});
  assert.equal(linux.status, 0, linux.stderr);
  const expected = sound(wavSamples(path.join(linux.dir, 'out.wav')));
  const {page, lines} = await openGame(browser, server, 'pattern_game',
                                       {ZELVO_AUDIO_ECHO: '1', PATTERN_GAME_MUSIC: 'mono22050.ogg', PATTERN_GAME_FRAMES: '240'});
  assert.equal(await exitCode(page, 60000), 0, lines.join('\n'));
  const heard = sound(await page.evaluate(() => window.zelvo.capturedSamples()).then(s => Int16Array.from(Object.values(s))));
  const length = 3 * 44100 * 2; // three seconds of stereo: the ring went round more than once
  assert.ok(expected.length > length && heard.length > length, `${expected.length} and ${heard.length} samples`);
  let furthest = 0;
  for (let i = 0; i < length; ++i) furthest = Math.max(furthest, Math.abs(heard[i] - expected[i]));
  assert.ok(furthest <= 2, `the page's music differs from Linux's by up to ${furthest}`);
  await page.close();
});
