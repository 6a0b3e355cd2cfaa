// Serves the browser build's folder over HTTP, each file as its gzipped copy
// (FILE.gz, made by scripts/build-web.sh) to a browser that takes gzip:
//   node scripts/web-serve.mjs [DIR] [PORT] [--host ADDRESS]
// DIR defaults to build-web/out, PORT to 8000, ADDRESS to 127.0.0.1 (0.0.0.0
// for a phone on the same network). Only the build's own kinds of file are
// served, and only from DIR itself. The tests import serve() from here.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.json': 'application/json',
};

// Starts a server on `host`:`port` (0: any free port); resolves to it once it listens.
export function serve(dir, { port = 0, host = '127.0.0.1', cacheControl = 'no-cache' } = {}) {
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname)) || 'vortiga.html';
    } catch {
      name = '';
    }
    const file = path.join(dir, name);
    if (!types[path.extname(name)] || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(name)], 'Cache-Control': cacheControl, Vary: 'Accept-Encoding' };
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      headers['Content-Encoding'] = 'gzip';
      body = file + '.gz';
    }
    headers['Content-Length'] = fs.statSync(body).size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(body).pipe(res);
  });
  // Open connections end with the server, so a test can take it away at once.
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  server.closeNow = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const s of sockets) s.destroy();
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1';
  const rest = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host') host = args[++i];
    else rest.push(args[i]);
  }
  const dir = rest[0] || 'build-web/out';
  const port = Number(rest[1] || 8000);
  const server = await serve(dir, { port, host });
  console.log(`web-serve: ${dir} at http://${host === '0.0.0.0' ? 'localhost' : host}:${server.address().port}/vortiga.html`);
}
