// Keys, typed characters, mouse buttons, the wheel and focus in a web page: the input test
// game (tests/scenarios/input_scenarios.cpp) records what the engine sees, at ZELVO_SCALE 1
// and 2, for the actions that the Linux build's SDL test (SdlInputInXServer) performs through
// xdotool, and must record what that test holds the Linux build to.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {exitCode, launchBrowser, openGame, pagesDir, serve} from './pages.mjs';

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

// What SdlInputInXServer expects of the Linux build for its actions, with the wheel's turns,
// which that test does not make, where this one makes them (one notch a frame, as the SDL
// device gives each notch of a wheel).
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

for (const scale of [1, 2]) {
  test(`keys, characters, buttons, the wheel and focus arrive as on Linux (ZELVO_SCALE=${scale})`, async () => {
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
    const out = lines.filter(line => /^(key|button|wheel|active|text) /.test(line)).join('\n') + '\n';
    assert.equal(out.slice(0, out.indexOf('text ')), EXPECTED);
    // Each character once, in typing order: text for the letters, the keys for Return,
    // Backspace and Escape.
    assert.match(out, /^text "Hello<13><8><27>" frames \d+$/m);
    await page.close();
  });
}
