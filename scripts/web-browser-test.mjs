// The page in a real browser: headless Chromium on an emulated phone, driven
// over its DevTools protocol through a pipe (no packages needed).
//   node scripts/web-browser-test.mjs [DIR] [--seconds N] [--screenshot FILE]
// DIR holds vortiga.html/.js/.wasm/.data (default build-web/out). Checks:
// the first frame comes; the first launch plays the tutorial; a swipe moves
// the cloud; the saves outlive a reload, which opens the menu; a tap on Play
// opens the play field; the picture is not blank; a minute of play (N seconds)
// keeps 60 frames a second. Prints the figures; exits 1 on a failed check.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const args = process.argv.slice(2);
let dir = 'build-web/out';
let playSeconds = 60;
let screenshotFile = '';
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--seconds') playSeconds = Number(args[++i]);
  else if (args[i] === '--screenshot') screenshotFile = args[++i];
  else dir = args[i];
}
const browserBinary = process.env.VORTIGA_CHROMIUM || '/usr/bin/chromium-headless-shell';

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// --- a small static server on the loopback ------------------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'vortiga.html';
  const file = path.join(dir, name);
  if (!types[path.extname(name)] || !fs.existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const pageUrl = `http://127.0.0.1:${server.address().port}/vortiga.html`;

// --- the browser and its protocol -----------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vortiga-chromium-'));
const browser = spawn(browserBinary, [
  '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run', '--no-sandbox',
  '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog += d; });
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
      for (const l of listeners) l(message);
    }
  }
});
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  toBrowser.write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let session;
const errors = [];
listeners.push((m) => {
  if (m.sessionId !== session) return;
  if (m.method === 'Runtime.exceptionThrown') errors.push(m.params.exceptionDetails.exception?.description ||
    m.params.exceptionDetails.text);
  if (m.method === 'Runtime.consoleAPICalled' && process.env.VORTIGA_BROWSER_LOG)
    console.log('page:', m.params.args.map((a) => a.value ?? a.description).join(' '));
});
const page = (method, params) => send(method, params, session);
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
async function waitFor(expression, seconds, what) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    let v;
    try { v = await evaluate(expression); } catch { v = undefined; }
    if (v) return v;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}
const state = async () => JSON.parse(await evaluate('Module.UTF8ToString(Module._vortiga_state())'));
const cloudY = (s) => s.objects.find((o) => o.tag === 'Player' && o.active)?.position[1];
async function touch(type, x, y) {
  await page('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}
async function frames(n) {
  // n of the page's own frames.
  await evaluate(`new Promise((r) => { let k = ${n}; const f = () => (--k <= 0 ? r(true) : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
}

const width = 844, height = 390;  // a phone in landscape, CSS pixels
const dpr = Number(process.env.VORTIGA_DPR || 3);
const figures = {};
try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  ({ sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true }));
  await page('Runtime.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  // First launch: the tutorial run on the play field.
  await page('Page.navigate', { url: pageUrl });
  figures.firstFrameMs = Math.round(await waitFor('typeof vortigaPage !== "undefined" && vortigaPage.firstFrameAt', 30, 'the first frame'));
  figures.startup = await evaluate('Object.fromEntries(Object.entries(vortigaPage.marks).map(([k, v]) => [k, Math.round(v)]))');
  check(figures.firstFrameMs <= 1000, `first frame ${figures.firstFrameMs} ms after the page started loading (at most 1000)`);
  let s = await waitFor('(() => { const s = JSON.parse(Module.UTF8ToString(Module._vortiga_state())); return s.scene === 2 && s; })()', 10, 'the tutorial');
  check(s.isFirstRun === true, 'the first launch opens the tutorial run');
  const canvas = await evaluate('[Module.canvas.width, Module.canvas.height]');
  const density = Math.min(dpr, 2);  // the page draws at most two pixels per CSS pixel
  check(canvas[0] === width * density && canvas[1] === height * density, `the canvas has ${density} pixels per CSS pixel (${canvas.join('x')})`);

  // A swipe upwards: the cloud follows.
  const before = cloudY(s);
  await touch('touchStart', 150, 300);
  for (let y = 300; y >= 60; y -= 40) {
    await touch('touchMove', 150, y);
    await frames(2);
  }
  await frames(30);
  await touch('touchEnd', 150, 60);
  s = await state();
  check(cloudY(s) > before + 1, `a swipe moves the cloud up (${before.toFixed(2)} to ${cloudY(s).toFixed(2)})`);
  check(s.prefs.is_first_run?.value === 0, 'the store says the tutorial has been played');

  // Saves reach IndexedDB; a reload opens the menu.
  await waitFor('vortigaPage.savedAt > 0 && !vortigaPage.syncing && !vortigaPage.syncTimer', 10, 'the saves');
  const readId = 'FS.analyzePath("/data/device-id").exists ? new TextDecoder().decode(FS.readFile("/data/device-id")) : ""';
  const deviceId = await evaluate(readId);
  check(/^[0-9a-f]{32,64}\n$/.test(deviceId), 'the device id is kept in the data directory');
  await page('Page.reload');
  await waitFor('typeof vortigaPage !== "undefined" && vortigaPage.firstFrameAt', 30, 'the first frame after the reload');
  s = await waitFor('(() => { const s = JSON.parse(Module.UTF8ToString(Module._vortiga_state())); return s.scene === 1 && s; })()', 10, 'the menu after the reload');
  check(s.scene === 1, 'after a reload the game opens the menu');
  check(await evaluate(readId) === deviceId, 'with the same device id, so protected entries keep their names');

  // The canvas follows the page: a smaller window, then back.
  await page('Emulation.setDeviceMetricsOverride', { width: 740, height: 360, deviceScaleFactor: dpr, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await frames(5);
  const resized = await evaluate('[Module.canvas.width, Module.canvas.height]');
  check(resized[0] === 740 * Math.min(dpr, 2) && resized[1] === 360 * Math.min(dpr, 2), `the canvas follows a resize (${resized.join('x')})`);
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await frames(5);
  const quit = s.objects.find((o) => o.name === 'Quit');
  check(!quit || !quit.active, 'the menu shows no Quit in a page');

  // A tap on Play (the button in the middle of the screen).
  await touch('touchStart', width * 0.5, height * 0.5);
  await frames(3);
  await touch('touchEnd', width * 0.5, height * 0.5);
  s = await waitFor('(() => { const s = JSON.parse(Module.UTF8ToString(Module._vortiga_state())); return s.scene === 2 && s; })()', 10, 'the play field after Play');
  check(s.scene === 2 && s.isFirstRun === false, 'a tap on Play opens the play field');

  // Hiding the page pauses the run; the back gesture (the history's back) resumes it.
  await frames(20);
  await evaluate('vortigaPage.hidden(), true');
  await frames(5);
  s = await state();
  check(s.timeScale === 0, 'hiding the page pauses the run');
  await evaluate('history.back(), true');
  await waitFor('vortigaPage.backPresses === 0', 5, 'the back gesture to reach the game');
  await frames(5);
  s = await state();
  check(s.timeScale > 0, 'the back gesture resumes it, as Esc does');
  check(await evaluate('location.href') === pageUrl, 'and the page stays');

  // Tilt: with the screen at 90 degrees the device's own axes are the reading's.
  const tilt = await evaluate(`(() => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion',
      { accelerationIncludingGravity: { x: 4.9, y: 0.5, z: 8.5 }, interval: 16 }));
    return vortigaPage.tilt; })()`);
  check(tilt && Math.abs(tilt[0] - 4.9) < 1e-6 && Math.abs(tilt[1] - 0.5) < 1e-6,
    `device motion turns into the landscape reading (${tilt && tilt.map((v) => v.toFixed(2)).join(', ')})`);

  // The picture: many colours, not one.
  await frames(10);
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  if (screenshotFile) fs.writeFileSync(screenshotFile, Buffer.from(shot.data, 'base64'));
  const colours = await evaluate(`new Promise((resolve) => {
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

  // A stretch of play, steering now and then: the page's frame times.
  if (playSeconds > 0) {
    await evaluate(`(() => { window.vortigaFrames = []; let last = performance.now();
      const f = (t) => { window.vortigaFrames.push(t - last); last = t; requestAnimationFrame(f); };
      requestAnimationFrame(f); return true; })()`);
    const until = Date.now() + playSeconds * 1000;
    let up = true;
    while (Date.now() < until) {
      s = await state();
      if (s.objects.some((o) => o.name === 'Again' && o.active)) {
        await touch('touchStart', width * 0.5, height * 0.5);  // Again, if the cloud died
        await touch('touchEnd', width * 0.5, height * 0.5);
      }
      await touch('touchStart', 150, up ? 300 : 100);
      await touch('touchMove', 150, up ? 100 : 300);
      await sleep(400);
      await touch('touchEnd', 150, up ? 100 : 300);
      up = !up;
      await sleep(600);
    }
    const times = await evaluate('window.vortigaFrames.slice(5)');
    const sorted = [...times].sort((a, b) => a - b);
    figures.frames = times.length;
    figures.medianFrameMs = +sorted[Math.floor(sorted.length / 2)].toFixed(2);
    figures.longestFrameMs = +sorted[sorted.length - 1].toFixed(2);
    figures.framesOver50ms = times.filter((t) => t > 50).length;
    figures.gameStepsOver30ms = await evaluate('JSON.stringify(vortigaPage.longSteps.map(([f, ms, art, text]) => [f, Math.round(ms), art, text]))');
    check(figures.medianFrameMs <= 17, `median frame ${figures.medianFrameMs} ms over ${times.length} frames (at most 17)`);
    check(figures.framesOver50ms === 0, `${figures.framesOver50ms} frames over 50 ms (longest ${figures.longestFrameMs} ms)`);
  }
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
  server.close();
  try { fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch {}
}
console.log(`web-browser-test: ${failures ? failures + ' checks failed' : 'all checks passed'}`);
process.exit(failures ? 1 : 0);
