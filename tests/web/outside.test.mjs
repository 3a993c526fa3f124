// A game outside the engine's tree (tests/package/game) built as a web page the way its
// developer would: `emcmake cmake` with the engine taken in by add_subdirectory, and
// zelvo_web_page(hello) in the game's own CMake file; the page then runs in Chromium.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {exitCode, launchBrowser, openGame, serve, sourceDir} from './pages.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('a game outside the tree, taken in with add_subdirectory, builds and runs as a page', async () => {
  const build = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-web-game-'));
  const env = {...process.env, NODE_PATH: '/usr/share/nodejs'};
  const configure = spawnSync('emcmake', ['cmake', '-S', path.join(sourceDir, 'tests', 'package', 'game'), '-B', build,
                                          `-DZELVO_SOURCES=${sourceDir}`, '-DCMAKE_BUILD_TYPE=Release'],
                              {encoding: 'utf8', env});
  assert.equal(configure.status, 0, configure.stdout + configure.stderr);
  const made = spawnSync('cmake', ['--build', build, '-j', String(Math.max(2, os.cpus().length))], {encoding: 'utf8', env});
  assert.equal(made.status, 0, made.stdout.slice(-4000) + made.stderr);
  for (const file of ['hello.html', 'hello.js', 'hello.wasm', 'hello.data'])
    assert.ok(fs.existsSync(path.join(build, file)), `${file} was not made`);

  const server = await serve(build);
  try {
    const {page, lines} = await openGame(browser, server, 'hello', {ZELVO_FRAMES: '3'});
    assert.equal(await exitCode(page), 0, lines.join('\n'));
    assert.ok(lines.some(line => /^hello: Zelvo \d+\.\d+\.\d+, the game's files\/file\.h, the game's sound\/soundx\.h$/.test(line)),
              lines.join('\n'));
    // The page is the engine's: its dialog, its canvas drawn through WebGL 2.
    assert.equal(await page.evaluate(() => window.zelvo.presenter), 'webgl2');
    await page.close();
  } finally {
    await server.close();
    fs.rmSync(build, {recursive: true, force: true});
  }
});
