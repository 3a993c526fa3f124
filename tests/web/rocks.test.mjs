// Rocks (demo/rocks) replayed from its recorded game (tests/rocks/play.rec) in a page: the same
// end state and the same last picture as the Linux build's replay, pixel for pixel (regions of
// the sheet, fading blasts, shapes, text in the game's own face); and its full-screen key asks
// for the browser's full screen.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {expectPageEndsAsLinux, launchBrowser, openGame, pagesDir, runLinux, serve, sourceDir} from './pages.mjs';

let server, browser;
before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('Rocks\' recorded game ends with the Linux replay\'s state and last picture', async () => {
  const recording = path.join(sourceDir, 'tests', 'rocks', 'play.rec');
  const linux = runLinux('rocks_replay', {ZELVO_REPLAY: recording, ZELVO_SCREENSHOT: 'last.png'});
  await expectPageEndsAsLinux(browser, server, 'rocks_replay', linux);
});

test('F in a page asks for the browser\'s full screen, entered on the next key', async () => {
  const {page, lines} = await openGame(browser, server, 'rocks');
  await page.waitForFunction(() => window.zelvo && window.zelvo.scale, {timeout: 60000, polling: 50});
  await page.click('#screen');
  await page.keyboard.press('Enter');
  await page.keyboard.press('f');
  await page.waitForFunction(() => window.zelvo.wantsFullScreen, {timeout: 10000, polling: 50});
  await page.keyboard.press('ArrowLeft'); // the gesture the browser's full screen waits for
  await page.waitForFunction(() => document.fullscreenElement === window.zelvo.canvas, {timeout: 10000, polling: 50});
  await page.keyboard.press('f');
  await page.waitForFunction(() => !window.zelvo.wantsFullScreen && !document.fullscreenElement, {timeout: 10000, polling: 50});
  assert.ok(!lines.some(line => /did not go full screen/.test(line)), lines.join('\n'));
  await page.close();
});
