// The page's side of src/engine/web: storage, links, clipboard, fetch and the
// pixel-ratio cap. Linked with --js-library.
mergeInto(LibraryManager.library, {
  // A phone's ratio of 3 would make a 390 x 844 page draw 1170 x 2532 pixels for no
  // visible gain; SDL reads the ratio through this function.
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2);
  },

  $ttPersist: {running: false, again: false, failing: false},
  tt_web_persist__deps: ['$ttPersist'],
  tt_web_persist: function() {
    if (typeof IDBFS == 'undefined' || !Module['ttPersisted']) return;  // not mounted (node)
    if (ttPersist.running) { ttPersist.again = true; return; }
    ttPersist.running = true;
    FS.syncfs(false, function(err) {
      ttPersist.running = false;
      var failing = !!err;
      if (failing && !ttPersist.failing) console.error('tiletrio: cannot save progress to this browser\'s storage: ' + err);
      ttPersist.failing = failing;
      if (ttPersist.again) { ttPersist.again = false; _tt_web_persist(); }
    });
  },
  tt_web_persist_failing__deps: ['$ttPersist'],
  tt_web_persist_failing: function() { return ttPersist.failing || Module['ttStorageBroken'] ? 1 : 0; },

  // A resting page asks for no animation frames until the time is up or the player
  // does something (the events reach SDL as well: the wake only resumes the frames).
  $ttRest: {timer: 0, wake: null},
  tt_web_wake_after__deps: ['$ttRest', 'emscripten_resume_main_loop'],
  tt_web_wake_after: function(ms) {
    var kinds = ['pointerdown', 'pointerup', 'pointermove', 'mousedown', 'mouseup', 'mousemove', 'touchstart',
                 'touchmove', 'touchend', 'touchcancel', 'wheel', 'keydown', 'keyup', 'focus', 'blur', 'resize',
                 'visibilitychange'];
    if (ttRest.wake) ttRest.wake();
    var wake = function() {
      if (ttRest.wake !== wake) return;
      ttRest.wake = null;
      clearTimeout(ttRest.timer);
      if (typeof window != 'undefined')
        for (var i = 0; i < kinds.length; i++) window.removeEventListener(kinds[i], wake, true);
      _emscripten_resume_main_loop();
    };
    ttRest.wake = wake;
    ttRest.timer = setTimeout(wake, ms);
    if (typeof window != 'undefined')
      for (var i = 0; i < kinds.length; i++) window.addEventListener(kinds[i], wake, true);
  },

  tt_web_end: function(exitCode) {
    if (ENVIRONMENT_IS_NODE) { process.exitCode = exitCode; return; }
    Module['ttEnded'] = true;  // the browser's back leaves the page again
    if (Module['ttRefuse']) Module['ttRefuse']('Tile Trio has ended. Reload the page to play again.');
  },

  // Set by the page's loader of its second package (page.js).
  tt_web_late_failing: function() { return Module['ttLateFailing'] ? 1 : 0; },

  // Text needs letters no face here has: the page fetches the other scripts' faces.
  tt_web_want_faces: function() { if (Module['ttWantFaces']) Module['ttWantFaces'](); },

  // The browser says whether the player asked for less motion (none: full motion).
  tt_web_prefers_reduced_motion: function() {
    if (typeof window == 'undefined' || !window.matchMedia) return 0;
    try {
      return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // The browser's languages, best first, joined by ':' into the caller's buffer.
  tt_web_languages: function(out, size) {
    var list = [];
    if (typeof navigator != 'undefined')
      list = navigator.languages && navigator.languages.length ? navigator.languages : (navigator.language ? [navigator.language] : []);
    stringToUTF8(Array.prototype.join.call(list, ':'), out, size);
  },

  tt_web_fullscreen_available: function() {
    if (typeof document == 'undefined') return 0;
    var el = document.documentElement;
    return (document.fullscreenEnabled && el.requestFullscreen) || (document.webkitFullscreenEnabled && el.webkitRequestFullscreen) ? 1 : 0;
  },
  // Called from the frame after the press: within the press's activation, which the
  // browser asks of a page that goes full screen.
  tt_web_toggle_fullscreen: function() {
    var el = document.documentElement;
    var refused = function(e) { console.warn('tiletrio: the browser refused the full screen: ' + e); };
    try {
      if (document.fullscreenElement || document.webkitFullscreenElement) {
        var leave = document.exitFullscreen ? document.exitFullscreen() : document.webkitExitFullscreen();
        if (leave && leave.catch) leave.catch(refused);
      } else {
        var enter = el.requestFullscreen ? el.requestFullscreen({navigationUI: 'hide'}) : el.webkitRequestFullscreen();
        if (enter && enter.catch) enter.catch(refused);
      }
    } catch (e) {
      refused(e);
    }
  },

  tt_web_open_url: function(url) {
    if (typeof window == 'undefined') return 0;
    // With 'noopener' window.open answers null even when the tab opened, so a blocked
    // pop-up could not be told apart: the opener is cut off by hand instead, before the
    // new page can run anything (its navigation starts after this returns).
    try {
      var tab = window.open(UTF8ToString(url), '_blank');
      if (!tab) return 0;
      tab.opener = null;
      return 1;
    } catch (e) { return 0; }
  },

  // The clipboard and the share sheet answer from a promise: the C++ side is told
  // what became of it (tt_web_settle: 1 done, 2 cancelled, 3 failed, 4 unavailable),
  // and a resting page's frames are woken to show it.
  $ttSettle__deps: ['tt_web_settle', 'malloc', 'free', '$ttRest'],
  $ttSettle: function(id, status, why) {
    var text = String(why || ''), n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    _tt_web_settle(id, status, p);
    _free(p);
    if (ttRest.wake) ttRest.wake();
  },
  tt_web_copy_text__deps: ['$ttSettle'],
  tt_web_copy_text: function(id, text) {
    if (typeof navigator == 'undefined' || !navigator.clipboard || !navigator.clipboard.writeText) return 0;
    var t = UTF8ToString(text);
    try {
      navigator.clipboard.writeText(t).then(function() { ttSettle(id, 1); },
                                            function(e) { ttSettle(id, 3, e && e.name || e); });
    } catch (e) { setTimeout(function() { ttSettle(id, 3, e && e.name || e); }, 0); }
    return 1;
  },
  // A read of the clipboard asks the browser's permission; a refusal is a failure the
  // player is told of (Ctrl+V on the page, a paste event, needs none).
  tt_web_read_text__deps: ['$ttSettle'],
  tt_web_read_text: function(id) {
    if (typeof navigator == 'undefined' || !navigator.clipboard || !navigator.clipboard.readText) return 0;
    try {
      navigator.clipboard.readText().then(function(t) { ttSettle(id, 5, t); },
                                          function(e) { ttSettle(id, 3, e && e.name || e); });
    } catch (e) { setTimeout(function() { ttSettle(id, 3, e && e.name || e); }, 0); }
    return 1;
  },
  // Ctrl+V on the page: SDL lets the key through while a text field has the keyboard,
  // and the paste event's text is handed over as it is.
  tt_web_listen_paste__deps: ['tt_web_pasted', 'malloc', 'free', '$ttRest'],
  tt_web_listen_paste: function() {
    if (typeof window == 'undefined') return;
    window.addEventListener('paste', function(e) {
      var t = e.clipboardData && e.clipboardData.getData('text/plain');
      if (!t) return;
      e.preventDefault();
      var n = lengthBytesUTF8(t) + 1, p = _malloc(n);
      stringToUTF8(t, p, n);
      _tt_web_pasted(p);
      _free(p);
      if (ttRest.wake) ttRest.wake();
    });
  },
  // A file for the player: a download of a text, through a link the page clicks.
  tt_web_offer_download__deps: ['$ttSettle'],
  tt_web_offer_download: function(id, name, content) {
    if (typeof document == 'undefined' || typeof Blob == 'undefined' || !URL.createObjectURL) return 0;
    try {
      var url = URL.createObjectURL(new Blob([UTF8ToString(content)], {type: 'text/plain'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = UTF8ToString(name);
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      setTimeout(function() { ttSettle(id, 1); }, 0);
    } catch (e) { setTimeout(function() { ttSettle(id, 3, e && e.name || e); }, 0); }
    return 1;
  },
  // The file picker: a larger file than the game reads is refused by its size, unread.
  tt_web_pick_file__deps: ['$ttSettle'],
  tt_web_pick_file: function(id, maxBytes) {
    if (typeof document == 'undefined' || typeof FileReader == 'undefined') return 0;
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.style.display = 'none';
    var done = false;
    var settle = function(status, text) {
      if (done) return;
      done = true;
      input.remove();
      ttSettle(id, status, text);
    };
    input.addEventListener('cancel', function() { settle(2); });
    input.addEventListener('change', function() {
      var file = input.files && input.files[0];
      if (!file) { settle(2); return; }
      if (file.size > maxBytes) { settle(3, 'the file is larger than ' + maxBytes + ' bytes'); return; }
      var reader = new FileReader();
      reader.onload = function() { settle(5, String(reader.result)); };
      reader.onerror = function() { settle(3, reader.error && reader.error.name || 'the file could not be read'); };
      reader.readAsText(file);
    });
    document.body.appendChild(input);
    try { input.click(); } catch (e) { settle(3, e && e.name || e); }
    Module['ttFileInput'] = input;  // the page's checks choose a file through it
    return 1;
  },
  tt_web_share_text__deps: ['$ttSettle'],
  tt_web_share_text: function(id, subject, text, title) {
    if (typeof navigator == 'undefined' || typeof navigator.share != 'function') return 0;
    var data = {title: UTF8ToString(subject), text: UTF8ToString(text)};
    if (typeof navigator.canShare == 'function' && !navigator.canShare(data)) return 0;
    try {
      navigator.share(data).then(function() { ttSettle(id, 1); }, function(e) {
        ttSettle(id, e && e.name == 'AbortError' ? 2 : 3, e && e.name || e);
      });
    } catch (e) { setTimeout(function() { ttSettle(id, 3, e && e.name || e); }, 0); }
    return 1;
  },

  // fetch(): every answer is kept until the C++ side takes it.
  $ttFetch: {next: 1, requests: {}},
  tt_fetch_start__deps: ['$ttFetch'],
  tt_fetch_start: function(url, headersJson, timeoutMs, cap) {
    if (typeof fetch != 'function' || typeof AbortController == 'undefined') return 0;
    var id = ttFetch.next++;
    var r = {done: false, status: 0, statusText: '', error: '', overCap: false, chunks: [], size: 0,
             controller: new AbortController(), timer: 0};
    ttFetch.requests[id] = r;
    var finish = function(error) {
      if (r.done) return;
      r.done = true;
      r.error = error || '';
      clearTimeout(r.timer);
    };
    r.timer = setTimeout(function() { finish('Timeout was reached'); r.controller.abort(); }, timeoutMs);
    var headers;
    try { headers = JSON.parse(UTF8ToString(headersJson)); } catch (e) { headers = {}; }
    // Redirects are the client's to judge; the browser shows nothing of a redirect's
    // target to a page, so one is reported and not followed.
    fetch(UTF8ToString(url), {method: 'GET', headers: headers, redirect: 'manual', credentials: 'omit',
                              cache: 'no-store', signal: r.controller.signal})
      .then(function(response) {
        if (response.type == 'opaqueredirect') { finish('redirect not followed: the browser hides its target'); return; }
        r.status = response.status;
        r.statusText = response.statusText || '';
        var length = Number(response.headers.get('Content-Length'));
        if (length > cap) { r.overCap = true; finish(''); r.controller.abort(); return; }
        if (!response.body) return response.arrayBuffer().then(function(b) { r.chunks.push(new Uint8Array(b)); r.size = b.byteLength; finish(''); });
        var reader = response.body.getReader();
        var pump = function() {
          return reader.read().then(function(part) {
            if (r.done) return;
            if (part.done) { finish(''); return; }
            r.size += part.value.length;
            if (r.size > cap) { r.overCap = true; finish(''); r.controller.abort(); return; }
            r.chunks.push(part.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(function(e) { finish(String(e && e.message || e)); });
    return id;
  },
  tt_fetch_state__deps: ['$ttFetch'],
  tt_fetch_state: function(id) { var r = ttFetch.requests[id]; return !r || r.done ? 1 : 0; },
  tt_fetch_result__deps: ['$ttFetch', 'malloc'],
  tt_fetch_result: function(id) {
    var r = ttFetch.requests[id] || {status: 0, statusText: '', error: 'request lost', overCap: false};
    if (r.overCap) r.error = '';
    var text = JSON.stringify({status: r.status, statusText: r.statusText, error: r.error, overCap: r.overCap});
    var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },
  tt_fetch_body_size__deps: ['$ttFetch'],
  tt_fetch_body_size: function(id) { var r = ttFetch.requests[id]; return r && !r.overCap ? r.size : 0; },
  tt_fetch_body_copy__deps: ['$ttFetch'],
  tt_fetch_body_copy: function(id, to) {
    var r = ttFetch.requests[id];
    if (!r) return;
    var at = to;
    for (var i = 0; i < r.chunks.length; i++) { HEAPU8.set(r.chunks[i], at); at += r.chunks[i].length; }
  },
  tt_fetch_free__deps: ['$ttFetch'],
  tt_fetch_free: function(id) {
    var r = ttFetch.requests[id];
    if (!r) return;
    clearTimeout(r.timer);
    if (!r.done) r.controller.abort();
    delete ttFetch.requests[id];
  },

  tt_url_parse__deps: ['malloc'],
  tt_url_parse: function(url) {
    var out;
    try {
      var u = new URL(UTF8ToString(url));
      var scheme = u.protocol.replace(/:$/, '');
      var port = u.port || ({http: '80', https: '443'})[scheme] || '';
      // URL keeps IPv6 hosts in brackets, as curl does.
      out = {scheme: scheme, host: u.hostname, port: port, href: u.href};
    } catch (e) {
      out = {error: 'invalid URL'};
    }
    var text = JSON.stringify(out);
    var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },
});
