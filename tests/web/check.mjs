// Plays the browser build in headless Chromium as a player would, and fails on the
// first thing that does not happen:
//   node check.mjs SITE_DIR SERVICES_BINARY OUT_DIR
// the first run (privacy notice, Accept, menu, Play) by mouse, with the house ad from
// the project's services server and the game's sounds reaching Web Audio; a second
// tab refused; level 1 won by mouse taps on the canvas; the progress kept in IndexedDB
// across a reload; Accept and Play by touch at a phone's viewport. Screenshots and
// the figures measured (first frame after load, the resting menu's and idle levels'
// CPU) land in OUT_DIR.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve} from '../../scripts/web-serve.mjs';

const [site, servicesBinary, out] = process.argv.slice(2);
if (!site || !servicesBinary || !out) {
  console.error('usage: node check.mjs SITE_DIR SERVICES_BINARY OUT_DIR');
  process.exit(2);
}
const require = createRequire(path.join(process.env.TT_NPM_DIR || '.', 'package.json'));
const puppeteer = require('puppeteer-core');
fs.mkdirSync(out, {recursive: true});
const sleep = ms => new Promise(r => setTimeout(r, ms));
const figures = {};
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// The page from the static server scripts/web --serve runs, as a host would serve it.
const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;

// The project's services server, recording what the page asks of it.
const record = path.join(out, 'services-requests.jsonl');
fs.rmSync(record, {force: true});
const services = spawn(servicesBinary, ['--port', '0', '--record', record], {stdio: ['ignore', 'pipe', 'inherit']});
const servicesUrl = await new Promise((resolve, reject) => {
  let text = '';
  services.stdout.on('data', d => {
    text += d;
    const m = /listening on (http\S+)/.exec(text);
    if (m) resolve(m[1]);
  });
  services.on('exit', () => reject(new Error('the services server ended')));
});

const browser = await puppeteer.launch({
  executablePath: process.env.TT_CHROMIUM || '/usr/bin/chromium-headless-shell',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});

// Every page: its log kept, and an analyser behind the game's audio output, so a test
// can tell that sound reached Web Audio.
async function open(context, url, viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.log = [];
  page.on('console', m => page.log.push(m.text()));
  page.on('pageerror', e => page.log.push('pageerror: ' + e.message));
  await page.evaluateOnNewDocument(() => {
    window.ttPeak = 0;
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      if (target instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
        const analyser = this.context.createAnalyser();
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          for (const s of samples) window.ttPeak = Math.max(window.ttPeak, Math.abs(s));
        }, 20);
        connect.call(this, analyser);
        connect.call(analyser, target);
        return target;
      }
      return connect.call(this, target, ...rest);
    };
  });
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('cover').hidden ||
                                    document.getElementById('status').textContent !== 'Loading…', {timeout: 60000});
  page.loadedAfter = Date.now() - started;
  return page;
}
async function firstFrame(page) {
  for (let i = 0; i < 600 && !page.log.some(l => l.startsWith('first frame after')); i++) await sleep(50);
  return page.evaluate(() => performance.now());
}
async function shot(page, name) {
  await page.screenshot({path: path.join(out, name + '.png')});
}
// The store as the page keeps it in IndexedDB.
async function stored(page) {
  return page.evaluate(() => new Promise(resolve => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/store.json');
      get.onsuccess = () => {
        const v = get.result;
        resolve(v && v.contents ? new TextDecoder().decode(v.contents) : null);
      };
      get.onerror = () => resolve(null);
    };
  }));
}
async function storedKeys(page) {
  const text = await stored(page);
  try { return JSON.parse(text); } catch (e) { return {}; }
}
function lookup(obj, key) {
  if (!obj || typeof obj !== 'object') return undefined;
  if (key in obj) return obj[key];
  for (const v of Object.values(obj)) {
    const found = lookup(v, key);
    if (found !== undefined) return found;
  }
  return undefined;
}
// Main-thread busy time over `ms`, as the browser counts its tasks.
async function busyShare(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const t0 = await metric(), w0 = Date.now();
  await sleep(ms);
  const t1 = await metric(), w1 = Date.now();
  return (t1 - t0) / ((w1 - w0) / 1000);
}

const desk = {width: 540, height: 960, deviceScaleFactor: 1};
try {
  // The first run, by mouse.
  const context = await browser.createBrowserContext();
  let page = await open(context, `${base}?seed=7&services=${encodeURIComponent(servicesUrl)}`, desk);
  const frameAt = await firstFrame(page);
  figures.firstFrameAfterLoadMs = Math.round(frameAt);
  check(page.log.some(l => l.startsWith('first frame after')), `first frame drawn (${figures.firstFrameAfterLoadMs} ms after the page began loading)`);
  // What came over the wire, as the browser counts it: the compressed copies.
  const wire = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .filter(e => e.name.startsWith(location.origin)).map(e => ({name: e.name, transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize})));
  const wasm = wire.find(e => /tiletrio\.wasm$/.test(e.name));
  check(wasm && wasm.encoded < 0.5 * wasm.decoded,
        `the wasm arrives compressed (${wasm && (wasm.encoded / 1e6).toFixed(2)} MB for ${wasm && (wasm.decoded / 1e6).toFixed(2)} MB)`);
  figures.firstVisitTransferredBytes = wire.reduce((n, e) => n + e.transfer, 0);
  await sleep(4200);
  await shot(page, 'privacy');
  await page.mouse.click(270, 664, {delay: 90});  // Accept
  await sleep(7000);
  await shot(page, 'menu');
  check((await stored(page)) !== null, 'Accept by mouse: the first run is stored in IndexedDB');
  // The menu at rest: only its drifting leaves move.
  figures.menuMainThreadBusy = Number((await busyShare(page, 5000)).toFixed(3));
  check(figures.menuMainThreadBusy < 0.25,
        `the menu at rest keeps the page's main thread ${(100 * figures.menuMainThreadBusy).toFixed(1)} % busy`);
  await page.mouse.click(270, 608, {delay: 90});  // Play
  await sleep(2500);
  await shot(page, 'play');
  const peak = await page.evaluate(() => window.ttPeak);
  check(peak > 0.001, `the game's sound reaches Web Audio (peak ${peak.toFixed(3)})`);
  const asked = fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean).map(l => JSON.parse(l)) : [];
  check(asked.some(r => r.path === '/api/app_get'), 'the house ad is asked of the services server by the page');
  check(asked.some(r => (r.path || '').startsWith('/creatives/')), 'the house ad\'s picture is fetched');

  // A second tab is refused while the first holds the progress.
  const second = await open(context, base, desk);
  const refusal = await second.evaluate(() => document.getElementById('status').textContent);
  await shot(second, 'second-tab');
  check(/another tab/.test(refusal), `a second tab is refused: "${refusal}"`);
  await second.close();
  await page.close();

  // Level 1 won by mouse taps: the tiles where the headless build under node puts them
  // with the same seed, a kind at a time, at a person's pace.
  const dumpFile = path.join(out, 'level1.json');
  execFileSync('node', ['--no-experimental-fetch', 'tiletrio.js', '--headless', '--level', '1', '--seed', '7',
                        '--frames', '120', '--dump', '/host' + path.resolve(dumpFile)], {cwd: site, stdio: 'ignore'});
  const tiles = JSON.parse(fs.readFileSync(dumpFile, 'utf8')).board.tiles;
  tiles.sort((a, b) => a.icon.localeCompare(b.icon));
  page = await open(context, `${base}?level=1&seed=7`, desk);
  await firstFrame(page);
  await sleep(2500);
  // A tap the game did not take (one landing while a tile still flies) is tapped again
  // on the next pass; with two kinds of tile the tray can never fill.
  for (let pass = 0; pass < 3; pass++) {
    for (const t of tiles) {
      await page.mouse.click(t.screen.x, t.screen.y, {delay: 90});
      await sleep(900);
    }
    if (lookup(await storedKeys(page), 'Level') === 2) break;
  }
  await sleep(5000);
  await shot(page, 'win');
  const afterWin = await storedKeys(page);
  check(lookup(afterWin, 'Level') === 2, `level 1 won by taps: the stored level is now ${lookup(afterWin, 'Level')}`);
  await page.close();

  // The progress after a reload.
  page = await open(context, base, desk);
  await firstFrame(page);
  await page.reload();
  await firstFrame(page);
  await sleep(10000);
  await shot(page, 'reloaded');
  check(lookup(await storedKeys(page), 'Level') === 2, 'the progress is kept across a reload');
  await page.close();

  // A level nobody touches: only its clock changes the picture.
  page = await open(context, `${base}?level=5&seed=7`, desk);
  await firstFrame(page);
  await sleep(8000);
  figures.idleLevelMainThreadBusy = Number((await busyShare(page, 5000)).toFixed(3));
  await shot(page, 'idle-level');
  check(figures.idleLevelMainThreadBusy < 0.25,
        `an idle level keeps the page's main thread ${(100 * figures.idleLevelMainThreadBusy).toFixed(1)} % busy`);
  await page.close();
  // The tallest board before its first tap.
  page = await open(context, `${base}?level=449&seed=7`, desk);
  await firstFrame(page);
  await sleep(8000);
  figures.idleLevel449MainThreadBusy = Number((await busyShare(page, 5000)).toFixed(3));
  check(figures.idleLevel449MainThreadBusy < 0.25,
        `idle level 449 keeps the page's main thread ${(100 * figures.idleLevel449MainThreadBusy).toFixed(1)} % busy`);
  await page.close();
  await context.close();

  // A phone: touch, a device pixel ratio of 3, the picture letterboxed in a portrait page.
  const phone = await browser.createBrowserContext();
  const view = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  page = await open(phone, base, view);
  await firstFrame(page);
  const backing = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(backing[0] === 780 && backing[1] === 1688, `the canvas follows the viewport at a capped ratio: ${backing.join(' x ')}`);
  await sleep(4200);
  await shot(page, 'phone-privacy');
  // The 540 x 960 picture scaled to the page's width and centred in its height.
  const scale = Math.min(view.width / 540, view.height / 960), top = (view.height - 960 * scale) / 2;
  const at = (x, y) => [(view.width - 540 * scale) / 2 + x * scale, top + y * scale];
  await page.touchscreen.tap(...at(270, 664));  // Accept
  await sleep(7000);
  await shot(page, 'phone-menu');
  const before = await stored(page);
  check(before !== null, 'Accept by touch: the first run is stored');
  await page.touchscreen.tap(...at(270, 608));  // Play
  await sleep(2500);
  await shot(page, 'phone-play');
  await page.close();
  await phone.close();
} catch (e) {
  console.log('FAIL ' + (e && e.stack || e));
  failures++;
} finally {
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  await browser.close();
  services.kill();
  await server.stop();
}
console.log(failures ? `${failures} check(s) failed; screenshots in ${out}` : `all checks passed; screenshots in ${out}`);
process.exit(failures ? 1 : 0);
