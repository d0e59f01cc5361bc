// Writes the compressed copies a static host serves beside each file of the browser
// build's folder: NAME.br (brotli, best) and NAME.gz (gzip, best), for the browsers that
// take no brotli. Pictures and sounds are compressed already and keep no copy. A copy
// newer than its file is kept; one whose file is gone is removed.
//   node scripts/web-compress.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const site = process.argv[2];
if (!site || !fs.statSync(site, {throwIfNoEntry: false})?.isDirectory()) {
  console.error('usage: node web-compress.mjs SITE_DIR');
  process.exit(2);
}
const compressible = new Set(['.html', '.js', '.mjs', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt']);
const encoders = {
  '.br': b => zlib.brotliCompressSync(b, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                   [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length}}),
  '.gz': b => zlib.gzipSync(b, {level: 9}),
};
for (const name of fs.readdirSync(site)) {
  const file = path.join(site, name);
  const ext = path.extname(name);
  if (ext in encoders) {
    if (!fs.existsSync(file.slice(0, -ext.length))) fs.rmSync(file);
    continue;
  }
  if (!compressible.has(ext) || !fs.statSync(file).isFile()) continue;
  const mtime = fs.statSync(file).mtimeMs;
  let body = null;
  for (const [suffix, encode] of Object.entries(encoders)) {
    const copy = file + suffix;
    if (fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= mtime) continue;
    body = body || fs.readFileSync(file);
    const packed = encode(body);
    if (packed.length < body.length) fs.writeFileSync(copy + '.tmp', packed), fs.renameSync(copy + '.tmp', copy);
    else fs.rmSync(copy, {force: true});
  }
}
