// Runs a GoogleTest program built for WebAssembly under node, each test in a process of its
// own as ctest runs the Linux build's (a test's file system and engine state die with it).
// node run_wasm_tests.mjs PROGRAM.js [NEGATIVE_FILTER]
// Prints "N passed, N failed" and ends with 1 when a test failed.
import {spawnSync} from 'node:child_process';

const [program, leftOut = ''] = process.argv.slice(2);
const node = [process.execPath, '--no-experimental-fetch', program];
const listing = spawnSync(node[0], [...node.slice(1), '--gtest_list_tests', `--gtest_filter=-${leftOut}`],
                          {encoding: 'utf8'});
if (listing.status !== 0) {
  console.error(listing.stdout + listing.stderr);
  process.exit(1);
}
const names = [];
let suite = '';
for (const line of listing.stdout.split('\n')) {
  if (!line.trim() || line.startsWith('Running main')) continue;
  if (!line.startsWith(' ')) suite = line.trim().split(/\s+/)[0];
  else names.push(suite + line.trim().split(/\s+/)[0]);
}
let passed = 0, failed = 0, skipped = 0;
for (const name of names) {
  const run = spawnSync(node[0], [...node.slice(1), `--gtest_filter=${name}`], {encoding: 'utf8', timeout: 120000});
  const output = run.stdout + run.stderr;
  if (run.status === 0 && output.includes('[  PASSED  ] 1 test')) {
    if (output.includes('[  SKIPPED ]')) ++skipped;
    else ++passed;
  } else {
    ++failed;
    console.log(`FAILED ${name}\n${output}`);
  }
}
console.log(`wasm: ${names.length} tests`);
console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ''));
process.exit(failed || names.length === 0 ? 1 : 0);
