// Serves the browser build's folder as a real static host would: the compressed copy
// beside a file (NAME.br, NAME.gz) when the browser takes it, the right types, and
// caching that revalidates (the file names carry no version; the page's service worker
// keeps its own versioned copy). With a rate it is also a slowed link for the checks:
// every answer shares one link of that many bytes a second and waits one round trip
// before its first byte, so nothing the page or its service worker fetches gets past it.
//   node scripts/web-serve.mjs SITE_DIR [--port N] [--rate BYTES_PER_S] [--rtt MS]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.data': 'application/octet-stream',
  '.ogg': 'audio/ogg', '.txt': 'text/plain; charset=utf-8',
};

// The compressed copy the request accepts, best first; the file itself otherwise.
function variant(file, accept) {
  const takes = name => new RegExp(`(^|[\\s,])${name}(;\\s*q=(?!0(\\.0*)?(\\s|,|$))[0-9.]+)?(\\s*,|\\s*$)`).test(accept);
  for (const [ext, encoding] of [['.br', 'br'], ['.gz', 'gzip']]) {
    if (takes(encoding) && fs.existsSync(file + ext)) return {file: file + ext, encoding};
  }
  return {file, encoding: ''};
}

// `refuse` (checks only) names requests to answer 503, as a host in trouble would.
export function serve(site, {port = 0, host = '127.0.0.1', rate = 0, rtt = 0, log = null, refuse = null} = {}) {
  const root = path.resolve(site);
  let linkFreeAt = 0;  // when the slowed link has sent everything queued on it
  const sockets = new Set();
  const sendSlowly = async (res, body) => {
    const chunk = 16 * 1024;
    for (let at = 0; at < body.length; at += chunk) {
      const part = body.subarray(at, Math.min(body.length, at + chunk));
      const now = Date.now();
      linkFreeAt = Math.max(now, linkFreeAt) + (1000 * part.length) / rate;
      const wait = linkFreeAt - now;
      if (wait > 0) await new Promise(r => setTimeout(r, wait));
      if (res.destroyed) return;
      res.write(part);
    }
    res.end();
  };
  const server = http.createServer(async (req, res) => {
    if (rtt) await new Promise(r => setTimeout(r, rtt));
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name === '' || name.endsWith('/')) name += 'index.html';
    if (refuse && refuse(name)) {
      res.writeHead(503, {'Content-Type': 'text/plain'}).end();
      if (log) log({path: req.url, status: 503, bytes: 0});
      return;
    }
    const file = path.join(root, path.normalize(name));
    let stat;
    try {
      stat = fs.statSync(file);
    } catch (e) {
      stat = null;
    }
    if (!file.startsWith(root + path.sep) || !stat || !stat.isFile() || req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(stat && stat.isFile() ? 405 : 404, {'Content-Type': 'text/plain'}).end();
      if (log) log({path: req.url, status: 404, bytes: 0});
      return;
    }
    const chosen = variant(file, String(req.headers['accept-encoding'] || ''));
    const sent = fs.statSync(chosen.file);
    const tag = `"${sent.size.toString(16)}-${Math.floor(sent.mtimeMs).toString(16)}${chosen.encoding ? '-' + chosen.encoding : ''}"`;
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      // Revalidate every time: a new build keeps the same names. The service worker
      // turns a second visit into no download at all.
      'Cache-Control': 'no-cache',
      'ETag': tag,
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
    if (String(req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
      res.writeHead(304, headers).end();
      if (log) log({path: req.url, status: 304, bytes: 0});
      return;
    }
    headers['Content-Length'] = sent.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const body = fs.readFileSync(chosen.file);
    if (log) log({path: req.url, status: 200, bytes: body.length, encoding: chosen.encoding});
    if (rate) await sendSlowly(res, body);
    else res.end(body);
  });
  server.on('connection', s => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  // Offline at once: the open connections go too (a browser keeps them alive).
  server.stop = () => new Promise(r => {
    server.close(() => r());
    for (const s of sockets) s.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const site = args.shift();
  const opts = {};
  while (args.length) {
    const name = args.shift(), value = Number(args.shift());
    if (!['--port', '--rate', '--rtt'].includes(name) || !Number.isFinite(value) || value < 0) {
      console.error('usage: node web-serve.mjs SITE_DIR [--port N] [--rate BYTES_PER_S] [--rtt MS]');
      process.exit(2);
    }
    opts[name.slice(2)] = value;
  }
  if (!site || !fs.existsSync(site)) {
    console.error('web-serve: no such folder: ' + site);
    process.exit(2);
  }
  const server = await serve(site, opts);
  console.error(`Tile Trio is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
}
