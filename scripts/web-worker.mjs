// Writes the browser build's service worker (sw.js) from its template: the files it
// keeps for offline play, each with its SHA-256, and the build's name, a digest of
// them all, which names the worker's cache. A build that changes any file is a new
// worker with a cache of its own.
//   node scripts/web-worker.mjs SITE_DIR TEMPLATE FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [site, template, ...names] = process.argv.slice(2);
if (!site || !template || names.length === 0) {
  console.error('usage: node web-worker.mjs SITE_DIR TEMPLATE FILE...');
  process.exit(2);
}
const files = {};
const all = crypto.createHash('sha256');
for (const name of names) {
  const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, name))).digest('hex');
  files[name] = digest;
  all.update(name + ' ' + digest + '\n');
}
const build = all.digest('hex').slice(0, 16);
const text = fs.readFileSync(template, 'utf8').replace('@BUILD@', build).replace('@FILES@', JSON.stringify(files, null, 2));
const out = path.join(site, 'sw.js');
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== text) fs.writeFileSync(out, text);
console.log(build);
