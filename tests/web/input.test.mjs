// Keys, typed characters, mouse buttons, the wheel and focus in a web page, beside Linux: the
// input test game (tests/scenarios/input_scenarios.cpp) records what the engine sees, at
// ZELVO_SCALE 1 and 2, once in headless Chromium (the page's events made through DevTools) and
// once through the SDL device in a private Xvfb (the same actions made with xdotool, as the
// Linux build's SdlInputInXServer test makes them), and both records must be the same.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {exitCode, launchBrowser, linuxBinDir, openGame, pagesDir, serve} from './pages.mjs';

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

// What the Linux build's SdlInputInXServer test expects for its actions; the wheel's turns,
// which that test does not make, come where this one makes them (one notch a frame).
const EXPECTED =
  'active 1\n' +
  'key 10 down\nkey 48 down\nkey 10 up\nkey 48 up\n' +
  'key 45 down\nkey 45 up\nkey 4C down\nkey 4C up\nkey 4C down\nkey 4C up\nkey 4F down\nkey 4F up\n' +
  'key 0D down\nkey 0D up\nkey 08 down\nkey 08 up\n' +
  'key 25 down\nkey 25 up\n' +
  'button 1 at 40 30\nbutton 0 at 40 30\n' +
  'button 2 at 101 81\nbutton 0 at 101 81\n' +
  'button 16 at 319 239\nbutton 0 at 319 239\n' +
  'wheel 1\nwheel 1\nwheel -1\n' +
  'active 0\nactive 1\n' +
  'key 1B down\n';

// What the game printed of the user: everything before its typed text, and the text line.
function record(out) {
  const lines = out.split('\n').filter(line => /^(key|button|wheel|active|text) /.test(line));
  const at = lines.findIndex(line => line.startsWith('text '));
  return {events: lines.slice(0, at < 0 ? lines.length : at).join('\n') + '\n', text: at < 0 ? '' : lines[at]};
}

// A private Xvfb at 16 bits; Xvfb picks a free display and writes its number on descriptor 3.
async function startXvfb() {
  const server = spawn('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x16', '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', data => {
      text += data;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', code => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return {display: `:${number}`, stop: () => server.kill('SIGTERM')};
}

// The Linux run: the input test game through the SDL device in Xvfb, driven by xdotool with the
// actions of SdlInputInXServer (and the wheel). Its standard output.
async function runLinuxInXServer(scale) {
  const x = await startXvfb();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-input-'));
  let game = null;
  try {
    game = spawn(path.join(linuxBinDir, 'input_scenarios'), [], {
      cwd: dir,
      env: {...process.env, ZELVO_DEVICE: 'sdl', DISPLAY: x.display, ZELVO_SCALE: String(scale),
            ZELVO_TEST_START: 'window:320x240', ZELVO_FRAMES: '20000'},
    });
    let out = '', err = '';
    game.stdout.on('data', data => { out += data; });
    game.stderr.on('data', data => { err += data; });
    const ended = new Promise(resolve => game.on('exit', code => resolve(code)));
    for (let i = 0; i < 600 && !fs.existsSync(path.join(dir, 'ready')); ++i) await sleep(50);
    assert.ok(fs.existsSync(path.join(dir, 'ready')), `the Linux game did not start\n${err}`);
    const xdotool = args => {
      const run = spawnSync('sh', ['-c', `/usr/bin/xdotool ${args}`], {env: {...process.env, DISPLAY: x.display}, encoding: 'utf8'});
      assert.equal(run.status, 0, `xdotool ${args}: ${run.stdout}${run.stderr}`);
      return run.stdout.trim();
    };
    const window = xdotool("search --name '^Zelvo$'").split('\n')[0];
    const root = xdotool("search --maxdepth 0 --name ''").split('\n')[0];
    const at = (vx, vy) => `${vx * scale + scale - 1} ${vy * scale + scale - 1}`;
    const w = `--window ${window} `;
    const hold = ' sleep 0.1 ';
    for (const step of [
      `windowfocus --sync ${window} mousemove ${w}${at(5, 5)} sleep 0.2`,
      'type --delay 200 Hello',
      'key --delay 200 Return BackSpace',
      'key --delay 200 F10 alt+x',
      'keydown Left', 'sleep 0.2', 'keyup Left', 'sleep 0.2',
      `mousemove ${w}${at(40, 30)}${hold}mousedown 1${hold}mouseup 1${hold}`,
      `mousemove ${w}${at(101, 81)}${hold}mousedown 3${hold}mouseup 3${hold}`,
      `mousemove ${w}${at(319, 239)}${hold}mousedown 2${hold}mouseup 2${hold}`,
      // Buttons 4 and 5 are the wheel turned away from the user and toward.
      'click 4 sleep 0.2 click 4 sleep 0.2 click 5 sleep 0.2',
      `windowfocus ${root} sleep 0.3 windowfocus --sync ${window} sleep 0.3`,
      'key Escape',
    ]) xdotool(step);
    const status = await ended;
    assert.equal(status, 0, err);
    return out;
  } finally {
    if (game && game.exitCode === null) game.kill('SIGKILL');
    x.stop();
  }
}

for (const scale of [1, 2]) {
  test(`keys, characters, buttons, the wheel and focus arrive as through SDL on Linux (ZELVO_SCALE=${scale})`, async () => {
    const {page, lines} = await openGame(browser, server, 'input_scenarios',
                                         {ZELVO_SCALE: String(scale), ZELVO_TEST_START: 'window:320x240'});
    await page.waitForFunction(() => { try { return FS.analyzePath('/ready').exists; } catch (e) { return false; } },
                               {timeout: 60000, polling: 20});
    const box = await page.evaluate(() => {
      const r = window.zelvo.canvas.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    assert.deepEqual([box.width, box.height], [320 * scale, 240 * scale]);
    // The last page pixel of a view pixel, as the Linux test puts its pointer there.
    const at = (x, y) => [box.left + x * scale + scale - 1 + 0.5, box.top + y * scale + scale - 1 + 0.5];
    const k = page.keyboard, m = page.mouse;
    const press = async (key, hold = 120) => { await k.down(key); await sleep(hold); await k.up(key); await sleep(200); };

    await m.move(...at(5, 5));
    await sleep(200);
    // Shift held around the H and let go of first, as xdotool types it.
    await k.down('Shift'); await k.down('KeyH'); await sleep(120); await k.up('Shift'); await k.up('KeyH'); await sleep(200);
    for (const key of ['KeyE', 'KeyL', 'KeyL', 'KeyO']) await press(key);
    await press('Enter');
    await press('Backspace');
    // System keys: recorded by nobody, and the x typed with Alt is no character.
    await press('F10');
    await k.down('Alt'); await press('KeyX'); await k.up('Alt'); await sleep(200);
    await k.down('ArrowLeft'); await sleep(200); await k.up('ArrowLeft'); await sleep(200);
    for (const [x, y, button] of [[40, 30, 'left'], [101, 81, 'right'], [319, 239, 'middle']]) {
      await m.move(...at(x, y)); await sleep(100);
      await m.down({button}); await sleep(100);
      await m.up({button}); await sleep(100);
    }
    // Two notches away from the user, then one toward.
    for (const deltaY of [-100, -100, 100]) { await m.wheel({deltaY}); await sleep(200); }
    // Focus taken away (into a frame of the page, so the page's window loses it) and back.
    await page.evaluate(() => {
      const frame = document.createElement('iframe');
      document.body.appendChild(frame);
      frame.contentWindow.focus();
    });
    await sleep(300);
    await page.evaluate(() => window.zelvo.canvas.focus());
    await sleep(300);
    await press('Escape');

    assert.equal(await exitCode(page), 0, lines.join('\n'));
    const web = record(lines.join('\n'));
    const linux = record(await runLinuxInXServer(scale));
    assert.equal(web.events, linux.events);
    assert.equal(web.events, EXPECTED);
    // Each character once, in typing order: text for the letters, the keys for Return,
    // Backspace and Escape.
    assert.match(web.text, /^text "Hello<13><8><27>" frames \d+$/);
    assert.equal(web.text.replace(/frames \d+$/, ''), linux.text.replace(/frames \d+$/, ''));
    await page.close();
  });
}
