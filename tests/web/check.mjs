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
import zlib from 'node:zlib';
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
let server = await serve(site);
const port = server.address().port;
const base = `http://127.0.0.1:${port}/`;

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
  page.streams = [];
  page.on('console', m => {
    page.log.push(m.text());
    page.streams.push([m.type(), m.text()]);
  });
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
// One pixel of the page, [r, g, b]: a screenshot of only that pixel, quick enough to
// watch a tap land. (A 1 x 1 PNG's one row needs no unfiltering: its neighbours are 0.)
async function pixel(page, [x, y]) {
  const png = Buffer.from(await page.screenshot({clip: {x, y, width: 1, height: 1}}));
  const idat = [];
  let colourType = 6;
  for (let at = 8; at + 8 <= png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') colourType = png[at + 8 + 9];
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const row = zlib.inflateSync(Buffer.concat(idat));
  return colourType === 2 || colourType === 6 ? [row[1], row[2], row[3]] : [row[1], row[1], row[1]];
}
async function shot(page, name) {
  await page.screenshot({path: path.join(out, name + '.png')});
}
// The colours on screen at points of the page, as [r, g, b] each.
async function colours(page, points) {
  const png = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (png, points) => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const img = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = img.width / innerWidth;
    return points.map(([x, y]) => Array.from(g.getImageData(Math.round(x * r), Math.round(y * r), 1, 1).data.slice(0, 3)));
  }, png, points);
}
const near = (a, b, by = 40) => a.every((v, i) => Math.abs(v - b[i]) <= by);
// In play the back key pauses and asks to quit (the game's own rule): at the desk's
// 540 x 960, the dimmed pause card, and over it the question's cream card with its green
// Stay and red Quit.
async function pausedAndAsking(page) {
  const [pauseCard, question, stay, quit] = await colours(page, [[90, 300], [270, 420], [177, 563], [362, 563]]);
  return near(pauseCard, [98, 99, 105], 25) && near(question, [255, 247, 233], 20) && stay[1] > stay[0] + 40 &&
         quit[0] > quit[1] + 60;
}
// The tab hidden as when the player switches to another one, or shown again.
async function setHidden(page, hidden) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: !hidden}).catch(() => {});
  await page.evaluate(hidden => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => hidden ? 'hidden' : 'visible'});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    const focused = !hidden;
    document.hasFocus = () => focused;
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new FocusEvent(hidden ? 'blur' : 'focus'));
  }, hidden);
}
// The page as an app a phone can install, by hand as Lighthouse would judge it: the
// manifest's fields and icons, a service worker in control with its cache.
async function appFacts(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller &&
                                    navigator.serviceWorker.controller.state === 'activated', {timeout: 30000}).catch(() => {});
  return page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const facts = {controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
                   theme: (document.querySelector('meta[name=theme-color]') || {}).content,
                   apple: !!document.querySelector('link[rel=apple-touch-icon]'), icons: [], cached: []};
    if (link) {
      const res = await fetch(link.href);
      facts.type = res.headers.get('content-type');
      facts.manifest = await res.json();
      for (const icon of facts.manifest.icons || []) {
        const r = await fetch(new URL(icon.src, link.href));
        const b = await createImageBitmap(await r.blob());
        facts.icons.push({sizes: icon.sizes, purpose: icon.purpose || 'any', type: r.headers.get('content-type'), got: b.width + 'x' + b.height});
      }
    }
    for (const key of await caches.keys())
      for (const r of await (await caches.open(key)).keys()) facts.cached.push(key + ' ' + r.url);
    return facts;
  });
}
function installable(f) {
  const m = f.manifest || {};
  const why = [];
  if (!m.name || !m.short_name) why.push('a name and a short name');
  if (!m.start_url || !['standalone', 'fullscreen', 'minimal-ui'].includes(m.display)) why.push('a start address shown standalone');
  if (m.orientation !== 'portrait') why.push('portrait');
  if (!m.background_color || !m.theme_color || !f.theme) why.push('theme and background colours');
  for (const size of ['192x192', '512x512'])
    if (!f.icons.some(i => i.sizes === size && i.got === size && i.type === 'image/png' && i.purpose.includes('any'))) why.push('a ' + size + ' icon');
  if (!f.icons.some(i => i.purpose.includes('maskable'))) why.push('a maskable icon');
  if (!f.apple) why.push('an apple-touch-icon');
  if (!/manifest\+json/.test(f.type || '')) why.push('the manifest\'s type');
  if (!f.controlled) why.push('a service worker in control');
  return why;
}
// What Lighthouse's accessibility audit can find on this page, by hand: the language,
// a title, zoom allowed, names for what has none of its own, and text contrast.
async function accessibilityFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    if (!document.documentElement.lang) faults.push('no lang');
    if (!document.title) faults.push('no title');
    const vp = (document.querySelector('meta[name=viewport]') || {}).content || '';
    if (/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*([0-4](\.\d*)?)\b/.test(vp)) faults.push('zoom forbidden');
    for (const el of document.querySelectorAll('canvas, img, button, [role=progressbar], [role=img]'))
      if (!(el.getAttribute('aria-label') || el.getAttribute('alt') || el.textContent.trim())) faults.push(el.id + ' has no name');
    const rgb = c => (c.match(/[\d.]+/g) || []).map(Number);
    const lum = ([r, g, b]) => [r, g, b].map(v => (v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
                                 .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
    for (const el of document.querySelectorAll('#title, #status, #turn')) {
      let bg = el, colour = [0, 0, 0, 0];
      while (bg && ((colour = rgb(getComputedStyle(bg).backgroundColor)).length === 4 && colour[3] === 0)) bg = bg.parentElement;
      const a = lum(rgb(getComputedStyle(el).color)), b = lum(colour);
      const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      if (ratio < 4.5) faults.push(`#${el.id} contrast ${ratio.toFixed(1)}`);
    }
    return faults;
  });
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
// A phone's network, on loopback where nothing can get past it: the page's server
// slowed to one shared link, each answer a round trip late (the browser's own
// throttle would let the service worker's downloads through at full speed). The
// figures are Chromium DevTools' profiles.
const links = [{name: 'fast 4G', rate: 9e6 / 8, rtt: 170, bound: 3000},
               {name: 'fast 3G', rate: 1.6e6 / 8 * 0.9, rtt: 563, bound: 10000}];
// A first visit over `link`: how long until the game takes its first tap (on a level's
// first tile: the tile leaves its place), what came over the wire until the page had
// everything (its worker's copies included), and what a second visit downloads.
async function slowVisit(link, tile) {
  const sent = [];
  const slow = await serve(site, {rate: link.rate, rtt: link.rtt, log: r => sent.push({...r, at: Date.now()})});
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(desk);
  page.log = [];
  page.on('console', m => page.log.push(m.text()));
  // The loading bar as the page shows it, every 50 ms until the game's picture is up.
  await page.evaluateOnNewDocument(() => {
    window.ttBar = [];
    const watch = setInterval(() => {
      const fill = document.getElementById('fill'), cover = document.getElementById('cover');
      if (!fill) return;
      window.ttBar.push([Math.round(performance.now()), parseFloat(fill.style.width) || 0]);
      if (cover.hidden) clearInterval(watch);
    }, 50);
  });
  const started = Date.now();
  const result = {link: link.name};
  try {
    await page.goto(`http://127.0.0.1:${slow.address().port}/?level=1&seed=7`, {waitUntil: 'domcontentloaded', timeout: 60000});
    const deadline = started + link.bound * 4;
    while (Date.now() < deadline && !page.log.some(l => l.startsWith('first frame after'))) await sleep(20);
    result.firstFrameMs = Date.now() - started;
    result.musicAtFirstFrame = await page.evaluate(() => FS.analyzePath('/assets/sounds/game_music.ogg').exists);
    // Level 1 teaches its first tap on this tile. A tap the game takes lifts the tile at
    // once (its face, away from the pointing hand, shows the board under it) and lands
    // it in the tray's first slot, which is empty (brown) until then. Taps come as
    // often as that can be watched, so the figure is at most about 0.35 s late.
    const slot = [42, 725], empty = [179, 133, 83];
    const face = [Math.round(tile.screen.x) - 32, Math.round(tile.screen.y) - 32];
    while (Date.now() < deadline && !near(await pixel(page, slot), empty, 12)) await sleep(20);
    // The board pops in: its tile's face is read once it holds still.
    let faceColour = await pixel(page, face);
    for (let again = await pixel(page, face); Date.now() < deadline && !near(again, faceColour, 4); again = await pixel(page, face))
      faceColour = again;
    result.bar = await page.evaluate(() => window.ttBar);
    // Where the time went: each download's end, as the page saw it.
    result.downloads = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
      .map(e => [e.name.replace(/^.*\//, ''), Math.round(e.responseEnd)])));
    while (Date.now() < deadline && result.playableMs === undefined) {
      const tapAt = Date.now();
      await page.mouse.click(tile.screen.x, tile.screen.y, {delay: 20});
      let lifted = false;
      for (const until = Date.now() + 300; Date.now() < until && !lifted;) lifted = !near(await pixel(page, face), faceColour, 12);
      if (!lifted) continue;
      for (const until = Date.now() + 1500; Date.now() < until && result.playableMs === undefined;)
        if (!near(await pixel(page, slot), empty, 30)) result.playableMs = tapAt - started;
    }
    // Everything the page and its worker fetch, then a second visit.
    await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: link.bound * 4}).catch(() => {});
    await sleep(link.rtt * 4 + 500);
    result.firstVisitBytes = sent.reduce((n, r) => n + r.bytes, 0);
    const mark = sent.length;
    page.log = [];
    await page.reload({waitUntil: 'domcontentloaded', timeout: 60000});
    while (Date.now() < deadline + 20000 && !page.log.some(l => l.startsWith('first frame after'))) await sleep(20);
    await sleep(1000);
    result.secondVisitBytes = sent.slice(mark).reduce((n, r) => n + r.bytes, 0);
    result.secondVisitRequests = sent.slice(mark).map(r => `${r.path} ${r.status}`);
  } finally {
    await context.close();
    await slow.stop();
  }
  return result;
}

try {
  {
    const dump = path.join(out, 'level1-first.json');
    execFileSync('node', ['--no-experimental-fetch', 'tiletrio.js', '--headless', '--level', '1', '--seed', '7',
                          '--frames', '120', '--dump', '/host' + path.resolve(dump)], {cwd: site, stdio: 'ignore'});
    const tile = JSON.parse(fs.readFileSync(dump, 'utf8')).board.tiles.find(t => t.posx === 1 && t.posy === 1);
    figures.links = [];
    for (const link of links) {
      const r = await slowVisit(link, tile);
      figures.links.push(r);
      const seconds = ms => (ms === undefined ? 'never' : (ms / 1000).toFixed(2) + ' s');
      check(r.playableMs <= link.bound,
            `over ${link.name} the first tap is taken ${seconds(r.playableMs)} after loading began (at most ${link.bound / 1000} s; first frame ${seconds(r.firstFrameMs)})`);
      // The bar follows the downloads: it rises in many steps, never back, and is part
      // way at half the time to the first frame (not stuck at 0, not full at once).
      const bar = r.bar || [];
      const steps = new Set(bar.map(([, v]) => v)).size;
      const back = bar.some(([, v], i) => i > 0 && v < bar[i - 1][1]);
      const half = bar.find(([t]) => t >= r.firstFrameMs / 2);
      check(steps >= 8 && !back && half && half[1] > 15 && half[1] < 85,
            `over ${link.name} the loading bar moves with what arrives (${steps} steps, ${half ? half[1].toFixed(0) : '?'} % at half the time to the first frame${back ? ', went back' : ''})`);
      check(r.musicAtFirstFrame === false, `over ${link.name} the first frame did not wait for the music`);
      check(r.firstVisitBytes <= 2.5e6, `the first visit downloads ${(r.firstVisitBytes / 1e6).toFixed(3)} MB (at most 2.5)`);
      check(r.secondVisitBytes === 0, `a second visit downloads nothing (${r.secondVisitBytes} bytes: ${r.secondVisitRequests.join(', ') || 'no request'})`);
    }
  }
  // The host refuses the second package twice: the page says so and tries again, and
  // level 7, which needs its pictures, waits behind a note (no empty tiles, no tray)
  // until they are here, then plays.
  {
    let refused = 0;
    const flaky = await serve(site, {refuse: name => name === 'tiletrio-late.data' && refused++ < 2});
    const context = await browser.createBrowserContext();
    const page = await open(context, `http://127.0.0.1:${flaky.address().port}/?level=7&seed=7`, desk);
    await firstFrame(page);
    await page.waitForFunction(() => Module.ttLateFailing, {timeout: 10000}).catch(() => {});
    await sleep(1000);
    await shot(page, 'late-waiting');
    const slot = [42, 725], brown = [179, 133, 83], cream = [255, 247, 233];
    const [note, trayWhileWaiting] = [await pixel(page, [270, 380]), await pixel(page, slot)];
    const arrived = await page.waitForFunction(() => Module.ttLateArrived, {timeout: 30000}).then(() => true, () => false);
    await sleep(1500);
    await shot(page, 'late-arrived');
    const [noteAfter, trayAfter] = [await pixel(page, [270, 380]), await pixel(page, slot)];
    const said = page.log.filter(l => /could not be downloaded .*trying again/.test(l)).length;
    check(said === 2 && near(note, cream, 20) && !near(trayWhileWaiting, brown, 30),
          `a level whose pictures have not come waits behind a note, and the failed download is said (${said} times) and tried again`);
    check(arrived && near(trayAfter, brown, 12) && !near(noteAfter, cream, 5),
          'once the pictures are here the level shows and plays');
    await context.close();
    await flaky.stop();
  }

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
  // What the first taps do not need comes after the first frame, into the same file
  // system: every file the game was told is coming (late.json).
  const late = await page.waitForFunction(() => typeof FS != 'undefined' && Module.ttLateArrived &&
    JSON.parse(FS.readFile('/assets/late.json', {encoding: 'utf8'})).files.every(f => FS.analyzePath('/assets/' + f).exists),
    {timeout: 15000}).then(() => true, () => false);
  const lateCount = await page.evaluate(() => JSON.parse(FS.readFile('/assets/late.json', {encoding: 'utf8'})).files.length);
  check(late, `the ${lateCount} files that come after the first frame (music, later levels' pictures, ads' pictures) arrive`);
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
  // The menu's full-screen button, where the browser lets a page take the screen.
  await page.mouse.click(400, 55, {delay: 90});
  await sleep(800);
  const entered = await page.evaluate(() => !!document.fullscreenElement);
  await page.mouse.click(400, 55, {delay: 90});
  await sleep(800);
  const left = await page.evaluate(() => !document.fullscreenElement);
  check(entered && left, `the menu's full-screen button takes the whole screen and gives it back (${entered}, ${left})`);
  await page.mouse.click(270, 608, {delay: 90});  // Play
  await sleep(2500);
  await shot(page, 'play');
  const peak = await page.evaluate(() => window.ttPeak);
  check(peak > 0.001, `the game's sound reaches Web Audio (peak ${peak.toFixed(3)})`);
  // A hidden tab makes no sound (its audio clock stands still); shown again, the music
  // goes on.
  const audioClock = () => page.evaluate(() => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return [ctx ? ctx.state : 'none', ctx ? ctx.currentTime : 0];
  });
  await setHidden(page, true);
  await sleep(500);
  const hidden0 = await audioClock();
  await sleep(1000);
  const hidden1 = await audioClock();
  check(hidden0[0] === 'suspended' && hidden1[1] === hidden0[1],
        `a hidden tab suspends the page's audio (${hidden1[0]}, its clock ${(hidden1[1] - hidden0[1]).toFixed(2)} s on in 1 s)`);
  await setHidden(page, false);
  await sleep(500);
  const shown0 = await audioClock();
  await page.evaluate(() => { window.ttPeak = 0; });
  await sleep(1000);
  const shown1 = await audioClock(), shownPeak = await page.evaluate(() => window.ttPeak);
  check(shown1[0] === 'running' && shown1[1] - shown0[1] > 0.5 && shownPeak > 0.001,
        `shown again, the sound plays on (${shown1[0]}, peak ${shownPeak.toFixed(3)})`);
  // The game's log lines in the console stream they belong to.
  const infoAsError = page.streams.filter(([type, text]) => /^INFO: /.test(text) && type !== 'log');
  check(page.streams.some(([type, text]) => type === 'log' && /^INFO: /.test(text)) && infoAsError.length === 0,
        `INFO lines go to the console's log stream${infoAsError.length ? ' (not: ' + infoAsError[0].join(' ') + ')' : ''}`);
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

  // The browser's back in a level is the game's back key: it pauses the level and the
  // page stays.
  page = await open(context, `${base}?level=3&seed=7`, desk);
  await firstFrame(page);
  await sleep(2500);
  await page.keyboard.press('Shift');  // the page's first press: the browser lets it keep a history entry
  await sleep(500);
  const here = page.url();
  await page.goBack({timeout: 5000}).catch(() => null);
  // The pause the back key asks for may bring an ad first: closed when it lets us.
  await sleep(4500);
  await shot(page, 'back-ad');
  await page.mouse.click(473, 38, {delay: 90});  // its X
  await sleep(1500);
  await shot(page, 'back-pause');
  check(page.url() === here && await pausedAndAsking(page), 'the browser\'s back in a level pauses it (and asks before quitting)');
  await page.goBack({timeout: 5000}).catch(() => null);
  await sleep(1000);
  check(page.url() === here && await page.evaluate(() => typeof Module == 'object' && !Module.ttEnded),
        'a second back leaves neither the page nor the game');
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
  // An app on the phone: its manifest and its worker, which keeps only the page's files.
  const app = await appFacts(page);
  fs.writeFileSync(path.join(out, 'app.json'), JSON.stringify(app, null, 2) + '\n');
  const missing = installable(app);
  check(missing.length === 0, `the page is installable${missing.length ? ': it lacks ' + missing.join(', ') : ''}`);
  check(app.cached.length > 0 && app.cached.every(u => u.includes(' ' + base) && !/\/api\/|\/creatives\//.test(u)),
        `the service worker keeps the page's ${app.cached.length} files and none of the services' answers`);
  const faults = await accessibilityFaults(page);
  check(faults.length === 0, `the page's accessibility: ${faults.length ? faults.join(', ') : 'lang, title, zoom, names and contrast in order'}`);
  // Offline from here: the same page again, and level 1 played through.
  await server.stop();
  page.log = [];
  await page.reload();
  await firstFrame(page);
  check(page.log.some(l => l.startsWith('first frame after')), 'offline, the page starts again from its service worker');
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
  check(lookup(afterWin, 'Level') === 2, `offline, level 1 won by taps: the stored level is now ${lookup(afterWin, 'Level')}`);
  await page.close();
  server = await serve(site, {port});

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

  // A new build on the host: a later visit installs its worker beside the old one, which
  // keeps serving its own files; once no tab of the old build is open the new one takes
  // over with only its own cache. A host caught half-way (the new worker, an old file)
  // fails the new install and the old build plays on.
  {
    const hosted = fs.mkdtempSync(path.join(out, 'host-'));
    const worker = path.join(path.dirname(new URL(import.meta.url).pathname), '../../src/engine/web/sw.js');
    const writer = path.join(path.dirname(new URL(import.meta.url).pathname), '../../scripts/web-worker.mjs');
    const files = ['index.html', 'tiletrio.js', 'tiletrio.wasm', 'tiletrio.data', 'tiletrio-soon.data', 'tiletrio-late.data', 'tiletrio.webmanifest', 'icon-192.png',
                   'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
    const publish = (mark, onlyWorker) => {
      for (const f of files) {
        if (onlyWorker) continue;
        fs.copyFileSync(path.join(site, f), path.join(hosted, f));
        if (f === 'index.html') fs.appendFileSync(path.join(hosted, f), `<!-- build ${mark} -->\n`);
      }
      return execFileSync('node', [writer, hosted, worker, ...files], {encoding: 'utf8'}).trim();
    };
    const kept = p => p.evaluate(async () => (await caches.keys()).filter(k => k.startsWith('tiletrio-')));
    const builtOn = p => p.evaluate(async () => (await (await fetch('index.html')).text()).match(/build (\w+)/)?.[1]);
    const v1 = publish('one');
    const host = await serve(hosted);
    const at = `http://127.0.0.1:${host.address().port}/`;
    const updates = await browser.createBrowserContext();
    let p = await open(updates, at, desk);
    await firstFrame(p);
    await appFacts(p);
    await p.close();
    // Half-way: the new worker is up, index.html is still the old one.
    fs.appendFileSync(path.join(hosted, 'tiletrio.js'), '\n');
    const half = publish('one', true);
    fs.writeFileSync(path.join(hosted, 'tiletrio.js'), fs.readFileSync(path.join(site, 'tiletrio.js')));
    p = await open(updates, at, desk);
    await firstFrame(p);
    await sleep(3000);
    const halfWay = [await kept(p), await builtOn(p)];
    await p.close();
    check(halfWay[0].length === 1 && halfWay[0][0] === 'tiletrio-' + v1 && halfWay[1] === 'one' && half !== v1,
          `a host caught half-way does not get its files mixed in (${halfWay[0].join(', ')}, build ${halfWay[1]})`);
    const v2 = publish('two');
    p = await open(updates, at, desk);
    await firstFrame(p);
    await sleep(3000);
    const during = await builtOn(p);
    await p.close();
    p = await open(updates, at, desk);
    await firstFrame(p);
    await p.waitForFunction(async v2 => (await caches.keys()).includes('tiletrio-' + v2), {timeout: 20000}, v2).catch(() => {});
    await sleep(1000);
    const after = [await kept(p), await builtOn(p)];
    await p.close();
    await updates.close();
    await host.stop();
    fs.rmSync(hosted, {recursive: true, force: true});
    check(during === 'one' && after[1] === 'two' && after[0].length === 1 && after[0][0] === 'tiletrio-' + v2,
          `a new build comes whole on a later visit (the visit that found it: build ${during}; the next: build ${after[1]}, ${after[0].join(', ')})`);
  }

  // A phone: touch, a device pixel ratio of 3, the picture letterboxed in a portrait page.
  const phone = await browser.createBrowserContext();
  const view = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  page = await open(phone, base, view);
  await firstFrame(page);
  const viewportMeta = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  check(!/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/.test(viewportMeta) &&
        await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction === 'none'),
        'a person may zoom the page; the canvas keeps its touches to the game');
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
  // Share where the browser has no share sheet and refuses the clipboard: the player is
  // told it failed, not that the message is on the clipboard.
  await phone.overridePermissions(base, []);
  await page.touchscreen.tap(...at(174, 757));  // Share
  await sleep(1500);
  await shot(page, 'phone-share-refused');
  const shareLines = page.log.filter(l => /Share: /.test(l));
  check(shareLines.some(l => /could not be copied|could not be shared|not available/.test(l)) &&
        !shareLines.some(l => /message copied/.test(l)),
        `a refused clipboard is told as a failure (${shareLines.join(' / ') || 'no line'})`);
  await page.keyboard.press('Escape');  // the dialog closes as its OK would
  await sleep(800);
  await page.touchscreen.tap(...at(270, 608));  // Play
  await sleep(2500);
  await shot(page, 'phone-play');
  // On its side the phone is asked to turn back.
  await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await sleep(800);
  await shot(page, 'phone-sideways');
  const turnNote = await page.evaluate(() => { const t = document.getElementById('turn'); return t.hidden ? '' : t.textContent; });
  check(/Turn your phone/.test(turnNote), `a phone on its side is asked to turn ("${turnNote}")`);
  await page.setViewport(view);
  await sleep(800);
  check(await page.evaluate(() => document.getElementById('turn').hidden), 'upright again, the note goes');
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
