// The circles benchmark as a web page, beside the Linux build of the same source: its result,
// its debug.txt, and a start that fails.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {debugText, exitCode, launchBrowser, linuxBinDir, messageBoxOf, openDialog, openGame, pagesDir,
        runLinux, serve} from './pages.mjs';

let server, browser;
const sprite = path.join(linuxBinDir, 'circle.tif');

before(async () => {
  server = await serve(pagesDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('circles reaches "Frame: 601" with its elapsed time; debug.txt as on Linux, and downloadable', async () => {
  const {page, lines} = await openGame(browser, server, 'circles', {ZELVO_FRAMES: '700'});
  assert.equal(await exitCode(page), 0);
  assert.ok(lines.includes('zelvo: the last frame showed "Frame: 601" at (10, 10)'), lines.join('\n'));
  assert.ok(lines.some(line => /^zelvo: the last frame showed "Elapsed Time: \d+\.\d\d\d secs" at \(10, 40\)$/.test(line)),
            lines.join('\n'));
  const linux = runLinux('circles', {ZELVO_FRAMES: '700'}, [sprite]);
  assert.equal(linux.status, 0, linux.stderr);
  const expected = fs.readFileSync(path.join(linux.dir, 'debug.txt'), 'latin1');
  assert.deepEqual((await debugText(page)).split('\n'), expected.split('\n'));
  // The page's link downloads the same file.
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#debug-link');
  const downloaded = path.join(downloads, 'debug.txt');
  for (let i = 0; i < 100 && !fs.existsSync(downloaded); ++i) await new Promise(resolve => setTimeout(resolve, 50));
  assert.equal(fs.readFileSync(downloaded, 'latin1'), expected);
  await page.close();
});

test('a failed start shows its report in the page, waits for OK, and ends with -1', async () => {
  const linux = runLinux('circles', {ZELVO_DESKTOP: '1024x768x24'}, [sprite]);
  assert.equal(linux.status, 255);
  const report = messageBoxOf(linux.stderr);
  assert.ok(report && report.text.includes('BPP_FAILED'), linux.stderr);

  const {page} = await openGame(browser, server, 'circles', {ZELVO_DESKTOP: '1024x768x24'});
  await page.waitForFunction(() => document.getElementById('dialog').open, {timeout: 60000});
  assert.deepEqual(await openDialog(page), report);
  // The game waits for its answer.
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zelvo.exitCode), null);
  await page.click('#dialog-ok');
  assert.equal(await exitCode(page), -1);
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
               'The game ended with exit code -1.');
  const expected = fs.readFileSync(path.join(linux.dir, 'debug.txt'), 'latin1');
  assert.deepEqual((await debugText(page)).split('\n'), expected.split('\n'));
  await page.close();
});
