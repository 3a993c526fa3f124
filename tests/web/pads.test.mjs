// Pads in a web page: a stand-in for the Gamepad API (navigator.getGamepads, with standard
// mapping and a vibration actuator) plays the same events as the Linux build's replay of them,
// one frame's state at each of the page's looks (the web device looks once a frame), and the
// input test game (tests/scenarios/seen_input_scenarios.cpp) must see the same in both.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {exitCode, launchBrowser, pagesDir, runLinux, serve} from './pages.mjs';

let server, browser;
before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const PADS =
  '10 pad 0 connect "Stand-in pad"\n' +
  '12 pad 0 down A\n' +
  '14 pad 0 up A\n' +
  '15 pad 0 down RIGHT\n' +
  '16 pad 0 axis LX 20000\n' +
  '17 pad 0 axis LY -20000\n' +
  '18 pad 0 axis RT 255\n' +
  '19 pad 0 up RIGHT\n' +
  '20 pad 1 connect "Second"\n' +
  '22 pad 1 down Y\n' +
  '30 pad 1 disconnect\n' +
  '40 pad 0 disconnect\n';

const padLines = text => text.split('\n').filter(line => line.includes(' pad ') && !line.startsWith('#')).map(l => l + '\n').join('');

// The stand-in, in the page before the module starts: the events of each frame applied at the
// look of that frame (the Nth call of getGamepads is frame N).
function standIn(events) {
  const BUTTONS = {A: 0, B: 1, X: 2, Y: 3, LB: 4, RB: 5, BACK: 8, START: 9, LS: 10, RS: 11, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15};
  const pads = [null, null, null, null];
  window.rumbles = [];
  let looks = 0;
  const make = (index, id) => ({
    index, id, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
    axes: [0, 0, 0, 0],
    vibrationActuator: {
      playEffect: (type, params) => { window.rumbles.push([looks - 1, type, params.strongMagnitude, params.weakMagnitude]); return Promise.resolve('complete'); },
      reset: () => Promise.resolve('complete'),
    },
  });
  navigator.getGamepads = () => {
    const frame = looks++;
    for (const e of events) {
      if (e.frame !== frame) continue;
      const w = e.words;
      const pad = Number(w[1]);
      if (w[2] === 'connect') pads[pad] = make(pad, e.name);
      else if (w[2] === 'disconnect') pads[pad] = null;
      else if (w[2] === 'down' || w[2] === 'up') {
        const b = pads[pad].buttons[BUTTONS[w[3]]];
        b.pressed = w[2] === 'down';
        b.value = b.pressed ? 1 : 0;
      } else if (w[2] === 'axis') {
        const v = Number(w[4]);
        const stick = x => x >= 0 ? x / 32767 : x / 32768;
        if (w[3] === 'LX') pads[pad].axes[0] = stick(v);
        if (w[3] === 'LY') pads[pad].axes[1] = -stick(v);
        if (w[3] === 'RX') pads[pad].axes[2] = stick(v);
        if (w[3] === 'RY') pads[pad].axes[3] = -stick(v);
        if (w[3] === 'LT' || w[3] === 'RT') {
          const b = pads[pad].buttons[w[3] === 'LT' ? 6 : 7];
          b.value = v / 255;
          b.pressed = v > 0;
        }
      }
    }
    return pads.slice();
  };
}

test('pads from the Gamepad API are seen as the Linux build sees their replay', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-pads-'));
  fs.writeFileSync(path.join(dir, 'pads.rec'), PADS + '50 close\n');
  const linux = runLinux('seen_input_scenarios', {ZELVO_REPLAY: path.join(dir, 'pads.rec')});
  assert.equal(linux.status, 0, linux.stderr);
  assert.equal(padLines(linux.stdout), PADS);

  const events = PADS.trim().split('\n').map(line => {
    const quote = line.indexOf('"');
    const name = quote >= 0 ? line.slice(quote + 1, line.lastIndexOf('"')) : '';
    const words = (quote >= 0 ? line.slice(0, quote) : line).trim().split(/\s+/);
    return {frame: Number(words[0]), words: words.slice(1), name};
  });
  const page = await browser.newPage();
  const lines = [];
  page.on('console', message => lines.push(message.text()));
  page.on('pageerror', error => lines.push('page error: ' + error.message));
  await page.evaluateOnNewDocument(standIn, events);
  await page.goto(`${server.url}/seen_input_scenarios.html?ZELVO_FRAMES=50&ZELVO_YIELD=now&SEEN_RUMBLE=21:65535:1000:100`,
                  {waitUntil: 'load'});
  assert.equal(await exitCode(page), 0, lines.join('\n'));
  const seen = lines.join('\n') + '\n';
  assert.equal(padLines(seen), PADS, seen);
  assert.ok(seen.includes('# 21 rumble 1'), seen);
  const rumbles = await page.evaluate(() => window.rumbles);
  assert.deepEqual(rumbles.map(r => [r[1], r[2], Math.round(r[3] * 65535)]), [['dual-rumble', 1, 1000]]);
  await page.close();
});
