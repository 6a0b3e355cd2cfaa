// The page's side of the browser build, run before the game (--pre-js): saves
// in IndexedDB, tilt, the back gesture, hiding, links. The game reaches it
// through vortigaPage (page_bridge.cpp).
var vortigaPage = {
  dataDir: '/data',
  tilt: null,         // [x, y, z] in m/s^2, see page_bridge.h
  wasHidden: false,
  backPresses: 0,
  pendingUrl: null,   // a tab the pop-up blocker refused, opened at the next tap
  syncing: false,
  syncAgain: false,
  syncTimer: 0,
  savedAt: 0,         // when the last write-back ended (performance.now), for tests
  // When each part of the start-up was done (performance.now), for tests.
  marks: { script: typeof performance !== 'undefined' ? performance.now() : 0 },
  mark: function (what) { vortigaPage.marks[what] = performance.now(); },
  longSteps: [],      // [frame, milliseconds] of each frame of the game's that took over 30 ms

  // Writes the data directory back to IndexedDB: writes close together go as
  // one, and one that comes during a write-back goes right after it.
  persist: function () {
    if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return;
    if (vortigaPage.syncTimer) return;
    vortigaPage.syncTimer = setTimeout(function () {
      vortigaPage.syncTimer = 0;
      vortigaPage.syncNow();
    }, 20);
  },
  syncNow: function () {
    if (vortigaPage.syncing) {
      vortigaPage.syncAgain = true;
      return;
    }
    vortigaPage.syncing = true;
    FS.syncfs(false, function (err) {
      vortigaPage.syncing = false;
      vortigaPage.savedAt = performance.now();
      if (err) console.warn('vortiga: saves not written to IndexedDB: ' + err);
      if (vortigaPage.syncAgain) {
        vortigaPage.syncAgain = false;
        vortigaPage.syncNow();
      }
    });
  },

  // The HTTP time page: one fetch at a time; the body and when it came are
  // kept for the game's next read (browser_network_time.cpp).
  timeBody: null,
  timeAt: 0,
  timeFetching: false,
  fetchTime: function (url) {
    if (vortigaPage.timeFetching || typeof fetch !== 'function') return;
    vortigaPage.timeFetching = true;
    var done = function () { vortigaPage.timeFetching = false; };
    fetch(location.protocol + url, { cache: 'no-store', credentials: 'omit' })
      .then(function (r) { return r.ok ? r.text() : null; })
      .then(function (text) {
        if (text !== null && text.length <= 65536) {
          vortigaPage.timeBody = text;
          vortigaPage.timeAt = performance.now();
        }
        done();
      }, done);
  },

  open: function (url) {
    var w = window.open(url, '_blank');
    if (w) w.opener = null;
    else vortigaPage.pendingUrl = url;
  },

  // accelerationIncludingGravity on the device's axes, turned onto those of a
  // phone in its usual landscape position (see page_bridge.h).
  motion: function (e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null || a.x === undefined) return;
    var angle = 0;
    if (screen.orientation && typeof screen.orientation.angle === 'number') angle = screen.orientation.angle;
    else if (typeof window.orientation === 'number') angle = window.orientation;
    var r = angle * Math.PI / 180;
    // On the screen's axes (x to the right, y up): the screen is turned by
    // `angle` against the device, counter-clockwise.
    var sx = a.x * Math.cos(r) - a.y * Math.sin(r);
    var sy = a.x * Math.sin(r) + a.y * Math.cos(r);
    // A phone in its usual landscape position has its x axis up the screen
    // and its y axis to the left.
    vortigaPage.tilt = [sy, -sx, a.z || 0];
  },

  // iOS asks before it reports motion, and only from a tap.
  askMotion: function () {
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().catch(function () {});
    }
  },

  tapped: function () {
    if (!vortigaPage.askedMotion) {
      vortigaPage.askedMotion = true;
      vortigaPage.askMotion();
    }
    if (vortigaPage.pendingUrl) {
      var url = vortigaPage.pendingUrl;
      vortigaPage.pendingUrl = null;
      var w = window.open(url, '_blank');
      if (w) w.opener = null;
    }
  },

  hidden: function () {
    vortigaPage.wasHidden = true;
    // The page may not come back: what is in memory goes to IndexedDB now.
    if (vortigaPage.syncTimer) {
      clearTimeout(vortigaPage.syncTimer);
      vortigaPage.syncTimer = 0;
    }
    if (typeof FS !== 'undefined' && typeof IDBFS !== 'undefined') vortigaPage.syncNow();
  },
};

if (typeof window !== 'undefined') {
  window.addEventListener('devicemotion', vortigaPage.motion);
  window.addEventListener('pointerup', vortigaPage.tapped, true);
  window.addEventListener('touchend', vortigaPage.tapped, true);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') vortigaPage.hidden();
  });
  window.addEventListener('pagehide', vortigaPage.hidden);
  // The back gesture and the back button go to the game, not away from it.
  history.pushState({ vortiga: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ vortiga: true }, '');
    vortigaPage.backPresses++;
  });
  // Ask the browser to keep the saves when it runs short of space.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (kept) {
      vortigaPage.persistent = kept;
    }, function () {});
  }

  Module['arguments'] = Module['arguments'] || ['--data-dir', vortigaPage.dataDir];
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    // The saves are read from IndexedDB before the game starts.
    vortigaPage.mark('runtime');
    FS.mkdir(vortigaPage.dataDir);
    FS.mount(IDBFS, {}, vortigaPage.dataDir);
    addRunDependency('vortiga-saves');
    FS.syncfs(true, function (err) {
      if (err) console.warn('vortiga: saves not read from IndexedDB: ' + err);
      vortigaPage.mark('saves');
      removeRunDependency('vortiga-saves');
    });
  });
}
