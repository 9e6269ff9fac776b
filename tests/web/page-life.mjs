// The page as a phone's game, seen from outside: its load, failed loads, offline play and a new
// version, saves in IndexedDB (the bytes a tap writes, a database deleted under the page, a
// write that fails), two tabs, the keys, its console and a recorded game replayed.
// browser-test.mjs calls pageLife() with its kit of helpers.
import { cpSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { serveSite } from "./static-server.mjs";

const KIB = 1024;
const MB = 1e6;

export async function pageLife(browser, kit) {
  const { check, figures, dumpOf, until, tapWhere, closePanels, sleep, runRunner, SIZE, CLOCK,
          site, work } = kit;
  const query = `clock=${CLOCK}&size=${SIZE.width}x${SIZE.height}`;
  const newContext = () => browser.newContext({ viewport: SIZE, deviceScaleFactor: 1,
                                                timezoneId: "UTC" });
  const ready = (page, ms = 30000) =>
    page.waitForFunction(() => window.zelvora && window.zelvora.ready, null, { timeout: ms });
  const flush = (page) => page.evaluate(() => window.zelvora.flush());
  const noticeOf = (page) => page.evaluate(() => {
    const box = document.getElementById("notice");
    const button = document.getElementById("notice-button");
    return { shown: !box.hidden && box.getBoundingClientRect().height > 0,
             kind: window.zelvoraPage.noticeKind || "",
             text: document.getElementById("notice-text").textContent,
             button: button.hidden ? "" : button.textContent };
  });
  const waitNotice = async (page, kind, ms = 15000) => {
    const end = Date.now() + ms;
    for (;;) {
      const n = await noticeOf(page);
      if (n.shown && n.kind === kind) return n;
      if (Date.now() > end) throw new Error(`no "${kind}" notice: ${JSON.stringify(n)}`);
      await sleep(50);
    }
  };
  // From the menu into the first level.
  const startLevel = async (page) => {
    await sleep(600);
    await closePanels(page);
    await tapWhere(page, "press menu_newgame.png");
    await until(page, "the game scene", (x) => x.scene === "game" && x.ui.includes("levelstart"));
    await sleep(800);
    await tapWhere(page, "press btn_star");
    await until(page, "the panel to close", (x) => x.ui.length === 0);
    await sleep(500);
  };
  // ... and its guided pair taken.
  const firstPair = async (page) => {
    await startLevel(page);
    await tapWhere(page, "cell 0 0");
    await until(page, "the guided pair to clear", (x) => x.score > 0);
    await sleep(1200);
    return dumpOf(page);
  };
  // A group of two or more on the board, as [row, column].
  const groupOn = (board) => {
    const cells = board.cells;
    for (let i = 0; i < 10; i++)
      for (let j = 0; j < 10; j++) {
        const c = cells[i][j];
        if (c === "." || c > "4") continue;
        if ((j < 9 && cells[i][j + 1] === c) || (i < 9 && cells[i + 1][j] === c)) return [i, j];
      }
    return null;
  };
  // Taps a group and waits for its score and the board to settle.
  const scoredTap = async (page) => {
    const before = await dumpOf(page);
    const at = groupOn(before.board);
    if (!at) throw new Error("no group left on the board");
    await tapWhere(page, `cell ${at[0]} ${at[1]}`);
    await until(page, "the tap to score", (x) => x.score > before.score);
    await sleep(1200);
    return dumpOf(page);
  };
  const resumeGame = async (page) => {
    await sleep(600);
    await closePanels(page);
    await tapWhere(page, "press menu_resume_normal.png");
    const d = await until(page, "the resumed game", (x) => x.scene === "game" && x.board);
    await sleep(800);
    if (d.ui.includes("levelstart") || (await dumpOf(page)).ui.includes("levelstart")) {
      await tapWhere(page, "press btn_star");
      await until(page, "the panel to close", (x) => x.ui.length === 0);
      await sleep(500);
    }
    return dumpOf(page);
  };
  // The stored values that differ between two dumps, but for what every launch writes (its
  // day, and the flag that lets the sign-in panel open once a launch).
  const launchWrites = new Set(["user_data_login_time", "user_data_ingame"]);
  const storeChanges = (a, b) => Object.keys({ ...a.store, ...b.store })
    .filter((k) => !launchWrites.has(k) &&
                   JSON.stringify(a.store[k]) !== JSON.stringify(b.store[k]));

  const main = await serveSite(site, { mounts: { "/replays/": join(work, "replays") } });
  mkdirSync(join(work, "replays"), { recursive: true });
  const url = `${main.base}/index.html?${query}`;
  try {
    // ---- The first load at 10 Mbit/s -----------------------------------------------------
    {
      const context = await newContext();
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: 10, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
      const urls = new Map();
      const bytes = new Map();
      cdp.on("Network.requestWillBeSent", (e) => urls.set(e.requestId, e.request.url));
      cdp.on("Network.loadingFinished", (e) => bytes.set(e.requestId, e.encodedDataLength));
      // What the player sees 100 ms after the navigation began, looked at by the page itself.
      await page.addInitScript(() => {
        setTimeout(() => {
          const loader = document.getElementById("loader");
          const p = window.zelvoraPage && window.zelvoraPage.progress;
          window.seenAt100 = { ms: performance.now(),
                               shown: !!loader && !loader.hidden &&
                                      loader.getBoundingClientRect().height > 0,
                               loaded: p ? p.loaded : 0, total: p ? p.total : 0 };
        }, Math.max(0, 100 - performance.now()));
      });
      await page.goto(url, { waitUntil: "commit" });
      await page.waitForFunction(() => window.seenAt100, null, { polling: 5 });
      const early = await page.evaluate(() => window.seenAt100);
      check(early.shown && early.total > 0,
            "the progress bar is on screen 100 ms into the first load, with the download's size",
            `at ${early.ms.toFixed(0)} ms: ${early.loaded} of ${early.total} bytes`);
      await ready(page, 90000);
      const progress = await page.evaluate(() => window.zelvoraPage.progress);
      figures.firstBytesMs = progress.firstBytesMs;
      check(progress.firstBytesMs > 0 && progress.loaded === progress.total,
            "the bar counts the bytes as they arrive, up to the whole download",
            `first bytes ${progress.firstBytesMs.toFixed(0)} ms after navigation, ` +
            `${progress.loaded} of ${progress.total} bytes`);
      const readyMs = await page.evaluate(() => window.zelvora.readyMs);
      let first = 0;
      figures.firstTransferByFile = {};
      for (const [id, n] of bytes) {
        const name = (urls.get(id) || "").replace(/^.*\/|\?.*$/g, "") || "?";
        if (/zelvora-late\.data|sw\.js/.test(name)) continue;
        first += n;
        figures.firstTransferByFile[name] = (figures.firstTransferByFile[name] || 0) + n;
      }
      figures.firstTransferBytes = first;
      figures.firstMenuAt10MbitMs = readyMs;
      await page.waitForFunction(() => window.Module.zvLate.arrived, null, { timeout: 60000 });
      // The menu asked for its music before the bytes were there: it starts once they came.
      await page.waitForFunction(
        () => window.zelvora.audio().files.some((f) => f.endsWith("/home.mp3")), null,
        { timeout: 10000 }).catch(() => {});
      const audio = await page.evaluate(() => window.zelvora.audio());
      check(audio.decodeFailures === 0 && audio.files.some((f) => f.endsWith("/home.mp3")),
            "the music's package arrives after the first frame, and the menu's music starts",
            `${audio.decodeFailures} failed, started: ${audio.files.join(", ")}`);
      await context.close();
    }

    // ---- The rest of the files held back by the test: the first menu frame needs none of
    // them, at a phone's shape and a tablet's, and a tap before they come waits for them -----
    for (const size of [`${SIZE.width}x${SIZE.height}`, "768x1024"]) {
      const context = await newContext();
      const page = await context.newPage();
      let release;
      const released = new Promise((done) => { release = done; });
      await page.route("**/zelvora-late.data*", async (route) => {
        await released;
        await route.continue();
      });
      await page.goto(`${main.base}/index.html?clock=${CLOCK}&size=${size}`);
      await ready(page);
      await sleep(600);
      const missing = () => page.evaluate(() => window.zelvora.log().filter(
        (line) => /not found|cannot be read|could not be read/.test(line)));
      const atFirst = await dumpOf(page);
      const lacking = await missing();
      check(lacking.length === 0 && atFirst.scene === "menu" && atFirst.ui.includes("signin"),
            `at ${size} the menu and its sign-in panel show with none of the rest of the files`,
            `scene ${atFirst.scene}, panels ${JSON.stringify(atFirst.ui)}; ${lacking.join("; ")}`);
      if (size !== "768x1024") {
        await tapWhere(page, "press btn_close");
        await sleep(300);
        const waiting = await dumpOf(page);
        const bar = await page.evaluate(() => {
          const loader = document.getElementById("loader");
          return !loader.hidden && loader.getBoundingClientRect().height > 0;
        });
        release();
        await page.waitForFunction(() => window.Module.zvLate.arrived, null, { timeout: 30000 });
        const after = await until(page, "the held tap to close the panel",
                                  (x) => !x.ui.includes("signin"), 5000).catch(() => null);
        const barGone = await page.evaluate(() => document.getElementById("loader").hidden);
        check(waiting.ui.includes("signin") && bar && after !== null && barGone,
              "a tap before the rest of the files waits for them with the progress bar, then acts",
              `panels while waiting ${JSON.stringify(waiting.ui)}, bar ${bar}, ` +
              `after ${after ? JSON.stringify(after.ui) : "still open"}, bar gone ${barGone}`);
        // Every screen a level's start reaches has its pictures. The closed panel takes every
        // touch for the 0.2 s it takes to go.
        await sleep(300);
        await tapWhere(page, "press menu_newgame.png");
        await until(page, "the game scene", (x) => x.scene === "game" && x.ui.includes("levelstart"));
        await sleep(800);
        const later = await missing();
        check(later.length === 0, "the game's screens find every picture once the rest is there",
              later.join("; "));
      } else {
        release();
      }
      await context.close();
    }

    // ---- Failed loads: a missing file, offline, a page opened from disk -------------------
    {
      const context = await newContext();
      const page = await context.newPage();
      await page.route("**/zelvora.wasm*", (route) => route.fulfill({ status: 404, body: "" }));
      await page.goto(url);
      const missing = await waitNotice(page, "failed");
      check(/zelvora\.wasm answered 404/.test(missing.text) && missing.button === "Try again",
            "a missing file says which, with a retry button", missing.text);
      await page.unroute("**/zelvora.wasm*");
      await page.click("#notice-button");
      await ready(page);
      check(true, "the retry button loads the game once the file is there");

      let release;
      const held = new Promise((r) => { release = r; });
      await page.route("**/zelvora.data*", async (route) => {
        await held;
        await route.abort("internetdisconnected");
      });
      await page.goto(url);
      await context.setOffline(true);
      release();
      const offline = await waitNotice(page, "failed");
      check(/offline/.test(offline.text) && offline.button === "Try again",
            "a load with the network gone says the device is offline, with a retry button",
            offline.text);
      await context.setOffline(false);
      await page.unroute("**/zelvora.data*");

      await page.goto(`file://${resolve(site, "index.html")}`);
      const disk = await waitNotice(page, "failed");
      check(/opened from a file/.test(disk.text), "a page opened from disk says how to open it",
            disk.text);
      await context.close();
    }

    // ---- Saves: bytes per scored tap, a database deleted under the page, a failed write ---
    {
      // A player past the guided first level, free to tap any group.
      const context = await newContext();
      const page = await context.newPage();
      await page.goto(`${url}&store=${encodeURIComponent("user_data_first_used=false")}`);
      await ready(page);
      await startLevel(page);
      await flush(page);
      const perTap = [];
      const flushed = [];
      for (let i = 0; i < 6; i++) {
        const before = await page.evaluate(() => window.Module.zvStore.bytesWritten);
        await scoredTap(page);
        flushed.push(await flush(page));
        perTap.push(await page.evaluate(() => window.Module.zvStore.bytesWritten) - before);
      }
      figures.idbBytesPerTap = perTap;
      check(flushed.every(Boolean) && Math.max(...perTap) < 16 * KIB,
            "every scored tap reaches IndexedDB writing less than 16 KiB",
            `flush ${flushed.join(", ")}; ${perTap.map((n) => (n / KIB).toFixed(1)).join(", ")} KiB`);

      const deleted = await page.evaluate(() => new Promise((done) => {
        const request = indexedDB.deleteDatabase("zelvora");
        request.onsuccess = () => done("deleted");
        request.onerror = () => done(`failed: ${request.error}`);
        request.onblocked = () => done("blocked");
      }));
      const seen = await scoredTap(page);
      const rewritten = await flush(page);
      const reopened = await page.evaluate(() => window.Module.zvStore.reopened);
      check(deleted === "deleted" && rewritten && reopened === 1,
            "IndexedDB deleted while the page is open: the next save writes it anew",
            `${deleted}, flush ${rewritten}, reopened ${reopened}`);
      await page.reload();
      await ready(page);
      await sleep(300);
      const lost = storeChanges(seen, await dumpOf(page));
      check(lost.length === 0,
            "after the database was deleted, a reload finds every value the player saw saved",
            lost.join(", "));
      await resumeGame(page);

      await page.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        window.restorePut = () => { IDBObjectStore.prototype.put = put; };
        IDBObjectStore.prototype.put = function() {
          throw new DOMException("the disk is full", "QuotaExceededError");
        };
      });
      const unsaved = await scoredTap(page);
      const failedFlush = await flush(page);
      const told = await noticeOf(page);
      check(failedFlush === false && told.shown && told.kind === "save" &&
            /could not be saved/.test(told.text),
            "a save that does not reach IndexedDB makes flush() false and tells the player",
            `flush ${failedFlush}, notice "${told.text}"`);
      await page.evaluate(() => window.restorePut());
      await page.waitForFunction(() => !window.Module.zvStore.failed, null, { timeout: 10000 });
      const recovered = await flush(page);
      const after = await noticeOf(page);
      check(recovered && !after.shown, "the kept blocks are written once IndexedDB takes them again",
            `flush ${recovered}, notice shown ${after.shown}`);
      await page.reload();
      await ready(page);
      await sleep(300);
      const missing = storeChanges(unsaved, await dumpOf(page));
      check(missing.length === 0, "nothing of the failed save is lost after a reload",
            missing.join(", "));
      await context.close();
    }

    // ---- Two tabs: one owns the game, the other is told and may take it -------------------
    for (const order of ["taps, then a claim", "a claim, then taps"]) {
      const context = await newContext();
      const first = await context.newPage();
      await first.goto(url);
      await ready(first);
      await sleep(600);
      const claim = async (page) => {
        await until(page, "the sign-in panel", (x) => x.ui.includes("signin"));
        await sleep(400);
        await tapWhere(page, "press btn_getgift");
        await until(page, "the claim", (x) => x.store.user_data_day1_gift === true);
        await sleep(300);
      };
      if (order.startsWith("taps")) await firstPair(first);
      else await claim(first);
      const second = await context.newPage();
      await second.goto(url);
      const told = await waitNotice(second, "elsewhere");
      const secondStarted = await second.evaluate(() => !!window.zelvora.started);
      check(/open in another tab/.test(told.text) && told.button === "Play here" && !secondStarted,
            `two tabs (${order}): the second is told the game is open elsewhere and waits`,
            told.text);
      await second.click("#notice-button");
      await ready(second);
      const moved = await waitNotice(first, "moved");
      // What the first tab kept, its last writes (the host's background call) included.
      const firstSaw = await dumpOf(first);
      const secondSaw = await dumpOf(second);
      const movedLost = storeChanges(firstSaw, secondSaw)
        .map((k) => `${k} ${firstSaw.store[k]} -> ${secondSaw.store[k]}`);
      check(movedLost.length === 0 && /now open in another tab/.test(moved.text),
            `two tabs (${order}): "play here" moves the game with everything the first tab saved`,
            movedLost.join(", "));
      if (order.startsWith("taps")) {
        await claim(second);
      } else {
        await firstPair(second);
      }
      await first.click("#notice-button");
      await ready(first);
      await waitNotice(second, "moved");
      const secondLast = await dumpOf(second);
      const firstBack = await dumpOf(first);
      const backLost = storeChanges(secondLast, firstBack)
        .map((k) => `${k} ${secondLast.store[k]} -> ${firstBack.store[k]}`);
      check(backLost.length === 0 &&
            firstBack.store.user_data_day1_gift === true && firstBack.store.user_data_game_score > 0,
            `two tabs (${order}): moved back, the first tab has the claim and the game`,
            `gift ${firstBack.store.user_data_day1_gift}, score ` +
            `${firstBack.store.user_data_game_score}; differing ${backLost.join(", ")}`);
      await context.close();
    }

    // ---- Saves of the page's first builds (IDBFS: whole files in a database named "/data") --
    {
      const played = runRunner("idbfs-saves", "wait 0.5\npress btn_close\npress menu_newgame.png\n" +
                                              "wait 1\npress btn_star\nwait 0.5\ncell 0 0\nwait 1\ndump\n");
      const before = JSON.parse(played.lines.at(-1));
      const files = {};
      for (const name of ["zelvora.db", "zelvora.db-wal"]) {
        try {
          files[`/data/${name}`] = [...readFileSync(join(played.dir, "data", name))];
        } catch {}
      }
      const context = await newContext();
      const page = await context.newPage();
      await page.goto(`${main.base}/build.json`);
      await page.evaluate((saved) => new Promise((done, fail) => {
        const request = indexedDB.open("/data", 21);
        request.onupgradeneeded = () => {
          const store = request.result.createObjectStore("FILE_DATA");
          store.createIndex("timestamp", "timestamp", { unique: false });
        };
        request.onsuccess = () => {
          const tx = request.result.transaction("FILE_DATA", "readwrite");
          for (const [path, bytes] of Object.entries(saved))
            tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33188,
                                              contents: new Uint8Array(bytes) }, path);
          tx.oncomplete = () => { request.result.close(); done(); };
          tx.onerror = () => fail(tx.error);
        };
        request.onerror = () => fail(request.error);
      }), files);
      await page.goto(url);
      await ready(page);
      await sleep(300);
      const moved = await dumpOf(page);
      await flush(page);
      await page.reload();
      await ready(page);
      await sleep(300);
      const again = await dumpOf(page);
      const lost = [...storeChanges(before, moved), ...storeChanges(before, again)];
      check(Object.keys(files).length > 0 && lost.length === 0 &&
            moved.store.user_data_game_score === 20,
            "saves kept by the page's first builds are moved into the new database, whole",
            `files ${Object.keys(files).join(", ")}; differing ${lost.join(", ")}`);
      await context.close();
    }

    // ---- The runner's keys ----------------------------------------------------------------
    {
      const steps = ["wait 0.5", "key tab", "key tab", "key tab", "key enter", "wait 0.6",
                     "key tab", "key tab", "key left", "key enter", "wait 1"];
      const script = steps.map((s) => `${s}\ndump\n`).join("");
      const expected = runRunner("keys", script).lines.map((l) => JSON.parse(l));
      const context = await newContext();
      const page = await context.newPage();
      await page.goto(`${url}&paused=1`);
      await page.waitForFunction(() => window.zelvora && window.zelvora.started, null,
                                 { timeout: 30000 });
      const names = { tab: "Tab", enter: "Enter", left: "ArrowLeft" };
      const got = [];
      for (const s of steps) {
        if (s.startsWith("key ")) await page.keyboard.press(names[s.slice(4)]);
        else await page.evaluate((c) => window.zelvora.script(c), s);
        got.push(await dumpOf(page));
      }
      const view = (d) => JSON.stringify([d.scene, d.ui, d.keyboard]);
      const differ = got.map((d, i) => (view(d) === view(expected[i]) ? "" :
                                        `${steps[i]}: ${view(d)} vs ${view(expected[i])}`))
        .filter(Boolean);
      check(differ.length === 0, "real keys in the page move the focus and press as the runner's keys",
            differ.join("; "));
      await context.close();
    }

    // ---- The console: quiet, unless ?debug=1 ------------------------------------------------
    for (const debug of [false, true]) {
      const context = await newContext();
      const page = await context.newPage();
      const lines = [];
      page.on("console", (m) => lines.push(`${m.type()}: ${m.text()}`));
      await page.goto(debug ? `${url}&debug=1` : url);
      await ready(page);
      await firstPair(page);
      const kept = await page.evaluate(() => window.zelvora.log().length);
      if (debug)
        check(lines.length > 0 && kept > 0, "?debug=1 puts the game's lines on the console",
              `${lines.length} lines`);
      else
        check(lines.length === 0 && kept > 0,
              "the game's lines stay off the console, kept for zelvora.log()",
              `${lines.length} console lines, ${kept} kept: ${lines.slice(0, 3).join(" | ")}`);
      await context.close();
    }

    // ---- ?replay=URL plays a runner's recording ---------------------------------------------
    {
      const recording = join(work, "replays", "first-pair.txt");
      runRunner("record", "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\n" +
                          "press btn_star\nwait 0.5\ncell 0 0\nwait 1\nkey p\nwait 0.5\n",
                ["--record", recording]);
      const context = await newContext();
      const page = await context.newPage();
      await page.goto(`${main.base}/index.html?replay=replays/first-pair.txt`);
      await page.waitForFunction(() => window.zelvoraPage.replay && window.zelvoraPage.replay.done,
                                 null, { timeout: 60000 });
      const replay = await page.evaluate(() => window.zelvoraPage.replay);
      const told = await noticeOf(page);
      check(replay.same && /where the recorded game ended/.test(told.text),
            "?replay= plays a runner's recording in the page to the recorded end",
            replay.same ? "" : `page ${replay.dump}\nrecorded ${replay.expected}`);
      const saved = await page.evaluate(() => new Promise((done) => {
        const request = indexedDB.open("zelvora");
        request.onsuccess = () => {
          const names = [...request.result.objectStoreNames];
          request.result.close();
          done(names.length);
        };
        request.onerror = () => done(-1);
      }));
      check(saved === 0, "a replay keeps nothing in the player's saves", `${saved} object stores`);
      await context.close();
    }
  } finally {
    await main.close();
  }

  // ---- Offline after one visit, and a new version ------------------------------------------
  const copy = join(work, "site-copy");
  cpSync(site, copy, { recursive: true });
  let server = await serveSite(copy);
  const port = server.port;
  const offlineUrl = `${server.base}/index.html?${query}`;
  const context = await newContext();
  try {
    const page = await context.newPage();
    const kept = async (hash) => {
      const end = Date.now() + 30000;
      for (;;) {
        const state = await page.evaluate(async (h) => {
          const reg = await navigator.serviceWorker.getRegistration();
          const names = await caches.keys();
          const files = names.includes(`zelvora-${h}`)
            ? (await (await caches.open(`zelvora-${h}`)).keys()).length : 0;
          const controller = navigator.serviceWorker.controller;
          return { active: !!(reg && reg.active && reg.active.scriptURL.includes(h)),
                   controlled: !!controller && controller.scriptURL.includes(h), names, files };
        }, hash);
        // An older build's cache goes as the new worker activates.
        const others = state.names.filter((n) => n.startsWith("zelvora-") &&
                                                 n !== `zelvora-${hash}`);
        if (state.active && state.controlled && state.files >= 9 && others.length === 0) return state;
        if (Date.now() > end) throw new Error(`the site is not kept: ${JSON.stringify(state)}`);
        await sleep(200);
      }
    };
    await page.goto(offlineUrl);
    await ready(page);
    // Installable: the manifest the page links, with our icons at the sizes it names.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icons = await Promise.all(m.icons.map(async (icon) => {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        return { said: icon.sizes, drawn: `${bitmap.width}x${bitmap.height}` };
      }));
      return { name: m.name, display: m.display, orientation: m.orientation,
               theme: m.theme_color, start: m.start_url, icons };
    });
    check(manifest.name === "Zelvora" && manifest.display === "standalone" &&
          manifest.orientation === "portrait" && /^#[0-9a-f]{6}$/.test(manifest.theme) &&
          manifest.icons.length >= 2 && manifest.icons.every((i) => i.said === i.drawn) &&
          manifest.icons.some((i) => i.drawn === "512x512"),
          "the page links a web app manifest: name, standalone, portrait, theme colour, icons",
          JSON.stringify(manifest));
    const hash = await page.evaluate(() => window.zelvoraPage.build.hash);
    await page.waitForFunction(() => window.Module.zvLate.arrived, null, { timeout: 30000 });
    await kept(hash);
    await server.close();
    await page.reload();
    await ready(page);
    const played = await firstPair(page);
    const music = await page.evaluate(() => !!window.Module.zvLate.arrived);
    check(played.score === 20 && music,
          "offline after one visit: a reload starts, plays a level and has its music",
          `score ${played.score}, music ${music}`);

    // The next build on the same address: served, cached, and the old build's cache gone.
    const build = { hash: "0123456789abcdef" };
    for (const name of ["build.json", "index.html"]) {
      const text = readFileSync(join(copy, name), "utf8");
      writeFileSync(join(copy, name), text.split(hash).join(build.hash));
    }
    server = await serveSite(copy, { port });
    await page.reload();
    await ready(page);
    const now = await page.evaluate(() => window.zelvoraPage.build.hash);
    const state = await kept(build.hash);
    const onlyNew = state.names.filter((n) => n.startsWith("zelvora-"));
    await server.close();
    await page.reload();
    await ready(page);
    const offlineHash = await page.evaluate(() => window.zelvoraPage.build.hash);
    check(now === build.hash && onlyNew.length === 1 && onlyNew[0] === `zelvora-${build.hash}` &&
          offlineHash === build.hash,
          "a new build takes over cleanly: its own cache, the old one gone, offline from the new",
          `caches ${JSON.stringify(state.names)}, offline build ${offlineHash}`);
  } finally {
    await context.close();
  }
}
