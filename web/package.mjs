// Finishes the web build's folder after each link (app/CMakeLists.txt runs it): the page with
// the build's number and its files' sizes written in, the service worker that keeps the build
// for offline starts, the web app manifest with its icons (drawn here, in code), and every
// file precompressed (brotli and gzip) for scripts/serve-web.py.
//
//   node web/package.mjs <source web/ folder> <build/web folder>
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync, statSync, existsSync, unlinkSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync, brotliCompressSync, deflateSync, constants } from "node:zlib";

const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error("package: usage: node web/package.mjs <web source folder> <build/web folder>");
  process.exit(2);
}
const game = ["buslane.js", "buslane.wasm", "buslane.data"];
for (const f of game) if (!existsSync(join(out, f))) { console.error(`package: ${join(out, f)} is missing`); process.exit(1); }

// ---- icons: a yellow bus on the road at dusk, drawn at four samples a pixel each way ----
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function png(size, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; // bits a channel
  ihdr[9] = 6; // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}
// The picture in a 0..1 square: the colour at a point, [r, g, b] (0..255).
function iconColour(x, y) {
  const inRound = (x0, y0, x1, y1, r) => {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const cx = Math.min(Math.max(x, x0 + r), x1 - r), cy = Math.min(Math.max(y, y0 + r), y1 - r);
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
  };
  const inCircle = (cx, cy, r) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
  // Wheels, then the body, its windows and lamp, over the road and the sky.
  if (inCircle(0.3, 0.72, 0.085)) return inCircle(0.3, 0.72, 0.04) ? [170, 170, 170] : [25, 25, 25];
  if (inCircle(0.72, 0.72, 0.085)) return inCircle(0.72, 0.72, 0.04) ? [170, 170, 170] : [25, 25, 25];
  if (inRound(0.12, 0.3, 0.9, 0.72, 0.06)) {
    if (y > 0.36 && y < 0.5) {
      for (const [a, b] of [[0.17, 0.33], [0.37, 0.53], [0.57, 0.73]]) if (x > a && x < b) return [120, 190, 235];
      if (x > 0.77 && x < 0.86) return [120, 190, 235];
    }
    if (y > 0.6 && y < 0.65 && x > 0.82 && x < 0.88) return [255, 250, 220];
    return y > 0.56 && y < 0.59 ? [215, 60, 40] : [255, 210, 58];
  }
  if (y > 0.8) return (y > 0.88 && y < 0.9 && Math.floor(x * 6) % 2 === 0) ? [240, 240, 240] : [60, 62, 66];
  return [Math.round(40 + 90 * y), Math.round(30 + 60 * y), Math.round(90 + 40 * y)];
}
function drawIcon(size) {
  const rgba = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py++)
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < n; sy++)
        for (let sx = 0; sx < n; sx++) {
          const c = iconColour((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
          sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2];
        }
      const i = 4 * (py * size + px);
      rgba[i] = Math.round(sum[0] / (n * n));
      rgba[i + 1] = Math.round(sum[1] / (n * n));
      rgba[i + 2] = Math.round(sum[2] / (n * n));
      rgba[i + 3] = 255;
    }
  return png(size, rgba);
}
const icons = [192, 512].map((size) => ({ name: `icon-${size}.png`, size }));
for (const icon of icons) writeFileSync(join(out, icon.name), drawIcon(icon.size));

const manifest = {
  name: "Buslane",
  short_name: "Buslane",
  description: "Drive a bus through an endless highway full of traffic.",
  start_url: "./",
  scope: "./",
  display: "fullscreen",
  orientation: "landscape",
  background_color: "#000000",
  theme_color: "#000000",
  icons: icons.flatMap((i) => [
    { src: i.name, sizes: `${i.size}x${i.size}`, type: "image/png", purpose: "any" },
    { src: i.name, sizes: `${i.size}x${i.size}`, type: "image/png", purpose: "maskable" },
  ]),
};
writeFileSync(join(out, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");

// ---- the page and the service worker, with the build's number and sizes ----
const sizes = {};
const hash = createHash("sha256");
for (const f of [...game, ...icons.map((i) => i.name), "manifest.webmanifest"]) {
  const bytes = readFileSync(join(out, f));
  sizes[f] = bytes.length;
  hash.update(f).update(bytes);
}
const pageSource = readFileSync(join(source, "index.html"), "utf8");
hash.update(pageSource).update(readFileSync(join(source, "sw.js")));
const version = hash.digest("hex").slice(0, 16);
const fill = (text, what) => {
  let result = text;
  for (const [key, value] of Object.entries(what)) {
    if (!result.includes(key)) { console.error(`package: ${key} is missing from a template`); process.exit(1); }
    result = result.split(key).join(value);
  }
  return result;
};
writeFileSync(join(out, "index.html"), fill(pageSource, { "__BUSLANE_BUILD__": JSON.stringify({ version, sizes }) }));
const cached = ["./", "index.html", ...game, "manifest.webmanifest", ...icons.map((i) => i.name)];
writeFileSync(join(out, "sw.js"), fill(readFileSync(join(source, "sw.js"), "utf8"), {
  "__BUSLANE_VERSION__": JSON.stringify(version), "__BUSLANE_FILES__": JSON.stringify(cached),
}));

// ---- precompressed copies, for a server that sends them as they are ----
const served = ["index.html", "sw.js", "manifest.webmanifest", ...game];
for (const f of readdirSync(out)) if (/\.(gz|br)$/.test(f) && !served.includes(f.replace(/\.(gz|br)$/, ""))) unlinkSync(join(out, f));
let gz = 0, br = 0, raw = 0;
for (const f of served) {
  const bytes = readFileSync(join(out, f));
  const g = gzipSync(bytes, { level: 9 });
  const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  writeFileSync(join(out, f + ".gz"), g);
  writeFileSync(join(out, f + ".br"), b);
  raw += bytes.length; gz += g.length; br += b.length;
}
const mb = (n) => (n / 1024 / 1024).toFixed(2) + " MB";
console.log(`package: build ${version}: ${mb(br)} brotli, ${mb(gz)} gzip, ${mb(raw)} as built`);
