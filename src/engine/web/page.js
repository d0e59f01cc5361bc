// The page's manners around the game: a hidden or unfocused page makes no sound, the
// browser's back button is the game's back key, and a phone turned on its side is asked
// to turn back. Runs before the game, in the page only (linked with --pre-js).
if (typeof window == 'object' && typeof document == 'object') (function() {
  // SDL makes its Web Audio context at the first sound; only a context this page
  // suspended is resumed, so the player's own mute and a refused start stay as they were.
  var audioHeld = false;
  function audio() { return Module['SDL2'] && Module['SDL2'].audioContext; }
  function away() {
    return document.visibilityState == 'hidden' || !document.hasFocus() || Module['ttSideways'];
  }
  function followAudio() {
    var ctx = audio();
    if (!ctx) return;
    if (away()) {
      if (ctx.state == 'running') { audioHeld = true; ctx.suspend(); }
    } else if (audioHeld) {
      audioHeld = false;
      ctx.resume();
    }
  }
  document.addEventListener('visibilitychange', followAudio);
  window.addEventListener('blur', followAudio);
  window.addEventListener('focus', followAudio);
  window.addEventListener('pagehide', followAudio);
  Module['ttAudioState'] = function() { var ctx = audio(); return ctx ? ctx.state : 'none'; };

  // The back key as SDL reads it from the page (Escape): it closes a panel, pauses a
  // level, asks before quitting.
  function backKey() {
    ['keydown', 'keyup'].forEach(function(type) {
      var e = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true});
      if (e.keyCode != 27) Object.defineProperty(e, 'keyCode', {get: function() { return 27; }});
      window.dispatchEvent(e);
    });
  }
  // One entry of the page's own stays on top of the history: the browser's back (or a
  // phone's back gesture) takes it and lands on the page again, which puts it back and
  // hands the game its back key. Once the game has ended, back leaves as usual.
  if (window.history && history.pushState) {
    var guard = function() {
      if (!history.state || !history.state.tiletrio) history.pushState({tiletrio: 1}, '');
    };
    // Browsers skip entries a page adds before anyone touched it, so the first one
    // waits for the first press.
    var firstPress = function() {
      window.removeEventListener('pointerdown', firstPress, true);
      window.removeEventListener('keydown', firstPress, true);
      if (!Module['ttEnded']) guard();
    };
    window.addEventListener('pointerdown', firstPress, true);
    window.addEventListener('keydown', firstPress, true);
    window.addEventListener('popstate', function() {
      if (Module['ttEnded']) return;
      guard();
      backKey();
    });
  }
  Module['ttBack'] = backKey;

  // A phone on its side would show the portrait picture at four tenths of its height:
  // the page asks to turn it instead, and the game sees the page as left (a level pauses).
  var sideways = window.matchMedia && matchMedia('(orientation: landscape) and (max-height: 540px) and (pointer: coarse)');
  function followTurn() {
    var now = !!(sideways && sideways.matches);
    if (now == !!Module['ttSideways']) return;
    Module['ttSideways'] = now;
    var note = document.getElementById('turn');
    if (note) note.hidden = !now;
    // SDL hears the page's focus events: a synthetic blur is the game's "focus lost".
    window.dispatchEvent(new FocusEvent(now ? 'blur' : 'focus'));
    followAudio();
  }
  if (sideways) {
    if (sideways.addEventListener) sideways.addEventListener('change', followTurn);
    else if (sideways.addListener) sideways.addListener(followTurn);
    Module['postRun'] = (Module['postRun'] || []).concat([followTurn]);
  }
})();

// What the first taps do not need comes in two packages of its own
// (scripts/web-split.mjs), fetched one after the other once the first frame is up: a
// small one with the sounds and effects of play, then later levels' pictures, the
// music and the ads' pictures. The game knows those files are coming (late.json) and takes each as it
// arrives; a level that needs one waits behind a note. A failed download is said and
// tried again, at once when the browser is back online.
function ttUnpackLate(buffer) {
  var bytes = new Uint8Array(buffer), magic = 'TTLATE1\n';
  if (bytes.length < 12) throw new Error('it is cut short');
  for (var i = 0; i < magic.length; i++)
    if (bytes[i] != magic.charCodeAt(i)) throw new Error('it is not this game\'s package');
  var n = (bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24) >>> 0;
  if (12 + n > bytes.length) throw new Error('it is cut short');
  var index = JSON.parse(new TextDecoder().decode(bytes.subarray(12, 12 + n)));
  var files = index && index.files, base = 12 + n;
  if (!Array.isArray(files)) throw new Error('its index lists no files');
  // Every entry is checked before any is written: a broken package writes nothing.
  files.forEach(function(f) {
    var ok = f && typeof f.path == 'string' && /^[A-Za-z0-9_.-]+(\/[A-Za-z0-9_.-]+)*$/.test(f.path) &&
             f.path.split('/').indexOf('..') < 0 && Number.isInteger(f.start) && Number.isInteger(f.size) &&
             f.start >= 0 && f.size >= 0 && base + f.start + f.size <= bytes.length;
    if (!ok) throw new Error('its index is damaged');
  });
  files.forEach(function(f) {
    var file = '/assets/' + f.path;
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, bytes.subarray(base + f.start, base + f.start + f.size));
  });
  return files.length;
}

(function() {
  if (typeof document == 'undefined') return;
  var packages = ['tiletrio-soon.data', 'tiletrio-late.data'];
  var retryIn = 2000, timer = 0, busy = false;
  function fetchLate() {
    clearTimeout(timer);
    if (busy || !packages.length) return;
    busy = true;
    fetch(packages[0], {credentials: 'same-origin'}).then(function(r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function(buffer) {
      var n = ttUnpackLate(buffer);
      busy = false;
      Module['ttLateFailing'] = false;
      console.log('INFO: ' + packages.shift() + ' arrived (' + n + ' files)');
      if (packages.length) {
        if (!waiting) fetchLate();
        return;
      }
      Module['ttLateArrived'] = true;
      if (Module['ttRegisterWorker']) Module['ttRegisterWorker']();
    }).catch(function(e) {
      busy = false;
      Module['ttLateFailing'] = true;
      console.warn('tiletrio: the music and later levels\' pictures could not be downloaded (' + (e && e.message || e) +
                   '); trying again in ' + retryIn / 1000 + ' s');
      timer = setTimeout(fetchLate, retryIn);
      retryIn = Math.min(retryIn * 2, 30000);
    });
  }
  window.addEventListener('online', function() { if (Module['ttLateFailing']) fetchLate(); });

  // The other scripts' faces: only for a player whose text needs them (the game asks
  // when it meets letters no face here has), or whose browser prefers such a language.
  var faces = 'pending', facesRetryIn = 2000;
  function fetchFaces() {
    if (faces !== 'pending') return;
    faces = 'busy';
    fetch('tiletrio-faces.data', {credentials: 'same-origin'}).then(function(r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function(buffer) {
      faces = 'here';
      console.log('INFO: tiletrio-faces.data arrived (' + ttUnpackLate(buffer) + ' files)');
    }).catch(function(e) {
      faces = 'pending';
      console.warn('tiletrio: the fonts for this language could not be downloaded (' + (e && e.message || e) +
                   '); trying again in ' + facesRetryIn / 1000 + ' s');
      setTimeout(fetchFaces, facesRetryIn);
      facesRetryIn = Math.min(facesRetryIn * 2, 30000);
    });
  }
  Module['ttWantFaces'] = fetchFaces;
  var wanted = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || '']);
  var facesFirst = wanted.some(function(l) { return /^(ja|ko|zh)\b/i.test(l || ''); });
  // The last package (the music among it) waits for the first press or a few quiet
  // seconds: the page may not play sound before a press anyway, and decoding the music
  // as it arrives would hold up the first taps.
  var waiting = true;
  function afterFirstPress() {
    if (!waiting) return;
    waiting = false;
    ['pointerdown', 'keydown', 'touchstart'].forEach(function(type) { window.removeEventListener(type, afterFirstPress, true); });
    if (!busy) fetchLate();
  }
  Module['postRun'] = (Module['postRun'] || []).concat([function() {
    requestAnimationFrame(function() { requestAnimationFrame(fetchLate); });
    if (facesFirst) requestAnimationFrame(fetchFaces);
    ['pointerdown', 'keydown', 'touchstart'].forEach(function(type) { window.addEventListener(type, afterFirstPress, true); });
    setTimeout(afterFirstPress, 4000);
  }]);
})();
