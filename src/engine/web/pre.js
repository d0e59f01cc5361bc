// Runs before the game: its options from the page address, its data directory on
// IndexedDB (loaded before main starts), and one tab at a time.
Module['preRun'] = Module['preRun'] || [];
if (typeof process == 'object' && process.versions && process.versions.node) {
  // Headless runs under node (from the page's folder, where the assets are): the
  // machine's files are under /host, for --dump, --script and --data-dir.
  Module['preRun'].push(function() {
    FS.mkdir('/host');
    FS.mount(NODEFS, {root: '/'}, '/host');
    // What the page fetches after its first frame is here from the start (page.js).
    ['tiletrio-soon.data', 'tiletrio-late.data', 'tiletrio-faces.data'].forEach(function(name) {
      var file = require('path').join(__dirname, name);
      if (require('fs').existsSync(file)) ttUnpackLate(require('fs').readFileSync(file));
    });
  });
} else {
  Module['arguments'] = Module['arguments'] || ttOptionsFromAddress(location.search);
  Module['preRun'].push(function() {
    ENV['TILETRIO_STARTUP_TIME'] = '1';  // "first frame after N ms" in the console
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('tt-data');
    var load = function() {
      FS.syncfs(true, function(err) {
        if (err) {
          // The game still runs, and its strip says progress cannot be saved.
          console.error('tiletrio: this browser\'s storage cannot be read: ' + err);
          Module['ttStorageBroken'] = true;
        }
        Module['ttPersisted'] = true;
        removeRunDependency('tt-data');
      });
    };
    // Two tabs would each write their own copy of the progress over the other's.
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('tiletrio-progress', {ifAvailable: true}, function(lock) {
        if (!lock) {
          if (Module['ttRefuse']) Module['ttRefuse']('Tile Trio is already open in another tab. Play there, or close it and reload this page.');
          return;
        }
        load();
        return new Promise(function() {});  // held until the page goes
      });
    } else {
      load();
    }
  });
}

// "?level=6&autoplay" to "--level 6 --autoplay": the command line's developer
// conveniences. Only these pass; services only to this machine.
function ttOptionsFromAddress(search) {
  var allowed = {'level': 1, 'seed': 1, 'autoplay': 0, 'autoplay-pace': 1, 'autoplay-boosters': 0,
                 'dev': 0, 'services': 1};
  var args = [];
  new URLSearchParams(search).forEach(function(value, name) {
    if (!(name in allowed)) { console.warn('tiletrio: page option "' + name + '" is not one the game takes'); return; }
    if (name == 'services' && !/^http:\/\/(127\.0\.0\.1|localhost|\[::1\])(:[0-9]+)?(\/|$)/.test(value)) {
      console.warn('tiletrio: the services address from the page must be on this machine');
      return;
    }
    args.push('--' + name);
    if (allowed[name]) args.push(value);
  });
  return args;
}
