// What the web tests share: a small HTTP server on 127.0.0.1 for build/web (started by the
// test, on a port of its own), headless Chromium driven through DevTools (puppeteer-core),
// and the Linux build's programs run for the same game, to compare with.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');
export const pagesDir = process.env.ZELVO_WEB_PAGES || path.join(sourceDir, 'build', 'web');
export const linuxBinDir = process.env.ZELVO_LINUX_BIN || path.join(sourceDir, 'build', 'default', 'bin');
const chromium = process.env.ZELVO_CHROMIUM || '/usr/lib/chromium/chromium';

export {serve} from './serve.mjs';

export async function launchBrowser() {
  // A software GL (SwiftShader), so that the pages draw through WebGL 2 as they would on a
  // user's GPU, and that path is what is tested and timed.
  const args = ['--headless=new', '--autoplay-policy=no-user-gesture-required', '--mute-audio',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--no-default-browser-check'];
  // Chromium's sandbox refuses to start as root; a user's run keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, headless: true, args: args,
                           userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-chromium-'))});
}

// Opens a game's page with its settings; the page's output lines are collected in `lines`.
export async function openGame(browser, server, name, settings = {}) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', message => lines.push(message.text()));
  page.on('pageerror', error => lines.push('page error: ' + error.message));
  const query = new URLSearchParams(settings).toString();
  await page.goto(`${server.url}/${name}.html${query ? '?' + query : ''}`, {waitUntil: 'load'});
  return {page, lines};
}

// Waits for the game to end; its exit code.
export async function exitCode(page, timeoutMs = 120000) {
  await page.waitForFunction(() => window.zelvo && window.zelvo.exitCode !== null, {timeout: timeoutMs, polling: 50});
  return page.evaluate(() => window.zelvo.exitCode);
}

// The canvas's pixels as RGBA bytes, with its size.
export async function canvasPixels(page) {
  const {width, height, data} = await page.evaluate(() => {
    const canvas = window.zelvo.canvas;
    return {width: canvas.width, height: canvas.height, data: Array.from(window.zelvo.pixels())};
  });
  return {width, height, data: Uint8Array.from(data)};
}

// Runs a program of the Linux build headless in a scratch folder; {status, stdout, stderr, dir}.
export function runLinux(program, env = {}, files = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-linux-'));
  for (const file of files) fs.copyFileSync(file, path.join(dir, path.basename(file)));
  const result = spawnSync(path.join(linuxBinDir, program), [], {
    cwd: dir, encoding: 'latin1', timeout: 120000,
    // A game's saved files (SavePath) go into its own folder, never the user's.
    env: {...process.env, ZELVO_DEVICE: 'headless', DISPLAY: '', WAYLAND_DISPLAY: '', XDG_DATA_HOME: path.join(dir, 'data'), ...env},
  });
  return {status: result.status, stdout: result.stdout, stderr: result.stderr, dir};
}

// The page's dialog while a message box is up: {caption, text}, or null.
export async function openDialog(page) {
  return page.evaluate(() => {
    const dialog = document.getElementById('dialog');
    if (!dialog.open) return null;
    return {caption: document.getElementById('dialog-caption').textContent,
            text: document.getElementById('dialog-text').textContent};
  });
}

export async function debugText(page) {
  return page.evaluate(() => window.zelvo.debugText());
}

// The message box line that the headless device writes on standard error, as {caption, text}.
export function messageBoxOf(stderr) {
  const match = /^zelvo: message box "([^"]*)": (.*)$/m.exec(stderr);
  return match ? {caption: match[1], text: match[2].replace(/\\n/g, '\n')} : null;
}

// A PNG file's pixels as RGB bytes (ImageMagick).
export function pngRgb(file) {
  const size = spawnSync('identify', ['-format', '%w %h', file], {encoding: 'utf8'});
  const [width, height] = size.stdout.trim().split(' ').map(Number);
  const rgb = spawnSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 64 << 20});
  if (rgb.status !== 0) throw new Error(`convert ${file}: ${rgb.stderr}`);
  return {width, height, rgb: rgb.stdout};
}

// A replay harness's page (breakout_replay, rocks_replay) beside the Linux run of the same
// recording: the page prints the Linux run's state line and ends on its last picture, pixel for
// pixel.
export async function expectPageEndsAsLinux(browser, server, program, linux) {
  assert.equal(linux.status, 0, linux.stderr);
  const state = /^frames \d+ state .*$/m.exec(linux.stdout);
  assert.ok(state, linux.stdout);
  const {page, lines} = await openGame(browser, server, program, {ZELVO_REPLAY: 'play.rec', ZELVO_YIELD: 'now'});
  assert.equal(await exitCode(page, 240000), 0, lines.join('\n'));
  assert.ok(lines.includes(state[0]), `${state[0]} not in\n${lines.join('\n')}`);
  const canvas = await canvasPixels(page);
  const expected = pngRgb(path.join(linux.dir, 'last.png'));
  assert.deepEqual([canvas.width, canvas.height], [expected.width, expected.height]);
  let differing = 0;
  for (let i = 0; i < canvas.width * canvas.height; ++i)
    for (let c = 0; c < 3; ++c) if (canvas.data[4 * i + c] !== expected.rgb[3 * i + c]) { ++differing; break; }
  assert.equal(differing, 0);
  await page.close();
}
