// The page in a real browser: headless Chromium on an emulated phone, driven
// over its DevTools protocol through a pipe (no packages needed).
//   node scripts/web-browser-test.mjs [DIR] [--seconds N] [--cpu-throttle K] [--screenshot FILE]
// DIR holds the build (default build-web/out). Chromium is $VORTIGA_CHROMIUM,
// or chromium on PATH (Debian's package). The phone's CPU is the machine's
// slowed K times (default 4, a mid-range phone) for the first visit and the
// second stretch of play. Checks: the first frame of a first visit comes soon; the
// tutorial; a swipe moves the cloud; a second tab waits and stores nothing;
// the saves outlive a reload, which opens the menu; a Save followed at once by
// a reload or by closing the tab is kept; the art cache is kept apart from
// the saves; a portrait screen pauses and asks to turn the phone; taps on
// controls where they are; hiding and the back gesture; tilt; network time
// from the page's own server; N seconds of play at 60 frames a second, then N
// more on the slowed CPU with no frame over 50 ms, with the deaths and runs it
// saw; the manifest and a start with no network.
// Prints the figures; exits 1 on a failed check.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './web-serve.mjs';

const args = process.argv.slice(2);
let dir = 'build-web/out';
let playSeconds = 60;
let throttle = 4;
let screenshotFile = '';
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--seconds') playSeconds = Number(args[++i]);
  else if (args[i] === '--cpu-throttle') throttle = Number(args[++i]);
  else if (args[i] === '--screenshot') screenshotFile = args[++i];
  else dir = args[i];
}
function findChromium() {
  if (process.env.VORTIGA_CHROMIUM) return process.env.VORTIGA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  return '';
}
const browserBinary = findChromium();
if (!browserBinary) {
  console.log('web-browser-test: no Chromium: install Debian\'s chromium or name one in VORTIGA_CHROMIUM');
  process.exit(1);
}
// What the first frame of a first visit and the play may take on the slowed CPU.
const firstFrameGoalMs = 600;
const longFrameMs = 50;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

let server = await serve(dir);
const port = server.address().port;
const pageUrl = `http://127.0.0.1:${port}/vortiga.html`;

// --- the browser and its protocol -----------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vortiga-chromium-'));
// No --disable-gpu: a phone composites the page on its GPU, and so does this
// browser here, on SwiftShader (with --disable-gpu the whole page would be
// composited in software, reading the canvas's WebGL picture back each frame:
// most of a frame's time at 4x, and none of a phone's).
const browserArgs = [
  '--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
  '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
];
// Chromium's sandbox will not start as root; as anyone else it stays on.
if (process.getuid?.() === 0) browserArgs.unshift('--no-sandbox');
const browser = spawn(browserBinary, browserArgs, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-20000); });
const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];

let nextId = 1;
const waiting = new Map();
const listeners = [];
let buffer = '';
fromBrowser.on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message}`));
      else resolve(message.result);
    } else if (message.method) {
      // A closed tab answers no more: what waited on it fails.
      if (message.method === 'Target.detachedFromTarget') {
        for (const [id, w] of waiting) {
          if (w.sessionId !== message.params.sessionId) continue;
          waiting.delete(id);
          w.reject(new Error('Inspected target navigated or closed'));
        }
      }
      for (const l of listeners) l(message);
    }
  }
});
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  toBrowser.write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      waiting.delete(id);
      reject(new Error(`${method}: no answer in 60 s`));
    }, 60000);
    waiting.set(id, {
      sessionId,
      resolve: (v) => { clearTimeout(timer); resolve(v); },
      reject: (e) => { clearTimeout(timer); reject(e); },
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const errors = [];
listeners.push((m) => {
  if (!m.sessionId) return;
  if (m.method === 'Runtime.exceptionThrown') errors.push(m.params.exceptionDetails.exception?.description ||
    m.params.exceptionDetails.text);
  if (m.method === 'Runtime.consoleAPICalled' && process.env.VORTIGA_BROWSER_LOG)
    console.log('page:', m.params.args.map((a) => a.value ?? a.description).join(' '));
});

const width = 844, height = 390;  // a phone in landscape, CSS pixels
const dpr = Number(process.env.VORTIGA_DPR || 3);
const landscape = { width, height, deviceScaleFactor: dpr, mobile: true,
  screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// A tab of its own: its session and the calls on it.
async function openTab(url = 'about:blank') {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const tab = {
    targetId, sessionId,
    call: (method, params) => send(method, params, sessionId),
    async evaluate(expression) {
      const r = await tab.call('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${expression.slice(0, 80)}: ${r.exceptionDetails.text} ${r.exceptionDetails.exception?.description || ''}`);
      return r.result.value;
    },
    async waitFor(expression, seconds, what) {
      const until = Date.now() + seconds * 1000;
      for (;;) {
        let v;
        try { v = await tab.evaluate(expression); } catch { v = undefined; }
        if (v) return v;
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
        await sleep(50);
      }
    },
    state: async () => JSON.parse(await tab.evaluate('Module.UTF8ToString(Module._vortiga_state())')),
    // The controls a tap reaches, in CSS pixels.
    async controls() {
      return tab.evaluate(`(() => {
        const k = Module.canvas.width / Module.canvas.getBoundingClientRect().width;
        return JSON.parse(Module.UTF8ToString(Module._vortiga_controls()))
          .map((c) => ({ name: c.name, x: c.x / k, y: c.y / k, w: c.w / k, h: c.h / k }));
      })()`);
    },
    async touch(type, x, y) {
      await tab.call('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    },
    // n of the page's own frames.
    frames: (n) => tab.evaluate(`new Promise((r) => { let k = ${n}; const f = () => (--k <= 0 ? r(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`),
    // Taps the control where the game shows it; false if it is not there.
    async tap(name) {
      const c = (await tab.controls()).find((o) => o.name === name);
      if (!c) return false;
      const x = c.x + c.w / 2, y = c.y + c.h / 2;
      await tab.touch('touchStart', x, y);
      await tab.frames(2);
      await tab.touch('touchEnd', x, y);
      await tab.frames(2);
      return true;
    },
    async scene(index, seconds, what) {
      return tab.waitFor(`(() => { const s = JSON.parse(Module.UTF8ToString(Module._vortiga_state())); return s.scene === ${index} && s; })()`, seconds, what);
    },
    async setUp() {
      await tab.call('Runtime.enable');
      await tab.call('Page.enable');
      await tab.call('Emulation.setDeviceMetricsOverride', landscape);
      await tab.call('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      if (url !== 'about:blank') await tab.call('Page.navigate', { url });
      return tab;
    },
    close: () => send('Target.closeTarget', { targetId }),
  };
  return tab.setUp();
}
const firstFrame = (tab, seconds, what) =>
  tab.waitFor('typeof vortigaPage !== "undefined" && vortigaPage.firstFrameAt', seconds, what);
const cloudY = (s) => s.objects.find((o) => o.tag === 'Player' && o.active)?.position[1];
const pref = (s, key) => s.prefs[key]?.value;
const readFile = (file) => `FS.analyzePath(${JSON.stringify(file)}).exists ? new TextDecoder().decode(FS.readFile(${JSON.stringify(file)})) : ""`;
const idbSettled = 'vortigaPage.savedAt > 0 && !vortigaPage.syncing && !vortigaPage.syncTimer';

const figures = {};
let tab;
try {
  // First visit, on a slowed CPU: the tutorial run on the play field.
  tab = await openTab();
  await tab.call('Emulation.setCPUThrottlingRate', { rate: throttle });
  await tab.call('Page.navigate', { url: pageUrl });
  figures.firstFrameMs = Math.round(await firstFrame(tab, 60, 'the first frame'));
  figures.startup = await tab.evaluate('Object.fromEntries(Object.entries(vortigaPage.marks).map(([k, v]) => [k, Math.round(v)]))');
  check(figures.firstFrameMs <= firstFrameGoalMs,
    `first frame of a first visit ${figures.firstFrameMs} ms after the page started loading, CPU ${throttle}x slower (at most ${firstFrameGoalMs})`);
  await tab.call('Emulation.setCPUThrottlingRate', { rate: 1 });
  let s = await tab.scene(2, 10, 'the tutorial');
  check(s.isFirstRun === true, 'the first launch opens the tutorial run');
  const canvas = await tab.evaluate('[Module.canvas.width, Module.canvas.height]');
  const density = Math.min(dpr, 2);  // the page draws at most two pixels per CSS pixel
  check(canvas[0] === width * density && canvas[1] === height * density, `the canvas has ${density} pixels per CSS pixel (${canvas.join('x')})`);

  // A swipe upwards: the cloud follows.
  const before = cloudY(s);
  await tab.touch('touchStart', 150, 300);
  for (let y = 300; y >= 60; y -= 40) {
    await tab.touch('touchMove', 150, y);
    await tab.frames(2);
  }
  await tab.frames(30);
  await tab.touch('touchEnd', 150, 60);
  s = await tab.state();
  check(cloudY(s) > before + 1, `a swipe moves the cloud up (${before.toFixed(2)} to ${cloudY(s).toFixed(2)})`);
  check(pref(s, 'is_first_run') === 0, 'the store says the tutorial has been played');
  await tab.waitFor(idbSettled, 10, 'the saves');
  const deviceId = await tab.evaluate(readFile('/data/device-id'));
  check(/^[0-9a-f]{32,64}\n$/.test(deviceId), 'the device id is kept in the data directory');

  // A second tab on the same saves waits, says why, and stores nothing.
  const second = await openTab(pageUrl);
  const notice = await second.waitFor('vortigaPage.blocked && !document.getElementById("notice").hidden && document.querySelector("#notice .text").textContent !== "OpenInAnotherTab" && document.querySelector("#notice .text").textContent', 20, 'the second tab\'s notice');
  check(notice === 'The game is open in another tab', `a second tab says "${notice}"`);
  await sleep(500);
  check(await second.evaluate('!vortigaPage.started && !vortigaPage.firstFrameAt && vortigaPage.savedAt === 0'),
    'and neither starts the game nor stores anything');
  await second.close();

  // The art cache is apart from the saves.
  await tab.evaluate('vortigaPage.syncCache(), true');
  await tab.waitFor('vortigaPage.cacheSavedAt > 0 && !vortigaPage.cacheSyncing', 20, 'the art cache');
  const cache = await tab.evaluate(`(() => {
    const files = vortigaPage.cacheEntries();
    return { files: files.length, bytes: files.reduce((n, e) => n + e.size, 0),
      saves: vortigaPage.dataFiles().filter((p) => p.indexOf('/art') >= 0).length };
  })()`);
  // What IndexedDB keeps of it (the game may have made more since the write-back).
  cache.stored = await tab.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/cache');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const walk = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
      let files = 0, bytes = 0;
      walk.onerror = () => reject(walk.error);
      walk.onsuccess = () => {
        const at = walk.result;
        if (!at) { db.close(); resolve({ files, bytes }); return; }
        if (at.value.contents) { files++; bytes += at.value.contents.byteLength; }
        at.continue();
      };
    };
  })`);
  figures.artCache = cache;
  check(cache.files > 0 && cache.saves === 0, `the art cache (${cache.files} pictures, ${(cache.bytes / 1e6).toFixed(1)} MB) is not among the saves`);
  check(cache.stored.files > 0 && cache.stored.bytes <= 16 * 1024 * 1024,
    `and IndexedDB keeps ${cache.stored.files} of its pictures, ${(cache.stored.bytes / 1e6).toFixed(1)} MB, within 16 MB`);
  const databases = await tab.evaluate('indexedDB.databases().then((d) => d.map((x) => x.name).sort())');
  check(JSON.stringify(databases) === JSON.stringify(['/cache', '/data']), `the saves and the cache are two databases (${databases.join(', ')})`);

  // A reload opens the menu with the same device id.
  await tab.call('Page.reload');
  await firstFrame(tab, 30, 'the first frame after the reload');
  s = await tab.scene(1, 10, 'the menu after the reload');
  check(s.scene === 1, 'after a reload the game opens the menu');
  check(await tab.evaluate(readFile('/data/device-id')) === deviceId, 'with the same device id, so protected entries keep their names');
  const quit = s.objects.find((o) => o.name === 'Quit');
  check(!quit || !quit.active, 'the menu shows no Quit in a page');

  // A Save in the settings, then at once a reload, or the tab closed: kept.
  const control = pref(s, 'settingsId') ?? 0;
  // The journal of the saves may be turned off, to see these checks fail without it.
  if (process.env.VORTIGA_TEST_NO_JOURNAL) await tab.evaluate('vortigaPage.writeJournal = () => {}, true');
  const saveThen = async (t, then, to) => {
    check(await t.tap('Settings'), 'a tap on Settings where it is');
    await t.frames(10);
    check(await t.tap(to ? 'SettingsControlRight' : 'SettingsControlLeft'), 'a tap on the control type\'s arrow where it is');
    await t.frames(5);
    await t.evaluate(then);
    // The page goes while the tap's last frames are awaited.
    check(await t.tap('SettingsSave').catch((e) => /navigated or closed|not found/i.test(e.message)),
      'a tap on Save where it is');
  };
  await saveThen(tab, 'vortigaPage.onWrite = () => { vortigaPage.onWrite = null; location.reload(); }, true', 1 - control);
  await firstFrame(tab, 30, 'the first frame after the reload at once');
  s = await tab.scene(1, 10, 'the menu');
  check(pref(s, 'settingsId') === 1 - control, `a Save followed at once by a reload is kept (control type ${control} to ${pref(s, 'settingsId')})`);
  await tab.call('Runtime.addBinding', { name: 'vortigaTestWrote' });
  const closing = new Promise((resolve) => listeners.push((m) => {
    if (m.method === 'Runtime.bindingCalled' && m.params.name === 'vortigaTestWrote') resolve(tab.close());
  }));
  if (process.env.VORTIGA_TEST_NO_JOURNAL) await tab.evaluate('vortigaPage.writeJournal = () => {}, true');
  await saveThen(tab, 'vortigaPage.onWrite = () => { vortigaPage.onWrite = null; vortigaTestWrote(""); }, true', control);
  await closing;
  tab = await openTab(pageUrl);
  await firstFrame(tab, 30, 'the first frame in a new tab');
  s = await tab.scene(1, 10, 'the menu in a new tab');
  check(pref(s, 'settingsId') === control, `a Save followed at once by closing the tab is kept (control type back to ${pref(s, 'settingsId')})`);
  check(await tab.evaluate(readFile('/data/device-id')) === deviceId, 'and the new tab has the same device id');

  // The canvas follows the page: a smaller window, then back.
  await tab.call('Emulation.setDeviceMetricsOverride', { ...landscape, width: 740, height: 360 });
  await tab.frames(5);
  const resized = await tab.evaluate('[Module.canvas.width, Module.canvas.height]');
  check(resized[0] === 740 * density && resized[1] === 360 * density, `the canvas follows a resize (${resized.join('x')})`);
  await tab.call('Emulation.setDeviceMetricsOverride', landscape);
  await tab.frames(5);

  // Play, where it is.
  check(await tab.tap('Play'), 'a tap on Play where it is');
  s = await tab.scene(2, 10, 'the play field after Play');
  check(s.scene === 2 && s.isFirstRun === false, 'it opens the play field');
  await tab.frames(20);

  // Held upright: the run pauses and the page asks to turn the phone; turned
  // back, the game shows, paused.
  await tab.call('Emulation.setDeviceMetricsOverride', { ...landscape, width: height, height: width,
    screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  const turn = await tab.waitFor('!document.getElementById("notice").hidden && document.querySelector("#notice .text").textContent', 5, 'the notice to turn the phone');
  await tab.frames(5);
  s = await tab.state();
  check(turn === 'Turn your phone' && s.timeScale === 0, `upright, the run pauses and the page says "${turn}"`);
  await tab.call('Emulation.setDeviceMetricsOverride', landscape);
  await tab.waitFor('document.getElementById("notice").hidden', 5, 'the notice to go');
  await tab.frames(5);
  s = await tab.state();
  check(s.timeScale === 0, 'turned back, the game shows, still paused');
  check(await tab.tap('Resume'), 'a tap on Resume where it is');
  await tab.frames(5);
  check((await tab.state()).timeScale > 0, 'and the run goes on');

  // Hiding the page pauses the run; the back gesture (the history's back) resumes it.
  await tab.evaluate('vortigaPage.hidden(), true');
  await tab.frames(5);
  s = await tab.state();
  check(s.timeScale === 0, 'hiding the page pauses the run');
  await tab.evaluate('history.back(), true');
  await tab.waitFor('vortigaPage.backPresses === 0', 5, 'the back gesture to reach the game');
  await tab.frames(5);
  s = await tab.state();
  check(s.timeScale > 0, 'the back gesture resumes it, as Esc does');
  check(await tab.evaluate('location.href') === pageUrl, 'and the page stays');

  // Tilt: with the screen at 90 degrees the device's own axes are the reading's.
  const tilt = await tab.evaluate(`(() => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion',
      { accelerationIncludingGravity: { x: 4.9, y: 0.5, z: 8.5 }, interval: 16 }));
    return vortigaPage.tilt; })()`);
  check(tilt && Math.abs(tilt[0] - 4.9) < 1e-6 && Math.abs(tilt[1] - 0.5) < 1e-6,
    `device motion turns into the landscape reading (${tilt && tilt.map((v) => v.toFixed(2)).join(', ')})`);

  // Network time: the time server of the settings cannot be reached from
  // here, so the page's own server's Date header stands in.
  const clock = await tab.waitFor('vortigaPage.timeMs && [vortigaPage.timeMs, Date.now()]', 15, 'a reading of the time');
  check(Math.abs(clock[0] - clock[1]) < 60000, 'network time comes from the page\'s own server\'s Date header');

  // The picture: many colours, not one.
  await tab.frames(10);
  const shot = await tab.call('Page.captureScreenshot', { format: 'png' });
  if (screenshotFile) fs.writeFileSync(screenshotFile, Buffer.from(shot.data, 'base64'));
  const colours = await tab.evaluate(`new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas'); c.width = 200; c.height = 100;
      const g = c.getContext('2d'); g.drawImage(img, 0, 0, 200, 100);
      const d = g.getImageData(0, 0, 200, 100).data; const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      resolve(seen.size);
    };
    img.src = 'data:image/png;base64,${shot.data}';
  })`);
  check(colours > 20, `the screenshot is not blank (${colours} colours)`);

  // Two stretches of play, steering now and then, Again tapped where it shows
  // after each death: at the machine's own speed the page keeps 60 frames a
  // second (the median frame); on the slowed CPU of a mid-range phone no
  // frame is over 50 ms.
  if (playSeconds > 0) {
    let deaths = 0, runs = 1, dead = false, missed = 0;
    const play = async (rate) => {
      await tab.call('Emulation.setCPUThrottlingRate', { rate });
      await tab.evaluate(`(() => { window.vortigaFrames = []; vortigaPage.longSteps = [];
        let last = performance.now();
        const f = (t) => { window.vortigaFrames.push(t - last); last = t; requestAnimationFrame(f); };
        requestAnimationFrame(f); return true; })()`);
      const until = Date.now() + playSeconds * 1000;
      let up = true;
      while (Date.now() < until) {
        // The controls a tap reaches, not the whole state: the test's own
        // reading costs the page little of the frames it measures.
        const againUp = (await tab.controls()).some((o) => o.name === 'Again');
        if (againUp && !dead) deaths++;
        if (!againUp && dead) runs++;
        dead = againUp;
        if (againUp) {
          if (!(await tab.tap('Again'))) missed++;
          continue;
        }
        await tab.touch('touchStart', 150, up ? 300 : 100);
        await tab.touch('touchMove', 150, up ? 100 : 300);
        await sleep(400);
        await tab.touch('touchEnd', 150, up ? 100 : 300);
        up = !up;
        await sleep(600);
      }
      await tab.call('Emulation.setCPUThrottlingRate', { rate: 1 });
      // The first frames after the loop's start measure the switch of speed.
      const times = await tab.evaluate('window.vortigaFrames.slice(5)');
      const sorted = [...times].sort((a, b) => a - b);
      return {
        frames: times.length,
        medianFrameMs: +sorted[Math.floor(sorted.length / 2)].toFixed(2),
        longestFrameMs: +sorted[sorted.length - 1].toFixed(2),
        framesOverLimit: times.filter((t) => t > longFrameMs).length,
        gameStepsOver30ms: await tab.evaluate('JSON.stringify(vortigaPage.longSteps.map((s) => s.map(Math.round)))'),
      };
    };
    const fast = await play(1);
    const slow = await play(throttle);
    figures.play = fast;
    figures.playSlowed = slow;
    figures.deaths = deaths;
    figures.runs = runs;
    check(deaths === 0 || runs > deaths || (runs === deaths && dead),
      `${deaths} deaths and ${runs} runs in twice ${playSeconds} s of play: each death's Again started a new run (${missed} taps found no Again)`);
    check(fast.medianFrameMs <= 17, `median frame ${fast.medianFrameMs} ms over ${fast.frames} frames (at most 17: 60 a second)`);
    check(slow.framesOverLimit === 0,
      `${slow.framesOverLimit} frames over ${longFrameMs} ms of ${slow.frames}, CPU ${throttle}x slower (longest ${slow.longestFrameMs} ms, median ${slow.medianFrameMs} ms)`);
  }

  // Installable: the manifest, and a start with no network from the
  // service worker's copy of the build.
  const manifest = await tab.evaluate(`fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())`);
  check(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.short_name &&
    manifest.icons.some((i) => i.sizes === '192x192') && manifest.icons.some((i) => i.sizes === '512x512'),
  'the page links a manifest: fullscreen, landscape, icons of 192 and 512 pixels');
  await tab.waitFor('navigator.serviceWorker.ready.then((r) => !!r.active)', 30, 'the service worker');
  await server.closeNow();
  await tab.call('Page.reload');
  await firstFrame(tab, 30, 'the first frame with no network');
  s = await tab.scene(1, 10, 'the menu with no network');
  check(s.scene === 1, 'with no network a visited page starts from the service worker\'s copy');
  await sleep(1500);
  check(await tab.evaluate('!vortigaPage.timeMs && !vortigaPage.timeBody'), 'and network time fails safe: no reading');
  check(errors.length === 0, `no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
} catch (e) {
  check(false, e.message);
  if (process.env.VORTIGA_BROWSER_LOG) console.log(browserLog.slice(-4000));
} finally {
  console.log('figures ' + JSON.stringify(figures));
  try { await Promise.race([send('Browser.close'), sleep(2000)]); } catch {}
  const exited = new Promise((r) => browser.once('exit', r));
  if (browser.exitCode === null) browser.kill();
  await Promise.race([exited, sleep(5000)]);
  await server.closeNow().catch(() => {});
  try { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch {}
}
console.log(`web-browser-test: ${failures ? failures + ' checks failed' : 'all checks passed'}`);
process.exit(failures ? 1 : 0);
