// A small HTTP server for the web build's pages, on 127.0.0.1 only. `make run-web` runs it
// (node tests/web/serve.mjs DIR [PORT]); the web tests start one of their own on a free port.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.tif': 'image/tiff',
};

// Serves `root` on 127.0.0.1 at `port` (0: a free one); resolves to {url, close}.
export function serve(root, port = 0) {
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (error) {
      response.writeHead(400);
      response.end('bad request');
      return;
    }
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end('not found');
      return;
    }
    // Isolated from other origins, a page's clock counts in microseconds (otherwise in tenths
    // of a millisecond), which the frame timings need.
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store',
                             'Cross-Origin-Opener-Policy': 'same-origin',
                             'Cross-Origin-Embedder-Policy': 'require-corp'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}`,
      close: () => new Promise(done => server.close(done)),
    }));
  });
}


if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = path.resolve(process.argv[2] || '.');
  const port = Number(process.argv[3] || 0);
  serve(root, port).then(({url}) => {
    console.log(`Serving ${root} at ${url}/ (Ctrl+C stops it)`);
    for (const name of fs.readdirSync(root).filter(n => n.endsWith('.html') && n !== 'index.html').sort())
      console.log(`  ${url}/${name}`);
  }, error => { console.error(`serve: ${error.message}`); process.exit(1); });
}
