// Plays the web build in headless Chromium with real pointer events and compares what the page
// shows and keeps with what the headless runner does for the same clock.
//   node browser-test.mjs SITE_DIR RUNNER
// Chromium is the one on PATH, or $CHROMIUM. Prints one line per check, the page's figures,
// and "web: N passed, N failed"; exits 1 when a check failed.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";
import { pageLife } from "./page-life.mjs";
import { serveSite } from "./static-server.mjs";

const [site, runner] = process.argv.slice(2);
if (!site || !runner) {
  console.error("usage: node browser-test.mjs SITE_DIR RUNNER");
  process.exit(2);
}
const CLOCK = 1700000000;
const SIZE = { width: 360, height: 640 };
const work = mkdtempSync(join(tmpdir(), "zelvora-web-"));
let passed = 0;
let failed = 0;

function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH; set CHROMIUM");
}

// The headless runner on a fresh data folder: its output lines and the folder of its shots.
function runRunner(name, script, extra = []) {
  const dir = join(work, name);
  const out = execFileSync(
    runner,
    ["--headless", "--clock", String(CLOCK), "--size", `${SIZE.width}x${SIZE.height}`,
     "--data", join(dir, "data"), "--shots", dir, ...extra, "--script", "-"],
    { input: script, env: { ...process.env, TZ: "UTC" }, timeout: 60000,
      stdio: ["pipe", "pipe", "ignore"] },
  );
  return { lines: out.toString().trim().split("\n").filter(Boolean), dir };
}

const dumpOf = (page) => page.evaluate(() => JSON.parse(window.zelvora.dump()));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(page, what, test, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const d = await dumpOf(page);
    if (test(d)) return d;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(d)}`);
    await sleep(50);
  }
}

// A real click (pointer down and up from the browser's input) where a runner command would tap.
async function tapWhere(page, command) {
  const where = await page.evaluate((c) => {
    const p = JSON.parse(window.zelvora.script(`locate ${c}`));
    return window.zelvora.toPage(p.x, p.y);
  }, command);
  await page.mouse.click(where.x, where.y);
}

// Largest per-channel difference between the page's shot and the runner's (composited on black,
// as the page shows it); -1 when the sizes differ.
function maxDifference(pagePng, runnerPng) {
  const a = PNG.sync.read(pagePng);
  const b = PNG.sync.read(runnerPng);
  if (a.width !== b.width || a.height !== b.height) return { max: -1, at: `${a.width}x${a.height} vs ${b.width}x${b.height}` };
  let max = 0;
  let at = "";
  let beyond = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const alpha = b.data[i + 3] / 255;
    let worst = 0;
    for (let c = 0; c < 3; c++)
      worst = Math.max(worst, Math.abs(a.data[i + c] - Math.round(b.data[i + c] * alpha)));
    if (worst > 2) beyond++;
    if (worst > max) {
      max = worst;
      at = `x ${(i / 4) % a.width}, y ${Math.floor(i / 4 / a.width)}`;
    }
  }
  return { max, at, beyond, pixels: a.width * a.height };
}

// Closes the panels the menu opens by itself (the daily sign-in, a gift), by real clicks.
async function closePanels(page) {
  for (let i = 0; i < 4; i++) {
    const open = await page.evaluate(() => JSON.parse(window.zelvora.script("find btn_close")).count);
    if (!open) return;
    await tapWhere(page, "press btn_close");
    await sleep(300);
  }
}

const median = (xs) => [...xs].sort((p, q) => p - q)[Math.floor(xs.length / 2)];

// Counts the page's putImageData calls (window.zvPuts) from before it loads.
function countPuts() {
  window.zvPuts = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.zvPuts++;
    return put.apply(this, args);
  };
}

// The page draws only what changes, follows its viewport at the device's pixels, and stops
// while hidden.
async function drawsOnDemand(browser, base) {
  // Stepped frames on idle screens: with reduced motion nothing reaches the canvas; with motion
  // the sparkles do.
  const puts = {};
  for (const motion of ["reduce", "full"]) {
    const context = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.addInitScript(countPuts);
    await page.goto(`${base}/index.html?clock=${CLOCK}&size=${SIZE.width}x${SIZE.height}&paused=1` +
                    (motion === "reduce" ? "&motion=reduce" : ""));
    await page.waitForFunction(() => window.zelvora && window.zelvora.started, null, { timeout: 30000 });
    const idleFor = (script) => page.evaluate((s) => {
      window.zelvora.script(s);
      const before = window.zvPuts;
      window.zelvora.script("frames 180");
      return window.zvPuts - before;
    }, script);
    puts[motion] = {
      menu: await idleFor("wait 0.5\npress btn_close\nwait 2"),
      board: await idleFor("press menu_newgame.png\nwait 1\npress btn_star\nwait 6"),
    };
    await context.close();
  }
  check(puts.reduce.menu === 0 && puts.reduce.board === 0,
        "with reduced motion an idle menu and an idle board put nothing on the canvas for 3 s of frames",
        `menu ${puts.reduce.menu}, board ${puts.reduce.board} putImageData calls`);
  check(puts.full.menu > 0 && puts.full.board > 0, "with motion the idle screens' ambient motion is shown",
        `menu ${puts.full.menu}, board ${puts.full.board} putImageData calls in 180 frames`);

  // A phone: 390x844 CSS pixels at 3x, touched with a finger.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           isMobile: true, hasTouch: true });
  const page = await phone.newPage();
  await page.goto(`${base}/index.html?clock=${CLOCK}`);
  await page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: 30000 });
  const box = () => page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height,
             vw: window.innerWidth, vh: window.innerHeight };
  });
  const shown = await box();
  check(shown.w === 1170 && shown.h === 2532 && shown.cssW === 390 && shown.cssH === 844,
        "at 390x844 at 3x the canvas is drawn at the device's pixels and fills the viewport",
        `${shown.w}x${shown.h} pixels shown at ${shown.cssW}x${shown.cssH} CSS px`);
  const tap = async (command) => {
    const at = await page.evaluate((c) => {
      const p = JSON.parse(window.zelvora.script(`locate ${c}`));
      return window.zelvora.toPage(p.x, p.y);
    }, command);
    await page.touchscreen.tap(at.x, at.y);
  };
  await sleep(600);
  for (let i = 0; i < 4; i++) {
    if (!(await page.evaluate(() => JSON.parse(window.zelvora.script("find btn_close")).count))) break;
    await tap("press btn_close");
    await sleep(300);
  }
  await tap("press menu_newgame.png");
  await until(page, "the game scene on the phone", (x) => x.scene === "game" && x.ui.includes("levelstart"));
  await sleep(800);
  await tap("press btn_star");
  await until(page, "the panel to close on the phone", (x) => x.ui.length === 0);
  await sleep(500);
  await tap("cell 0 0");
  const scored = await until(page, "the tapped pair to clear", (x) => x.score > 0, 5000).catch(() => null);
  check(scored && scored.score === 20, "on the phone a finger's tap lands on its star",
        `score ${scored ? scored.score : 0}`);

  // Turned to landscape and back: the canvas is fitted again, centred, its shape kept.
  await page.setViewportSize({ width: 844, height: 390 });
  await sleep(200);
  const turned = await box();
  const centred = (b) => Math.abs(b.left * 2 + b.cssW - b.vw) < 1 && Math.abs(b.top * 2 + b.cssH - b.vh) < 1;
  check(Math.abs(turned.cssH - 390) < 0.5 && Math.abs(turned.cssW / turned.cssH - 1170 / 2532) < 0.01 &&
        centred(turned), "turned to landscape the canvas fits the viewport, centred, its shape kept",
        `${turned.cssW.toFixed(1)}x${turned.cssH.toFixed(1)} at ${turned.left.toFixed(1)},${turned.top.toFixed(1)}`);
  await page.setViewportSize({ width: 390, height: 844 });
  await sleep(200);
  const back = await box();
  check(back.cssW === 390 && back.cssH === 844 && centred(back), "turned back it is at its pixels again",
        `${back.cssW}x${back.cssH}`);

  // Hidden, the page runs no frames and its sound stops; shown again, both go on.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await dumpOf(page);
  await sleep(600);
  const stillHidden = await dumpOf(page);
  const audio = await page.evaluate(() => window.zelvora.audio());
  check(stillHidden.frame === hiddenAt.frame && audio.state !== "running",
        "a hidden page runs no frames and its sound stops",
        `frames ${hiddenAt.frame} -> ${stillHidden.frame}, audio ${audio.state}`);
  await setHidden(false);
  const resumed = await until(page, "frames after showing the page", (x) => x.frame > stillHidden.frame + 10, 5000)
    .catch(() => null);
  const audioBack = await page.evaluate(() => window.zelvora.audio());
  check(resumed !== null && audioBack.state === "running", "shown again, frames and sound go on",
        `audio ${audioBack.state}`);
  await phone.close();
}

async function main() {
  const server = await serveSite(site);
  const base = server.base;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Real browsers start audio only after a gesture; the test holds the page to that.
    args: ["--autoplay-policy=user-gesture-required", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const figures = {};
  try {
    // ---- Playing with real pointer events, then a reload ----------------------------------
    const context = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    const url = `${base}/index.html?clock=${CLOCK}&size=${SIZE.width}x${SIZE.height}`;
    const loads = [];
    for (let i = 0; i < 3; i++) {
      await page.goto(url);
      await page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: 30000 });
      loads.push(await page.evaluate(() => window.zelvora.readyMs));
    }
    figures.loadToMenuMs = median(loads);
    check(true, "the page draws its first menu frame", `${Math.round(figures.loadToMenuMs)} ms after navigation, median of 3`);

    const runnerPlay = runRunner("play",
      "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\npress btn_star\nwait 0.5\ncell 0 0\nwait 1\ndump\n");
    const expected = JSON.parse(runnerPlay.lines.at(-1));

    await sleep(600);
    const soundsBefore = await page.evaluate(() => window.zelvora.audio());
    check(soundsBefore !== null, "the page has WebAudio");
    await closePanels(page);
    const soundsAfter = await page.evaluate(() => window.zelvora.audio());
    const newFiles = soundsAfter.files.slice(soundsBefore.started);
    check(soundsAfter.state === "running" && newFiles.some((f) => f.endsWith("/click.mp3")) &&
          soundsAfter.time > soundsBefore.time,
          "a sound plays after the first tap",
          `context ${soundsAfter.state} at ${soundsAfter.time.toFixed(2)} s, started: ${newFiles.join(", ")}`);
    check(soundsAfter.decodeFailures === 0, "every sound decodes in the browser", `${soundsAfter.decodeFailures} failed`);
    await tapWhere(page, "press menu_newgame.png");
    let d = await until(page, "the game scene", (x) => x.scene === "game" && x.ui.includes("levelstart"));
    check(true, "a click on the new-game button starts a game with the level-start panel");

    await sleep(800);
    await tapWhere(page, "press btn_star");
    await until(page, "the panel to close", (x) => x.ui.length === 0);
    await sleep(500);
    await tapWhere(page, "cell 0 0");
    d = await until(page, "the guided pair to clear", (x) => x.score > 0);
    await sleep(1200);
    d = await dumpOf(page);
    check(d.score === expected.score && d.score === 20, "the score on the page matches the runner's",
          `page ${d.score}, runner ${expected.score}`);

    // The board on screen for a while: the frame time while playing.
    await sleep(1500);
    const stats = await page.evaluate(() => window.zelvora.frameStats());
    figures.boardFrame = stats.game;

    const before = d;
    await page.evaluate(() => window.zelvora.flush());
    await page.reload();
    await page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: 30000 });
    await sleep(600);
    await closePanels(page);
    await tapWhere(page, "press menu_resume_normal.png");
    const after = await until(page, "the resumed game", (x) => x.scene === "game" && x.board);
    await sleep(500);
    const resumed = await dumpOf(page);
    check(JSON.stringify(resumed.board.cells) === JSON.stringify(before.board.cells) &&
          JSON.stringify(resumed.board.ice) === JSON.stringify(before.board.ice),
          "a reload resumes the saved board exactly");
    check(resumed.score === before.score && resumed.level === before.level,
          "a reload resumes the score and level", `score ${before.score} -> ${resumed.score}, level ${before.level} -> ${resumed.level}`);
    check(after.store.user_data_gold === before.store.user_data_gold, "the stored values survive the reload");
    await page.keyboard.press("Escape");
    // The back key closes the topmost panel: the resumed game's level-start panel, which goes
    // home; over the bare menu it then asks whether to leave.
    await until(page, "the back key's way home", (x) => x.scene === "menu" && x.ui.length === 0,
                3000);
    await page.keyboard.press("Escape");
    const backed = await until(page, "the back key's exit dialog", (x) => x.ui.includes("exit"),
                               3000);
    check(true, "Escape is the back key", `panels ${JSON.stringify(backed.ui)}`);
    check(errors.length === 0, "the page raised no error", errors.join("; "));
    await context.close();

    // ---- The same frames as the runner's, stepped by script ---------------------------------
    const stepped = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
    const page2 = await stepped.newPage();
    await page2.goto(`${url}&paused=1`);
    await page2.waitForFunction(() => window.zelvora && window.zelvora.started, null, { timeout: 30000 });
    const shots = runRunner("shots",
      "wait 0.5\nshot menu.png\npress btn_close\npress menu_newgame.png\nwait 1\npress btn_star\nwait 0.5\ncell 0 0\nwait 1\nshot board.png\ndump\n");
    const canvas = page2.locator("#canvas");
    await page2.evaluate(() => window.zelvora.script("wait 0.5"));
    const menuShot = await canvas.screenshot();
    await page2.evaluate(() => window.zelvora.script(
      "press btn_close\npress menu_newgame.png\nwait 1\npress btn_star\nwait 0.5\ncell 0 0\nwait 1"));
    const boardShot = await canvas.screenshot();
    const shotOf = (name, shot) => {
      writeFileSync(join(shots.dir, `page-${name}.png`), shot);
      return maxDifference(shot, readFileSync(join(shots.dir, `${name}.png`)));
    };
    const board = shotOf("board", boardShot);
    check(board.max >= 0 && board.max <= 2, "the board frame matches the runner's shot within 2 per channel",
          `largest difference ${board.max}${board.at ? ` at ${board.at}` : ""}`);
    // The menu's sparkles move along sines and cosines, whose last bit the browser's maths
    // library and the desktop's may round apart; a sparkle's edge can then cover a pixel centre
    // on one side only. Everything else on the menu must match.
    const menu = shotOf("menu", menuShot);
    check(menu.max >= 0 && menu.beyond <= menu.pixels / 1000,
          "the menu frame matches the runner's shot within 2 per channel but for sparkle edges",
          `${menu.beyond} of ${menu.pixels} pixels differ by more than 2, the most ${menu.max} at ${menu.at}`);
    const stepDump = JSON.parse(await page2.evaluate(() => window.zelvora.dump()));
    const runnerDump = JSON.parse(shots.lines.at(-1));
    check(stepDump.frame === runnerDump.frame && stepDump.time === runnerDump.time &&
          stepDump.score === runnerDump.score &&
          JSON.stringify(stepDump.board) === JSON.stringify(runnerDump.board),
          "stepped by script, the page is at the runner's frame, clock, score and board",
          `frame ${stepDump.frame}/${runnerDump.frame}, time ${stepDump.time}/${runnerDump.time}`);
    let scriptError = "";
    try {
      await page2.evaluate(() => window.zelvora.script("frames 1\nfly away"));
    } catch (e) {
      scriptError = String(e);
    }
    check(scriptError.includes("line 2: unknown command fly"), "a bad script line is reported with its number");
    await stepped.close();

    // ---- A rewarded video answered by the page's own host stand-in --------------------------
    const videoContext = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
    const page3 = await videoContext.newPage();
    await page3.addInitScript(() => {
      window.zelvoraHost = {
        shown: 0,
        hasVideoAd() { return true; },
        // The player watches the whole video; the host reports it afterwards, as a phone's does.
        playVideoAd() {
          this.shown++;
          setTimeout(() => window.zelvora.videoClosed(), 0);
        },
      };
    });
    await page3.goto(`${url}&paused=1`);
    await page3.waitForFunction(() => window.zelvora && window.zelvora.started, null, { timeout: 30000 });
    await page3.evaluate(() => window.zelvora.script(
      "wait 0.5\npress btn_close\npress menu_luck.png\npress Button_start\nframes 1"));
    await page3.waitForFunction(() => window.zelvoraHost.shown === 1, null, { timeout: 5000 });
    await sleep(100);
    const v = JSON.parse(await page3.evaluate(() => window.zelvora.dump()));
    check(v.host.playVideoAd === 1 && v.store.user_data_lucky_video === false && v.ui.includes("wheel"),
          "the page's host shows the wheel's video and reports it watched",
          `host ${JSON.stringify(v.host)}, lucky_video ${v.store.user_data_lucky_video}, panels ${JSON.stringify(v.ui)}`);
    await videoContext.close();

    // ---- A rewarded video with the page's own stand-in: the game's reward card ----------------
    const cardContext = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
    const page4 = await cardContext.newPage();
    await page4.goto(`${url}&paused=1`);
    await page4.waitForFunction(() => window.zelvora && window.zelvora.started, null, { timeout: 30000 });
    const asked = JSON.parse(await page4.evaluate(() => window.zelvora.script(
      "wait 0.5\npress btn_close\npress menu_luck.png\npress Button_start\nframes 1\ndump")));
    const paid = JSON.parse(await page4.evaluate(() => window.zelvora.script(
      "wait 3\npress btn_reward_collect\nframes 2\ndump")));
    check(asked.videocard !== null && asked.videocard.seconds === 3 && !asked.videocard.collect &&
          paid.videocard === null && paid.store.user_data_lucky_video === false &&
          paid.host.playVideoAd === 1 && paid.ui.includes("wheel"),
          "the page shows its reward card for the wheel's video, and its button pays it",
          `asked ${JSON.stringify(asked.videocard)}, paid ${JSON.stringify(paid.videocard)}, ` +
          `lucky_video ${paid.store.user_data_lucky_video}, host ${JSON.stringify(paid.host)}`);
    await cardContext.close();

    await drawsOnDemand(browser, base);

    // ---- The page as a phone's game: load, offline, saves, tabs, keys, replays -------------
    await pageLife(browser, { check, figures, dumpOf, until, tapWhere, closePanels, sleep,
                              runRunner, SIZE, CLOCK, site, work });
  } finally {
    await browser.close();
    await server.close();
  }

  const wasm = readFileSync(join(site, "zelvora.wasm"));
  figures.wasmBytes = wasm.length;
  figures.wasmGzipBytes = gzipSync(wasm, { level: 9 }).length;
  figures.dataBytes = statSync(join(site, "zelvora.data")).size;
  console.log(`web figures: first menu frame ${Math.round(figures.loadToMenuMs)} ms after navigation; ` +
              `board frame median ${figures.boardFrame ? figures.boardFrame.medianMs.toFixed(2) : "?"} ms, ` +
              `p95 ${figures.boardFrame ? figures.boardFrame.p95Ms.toFixed(2) : "?"} ms over ` +
              `${figures.boardFrame ? figures.boardFrame.frames : 0} frames; ` +
              `zelvora.wasm ${(figures.wasmBytes / 1024).toFixed(0)} KiB, ` +
              `${(figures.wasmGzipBytes / 1024).toFixed(0)} KiB gzip -9; ` +
              `zelvora.data ${(figures.dataBytes / 1024 / 1024).toFixed(1)} MiB`);
  if (figures.firstTransferBytes)
    console.log(`web figures: first load at 10 Mbit/s (gzip as web hosts serve it): ` +
                `first bytes on the bar at ${Math.round(figures.firstBytesMs)} ms, ` +
                `${(figures.firstTransferBytes / 1e6).toFixed(2)} MB transferred before the first ` +
                `menu frame at ${Math.round(figures.firstMenuAt10MbitMs)} ms (` +
                Object.entries(figures.firstTransferByFile || {}).sort((a, b) => b[1] - a[1])
                  .map(([name, n]) => `${name} ${(n / 1e6).toFixed(3)}`).join(", ") + ") " +
                `(the aim: at most 2.5 MB, under 3 s); IndexedDB bytes per scored tap ` +
                `${(figures.idbBytesPerTap || []).map((n) => (n / 1024).toFixed(1)).join(", ")} KiB`);
}

try {
  await main();
} catch (e) {
  check(false, "the browser test ran to its end", e.stack || String(e));
}
if (failed) console.log(`web: the runs' files are kept in ${work}`);
else rmSync(work, { recursive: true, force: true });
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
