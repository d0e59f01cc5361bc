// Progress that travels between the desktop build and the page, in headless Chromium:
//   node transfer.mjs SITE_DIR DESKTOP_BINARY OUT_DIR
// the desktop build plays and writes its progress file; a new player on the page types
// its code into the import dialog and says yes; the page saves its progress as a
// download, which a new desktop copy imports. Every carried value must come back as it
// left, and the page's question is kept as a screenshot in OUT_DIR.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve} from '../../scripts/web-serve.mjs';

const [site, desktop, out] = process.argv.slice(2);
if (!site || !desktop || !out) {
  console.error('usage: node transfer.mjs SITE_DIR DESKTOP_BINARY OUT_DIR');
  process.exit(2);
}
const require = createRequire(path.join(process.env.TT_NPM_DIR || '.', 'package.json'));
const puppeteer = require('puppeteer-core');
fs.mkdirSync(out, {recursive: true});
const sleep = ms => new Promise(r => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// The keys a progress code carries (docs/progress-format.md).
const carried = ['Level', 'LvlCounter', 'TotalCoins', 'TotalStars', 'Undo', 'Hint', 'Shuffle', 'TipsSeen', 'Music',
                 'Sound', 'Relaxed', 'TextSize', 'ReducedMotion', 'DailyDay', 'DailyOutcome', 'DailyStars',
                 'DailyTicks', 'DailyMoves', 'DailyStreak', 'DailyCheck', 'Language'];
function lookup(obj, key) {
  if (!obj || typeof obj !== 'object') return undefined;
  if (key in obj) return obj[key];
  for (const v of Object.values(obj)) {
    const found = lookup(v, key);
    if (found !== undefined) return found;
  }
  return undefined;
}
const carriedOf = store => Object.fromEntries(carried.map(k => [k, lookup(store, k)]).filter(([, v]) => v !== undefined));
const differences = (from, to) => Object.keys(from).filter(k => from[k] !== to[k]).map(k => `${k} ${from[k]} -> ${to[k]}`);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-transfer-'));
const game = (...args) => execFileSync(desktop, ['--headless', '--seed', '7', ...args], {stdio: ['ignore', 'pipe', 'pipe']});
const storeOf = dir => JSON.parse(fs.readFileSync(path.join(dir, 'store.json'), 'utf8'));

// The desktop: levels 6 and 7 won by the built-in player, then written as a file.
const played = path.join(work, 'played'), file = path.join(work, 'desktop-progress.txt');
game('--data-dir', played, '--level', '6', '--autoplay', '--autoplay-levels', '2');
game('--data-dir', played, '--export', file);
const code = fs.readFileSync(file, 'utf8').split('\n').find(l => l.startsWith('TTP'));
const desktopValues = carriedOf(storeOf(played));
check(code && desktopValues.Level > 6, `the desktop writes its progress (level ${desktopValues.Level}): ${code}`);

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: process.env.TT_CHROMIUM || '/usr/bin/chromium-headless-shell',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.setViewport({width: 540, height: 960, deviceScaleFactor: 1});
page.log = [];
page.on('console', m => page.log.push(m.text()));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const cdp = await page.createCDPSession();
await cdp.send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
async function stored() {
  return page.evaluate(() => new Promise(resolve => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/store.json');
      get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => resolve(null);
    };
  })).then(t => { try { return JSON.parse(t); } catch (e) { return {}; } });
}
// Presses at the desk's 540 x 960, a little apart as a player's are.
async function press(x, y) {
  await page.mouse.click(x, y, {delay: 90});
  await sleep(900);
}
const settings = [480, 52], moreTab = [390, 220], moveProgress = [270, 290];
const left = [126, 562], middle = [269, 562], right = [412, 562];

await page.goto(base);
for (let i = 0; i < 600 && !page.log.some(l => l.startsWith('first frame after')); i++) await sleep(50);
await sleep(4200);
await press(270, 664);  // the first run's Accept
await sleep(7000);
const before = carriedOf(await stored());

// The desktop's code typed on the page: Settings, More, Move progress, Import, Enter code.
for (const at of [settings, moreTab, moveProgress, right, middle]) await press(...at);
// Typed key by key; '-' by the main keyboard's key (the keypad's is SDL's own on a page).
for (const c of code) {
  if (c === '-') await page.keyboard.press('Minus');
  else await page.keyboard.type(c);
  await sleep(15);
}
await page.keyboard.press('Enter');
await sleep(1200);
await page.screenshot({path: path.join(out, 'import-question.png')});
// By keys: the focus ring comes up on Keep mine, the arrow moves it to Replace (a new
// player lowers nothing, so no second question).
for (const key of ['Enter', 'ArrowRight', 'Enter']) {
  await page.keyboard.press(key);
  await sleep(500);
}
await sleep(9000);
await page.screenshot({path: path.join(out, 'imported.png')});
const imported = carriedOf(await stored());
const lost = differences(desktopValues, imported);
check(lost.length === 0 && imported.Level !== before.Level,
      `the page imports the desktop's code with nothing lost${lost.length ? ': ' + lost.join(', ') : ''}`);

// And back, after a reload (what was imported is kept): the page's file, downloaded,
// opened by a new desktop copy.
page.log = [];
await page.reload();
for (let i = 0; i < 600 && !page.log.some(l => l.startsWith('first frame after')); i++) await sleep(50);
await sleep(10000);
for (const at of [settings, moreTab, moveProgress, middle, right]) await press(...at);
await page.screenshot({path: path.join(out, 'exported.png')});
let downloaded = null;
for (let i = 0; i < 100 && !downloaded; i++) {
  downloaded = fs.readdirSync(downloads).find(f => /^tiletrio-progress-.*\.txt$/.test(f));
  if (!downloaded) await sleep(100);
}
check(downloaded, `the page's progress file is downloaded (${downloaded})`);
if (downloaded) {
  const again = path.join(work, 'again'), script = path.join(work, 'script.txt');
  game('--data-dir', again, '--level', '1', '--frames', '1');
  fs.writeFileSync(script, '10.5 click AskDialog/Panel/Replace\n13.0 quit\n');
  game('--data-dir', again, '--import', path.join(downloads, downloaded), '--script', script);
  const back = carriedOf(storeOf(again));
  const lostBack = differences(desktopValues, back);
  check(lostBack.length === 0, `the desktop imports the page's file with nothing lost${lostBack.length ? ': ' + lostBack.join(', ') : ''}`);
}

await browser.close();
server.close();
fs.rmSync(work, {recursive: true, force: true});
console.log(failures ? `${failures} transfer check(s) failed` : 'all transfer checks passed');
process.exit(failures ? 1 : 0);
