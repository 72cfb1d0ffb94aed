// Plays the web build as a phone would: serves build/web on 127.0.0.1, opens it in headless
// Chromium (SwiftShader's WebGL 2) with a landscape phone's screen and touch, taps from the title
// through the garage into a traffic run, holds GAS until the run has paid money into the
// garage, checks a screenshot of the run for the road and the dashboard, then reloads the page
// and checks the money is still there. Prints the page's compressed download size and the frame
// rate. Run by scripts/test-web.sh, which installs puppeteer-core.
//
// Every wait polls the game's own state (window.buslane, app/web_page.cpp) with a generous
// limit; nothing depends on how fast this machine draws.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, extname, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { execSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const root = resolve(process.argv[2] || "build/web");
const shotPath = resolve(process.argv[3] || "build/web-test/run.png");
const files = ["index.html", "buslane.js", "buslane.wasm", "buslane.data"];
for (const f of files) if (!existsSync(join(root, f))) fail(`${join(root, f)} is missing: build it with scripts/build-web.sh`);

function fail(message) {
  console.error(`test-web: FAILED: ${message}`);
  process.exit(1);
}
function say(message) {
  console.log(`test-web: ${message}`);
}

// --- the download: what a phone fetches, compressed as a server would send it ---
let raw = 0, packed = 0;
for (const f of files) {
  const bytes = readFileSync(join(root, f));
  raw += bytes.length;
  packed += gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1024 / 1024).toFixed(2) + " MB";
say(`download: ${mb(packed)} compressed (gzip -9), ${mb(raw)} as built; buslane.wasm ${mb(statSync(join(root, "buslane.wasm")).size)}`);

// --- a plain static server on the loopback address ---
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
  if (!files.includes(name)) {
    res.writeHead(404);
    res.end();
    return;
  }
  const body = readFileSync(join(root, name));
  res.writeHead(200, { "Content-Type": types[extname(name)], "Content-Length": body.length, "Cache-Control": "no-store" });
  res.end(body);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const chromium = process.env.BUSLANE_CHROMIUM || execSync("command -v chromium || command -v chromium-browser", { shell: "/bin/sh" }).toString().trim();
const profile = mkdtempSync(join(tmpdir(), "buslane-web-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  protocolTimeout: 600000,
  args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows"],
});
const finish = async (code) => {
  await browser.close().catch(() => {});
  server.close();
  rmSync(profile, { recursive: true, force: true });
  process.exit(code);
};
process.on("unhandledRejection", async (e) => {
  console.error(`test-web: FAILED: ${e && e.stack ? e.stack : e}`);
  await finish(1);
});

const page = await browser.newPage();
const errors = [];
page.on("pageerror", (e) => errors.push(String(e)));
page.on("console", (m) => {
  if (m.type() === "error") errors.push(m.text());
  if (process.env.BUSLANE_WEB_VERBOSE) console.log(`  page: ${m.text()}`);
});
// A landscape phone: 800 × 360 CSS pixels at twice the density, touch only.
const width = 800, height = 360;
await page.emulate({
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36",
  viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
});

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const state = () => page.evaluate(() => window.buslane.state());
const where = (name) => page.evaluate((n) => window.buslane.where(n), name);

/// Polls fn until it returns something truthy; fails with `what` after `seconds`.
async function until(what, seconds, fn) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    const aborted = errors.find((e) => /Aborted\(|RuntimeError/.test(e));
    if (aborted) fail(`the game stopped while waiting for ${what}: ${aborted}`);
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(250);
  }
  fail(`${what} within ${seconds} s (last: ${JSON.stringify(last && last.message ? last.message : last)}; page errors: ${errors.slice(-5).join(" | ") || "none"})`);
}

async function open() {
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  await until("the game started", 180, () => page.evaluate(() => !!(window.buslane && window.Module && Module.calledRun && window.buslane.state().scene)));
}

/// Taps a button where a finger would, once it is shown; taps again if the screen has not moved
/// on (a tap during a screen's fade is not lost, it is retried).
async function tap(name, movedOn) {
  const end = Date.now() + 90000;
  while (Date.now() < end) {
    const at = await where(name);
    if (at.found && at.shown) {
      await page.touchscreen.tap(at.x * width, at.y * height);
      const tapped = Date.now();
      while (Date.now() - tapped < 8000) {
        if (await movedOn()) return;
        await sleep(250);
      }
    } else {
      await sleep(250);
    }
  }
  fail(`tapping ${name} did not lead on (scene ${(await state()).scene})`);
}
const shown = (name) => async () => {
  const at = await where(name);
  return at.found && at.shown;
};
const hidden = (name) => async () => !(await shown(name)());
const inScene = (name) => async () => (await state()).scene === name;

// --- the title, then the garage ---
const started = Date.now();
await open();
say(`loaded and running in ${((Date.now() - started) / 1000).toFixed(1)} s (scene ${(await state()).scene})`);
await until("the garage after the title", 120, inScene("MainMenu"));
// A phone's browser keeps a page's sound suspended until the first touch; headless Chromium
// lets it play at once, so it is suspended here as a phone would have it, and the first tap
// must start it.
const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
const held = await page.evaluate(async () => {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context) await context.suspend();
  return context ? context.state : "none";
});
if (held !== "suspended") fail(`the game opened no sound to start (its state: ${held})`);
const soundStarts = () => until("the first touch starting the sound", 20, async () => (await sound()) === "running");
const privacy = await where("PrivacyAccept");
if (privacy.found) {
  await tap("PrivacyAccept", hidden("PrivacyAccept"));
  await soundStarts();
}
const before = await state();
say(`garage: ${before.currency} in the garage`);

// --- into a traffic run: SELECT, FREE RIDE (where traffic hits never end the run), the day highway ---
await tap("Select", shown("FreeRideMode"));
if (!privacy.found) await soundStarts();
say("sound: suspended until the first touch, which started it");
await tap("FreeRideMode", shown("HighwayDayButton"));
await tap("HighwayDayButton", inScene("HighwayDay"));
await until("the run's pedals", 120, shown("Gas"));

// --- drive: hold GAS until the run pays (the first distance bonus goes straight to the garage) ---
const gas = await where("Gas");
await page.touchscreen.touchStart(gas.x * width, gas.y * height);
const rateFrom = { frames: (await state()).frames, at: Date.now() };
await sleep(10000);
const rateTo = { frames: (await state()).frames, at: Date.now() };
const fps = (rateTo.frames - rateFrom.frames) / ((rateTo.at - rateFrom.at) / 1000);
say(`frame rate: ${fps.toFixed(1)} frames a second in a traffic run (headless Chromium, SwiftShader, ${width * 2}×${height * 2} pixels)`);

// The screenshot, while the run goes on.
const shot = await page.screenshot({ type: "png" });
writeFileSync(shotPath, shot);
const look = await page.evaluate(async (b64, gasAt, scoreAt) => {
  const blob = await (await fetch("data:image/png;base64," + b64)).blob();
  const image = await createImageBitmap(blob);
  const c = new OffscreenCanvas(image.width, image.height);
  const g = c.getContext("2d");
  g.drawImage(image, 0, 0);
  const px = g.getImageData(0, 0, image.width, image.height).data;
  const W = image.width, H = image.height;
  // The share of the pixels of a box (fractions of the screen) that pass a test of their colour.
  const share = (x0, y0, x1, y1, test) => {
    let hit = 0, all = 0;
    for (let y = Math.floor(y0 * H); y < Math.floor(y1 * H); y += 2)
      for (let x = Math.floor(x0 * W); x < Math.floor(x1 * W); x += 2) {
        const i = 4 * (y * W + x);
        if (test(px[i], px[i + 1], px[i + 2])) hit++;
        all++;
      }
    return all ? hit / all : 0;
  };
  const asphalt = (r, g, b) => Math.max(r, g, b) - Math.min(r, g, b) < 24 && (r + g + b) / 3 > 25 && (r + g + b) / 3 < 120;
  const sky = (r, g, b) => b > 150 && b > r + 25;
  // The sky with its clouds: blue, or the bluish white and grey of a cloud.
  const skyOrCloud = (r, g, b) => b > 140 && b >= r && b >= g - 10;
  // The road fills the lower middle of the picture, left and right of the bus.
  const road = Math.max(share(0.22, 0.72, 0.42, 0.98, asphalt), share(0.58, 0.72, 0.78, 0.98, asphalt));
  // The dashboard: its readouts are panels unlike the sky they sit on, and the pedal is a box
  // unlike the road; the whole picture is not one colour.
  const panel = share(scoreAt.x - 0.04, scoreAt.y - 0.03, scoreAt.x + 0.04, scoreAt.y + 0.03, (r, g, b) => !sky(r, g, b));
  const pedal = share(gasAt.x - 0.03, gasAt.y - 0.05, gasAt.x + 0.03, gasAt.y + 0.05, (r, g, b) => !asphalt(r, g, b));
  const skyTop = share(0.0, 0.02, 0.15, 0.3, skyOrCloud);
  return { road, panel, pedal, skyTop, W, H };
}, shot.toString("base64"), gas, await where("Score"));
say(`screenshot ${shotPath} (${look.W}×${look.H}): road ${(100 * look.road).toFixed(0)}%, score panel ${(100 * look.panel).toFixed(0)}%, GAS ${(100 * look.pedal).toFixed(0)}%, sky ${(100 * look.skyTop).toFixed(0)}%`);
if (look.road < 0.35) fail("the screenshot of the run shows no road in the lower middle");
if (look.panel < 0.5 || look.pedal < 0.5) fail("the screenshot of the run shows no dashboard (score panel or pedals)");
if (look.skyTop < 0.5) fail("the screenshot of the run shows no sky above the road");

const paid = await until("the run paying into the garage", 300, async () => {
  const s = await state();
  if (s.scene !== "HighwayDay") fail(`the run ended before it paid (now in ${s.scene})`);
  return s.currency > before.currency ? s : null;
});
await page.touchscreen.touchEnd();
say(`the run paid: ${before.currency} → ${paid.currency} in the garage`);

// --- the save reaches the browser's storage, and survives a reload ---
await until("the save written and copied to the browser's storage", 60, () =>
  page.evaluate(() => {
    const s = window.buslane.state(), c = window.buslane.saves();
    return s.pendingSaves === 0 && !c.running && !c.again && c.copied > 0;
  }));
const kept = (await state()).currency;
await page.reload({ waitUntil: "load", timeout: 120000 });
await until("the game started again", 180, () => page.evaluate(() => !!(window.buslane && window.Module && Module.calledRun && window.buslane.state().scene)));
await until("the garage after the reload", 120, inScene("MainMenu"));
const after = await state();
if (after.currency !== kept) fail(`the money did not survive the reload: ${kept} before, ${after.currency} after`);
say(`reloaded: ${after.currency} in the garage, as before the reload`);

// --- QUIT ends the game, not the page: it says so and offers to start again ---
await tap("quit", shown("QuitYes"));
await tap("QuitYes", () => page.evaluate(() => getComputedStyle(document.getElementById("ended")).display !== "none"));
say("QUIT: the game ended and the page offers to start it again");

const fatal = errors.filter((e) => /Aborted|RuntimeError|exception|out of memory/i.test(e));
if (fatal.length) fail(`the page reported: ${fatal.join(" | ")}`);
say(`passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
await finish(0);
