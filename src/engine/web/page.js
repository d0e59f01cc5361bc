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

// The full-screen ads' pictures are not needed before the first ad: they come in a
// package of their own once the first frame is up, so the first screens wait for less.
(function() {
  if (typeof document == 'undefined') return;
  function fetchLate() {
    var script = document.createElement('script');
    script.src = 'tiletrio-late.js';
    script.onerror = function() {
      console.warn('tiletrio: the ads\' pictures could not be downloaded; ads show without them');
    };
    document.body.appendChild(script);
  }
  Module['postRun'] = (Module['postRun'] || []).concat([function() {
    requestAnimationFrame(function() { requestAnimationFrame(fetchLate); });
  }]);
})();
