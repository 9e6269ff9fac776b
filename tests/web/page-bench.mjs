// Measures the page from outside in headless Chromium, as bench/page_idle.sh runs it:
//   node page-bench.mjs SITE_DIR [SECONDS]
// - renderer-process CPU (and the GPU process's) over SECONDS idle seconds (default 10) on the
//   menu and on the board, with motion and with reduced motion;
// - canvas updates (putImageData calls) per second on those idle screens;
// - at a 390x844 viewport at 3x, the canvas's pixels and where a tap on a star lands.
// Prints one line per figure and a last line of JSON.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { chromium } from "playwright-core";
import { serveSite } from "./static-server.mjs";

const [site, secondsArg] = process.argv.slice(2);
if (!site) {
  console.error("usage: node page-bench.mjs SITE_DIR [SECONDS]");
  process.exit(2);
}
const SECONDS = Number(secondsArg || 10);
const CLOCK = 1700000000;
const TICKS = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim()) || 100;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH; set CHROMIUM");
}

// CPU seconds so far of the browser's processes of a kind (--type=renderer, gpu-process), by
// walking the process tree under the browser.
function cpuOf(rootPid, type) {
  const parent = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)?.ppid ?? 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, info] of parent) {
    if (!under(pid)) continue;
    let cmd = "";
    try {
      cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
    } catch {}
    if (cmd.includes(`--type=${type}`)) ticks += info.ticks;
  }
  return ticks / TICKS;
}

// Counts every putImageData on the page.
function countPuts() {
  window.zvPuts = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.zvPuts++;
    return put.apply(this, args);
  };
}

async function tapWhere(page, command, touch = false) {
  const where = await page.evaluate((c) => {
    const p = JSON.parse(window.zelvora.script(`locate ${c}`));
    return window.zelvora.toPage(p.x, p.y);
  }, command);
  if (touch) await page.touchscreen.tap(where.x, where.y);
  else await page.mouse.click(where.x, where.y);
  return where;
}

const dumpOf = (page) => page.evaluate(() => JSON.parse(window.zelvora.dump()));
async function until(page, what, test, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const d = await dumpOf(page);
    if (test(d)) return d;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

async function closePanels(page, touch = false) {
  for (let i = 0; i < 4; i++) {
    const open = await page.evaluate(() => JSON.parse(window.zelvora.script("find btn_close")).count);
    if (!open) return;
    await tapWhere(page, "press btn_close", touch);
    await sleep(300);
  }
}

// Idle for SECONDS: CPU of the renderer and GPU processes, puts and frames shown per second.
async function idle(browser, page) {
  // What a screen does once on its own after it opens (a label flying in) is over by then.
  await sleep(4000);
  const pid = process.pid;  // the browser and its processes are ours
  const before = { r: cpuOf(pid, "renderer"), g: cpuOf(pid, "gpu-process"), t: Date.now(),
                   puts: await page.evaluate(() => window.zvPuts),
                   shown: (await page.evaluate(() => window.zelvora.renderStats())).framesPresented };
  await sleep(SECONDS * 1000);
  const s = (Date.now() - before.t) / 1000;
  const puts = await page.evaluate(() => window.zvPuts);
  const shown = (await page.evaluate(() => window.zelvora.renderStats())).framesPresented;
  const frames = await page.evaluate(() => window.zelvora.frameStats());
  return {
    frameMedianMs: Object.fromEntries(Object.entries(frames).map(([k, v]) => [k, +v.medianMs.toFixed(3)])),
    rendererCpuPercent: +(100 * (cpuOf(pid, "renderer") - before.r) / s).toFixed(2),
    gpuCpuPercent: +(100 * (cpuOf(pid, "gpu-process") - before.g) / s).toFixed(2),
    putsPerSecond: +((puts - before.puts) / s).toFixed(2),
    framesShownPerSecond: +((shown - before.shown) / s).toFixed(2),
  };
}

async function menuAndBoard(browser, base, reducedMotion) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1,
                                             reducedMotion: reducedMotion ? "reduce" : "no-preference" });
  const page = await context.newPage();
  await page.addInitScript(countPuts);
  await page.goto(`${base}/index.html?clock=${CLOCK}`);
  await page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: 30000 });
  await sleep(600);
  await closePanels(page);
  const menu = await idle(browser, page);
  await tapWhere(page, "press menu_newgame.png");
  await until(page, "the game scene", (x) => x.scene === "game" && x.ui.includes("levelstart"));
  await sleep(800);
  await tapWhere(page, "press btn_star");
  await until(page, "the panel to close", (x) => x.ui.length === 0);
  const board = await idle(browser, page);
  await context.close();
  return { menu, board };
}

async function phone(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${base}/index.html?clock=${CLOCK}`);
  await page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: 30000 });
  await sleep(600);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { pixelsWide: c.width, pixelsHigh: c.height, cssWide: r.width, cssHigh: r.height,
             ratio: window.devicePixelRatio };
  });
  await closePanels(page, true);
  await tapWhere(page, "press menu_newgame.png", true);
  await until(page, "the game scene", (x) => x.scene === "game" && x.ui.includes("levelstart"));
  await sleep(800);
  await tapWhere(page, "press btn_star", true);
  await until(page, "the panel to close", (x) => x.ui.length === 0);
  await sleep(500);
  const before = await dumpOf(page);
  const at = await tapWhere(page, "cell 0 0", true);
  const after = await until(page, "the tapped pair to clear", (x) => x.score > before.score, 5000)
    .catch(() => null);
  await sleep(1500);
  const frames = await page.evaluate(() => window.zelvora.frameStats());
  await context.close();
  return { canvas, boardFrame: frames.game, tapAt: at, scoreBefore: before.score, scoreAfter: after ? after.score : before.score };
}

const server = await serveSite(site);
const base = server.base;
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ["--autoplay-policy=user-gesture-required", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const out = {};
try {
  out.motion = await menuAndBoard(browser, base, false);
  out.reducedMotion = await menuAndBoard(browser, base, true);
  out.phone = await phone(browser, base);
} finally {
  await browser.close();
  await server.close();
}
for (const kind of ["motion", "reducedMotion"])
  for (const screen of ["menu", "board"]) {
    const f = out[kind][screen];
    console.log(`${kind} ${screen}: renderer ${f.rendererCpuPercent} % of a core, GPU process ` +
                `${f.gpuCpuPercent} %, ${f.putsPerSecond} putImageData/s, ${f.framesShownPerSecond} frames shown/s`);
  }
const p = out.phone;
console.log(`phone 390x844 @${p.canvas.ratio}x: canvas ${p.canvas.pixelsWide}x${p.canvas.pixelsHigh} pixels ` +
            `shown at ${p.canvas.cssWide}x${p.canvas.cssHigh} CSS px; a tap on a star: score ${p.scoreBefore} -> ${p.scoreAfter}; ` +
            `board frame median ${p.boardFrame?.medianMs} ms, p95 ${p.boardFrame?.p95Ms} ms`);
console.log(JSON.stringify(out));
