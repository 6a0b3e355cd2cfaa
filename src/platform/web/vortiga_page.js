// The page's side of the browser build, run before the game (--pre-js): saves
// in IndexedDB with a journal, one tab at a time, the art cache apart, tilt,
// the back gesture, hiding, turning the phone, network time, links. The game
// reaches it through vortigaPage (page_bridge.cpp).
var vortigaPage = {
  dataDir: '/data',    // the saves: the stores, the device id, settings.json
  cacheDir: '/cache',  // what can be made again: the rasterised art
  cacheLimit: 16 * 1024 * 1024,
  journalKey: 'vortiga-journal',
  lockName: 'vortiga-saves',
  tilt: null,         // [x, y, z] in m/s^2, see page_bridge.h
  wasHidden: false,
  backPresses: 0,
  pendingUrl: null,   // a tab the pop-up blocker refused, opened at the next tap
  syncing: false,
  syncAgain: false,
  syncTimer: 0,
  savedAt: 0,         // when the last write-back ended (performance.now), for tests
  journalSeq: 0,      // counts the journal's writes
  blocked: false,     // another tab has the game: this one waits and stores nothing
  started: false,     // the saves are read and this tab holds the lock
  running: false,     // the game's code is ready to be called
  portrait: false,
  onWrite: null,      // for tests: called after each journal entry (once a task that wrote)
  // When each part of the start-up was done (performance.now), for tests.
  marks: { script: typeof performance !== 'undefined' ? performance.now() : 0 },
  mark: function (what) { vortigaPage.marks[what] = performance.now(); },
  // Each frame of the game's that took over 30 ms: [frame, milliseconds, art
  // rasterised, texts set, ms of the engine's frame, ms of the drawing].
  longSteps: [],

  // --- saves ---------------------------------------------------------------
  // A write returns once it is in the page's memory; IndexedDB takes it some
  // milliseconds later, and a tab closed or reloaded in between never gives
  // that write-back the time to land. So each write also goes, at once and
  // synchronously, into a journal in localStorage: the whole data directory
  // (a few tens of kilobytes), kept until IndexedDB confirms a write-back that
  // began after it, and put back at the next load.
  dataFiles: function () {
    var out = [];
    var walk = function (dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var p = dir + '/' + name;
        var st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else if (FS.isFile(st.mode)) out.push(p);
      });
    };
    walk(vortigaPage.dataDir);
    return out;
  },
  toBase64: function (bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  },
  fromBase64: function (text) {
    var s = atob(text);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  },
  // The largest file the journal takes: the stores are a few pages each; a
  // file past this (a long analytics log) waits for IndexedDB alone.
  journalFileLimit: 512 * 1024,
  writeJournal: function () {
    if (!vortigaPage.started) return;
    var files = {};
    vortigaPage.dataFiles().forEach(function (p) {
      var bytes = FS.readFile(p);
      if (bytes.length <= vortigaPage.journalFileLimit) files[p] = vortigaPage.toBase64(bytes);
    });
    try {
      localStorage.setItem(vortigaPage.journalKey, JSON.stringify({ version: 1, files: files }));
      vortigaPage.journalSeq++;
    } catch (e) {
      console.warn('vortiga: the journal of the saves cannot be written: ' + e);
    }
  },
  // The journal of a tab that went before IndexedDB had the last writes: put
  // back over what IndexedDB gave. A journal that cannot be read is dropped
  // with a warning; the saves are then IndexedDB's.
  replayJournal: function () {
    var text = null;
    try { text = localStorage.getItem(vortigaPage.journalKey); } catch (e) {}
    if (!text) return false;
    var journal = null;
    try { journal = JSON.parse(text); } catch (e) {}
    var prefix = vortigaPage.dataDir + '/';
    var ok = journal && journal.version === 1 && journal.files && typeof journal.files === 'object';
    var files = [];
    if (ok) {
      Object.keys(journal.files).forEach(function (p) {
        var v = journal.files[p];
        if (p.indexOf(prefix) !== 0 || p.split('/').indexOf('..') >= 0 || typeof v !== 'string') ok = false;
        else files.push(p);
      });
    }
    var decoded = [];
    if (ok) {
      try {
        files.forEach(function (p) { decoded.push([p, vortigaPage.fromBase64(journal.files[p])]); });
      } catch (e) { ok = false; }
    }
    if (!ok) {
      console.warn('vortiga: the journal of the saves is damaged; it is dropped');
      try { localStorage.removeItem(vortigaPage.journalKey); } catch (e) {}
      return false;
    }
    decoded.forEach(function (entry) {
      var p = entry[0];
      FS.mkdirTree(p.substring(0, p.lastIndexOf('/')));
      FS.writeFile(p, entry[1]);
      // The journal holds each store between transactions: a rollback journal
      // that IndexedDB kept from an older state is not the store's now.
      try { FS.unlink(p + '-journal'); } catch (e) {}
    });
    console.log('vortiga: ' + decoded.length + ' files of the saves put back from the journal');
    return true;
  },
  mountOf: function (dir) { return FS.lookupPath(dir).node.mount; },
  // A new stamp for every file of the saves, later than any IndexedDB holds:
  // a write-back compares stamps, and two writes within one millisecond
  // would look alike.
  lastStamp: 0,
  restamp: function () {
    var t = Math.max(Date.now(), vortigaPage.lastStamp + 1);
    vortigaPage.lastStamp = t;
    vortigaPage.dataFiles().forEach(function (p) { FS.utime(p, t, t); });
  },

  // Writes the data directory back to IndexedDB: writes close together go as
  // one, and one that comes during a write-back goes right after it. The
  // journal is written once for all the writes of one task (a death writes a
  // dozen keys in one frame), as soon as that task's script is done: before
  // anything else can run, a reload or the tab's closing among them.
  journalQueued: false,
  persist: function () {
    if (!vortigaPage.started || vortigaPage.journalQueued) return;
    vortigaPage.journalQueued = true;
    queueMicrotask(vortigaPage.journalNow);
  },
  journalNow: function () {
    vortigaPage.journalQueued = false;
    vortigaPage.writeJournal();
    if (vortigaPage.onWrite) vortigaPage.onWrite();
    if (vortigaPage.syncTimer) return;
    vortigaPage.syncTimer = setTimeout(function () {
      vortigaPage.syncTimer = 0;
      vortigaPage.syncNow();
    }, 20);
  },
  syncNow: function () {
    if (!vortigaPage.started) return;
    if (vortigaPage.syncing) {
      vortigaPage.syncAgain = true;
      return;
    }
    vortigaPage.syncing = true;
    var seq = vortigaPage.journalSeq;
    vortigaPage.restamp();
    IDBFS.syncfs(vortigaPage.mountOf(vortigaPage.dataDir), false, function (err) {
      if (err && vortigaPage.isQuotaError(err) && !vortigaPage.cacheDropped) {
        // Short of space: the art cache goes first, then the saves again.
        vortigaPage.syncing = false;
        vortigaPage.dropCache(function () { vortigaPage.syncNow(); });
        return;
      }
      vortigaPage.syncing = false;
      vortigaPage.savedAt = performance.now();
      if (err) {
        console.warn('vortiga: saves not written to IndexedDB: ' + err);
      } else if (seq === vortigaPage.journalSeq) {
        // IndexedDB has all that the journal held.
        try { localStorage.removeItem(vortigaPage.journalKey); } catch (e) {}
      }
      if (vortigaPage.syncAgain) {
        vortigaPage.syncAgain = false;
        vortigaPage.syncNow();
      }
    });
  },

  // --- the art cache ---------------------------------------------------------
  // Pictures the game can make again, in an IndexedDB database of their own
  // (not among the saves), at most cacheLimit bytes: the oldest entries go
  // first. When the saves find no room, the cache is dropped whole.
  cacheDropped: false,
  cacheSyncing: false,
  isQuotaError: function (err) {
    var name = err && (err.name || (err.target && err.target.error && err.target.error.name));
    return name === 'QuotaExceededError' || /quota/i.test(String(err && err.message || err));
  },
  cacheEntries: function () {
    var out = [];
    var walk = function (dir) {
      var names;
      try { names = FS.readdir(dir); } catch (e) { return; }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        var p = dir + '/' + name;
        var st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else if (FS.isFile(st.mode)) out.push({ path: p, size: st.size, at: st.mtime.getTime() });
      });
    };
    walk(vortigaPage.cacheDir);
    return out;
  },
  // Drops the oldest entries until the cache is within its limit; returns the bytes kept.
  pruneCache: function () {
    var entries = vortigaPage.cacheEntries().sort(function (a, b) { return b.at - a.at; });
    var kept = 0;
    entries.forEach(function (e) {
      if (kept + e.size <= vortigaPage.cacheLimit) kept += e.size;
      else try { FS.unlink(e.path); } catch (x) {}
    });
    return kept;
  },
  // The cache goes back to IndexedDB an entry at a time, each in a task of
  // its own when the page is idle (a write-back of the whole folder at once
  // would clone megabytes in one task: a long frame). The entries are
  // IDBFS's own, so the next start reads them as it reads the saves.
  syncCache: function () {
    if (!vortigaPage.started || vortigaPage.cacheDropped || vortigaPage.cacheSyncing) return;
    vortigaPage.cacheBytes = vortigaPage.pruneCache();
    vortigaPage.cacheSyncing = true;
    var finish = function (err) {
      vortigaPage.cacheSyncing = false;
      vortigaPage.cacheSavedAt = performance.now();
      if (err && vortigaPage.isQuotaError(err)) vortigaPage.dropCache(function () {});
      else if (err) console.warn('vortiga: the art cache not written to IndexedDB: ' + err);
    };
    var mount = vortigaPage.mountOf(vortigaPage.cacheDir);
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return finish(err);
      IDBFS.getRemoteSet(mount, function (err, remote) {
        if (err) return finish(err);
        var changed = function (p) {
          var r = remote.entries[p];
          return !r || r.timestamp.getTime() !== local.entries[p].timestamp.getTime();
        };
        // A folder before what it holds; what went, first and in one go.
        var put = Object.keys(local.entries).filter(changed).sort();
        var gone = Object.keys(remote.entries).filter(function (p) { return !local.entries[p]; });
        var next = function () {
          if (vortigaPage.cacheDropped || (!put.length && !gone.length)) return finish(null);
          var tx;
          try {
            tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          } catch (e) {
            return finish(e);
          }
          var store = tx.objectStore(IDBFS.DB_STORE_NAME);
          if (gone.length) {
            gone.forEach(function (p) { store.delete(p); });
            gone = [];
          } else {
            var p = put.shift();
            // An entry gone since (pruned, or written anew under its name) is passed over.
            IDBFS.loadLocalEntry(p, function (e, entry) { if (!e) store.put(entry, p); });
          }
          tx.oncomplete = function () { vortigaPage.whenIdle(next); };
          tx.onabort = function () { finish(tx.error || new Error('the write was aborted')); };
        };
        next();
      });
    });
  },
  // f, when the page has time to spare (at the latest in a second).
  whenIdle: function (f) {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(function () { f(); }, { timeout: 1000 });
    else setTimeout(f, 20);
  },
  dropCache: function (done) {
    vortigaPage.cacheDropped = true;
    console.warn('vortiga: storage is short: the art cache is dropped');
    var name = vortigaPage.cacheDir;
    if (IDBFS.dbs[name]) {
      IDBFS.dbs[name].close();
      delete IDBFS.dbs[name];
    }
    var req = indexedDB.deleteDatabase(name);
    req.onsuccess = req.onerror = req.onblocked = function () { done(); };
  },

  // --- one tab at a time -------------------------------------------------------
  // Two tabs on one IndexedDB would each write back what they read at their
  // start. The tab that holds the lock plays; another says so, stores
  // nothing, and starts once the lock is free (the first tab closed).
  // start(waited): waited is true when another tab had the lock first.
  takeLock: function (start) {
    if (typeof navigator === 'undefined' || !navigator.locks || !navigator.locks.request) {
      console.warn('vortiga: this browser has no Web Locks: a second tab is not stopped');
      start(false);
      return;
    }
    var hold = function (waited) {
      start(waited);
      return new Promise(function () {});  // held for the page's life
    };
    navigator.locks.request(vortigaPage.lockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold(false);
      vortigaPage.blocked = true;
      vortigaPage.showNotice('OpenInAnotherTab', null);
      navigator.locks.request(vortigaPage.lockName, function () {
        vortigaPage.blocked = false;
        vortigaPage.hideNotice();
        return hold(true);
      });
      return null;
    });
  },

  // --- notices over the game (another tab, a portrait screen) ------------------
  // The game's own texts: the language the game last showed (remembered for a
  // tab that never starts it), else the one it would choose.
  language: function () {
    var code = null;
    if (typeof Module !== 'undefined' && Module._vortiga_language && vortigaPage.running)
      code = UTF8ToString(Module._vortiga_language());
    if (!code) try { code = localStorage.getItem('vortiga-language'); } catch (e) {}
    if (!code) {
      var l = (navigator.languages && navigator.languages[0]) || navigator.language || '';
      code = /^ru/i.test(l) ? 'ru' : 'en';
    }
    return code;
  },
  text: function (key) {
    var tables = [vortigaPage.language(), 'en'];
    for (var i = 0; i < tables.length; i++) {
      try {
        var t = JSON.parse(new TextDecoder().decode(FS.readFile('/assets/locale/' + tables[i] + '.json')));
        if (typeof t[key] === 'string') return t[key];
      } catch (e) {}
    }
    return key;
  },
  rememberLanguage: function () {
    if (!vortigaPage.running || typeof Module === 'undefined' || !Module._vortiga_language) return;
    try { localStorage.setItem('vortiga-language', UTF8ToString(Module._vortiga_language())); } catch (e) {}
  },
  showNotice: function (key, picture) {
    var n = document.getElementById('notice');
    if (!n) return;
    var text = vortigaPage.text(key);
    n.querySelector('.text').textContent = text;
    n.querySelector('.picture').style.display = picture ? '' : 'none';
    n.dataset.key = key;
    n.hidden = false;
    var s = document.getElementById('status');
    if (s) s.hidden = true;
    // The texts come with the game's files, which may still be on their way.
    if (text === key) {
      setTimeout(function () {
        if (!n.hidden && n.dataset.key === key) vortigaPage.showNotice(key, picture);
      }, 100);
    }
  },
  hideNotice: function () {
    var n = document.getElementById('notice');
    if (n) n.hidden = true;
    var s = document.getElementById('status');
    if (s) s.hidden = false;
  },

  // --- a phone held upright ------------------------------------------------------
  // The game wants the screen wider than tall: upright, the run pauses (as
  // when the page is hidden) and a notice asks to turn the phone; turned
  // back, the game shows again, paused.
  checkOrientation: function () {
    var portrait = window.innerHeight > window.innerWidth;
    if (portrait === vortigaPage.portrait || vortigaPage.blocked) return;
    vortigaPage.portrait = portrait;
    if (portrait) {
      vortigaPage.wasHidden = true;
      vortigaPage.showNotice('TurnYourPhone', true);
    } else {
      vortigaPage.hideNotice();
    }
  },
  // In fullscreen, the screen keeps to landscape where the browser lets it.
  lockLandscape: function () {
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(function () {});
  },

  // --- network time ------------------------------------------------------------
  // The HTTP time page: one fetch at a time; the body and when it came are
  // kept for the game's next read (browser_network_time.cpp). A time server
  // that does not allow this page's origin (CORS) gives nothing a page can
  // read: then the Date header of the page's own server stands in (every
  // server sends one, and the player cannot set it).
  timeBody: null,
  timeMs: 0,          // the Date header's time, in ms since 1970, when there is no body
  timeAt: 0,
  timeFetching: false,
  fetchTime: function (url) {
    if (vortigaPage.timeFetching || typeof fetch !== 'function') return;
    vortigaPage.timeFetching = true;
    var done = function () { vortigaPage.timeFetching = false; };
    var fromOwnServer = function () {
      return fetch(location.href.split('#')[0], { method: 'HEAD', cache: 'no-store', credentials: 'omit' })
        .then(function (r) {
          var ms = Date.parse(r.headers.get('Date') || '');
          if (r.ok && isFinite(ms)) {
            vortigaPage.timeBody = null;
            vortigaPage.timeMs = ms;
            vortigaPage.timeAt = performance.now();
          }
        });
    };
    fetch(location.protocol + url, { cache: 'no-store', credentials: 'omit' })
      .then(function (r) { return r.ok ? r.text() : null; })
      .then(function (text) {
        if (text === null || text.length > 65536) return fromOwnServer();
        vortigaPage.timeBody = text;
        vortigaPage.timeMs = 0;
        vortigaPage.timeAt = performance.now();
      }, fromOwnServer)
      .then(done, done);
  },

  // The page's own settings: settings.json beside the page, a JSON object of
  // setting names to text values (network.timePage, say), read before the
  // game starts. They stand where the environment would, before the player's
  // settings.json in the data directory.
  readSettings: function (done) {
    if (typeof fetch !== 'function') return done();
    fetch('settings.json', { cache: 'no-cache', credentials: 'same-origin' })
      .then(function (r) { return r.ok ? r.text() : null; })
      .then(function (text) {
        if (text === null) return;
        var s = null;
        try { s = text.length <= 65536 ? JSON.parse(text) : null; } catch (e) {}
        if (!s || typeof s !== 'object' || Array.isArray(s)) {
          console.warn('vortiga: settings.json beside the page is not a JSON object; it is ignored');
          return;
        }
        Object.keys(s).forEach(function (key) {
          if (!/^[A-Za-z0-9._-]{1,64}$/.test(key) || typeof s[key] !== 'string' || s[key].length > 1024) {
            console.warn('vortiga: settings.json beside the page: ' + JSON.stringify(key).slice(0, 80) + ' is not a setting of text; it is ignored');
            return;
          }
          ENV['VORTIGA_' + key.replace(/[.-]/g, '_').toUpperCase()] = s[key];
        });
      })
      .then(done, done);
  },

  // The service worker (sw.js) that keeps the build's files for a start with
  // no network, asked for a second after the first picture, so its downloads
  // do not compete with the first visit's.
  registerWorker: function () {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var wait = function () {
      if (!vortigaPage.firstFrameAt) return setTimeout(wait, 200);
      setTimeout(function () {
        navigator.serviceWorker.register('sw.js').then(function (r) {
          vortigaPage.worker = r;
        }, function (e) { console.warn('vortiga: no service worker: ' + e); });
      }, 1000);
    };
    wait();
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
    if (!vortigaPage.started) return;
    // The page may not come back: what is in memory goes to IndexedDB now
    // (and to the journal, in case the write-back does not land).
    vortigaPage.rememberLanguage();
    if (vortigaPage.syncTimer) {
      clearTimeout(vortigaPage.syncTimer);
      vortigaPage.syncTimer = 0;
    }
    vortigaPage.writeJournal();
    vortigaPage.syncNow();
    vortigaPage.syncCache();
  },

  // Before the game starts: this tab takes the lock, reads the saves and the
  // art cache from IndexedDB and puts back a journal left by the last tab.
  // Reading stores nothing, so it goes on while the lock is asked for; a tab
  // that had to wait for the lock reads again once it has it, since the tab
  // before it wrote in between.
  start: function (done) {
    FS.mkdir(vortigaPage.dataDir);
    FS.mount(IDBFS, {}, vortigaPage.dataDir);
    FS.mkdir(vortigaPage.cacheDir);
    FS.mount(IDBFS, {}, vortigaPage.cacheDir);
    var readOne = function (dir, what) {
      return new Promise(function (resolve) {
        IDBFS.syncfs(vortigaPage.mountOf(dir), true, function (err) {
          if (err) console.warn('vortiga: ' + what + ' not read from IndexedDB: ' + err);
          resolve();
        });
      });
    };
    var read = function () {
      return Promise.all([readOne(vortigaPage.dataDir, 'saves'), readOne(vortigaPage.cacheDir, 'the art cache')]);
    };
    var first = read();
    var settled = function () {
      vortigaPage.started = true;
      vortigaPage.mark('saves');
      var replayed = vortigaPage.replayJournal();
      // Earlier builds kept the art cache among the saves.
      var old = vortigaPage.dataDir + '/art';
      var moved = false;
      if (FS.analyzePath(old).exists) {
        FS.readdir(old).forEach(function (n) { if (n !== '.' && n !== '..') FS.unlink(old + '/' + n); });
        FS.rmdir(old);
        moved = true;
      }
      if (replayed || moved) vortigaPage.syncNow();
      // The cache is written back now and then while the game runs.
      setInterval(vortigaPage.syncCache, 30000);
      done();
    };
    vortigaPage.takeLock(function (waited) {
      vortigaPage.mark('lock');
      Promise.all([waited ? first.then(read) : first, vortigaPage.settingsRead]).then(settled);
    });
  },
};

if (typeof window !== 'undefined') {
  // The page's settings are asked for at once, beside the game's own files.
  vortigaPage.settingsRead = new Promise(function (resolve) { vortigaPage.readSettings(resolve); });
  window.addEventListener('devicemotion', vortigaPage.motion);
  window.addEventListener('pointerup', vortigaPage.tapped, true);
  window.addEventListener('touchend', vortigaPage.tapped, true);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') vortigaPage.hidden();
  });
  window.addEventListener('pagehide', vortigaPage.hidden);
  window.addEventListener('resize', vortigaPage.checkOrientation);
  document.addEventListener('fullscreenchange', vortigaPage.lockLandscape);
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
  // The saves are asked of IndexedDB as soon as the script has run (the file
  // system is there then), while the game's code is still being compiled; the
  // game starts once both are done.
  Module['preInit'] = [].concat(Module['preInit'] || []);
  Module['preInit'].push(function () {
    vortigaPage.ready = new Promise(function (resolve) { vortigaPage.start(resolve); });
  });
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    vortigaPage.mark('runtime');
    // The page's status line has said what it had to (the downloads): without
    // it the runtime starts the game at once, not in a timer's task after
    // saying "Running...".
    delete Module['setStatus'];
    addRunDependency('vortiga-saves');
    vortigaPage.ready.then(function () {
      removeRunDependency('vortiga-saves');
    });
  });
  Module['onRuntimeInitialized'] = (function (next) {
    return function () {
      vortigaPage.running = true;
      if (next) next();
      vortigaPage.checkOrientation();
      vortigaPage.registerWorker();
    };
  })(Module['onRuntimeInitialized']);
}
