// Writes the page (OUT) from the linked one (IN) with what it downloads before play
// filled in for its loading bar: the code's size once unpacked, and the code's and the
// first package's sizes as sent (the brotli copies beside them, when there are any).
//   node scripts/web-sizes.mjs SITE_DIR IN OUT
import fs from 'node:fs';
import path from 'node:path';

const [site, from, to] = process.argv.slice(2);
if (!site || !from || !to) {
  console.error('usage: node web-sizes.mjs SITE_DIR IN OUT');
  process.exit(2);
}
const size = name => fs.statSync(path.join(site, name)).size;
const wire = name => (fs.existsSync(path.join(site, name + '.br')) ? size(name + '.br') : size(name));
const sizes = {wasm: size('tiletrio.wasm'), wasmWire: wire('tiletrio.wasm'), dataWire: wire('tiletrio.data')};
const page = fs.readFileSync(path.join(site, from), 'utf8');
const slot = '<script id="sizes" type="application/json">{}</script>';
if (!page.includes(slot)) {
  console.error(`web-sizes: ${from} has no place for the sizes (${slot})`);
  process.exit(1);
}
const text = page.replace(slot, slot.replace('{}', JSON.stringify(sizes)));
const out = path.join(site, to);
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== text) fs.writeFileSync(out, text);
