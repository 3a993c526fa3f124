// Breakout (demo/breakout) replayed from its recorded game (tests/breakout/play.rec) in a page,
// beside the Linux build's replay: the same end state and the same last picture, pixel for
// pixel. The replay runs on the platform's test clock, so every frame is 1/60 s of game time
// in both; it draws every kind of sprite (masked, alpha, additive, flipped), the tiled floor
// and two text sizes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {exitCode, expectPageEndsAsLinux, launchBrowser, linuxBinDir, openGame, pagesDir, runLinux, serve, sourceDir} from './pages.mjs';

let server, browser;
before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('Breakout\'s recorded game ends with the Linux replay\'s state and last picture', async () => {
  const assets = fs.readdirSync(path.join(sourceDir, 'demo', 'breakout'))
    .filter(name => /\.(png|ogg|wav)$/.test(name)).map(name => path.join(sourceDir, 'demo', 'breakout', name));
  const recording = path.join(sourceDir, 'tests', 'breakout', 'play.rec');
  const linux = runLinux('breakout_replay', {ZELVO_REPLAY: 'play.rec', ZELVO_SCREENSHOT: 'last.png'},
                         [...assets, recording]);
  await expectPageEndsAsLinux(browser, server, 'breakout_replay', linux);
});

test('Breakout\'s high score is kept across reloads of its page', async () => {
  // The same browser profile as the test before, whose game ended with a new high score of 1390
  // (run on its own, this test plays that game first).
  const play = async () => {
    const {page, lines} = await openGame(browser, server, 'breakout_replay', {ZELVO_REPLAY: 'play.rec', ZELVO_YIELD: 'now'});
    assert.equal(await exitCode(page, 240000), 0, lines.join('\n'));
    await page.waitForFunction(() => !window.zelvo.saving, {timeout: 30000, polling: 50});
    await page.close();
    return lines;
  };
  let lines = await play();
  if (lines.some(line => line.includes('New high score: 1390'))) lines = await play();
  const shown = text => lines.some(line => line.includes(`the last frame showed "${text}"`));
  assert.ok(shown('HIGH 1390') && shown('Score: 1390'), lines.join('\n'));
  assert.ok(!shown('New high score: 1390'), lines.join('\n'));
});
