// A game outside the engine's tree (tests/package/game) built as a web page the way its
// developer would: `emcmake cmake` with the engine taken in by add_subdirectory, or found with
// find_package in an installed web build (`cmake --install` of build/web/cmake), and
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

async function buildAndRun(engine) {
  const build = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-web-game-'));
  const env = {...process.env, NODE_PATH: '/usr/share/nodejs'};
  const configure = spawnSync('emcmake', ['cmake', '-S', path.join(sourceDir, 'tests', 'package', 'game'), '-B', build,
                                          ...engine, '-DCMAKE_BUILD_TYPE=Release'],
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
}

test('a game outside the tree, taken in with add_subdirectory, builds and runs as a page', async () => {
  await buildAndRun([`-DZELVO_SOURCES=${sourceDir}`]);
});

test('a game outside the tree, finding an installed web build with find_package, builds and runs as a page', async () => {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvo-web-prefix-'));
  try {
    const installed = spawnSync('cmake', ['--install', path.join(sourceDir, 'build', 'web', 'cmake'), '--prefix', prefix],
                                {encoding: 'utf8'});
    assert.equal(installed.status, 0, installed.stdout + installed.stderr);
    for (const file of ['lib/cmake/Zelvo/ZelvoConfig.cmake', 'lib/cmake/Zelvo/ZelvoWeb.cmake', 'share/zelvo/web/shell.html'])
      assert.ok(fs.existsSync(path.join(prefix, file)), `${file} was not installed`);
    // Emscripten's toolchain looks for packages under its find root only.
    await buildAndRun([`-DCMAKE_FIND_ROOT_PATH=${prefix}`]);
  } finally {
    fs.rmSync(prefix, {recursive: true, force: true});
  }
});
