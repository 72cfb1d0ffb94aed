// Plays the web build as phones would, in headless Chromium (SwiftShader's WebGL 2), on three
// of puppeteer's own phone descriptors, landscape and portrait, with the page served by
// scripts/serve-web.py (precompressed, as a phone should get it):
//
//   - a run on each phone: every button inside the safe area (the notch's insets stood in for
//     by the page's own inset variables), the sound started by the first touch, GAS and a thumb
//     sliding from < to > held together, touchcancel letting go of every pad, the page hidden
//     (silent, the run paused on its menu), turned upright mid-run (paused), a screenshot of
//     the road, the run's money kept after a reload;
//   - a purchase kept when the page is reloaded 0, 100 and 300 ms after it shows, and when the
//     player navigates away and back;
//   - no IndexedDB and no localStorage: the game starts and plays and says once that progress
//     cannot be kept; every write failing: counted, retried, nothing left running;
//   - today's challenge at one tap on the garage's first screen, a friend's code typed on the
//     keypad by taps and given in the page's address, each starting its run;
//   - the download's compressed size and the first frame on a simulated Fast 4G.
//
// Every wait polls the game's own state (window.buslane, app/web_page.cpp) with a generous
// limit; nothing depends on how fast this machine draws. Run by scripts/test-web.sh.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync, statSync, cpSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { gzipSync, brotliCompressSync } from "node:zlib";
import { execSync } from "node:child_process";
import puppeteer, { KnownDevices } from "puppeteer-core";

const root = resolve(process.argv[2] || "build/web");
const shots = resolve(process.argv[3] || "build/web-test");
const serveScript = resolve(process.argv[4] || join(dirname(root), "..", "scripts", "serve-web.py"));
const files = ["index.html", "buslane.js", "buslane.wasm", "buslane.data"];
for (const f of files) if (!existsSync(join(root, f))) fail(`${join(root, f)} is missing: build it with scripts/build-web.sh`);
const only = process.env.BUSLANE_WEB_ONLY ? new Set(process.env.BUSLANE_WEB_ONLY.split(",")) : null;

function fail(message) {
  console.error(`test-web: FAILED: ${message}`);
  process.exit(1);
}
function say(message) {
  console.log(`test-web: ${message}`);
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const mb = (n) => (n / 1024 / 1024).toFixed(2) + " MB";

// --- the download: what the server sends, as built and precompressed ---
let raw = 0, gz = 0, br = 0;
for (const f of files) {
  raw += statSync(join(root, f)).size;
  gz += existsSync(join(root, f + ".gz")) ? statSync(join(root, f + ".gz")).size : statSync(join(root, f)).size;
  br += existsSync(join(root, f + ".br")) ? statSync(join(root, f + ".br")).size : statSync(join(root, f)).size;
}
say(`download: ${mb(br)} brotli, ${mb(gz)} gzip, ${mb(raw)} as built (buslane.wasm ${mb(statSync(join(root, "buslane.wasm")).size)})`);

// --- the build's own server, on a free loopback port ---
const servers = [];
async function serve(folder) {
  // In a group of its own, so that ending the test ends it (python3 may be a wrapper's child).
  const server = spawn("python3", [serveScript, "--port", "0", "--directory", folder], { stdio: ["ignore", "pipe", "inherit"], detached: true });
  servers.push(server);
  return await new Promise((ok, no) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = /http:\/\/[\d.]+:\d+\//.exec(out);
      if (m) ok(m[0].replace(/\/$/, ""));
    });
    server.on("exit", (code) => no(new Error(`serve-web.py ended (${code})`)));
  });
}
const stopServers = () => { for (const s of servers) try { process.kill(-s.pid, "SIGTERM"); } catch (e) { /* already gone */ } };
process.on("exit", stopServers);
const origin = await serve(root);
const url = `${origin}/index.html`;

// The engine: Debian's Chromium (headless) or, with BUSLANE_WEB_ENGINE=firefox, Firefox ESR
// over WebDriver BiDi (run under Xvfb: headless Firefox has no WebGL 2 here). Firefox has no
// DevTools protocol, so the parts that need it (several fingers at once, the network's speed,
// offline) are Chromium's only.
const engine = process.env.BUSLANE_WEB_ENGINE || "chromium";
const profile = mkdtempSync(join(tmpdir(), "buslane-web-"));
const browser = engine === "firefox"
  ? await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.BUSLANE_FIREFOX || "/usr/bin/firefox-esr",
    headless: false,
    userDataDir: profile,
    protocolTimeout: 600000,
    extraPrefsFirefox: { "media.autoplay.default": 0, "dom.vibrator.enabled": true },
  })
  : await puppeteer.launch({
    executablePath: process.env.BUSLANE_CHROMIUM || execSync("command -v chromium || command -v chromium-browser", { shell: "/bin/sh" }).toString().trim(),
    headless: true,
    userDataDir: profile,
    protocolTimeout: 600000,
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--autoplay-policy=no-user-gesture-required", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows"],
  });
say(`engine: ${engine} (${await browser.version()})`);
const finish = async (code) => {
  await browser.close().catch(() => {});
  stopServers();
  rmSync(profile, { recursive: true, force: true });
  process.exit(code);
};
process.on("unhandledRejection", async (e) => {
  console.error(`test-web: FAILED: ${e && e.stack ? e.stack : e}`);
  await finish(1);
});

/// A fresh phone: its own browser context (its own storage), the device's screen, touch and
/// user agent, and the helpers that drive the page through its hook.
async function phone(deviceName, { insets = null, beforeLoad = null, at = url } = {}) {
  const device = KnownDevices[deviceName];
  if (!device) fail(`puppeteer has no device ${deviceName}`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
    if (process.env.BUSLANE_WEB_VERBOSE) console.log(`  page (${deviceName}): ${m.text()}`);
  });
  if (engine === "firefox") {
    await page.setViewport({ ...device.viewport, hasTouch: true });
    await page.setUserAgent(device.userAgent).catch(() => {});
  } else {
    await page.emulate(device);
  }
  if (insets) {
    // The page reads the insets through its variables; a phone's env() values stand in here.
    await page.evaluateOnNewDocument((i) => {
      document.addEventListener("DOMContentLoaded", () => {
        const s = document.createElement("style");
        s.textContent = `:root { --inset-top: ${i.top}px !important; --inset-right: ${i.right}px !important;` +
          ` --inset-bottom: ${i.bottom}px !important; --inset-left: ${i.left}px !important; }`;
        document.head.appendChild(s);
      });
    }, insets);
  }
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const cdp = engine === "firefox" ? null : await page.createCDPSession();
  const p = {
    name: deviceName, page, context, cdp, errors, device,
    state: () => page.evaluate(() => window.buslane.state()),
    saves: () => page.evaluate(() => window.buslane.saves()),
    canvas: () => page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; }),
    async where(name) {
      const at = await page.evaluate((n) => window.buslane.where(n), name);
      if (!at.found) return at;
      const c = await p.canvas();
      return { ...at, px: c.x + at.x * c.w, py: c.y + at.y * c.h };
    },
    /// Polls fn until it returns something truthy; fails with `what` after `seconds`.
    async until(what, seconds, fn) {
      const end = Date.now() + seconds * 1000;
      let last;
      while (Date.now() < end) {
        const aborted = errors.find((e) => /Aborted\(|RuntimeError/.test(e));
        if (aborted) fail(`${deviceName}: the game stopped while waiting for ${what}: ${aborted}`);
        try {
          last = await fn();
          if (last) return last;
        } catch (e) {
          last = e;
        }
        await sleep(200);
      }
      fail(`${deviceName}: ${what} within ${seconds} s (last: ${JSON.stringify(last && last.message ? last.message : last)}; page errors: ${errors.slice(-5).join(" | ") || "none"})`);
    },
    started: () => p.until("the game started", 180, () => page.evaluate(() => !!(window.buslane && window.Module && Module.calledRun && window.buslane.state().scene))),
    async open() {
      await page.goto(at, { waitUntil: "load", timeout: 120000 });
      await p.started();
    },
    /// Taps a button where a finger would, once it is shown; again if the screen has not moved
    /// on (a tap during a screen's fade is retried).
    async tap(name, movedOn) {
      const end = Date.now() + 90000;
      while (Date.now() < end) {
        const at = await p.where(name);
        if (at.found && at.shown) {
          // A touch where the engine can make one; the mouse (which the game takes as a finger)
          // where it cannot.
          await page.touchscreen.tap(at.px, at.py).catch(() => page.mouse.click(at.px, at.py));
          const tapped = Date.now();
          while (Date.now() - tapped < 8000) {
            if (await movedOn()) return;
            await sleep(200);
          }
        } else {
          await sleep(200);
        }
      }
      fail(`${deviceName}: tapping ${name} did not lead on (scene ${(await p.state()).scene})`);
    },
    shown: (name) => async () => { const at = await p.where(name); return at.found && at.shown; },
    hidden: (name) => async () => { const at = await p.where(name); return !(at.found && at.shown); },
    inScene: (name) => async () => (await p.state()).scene === name,
    /// Whether a first visit's privacy box shows: it may come a moment after the garage, and
    /// would take every tap meant for the garage.
    async privacyBox() {
      const end = Date.now() + 5000;
      while (Date.now() < end && !(await p.where("PrivacyAccept")).shown) await sleep(200);
      return (await p.where("PrivacyAccept")).shown;
    },
    async toGarage() {
      await p.until("the garage after the title", 120, p.inScene("MainMenu"));
      if (await p.privacyBox()) await p.tap("PrivacyAccept", p.hidden("PrivacyAccept"));
    },
    /// Several fingers at once, through the DevTools protocol: points [{id, x, y}].
    touch: (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((t) => ({ ...t, radiusX: 4, radiusY: 4, force: 1 })) }),
    async close() {
      const fatal = errors.filter((e) => /Aborted|RuntimeError|exception|out of memory/i.test(e));
      if (fatal.length) fail(`${deviceName}: the page reported: ${fatal.join(" | ")}`);
      await context.close();
    },
  };
  return p;
}

const started = Date.now();
const wanted = (part) => (only ? only.has(part) : engine !== "firefox" || ["run", "durable", "nostorage"].includes(part));

// ---------------------------------------------------------------------------------------------
// A run on each phone, landscape; the notch's insets on each.
const insets = {
  "Pixel 5 landscape": { top: 0, right: 24, bottom: 0, left: 24 },
  "iPhone 13 landscape": { top: 0, right: 47, bottom: 21, left: 47 },
  "Galaxy S9+ landscape": { top: 0, right: 30, bottom: 0, left: 30 },
};
async function checkInsets(p, where) {
  const inside = await p.page.evaluate((i) => {
    const c = Module.canvas.getBoundingClientRect();
    const W = window.innerWidth, H = window.innerHeight;
    const out = [];
    for (const b of window.buslane.buttons()) {
      const x0 = c.left + b.x * c.width, y0 = c.top + b.y * c.height;
      const x1 = x0 + b.w * c.width, y1 = y0 + b.h * c.height;
      // A box larger than the screen is a backdrop, not a control.
      if (b.w >= 0.99 && b.h >= 0.99) continue;
      if (x0 < i.left - 0.5 || y0 < i.top - 0.5 || x1 > W - i.right + 0.5 || y1 > H - i.bottom + 0.5)
        out.push(`${b.name} (${x0.toFixed(0)},${y0.toFixed(0)})-(${x1.toFixed(0)},${y1.toFixed(0)})`);
    }
    return { out, count: window.buslane.buttons().length, W, H };
  }, insets[p.name]);
  if (inside.out.length) fail(`${p.name}: buttons of ${where} in the unsafe strips: ${inside.out.join(", ")}`);
  return inside.count;
}

async function playRun(deviceName, deep) {
  // The game's vibrations, counted where the browser would buzz.
  const countVibrations = () => { navigator.vibrate = function () { window.vibrations = (window.vibrations || 0) + 1; return true; }; };
  const p = await phone(deviceName, { insets: insets[deviceName], beforeLoad: countVibrations });
  await p.open();
  await p.until("the garage after the title", 120, p.inScene("MainMenu"));
  // A phone's browser keeps a page's sound suspended until the first touch; headless Chromium
  // lets it play at once, so it is suspended here as a phone would have it.
  const held = await p.page.evaluate(async () => {
    const c = Module.SDL2 && Module.SDL2.audioContext;
    if (c) await c.suspend();
    return c ? c.state : "none";
  });
  if (held !== "suspended") fail(`${deviceName}: the game opened no sound to start (its state: ${held})`);
  const sound = () => p.page.evaluate(() => window.buslane.audio());
  let counted = 0;
  if (await p.privacyBox()) {
    counted += await checkInsets(p, "the privacy box");
    await p.tap("PrivacyAccept", p.hidden("PrivacyAccept"));
  }
  counted += await checkInsets(p, "the garage");
  const before = await p.state();
  if (deep) {
    // The CONTROLS page: its vibration test buzzes through navigator.vibrate; tilt steering on.
    await p.tap("Options", p.shown("ControlsTab"));
    await p.tap("ControlsTab", p.shown("TiltSteering"));
    counted += await checkInsets(p, "the controls page");
    await p.tap("Vibrate", () => p.page.evaluate(() => (window.vibrations || 0) > 0));
    await p.tap("TiltSteering", () => p.page.evaluate(() => Module.buslaneTilt.on));
    await p.tap("OptionsMenuClose", p.shown("Select"));
    say(`${deviceName}: the controls page buzzed through navigator.vibrate and turned tilt steering on`);
  }
  await p.tap("Select", p.shown("FreeRideMode"));
  // Firefox does not count WebDriver's synthetic touches as the player's: there the sound's
  // start is only reported.
  if (p.cdp) await p.until("the first touch starting the sound", 20, async () => (await sound()) === "running");
  else say(`${deviceName}: sound after the first touches: ${await sound()}`);
  counted += await checkInsets(p, "the mode page");
  await p.tap("FreeRideMode", p.shown("HighwayDayButton"));
  await p.tap("HighwayDayButton", p.inScene("HighwayDay"));
  await p.until("the run's pedals", 120, p.shown("Gas"));
  await sleep(1000);  // the run's first frames
  counted += await checkInsets(p, "the run");

  // Two thumbs: GAS held on the right, the left thumb slides from < onto >.
  const [gas, left, right] = [await p.where("Gas"), await p.where("SteerLeft"), await p.where("SteerRight")];
  const g = { id: 1, x: gas.px, y: gas.py };
  const heldNow = async (want) => {
    const held = (await p.state()).held;
    if (JSON.stringify(held) === JSON.stringify(want)) return true;
    throw new Error(`held: ${JSON.stringify(held)}`);  // shown if the wait runs out
  };
  if (p.cdp) {
    await p.touch("touchStart", [g]);
    await p.touch("touchStart", [g, { id: 2, x: left.px, y: left.py }]);
    await p.until("GAS and < held by two thumbs", 15, () => heldNow(["left", "gas"]));
    for (let f = 1; f <= 4; f++) await p.touch("touchMove", [g, { id: 2, x: left.px + ((right.px - left.px) * f) / 4, y: left.py }]);
    await p.until("the thumb slid onto > steering right, GAS still held", 10, () => heldNow(["right", "gas"]));
    say(`${deviceName}: two thumbs hold GAS and steering; sliding from < to > steers right at once`);
  }

  if (deep) {
    const rateFrom = { frames: (await p.state()).frames, at: Date.now() };
    await sleep(6000);
    const rateTo = { frames: (await p.state()).frames, at: Date.now() };
    const fps = (rateTo.frames - rateFrom.frames) / ((rateTo.at - rateFrom.at) / 1000);
    const c = await p.canvas();
    const px = await p.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const r = await p.page.evaluate(() => window.buslane.pixels());
    say(`${deviceName}: ${fps.toFixed(1)} frames a second in a run, drawn at ${px[0]}×${px[1]} for ${c.w.toFixed(0)}×${c.h.toFixed(0)} CSS px ` +
      `(${r.ratio}× of the device's ${r.device}×, lowered ${r.lowered} times)`);
  }
  if (!p.cdp) await p.page.touchscreen.touchStart(gas.px, gas.py).then((t) => sleep(3000).then(() => t.end()));
  // Never more than twice the CSS pixels, whatever the phone's density.
  const drawn = await p.page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  if (drawn > 2.01) fail(`${deviceName}: the game draws ${drawn.toFixed(2)} pixels a CSS pixel`);
  const shot = join(shots, `run-${engine}-${deviceName.replace(/\W+/g, "-")}.png`);
  writeFileSync(shot, await p.page.screenshot({ type: "png" }));

  // The browser takes the fingers: nothing stays held.
  if (p.cdp) {
    await p.touch("touchCancel", []);
    await p.until("touchcancel letting go of every pad", 10, () => heldNow([]));
    say(`${deviceName}: touchcancel let go of every pad`);
  }

  if (deep) {
    // Tilted like a wheel, the phone steers (the pads are free now). Sideways the turn is beta;
    // gamma too, for an engine that reports the screen upright whatever the viewport.
    const tiltTo = async (beta) => {
      for (let i = 0; i < 8; i++)
        await p.page.evaluate((b) => window.dispatchEvent(new DeviceOrientationEvent("deviceorientation", { alpha: 0, beta: b, gamma: b })), beta);
    };
    await tiltTo(20);
    const right = await p.until("tilting right steering right", 10, async () => { const s = (await p.state()).steer; return s > 0.5 ? s : null; });
    await tiltTo(-20);
    const left = await p.until("tilting left steering left", 10, async () => { const s = (await p.state()).steer; return s < -0.5 ? s : null; });
    await tiltTo(0);
    await p.until("level steering straight", 10, async () => (await p.state()).steer === 0);
    say(`${deviceName}: tilt steering: ${right.toFixed(2)} tilted right, ${left.toFixed(2)} tilted left, straight when level`);
  }

  // Hidden (another tab in front): silent, paused, and still paused when it comes back.
  const other = await p.context.newPage();
  await other.bringToFront();
  await p.until("the page hidden", 10, () => p.page.evaluate(() => document.visibilityState === "hidden"));
  const away = await p.until("silence while hidden", 10, async () => { const s = await sound(); return s !== "running" ? s : null; });
  await p.page.bringToFront();
  await other.close();
  await p.until("the page shown again", 10, () => p.page.evaluate(() => document.visibilityState === "visible"));
  const back = await p.state();
  if (!back.paused) fail(`${deviceName}: the run carried on after the page was hidden`);
  await p.until("the pause menu showing", 10, p.shown("Resume"));
  say(`${deviceName}: hidden: sound ${away} while away, the run paused on its menu when back`);
  await p.tap("Resume", async () => !(await p.state()).paused);

  // Upright mid-run: paused under the turn-your-phone cover. (Firefox's viewport is no phone's:
  // its pointer stays fine, and the page covers only a phone held upright.)
  if (p.cdp) {
    const upright = KnownDevices[deviceName.replace(/ landscape$/, "")];
    const turn = (d) => (p.cdp ? p.page.emulate(d) : p.page.setViewport({ ...d.viewport, hasTouch: true }));
    await turn(upright);
    await p.until("the run paused when the phone turned upright", 10, async () => (await p.state()).paused);
    await p.until("the turn-your-phone cover", 10, () => p.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none"));
    await turn(p.device);
    say(`${deviceName}: turned upright mid-run: paused under the turn-your-phone cover (${upright.viewport.width}×${upright.viewport.height})`);
  }
  say(`${deviceName}: ${counted} buttons on ${deep ? 5 : 4} screens, every one inside the safe area`);

  if (deep) {
    if ((await p.state()).paused) await p.tap("Resume", async () => !(await p.state()).paused);
    const gas2 = await p.where("Gas");
    const hold = p.cdp ? null : await p.page.touchscreen.touchStart(gas2.px, gas2.py);
    if (p.cdp) await p.touch("touchStart", [{ id: 3, x: gas2.px, y: gas2.py }]);
    const paid = await p.until("the run paying into the garage", 300, async () => {
      const s = await p.state();
      if (s.scene !== "HighwayDay") fail(`${deviceName}: the run ended before it paid (now in ${s.scene})`);
      return s.currency > before.currency ? s : null;
    });
    if (p.cdp) await p.touch("touchEnd", []);
    else await hold.end();
    say(`${deviceName}: the run paid: ${before.currency} → ${paid.currency} in the garage`);
    await p.until("the save written", 60, async () => (await p.state()).pendingSaves === 0);
    await p.page.reload({ waitUntil: "load", timeout: 120000 });
    await p.started();
    await p.until("the garage after the reload", 120, p.inScene("MainMenu"));
    const after = await p.state();
    if (after.currency !== paid.currency) fail(`${deviceName}: the money did not survive the reload: ${paid.currency} before, ${after.currency} after`);
    say(`${deviceName}: reloaded: ${after.currency} in the garage, as before`);
  }
  await p.close();
}

if (wanted("run")) {
  await playRun("Pixel 5 landscape", true);
  await playRun("iPhone 13 landscape", false);
  await playRun("Galaxy S9+ landscape", false);
}

// ---------------------------------------------------------------------------------------------
// Challenges as a player meets them: today's at one tap on the garage's first screen, a friend's
// code typed on the keypad by taps, and the same code in the page's address.
if (wanted("challenge")) {
  const code = "21400-1ZZ7T-H7000-1J5HX";  // a free ride on the highway by day
  const p = await phone("Pixel 5 landscape");
  await p.open();
  await p.toGarage();
  const inRun = async () => (await p.state()).scene !== "MainMenu" && (await p.where("Gas")).shown;
  const backToGarage = async () => {
    await p.tap("Pause", async () => (await p.state()).paused);
    await p.tap("MainMenu", p.inScene("MainMenu"));
    await p.until("the garage's first screen again", 120, p.shown("DailyChallenge"));
  };
  await p.tap("DailyChallenge", p.shown("LoadingScreen"));
  await p.until("today's run from one tap", 180, inRun);
  const daily = (await p.state()).scene;
  await backToGarage();
  await p.tap("Challenges", p.shown("EnterCode"));
  await p.tap("EnterCode", p.shown("CodeOK"));
  // Each key held for two of the game's frames and let go for two: a busy machine's slow frames
  // must not take a quick tap's touch and release together and miss the key.
  const frameOn = async (n) => { const f = (await p.state()).frames; await p.until(`${n} frames`, 30, async () => (await p.state()).frames >= f + n); };
  for (const c of code.replace(/-/g, "")) {
    const key = await p.where("Key" + c);
    if (!key.shown) fail(`${p.name}: the keypad has no key ${c} in sight`);
    const finger = await p.page.touchscreen.touchStart(key.px, key.py);
    await frameOn(2);
    await finger.end();
    await frameOn(2);
  }
  await p.tap("CodeOK", p.shown("LoadingScreen"));
  await p.until("the code's run", 180, async () => (await inRun()) && (await p.state()).scene === "HighwayDay");
  await backToGarage();
  await p.page.goto(`${url}?c=${code}`, { waitUntil: "load", timeout: 120000 });
  await p.started();
  await p.until("the address's challenge starting its run", 180, async () => (await inRun()) && (await p.state()).scene === "HighwayDay");
  say(`${p.name}: today's challenge (${daily}) one tap from the garage; a code typed by taps and the same code in the address both start HighwayDay`);
  await p.close();
}

// ---------------------------------------------------------------------------------------------
// A purchase (a coat of paint, 300) is kept whatever the page does right after it shows.
async function buyPaint(p, colour) {
  if (!(await p.where("BodyPaintTab")).shown) {
    await p.tap("Garage", p.shown("UpgradeCarButton"));
    await p.tap("UpgradeCarButton", p.shown("BodyPaintTab"));
  }
  const before = (await p.state()).currency;
  await p.tap("Paint" + colour, p.shown("BuyPaint"));
  // Every purchase that costs something asks first.
  await p.tap("BuyPaint", p.shown("ConfirmYes"));
  await p.tap("ConfirmYes", async () => (await p.state()).currency < before);
  return (await p.state()).currency;
}
if (wanted("durable")) {
  const cases = [["reload 0 ms later", 0, "Pixel 5 landscape"], ["reload 100 ms later", 100, "iPhone 13 landscape"],
    ["reload 300 ms later", 300, "Galaxy S9+ landscape"], ["navigating away and back", "away", "Pixel 5 landscape"]];
  for (const [what, delay, deviceName] of cases) {
    const p = await phone(deviceName);
    await p.open();
    await p.toGarage();
    const seen = await buyPaint(p, "Red");
    if (delay === "away") {
      await p.page.goto("about:blank");
      await p.page.goto(url, { waitUntil: "load", timeout: 120000 });
    } else {
      await sleep(delay);
      await p.page.evaluate(() => location.reload());
      await sleep(500);
      await p.page.waitForFunction(() => document.readyState === "complete", { timeout: 120000 });
    }
    await p.started();
    await p.until("the garage again", 120, p.inScene("MainMenu"));
    const after = (await p.state()).currency;
    if (after !== seen) fail(`${deviceName}: a purchase was lost on ${what}: ${seen} shown, ${after} after`);
    say(`${deviceName}: purchase kept on ${what} (${seen} after the purchase, ${after} after)`);
    await p.close();
  }
}

// ---------------------------------------------------------------------------------------------
// Without storage: the game starts, plays, and says so once.
if (wanted("nostorage")) {
  const noted = (p) => p.page.evaluate(() => { const n = document.getElementById("note"); return n.style.display !== "none" ? n.textContent : ""; });
  {
    const p = await phone("Galaxy S9+ landscape", {
      beforeLoad: () => {
        delete window.indexedDB;
        Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
        Object.defineProperty(window, "localStorage", { get() { throw new DOMException("blocked", "SecurityError"); }, configurable: true });
      },
    });
    await p.open();
    const text = await p.until("the message that progress cannot be kept", 30, () => noted(p));
    if (text !== "Progress cannot be kept in this browser") fail(`${p.name}: the message reads "${text}"`);
    await p.toGarage();
    const bought = await buyPaint(p, "Green");
    const s = await p.saves();
    if (s.storage !== "memory" || s.kept || !s.told) fail(`${p.name}: the saves say ${JSON.stringify(s)}`);
    say(`${p.name}: no IndexedDB, no localStorage: started, said "${text}" once, bought paint (${bought} left)`);
    await p.close();
  }
  {
    // Every write refused (a full disk): counted, retried later, never left "running".
    const p = await phone("Pixel 5 landscape", {
      beforeLoad: () => {
        IDBObjectStore.prototype.put = function () { throw new DOMException("full", "QuotaExceededError"); };
        Storage.prototype.setItem = function () { throw new DOMException("full", "QuotaExceededError"); };
      },
    });
    await p.open();
    await p.toGarage();
    await buyPaint(p, "Blue");
    await p.page.evaluate(() => Module._buslane_page_hidden());
    const s = await p.until("the failed copies counted and tried again", 30, async () => {
      const s = await p.saves();
      return s.failed > 0 && s.retries > 0 && !s.running ? s : null;
    });
    // Shown for a few seconds, long gone by now: what it said, and that it was said.
    const text = s.told ? await p.page.evaluate(() => document.getElementById("note").textContent) : "";
    if (text !== "Progress cannot be kept in this browser") fail(`${p.name}: with every write failing the page said "${text}"`);
    say(`${p.name}: every write refused: ${s.failed} copies failed and counted, ${s.retries} retried, none left running; the player told`);
    await p.close();
  }
}

// ---------------------------------------------------------------------------------------------
// The first frame on a simulated Fast 4G (DevTools' preset), nothing cached.
if (wanted("load")) {
  const p = await phone("Pixel 5 landscape");
  await p.cdp.send("Network.enable");
  await p.cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await p.cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 165, downloadThroughput: (9 * 1024 * 1024 * 0.9) / 8, uploadThroughput: (1.5 * 1024 * 1024 * 0.9) / 8,
  });
  let bytes = 0;
  p.cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  const t0 = Date.now();
  await p.page.goto(url, { waitUntil: "load", timeout: 120000 });
  await p.until("the first frame", 120, () => p.page.evaluate(() => !!(window.Module && Module.calledRun && window.buslane.state().frames > 0)));
  const first = (Date.now() - t0) / 1000;
  say(`first frame on a simulated Fast 4G: ${first.toFixed(1)} s, ${mb(bytes)} over the wire`);
  await p.close();
}

// ---------------------------------------------------------------------------------------------
// Installed and offline: the manifest, a start from the service worker with the network off, and
// a new build's worker replacing the old cache. On a copy of the build, served by its own server.
if (wanted("offline")) {
  const copy = mkdtempSync(join(tmpdir(), "buslane-web-copy-"));
  cpSync(root, copy, { recursive: true });
  const copyUrl = `${await serve(copy)}/index.html`;
  const p = await phone("iPhone 13 landscape", { at: copyUrl });
  await p.open();
  const manifest = await p.page.evaluate(async () => {
    const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => {
      const b = await createImageBitmap(await (await fetch(i.src)).blob());
      return `${b.width}x${b.height}` === i.sizes;
    }));
    return { display: m.display, orientation: m.orientation, name: m.name, icons: icons.length, iconsRight: icons.every(Boolean) };
  });
  if (manifest.display !== "fullscreen" || manifest.orientation !== "landscape" || !manifest.icons || !manifest.iconsRight)
    fail(`${p.name}: the manifest says ${JSON.stringify(manifest)}`);
  const cacheOf = () => p.page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("buslane-")));
  const first = await p.until("the service worker keeping the build", 60, async () => {
    const ready = await p.page.evaluate(() => !!navigator.serviceWorker.controller);
    const names = await cacheOf();
    return ready && names.length === 1 ? names[0] : null;
  });
  await p.page.setOfflineMode(true);
  await p.page.reload({ waitUntil: "load", timeout: 120000 });
  await p.started();
  await p.until("the garage with the network off", 120, p.inScene("MainMenu"));
  say(`${p.name}: started from the service worker with the network off (${first}); manifest ${manifest.display}, ${manifest.orientation}, ${manifest.icons} icons`);
  await p.page.setOfflineMode(false);
  // A new build: the worker's number changes; the new worker's cache replaces the old one.
  const sw = readFileSync(join(copy, "sw.js"), "utf8").replace(/const version = "([0-9a-f]+)"/, 'const version = "$1-next"');
  writeFileSync(join(copy, "sw.js"), sw);
  writeFileSync(join(copy, "sw.js.gz"), gzipSync(sw));
  writeFileSync(join(copy, "sw.js.br"), brotliCompressSync(sw));
  await p.page.evaluate(async () => { await (await navigator.serviceWorker.getRegistration()).update(); });
  const next = await p.until("the new build's cache replacing the old one", 60, async () => {
    const names = await cacheOf();
    return names.length === 1 && names[0] !== first ? names[0] : null;
  });
  say(`${p.name}: a new build's worker replaced ${first} with ${next}`);
  await p.close();
  rmSync(copy, { recursive: true, force: true });
}

say(`passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
await finish(0);
