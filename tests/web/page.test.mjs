// The page around a game: the canvas centred and shown at the largest whole scale that fits the
// browser's window (again when the window changes size), ZELVO_SCALE's scale when given, and the
// download bar gone once the game runs.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openGame, pagesDir, serve} from './pages.mjs';

let server, browser;
before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Opens the input test game (a 320 x 240 window) in a browser window of that size.
async function open(viewport, settings = {}) {
  const {page, lines} = await openGame(browser, server, 'input_scenarios', {ZELVO_TEST_START: 'window:320x240', ...settings});
  await page.setViewport(viewport);
  await page.waitForFunction(() => { try { return FS.analyzePath('/ready').exists; } catch (e) { return false; } },
                             {timeout: 60000, polling: 20});
  return {page, lines};
}

const box = page => page.evaluate(() => {
  const r = window.zelvo.canvas.getBoundingClientRect();
  const bar = document.getElementById('progress');
  return {left: r.left, width: r.width, height: r.height, page: document.documentElement.clientWidth,
          barHidden: bar.hidden, barValue: bar.value};
});

test('the canvas is centred at the largest whole scale that fits, and ZELVO_SCALE overrides it', async () => {
  const {page, lines} = await open({width: 1280, height: 800});
  let b = await box(page);
  // Room: 1280 - 32 across, 800 - 120 down: 3.9 and 2.83 times the view, so 2.
  assert.deepEqual([b.width, b.height], [640, 480], lines.join('\n'));
  assert.ok(Math.abs(b.left - (b.page - b.width) / 2) <= 1, JSON.stringify(b));
  assert.equal(b.barHidden, true);
  assert.equal(b.barValue, 1);
  await page.setViewport({width: 1280, height: 1100});
  await page.waitForFunction(() => window.zelvo.canvas.getBoundingClientRect().width === 960, {timeout: 10000});
  await page.setViewport({width: 300, height: 200}); // smaller than the view: never below 1
  await page.waitForFunction(() => window.zelvo.canvas.getBoundingClientRect().width === 320, {timeout: 10000});
  await page.close();

  const fixed = await open({width: 1280, height: 1100}, {ZELVO_SCALE: '1'});
  b = await box(fixed.page);
  assert.deepEqual([b.width, b.height], [320, 240]);
  await fixed.page.close();
});
