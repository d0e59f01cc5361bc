// Splits the page's assets: what the menu and level 1's first taps need, packed into
// the first download the page waits for (FIRST_DIR, linked file by file), and the rest
// in two files the page fetches one after the other once its first frame is up:
// SOON_FILE, small, with the sounds and effects of play and the banner, and LATE_FILE
// with later levels' pictures, the music and the rest. FIRST_DIR gets late.json, the
// engine's list of what is still to come. tiletrio-faces.data, beside LATE_FILE, holds
// the other scripts' faces, fetched only when a text needs them.
//   node scripts/web-split.mjs ASSETS_DIR FIRST_DIR SOON_FILE LATE_FILE
// Each package is "TTLATE1\n", the length of a JSON index as 4 bytes (little-endian),
// the index ({"files": [{"path", "start", "size"}, ...]}, offsets after the index),
// then the files' bytes.
import fs from 'node:fs';
import path from 'node:path';

const [assets, first, soonFile, lateFile] = process.argv.slice(2);
if (!assets || !first || !soonFile || !lateFile) {
  console.error('usage: node web-split.mjs ASSETS_DIR FIRST_DIR SOON_FILE LATE_FILE');
  process.exit(2);
}

function walk(dir, rel = '') {
  const out = [];
  for (const e of fs.readdirSync(path.join(dir, rel), {withFileTypes: true}).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    if (e.name.startsWith('.')) continue;
    const r = rel ? rel + '/' + e.name : e.name;
    if (e.isDirectory()) out.push(...walk(dir, r));
    else if (e.isFile()) out.push(r);
  }
  return out;
}
// The half-size copies help a desktop decode less; the page's pictures are already cut
// to what a phone draws, so they would only be downloaded for nothing.
const all = walk(assets).filter(f => !/\.half\.png$/.test(f));

// The tile pictures of levels 1 to 5 (the first five by name, the order the game
// draws from) and those the menu and the loading card show, which are among them.
const firstIcons = new Set(all.filter(f => /^Assets\/Assets\/[^/]+\.png$/.test(f) && !f.endsWith('.half.png'))
                              .sort((a, b) => (path.basename(a) < path.basename(b) ? -1 : 1)).slice(0, 5));
// Wanted within seconds of the first tap: the sounds of play (a tap's and a button's
// are in the first package), the effects of a win, the banner.
function soon(f) {
  return /^sounds\//.test(f) && !/_music\.ogg$/.test(f) && !['sounds/tap.ogg', 'sounds/click.ogg'].includes(f) ||
         /^fx\//.test(f) || /^ui\/ad_banner\.png$/.test(f);
}
// Other scripts' faces (Japanese, Korean, Chinese): fetched only for a player whose text
// needs them, so an English first visit does not carry them (not listed in late.json:
// nothing waits for them; the text drawing picks them up when they come).
function face(f) { return /^fonts\/ui-[^/]+\.(otf|ttf)$/.test(f); }
function later(f) {
  if (soon(f) || face(f)) return true;
  if (/^Assets\/Assets\//.test(f)) return !firstIcons.has(f);
  return /^sounds\/[^/]+_music\.ogg$/.test(f) || // music starts when it arrives
         /^ui\/ad_creative/.test(f) ||           // a full-screen ad shows once its picture is here
         /^fonts\//.test(f) && f !== 'fonts/ui.ttf' ||  // other scripts' letters
         /^licenses\//.test(f);                  // the credits
}
const late = all.filter(f => later(f) && !face(f));
const faces = all.filter(face);

// The first package's folder: links to the assets, redone where a file changed, and
// nothing that is no longer there.
const keep = new Set(all.filter(f => !later(f)));
fs.mkdirSync(first, {recursive: true});
for (const f of walk(first)) {
  if (!keep.has(f) && f !== 'late.json') fs.rmSync(path.join(first, f));
}
for (const f of keep) {
  const src = path.join(assets, f), dst = path.join(first, f);
  const a = fs.statSync(src);
  let b = null;
  try { b = fs.statSync(dst); } catch (e) {}
  if (b && b.ino === a.ino && b.dev === a.dev) continue;
  fs.mkdirSync(path.dirname(dst), {recursive: true});
  fs.rmSync(dst, {force: true});
  fs.linkSync(src, dst);
}
const list = JSON.stringify({files: late}) + '\n';
const listPath = path.join(first, 'late.json');
if (!fs.existsSync(listPath) || fs.readFileSync(listPath, 'utf8') !== list) fs.writeFileSync(listPath, list);

// The packages, each rewritten only when its bytes change.
function pack(out, names) {
  const files = [];
  const bodies = [];
  let at = 0;
  for (const f of names) {
    const body = fs.readFileSync(path.join(assets, f));
    files.push({path: f, start: at, size: body.length});
    bodies.push(body);
    at += body.length;
  }
  const index = Buffer.from(JSON.stringify({files}));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length);
  const packed = Buffer.concat([Buffer.from('TTLATE1\n'), length, index, ...bodies]);
  if (!fs.existsSync(out) || !fs.readFileSync(out).equals(packed)) fs.writeFileSync(out, packed);
  return at;
}
const soonBytes = pack(soonFile, late.filter(soon));
const lateBytes = pack(lateFile, late.filter(f => !soon(f)));
const facesBytes = pack(path.join(path.dirname(lateFile), 'tiletrio-faces.data'), faces);
const size = n => (n / 1e6).toFixed(3) + ' MB';
console.log(`first package: ${keep.size} files, ${size([...keep].reduce((n, f) => n + fs.statSync(path.join(assets, f)).size, 0))}; ` +
            `after the first frame: ${late.filter(soon).length} files, ${size(soonBytes)}, then ` +
            `${late.filter(f => !soon(f)).length} files, ${size(lateBytes)}; on demand: ${faces.length} faces, ${size(facesBytes)}`);
