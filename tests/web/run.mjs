// The web build in Debian's headless Chromium (scripts/web.sh test):
//   node tests/web/run.mjs PAGE_DIR GOLDEN_DIR
// Serves PAGE_DIR on 127.0.0.1 only and drives the page through its test interface
// (Module._babygame_*, see src/app/web_main.cpp) with touch taps and key presses, as a player would.
// Every check prints one line; the exit code is 1 if any failed. Screenshots go to build-web/web-test/.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [pageDir, goldenDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!pageDir || !goldenDir) {
  console.error("usage: node run.mjs PAGE_DIR GOLDEN_DIR");
  process.exit(2);
}
const outDir = path.join(pageDir, "..", "..", "web-test");
fs.mkdirSync(outDir, { recursive: true });

// ---------------------------------------------------------------- a local server
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = http.createServer((request, response) => {
  const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
  const file = path.join(pageDir, name);
  if (!file.startsWith(path.resolve(pageDir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = `http://127.0.0.1:${server.address().port}/babygame.html`;

// ---------------------------------------------------------------- the browser
const profiles = [];
async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "babygame-chromium-"));
  profiles.push(profile);
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu", "--disable-quic",
    "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`, "--window-size=1920,1080"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args, defaultViewport: null });
}

let failures = 0;
let current = null; // the page under test, for a screenshot when something fails
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
  return ok;
}

// The game's log reaches the console with its level; error-level lines are console errors, but
// for the one the analytics start-up writes at error level by design when its check succeeds.
const deliberateErrors = ["Analytics: the analytics SDK is ready to use"];
const consoleErrors = [];
const log = [];
async function openGame(browser, query = "", errors = consoleErrors) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  page.on("console", (m) => {
    log.push(m.text());
    if (m.type() === "error" && !deliberateErrors.some((d) => m.text().endsWith(d))) errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  current = page;
  await page.goto(address + query);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module._babygame_frame() > 0, { timeout: 60000 });
  return page;
}

const frame = (page) => page.evaluate(() => Module._babygame_frame());
const holdAt = (page, n) => page.evaluate((n) => Module._babygame_hold_at(n), n);
const prefInt = (page, key) => page.evaluate((key) => Module.ccall("babygame_pref_int", "number", ["string"], [key]), key);
async function box(page, what) {
  const text = await page.evaluate((w) => Module.ccall("babygame_box", "string", ["string"], [w]), what);
  if (!text) return null;
  const [x, y, w, h] = text.split(" ").map(Number);
  return { x, y, w, h };
}
async function waitForBox(page, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const b = await box(page, what);
    if (b) return b;
    if (Date.now() > end) throw new Error(`${what} did not appear`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
async function waitForFrame(page, n) {
  await page.waitForFunction((n) => Module._babygame_frame() >= n, { timeout: 60000, polling: 20 }, n);
}
// A finger's tap on the middle of a widget (touch events: SDL turns them into the pointer).
async function tap(page, what) {
  const b = await waitForBox(page, what);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  return b;
}
async function waitForLog(text, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!log.some((line) => line.includes(text))) {
    if (Date.now() > end) throw new Error(`no log line "${text}"`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
const idle = (page) =>
  page.waitForFunction(() => Module.babygamePage && Module.babygamePage.syncs > 0 && !Module.babygamePage.running, { timeout: 20000 });

// Holds the world before frame `at`, lets the page take the step's input, then runs on.
async function atFrame(page, at, input) {
  await holdAt(page, at);
  await waitForFrame(page, at);
  await input();
  await new Promise((r) => setTimeout(r, 100)); // the next animation frame handles the events
  await holdAt(page, -1);
}

// ---------------------------------------------------------------- the image comparison
// Both images drawn at the golden's size in the browser itself; the mean channel difference
// (0..255) and the share of pixels off by more than 48 in some channel.
async function compareWithGolden(page, shotPath, goldenPath) {
  const shot = "data:image/png;base64," + fs.readFileSync(shotPath).toString("base64");
  const golden = "data:image/png;base64," + fs.readFileSync(goldenPath).toString("base64");
  return page.evaluate(async (shot, golden) => {
    const load = (src) => new Promise((ok, bad) => { const i = new Image(); i.onload = () => ok(i); i.onerror = bad; i.src = src; });
    const [a, b] = await Promise.all([load(shot), load(golden)]);
    const pixels = (image) => {
      const c = document.createElement("canvas");
      c.width = b.width;
      c.height = b.height;
      const g = c.getContext("2d");
      g.imageSmoothingQuality = "high";
      g.drawImage(image, 0, 0, b.width, b.height);
      return g.getImageData(0, 0, b.width, b.height).data;
    };
    const p = pixels(a), q = pixels(b);
    let sum = 0, far = 0;
    for (let i = 0; i < p.length; i += 4) {
      let most = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(p[i + k] - q[i + k]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 48) far++;
    }
    return { mean: sum / (p.length / 4 * 3), far: far / (p.length / 4) };
  }, shot, golden);
}

// ---------------------------------------------------------------- the checks
try {
  const browser = await openBrowser();
  // A fixed frame time makes every run the same: each step below is tied to a world frame.
  let page = await openGame(browser, "?frame-time=0.02&seed=3");
  // Headless Chromium lets sound start without a gesture; a phone's browser holds it suspended
  // until the first touch, so the page starts from that state here.
  const before = await page.evaluate(async () => {
    await Module.SDL2.audioContext.suspend();
    return Module.SDL2.audioContext.state;
  });

  await tap(page, "Canvas/PolicyPanel/Accept");
  await waitForBox(page, "Canvas/MainMenu/Play");
  check(true, "the consent's Accept leads to the main menu");
  const after = await page.evaluate(() => Module.SDL2.audioContext.state);
  check(before === "suspended" && after === "running", "the first tap starts the suspended sound", `${before} -> ${after}`);
  await page.screenshot({ path: path.join(outDir, "menu-after-consent.png") });

  const coinsBefore = await prefInt(page, "TotalCoinsEarned");
  await tap(page, "Canvas/MainMenu/Play");
  await tap(page, "Canvas/Select");
  await tap(page, "Canvas/LevelButtons/Level0");
  // The interstitial on level choice, when the network had one loaded: closed by its button,
  // which shows after three seconds.
  let ok = null;
  for (let closed = false; !(ok = await box(page, "Canvas/Objective/OK")); await new Promise((r) => setTimeout(r, 50))) {
    const close = await box(page, "#ad-close");
    if (close && !closed) {
      await page.touchscreen.tap(close.x + close.w / 2, close.y + close.h / 2);
      closed = true;
      check(true, "the interstitial closed by its button");
    }
  }
  await page.screenshot({ path: path.join(outDir, "level0-objective.png") });
  // The walk of the desktop's level test, frame for frame from the objective's OK.
  const f = (await frame(page)) + 5;
  await atFrame(page, f, () => page.touchscreen.tap(ok.x + ok.w / 2, ok.y + ok.h / 2));
  await atFrame(page, f + 10, () => page.keyboard.down("w"));
  await atFrame(page, f + 130, () => page.keyboard.up("w"));
  await atFrame(page, f + 250, () => page.keyboard.down("a"));
  await atFrame(page, f + 300, () => page.keyboard.up("a"));
  await atFrame(page, f + 320, () => page.keyboard.down("d"));
  await atFrame(page, f + 370, () => page.keyboard.up("d"));
  await waitForLog("level_completed_Success_0");
  check(true, "level 0 completed by touch and keys");
  await waitForBox(page, "Canvas/Complete/Next");
  await page.screenshot({ path: path.join(outDir, "level0-complete.png") });
  const coins = await prefInt(page, "TotalCoinsEarned"), unlocked = await prefInt(page, "TotalLevelsUnlocked");
  check(coins > coinsBefore && unlocked === 1, "the level paid coins and unlocked level 1", `coins ${coinsBefore} -> ${coins}, unlocked ${unlocked}`);

  // Reload: the same profile, so the same IndexedDB.
  await idle(page);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.calledRun && Module._babygame_frame() > 0, { timeout: 60000 });
  const coinsAfter = await prefInt(page, "TotalCoinsEarned"), unlockedAfter = await prefInt(page, "TotalLevelsUnlocked");
  check(coinsAfter === coins && unlockedAfter === unlocked, "a reload keeps the coins and the unlocked level",
    `coins ${coinsAfter}, unlocked ${unlockedAfter}`);
  await page.close();

  // A hidden page is the application paused: the world's clock, which every countdown reads, stops.
  page = await openGame(browser, "?scene=4");
  await tap(page, "Canvas/Objective/OK");
  // A finger on the joystick, pushed up and held: the baby crawls forwards.
  const stick = await waitForBox(page, "#stick");
  const position = async () => (await page.evaluate(() => Module.ccall("babygame_position", "string", ["string"], ["Player"])))
    .split(" ").map(Number);
  await page.waitForFunction(() => Module.ccall("babygame_position", "string", ["string"], ["Player"]) !== "", { timeout: 20000 });
  await new Promise((r) => setTimeout(r, 300));
  const start = await position();
  const cx = stick.x + stick.w / 2, cy = stick.y + stick.h / 2;
  const client = await page.createCDPSession();
  const touch = (type, x, y) => client.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
  await touch("touchStart", cx, cy);
  for (let i = 1; i <= 5; i++) await touch("touchMove", cx, cy - (stick.h / 2) * i / 5);
  await new Promise((r) => setTimeout(r, 700));
  await touch("touchEnd");
  const moved = await position();
  const distance = Math.hypot(moved[0] - start[0], moved[2] - start[2]);
  check(distance > 0.3, "a finger on the joystick moves the baby", `${distance.toFixed(2)} m`);
  await new Promise((r) => setTimeout(r, 500));
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === "hidden", { timeout: 5000 }).catch(() => {});
  const hidden = await page.evaluate(() => document.visibilityState);
  const t0 = await page.evaluate(() => Module._babygame_time());
  await new Promise((r) => setTimeout(r, 1500));
  const t1 = await page.evaluate(() => Module._babygame_time());
  await page.bringToFront();
  await other.close();
  await new Promise((r) => setTimeout(r, 1000));
  const t2 = await page.evaluate(() => Module._babygame_time());
  check(hidden === "hidden" && t1 - t0 === 0 && t2 - t1 > 0.5, "hiding the page pauses the countdown",
    `${hidden}: ${(t1 - t0).toFixed(3)} s passed in 1.5 s hidden, ${(t2 - t1).toFixed(3)} s in 1 s shown`);
  await page.close();
  await browser.close();

  // The desktop's golden frames (a fresh data folder each), at 1920x1080 in a fresh profile.
  for (const [name, query] of [["menu_opened", "?scene=1&frame-time=0.02&seed=3&hold-at=40"],
                               ["level0", "?scene=4&frame-time=0.02&seed=3&hold-at=80"]]) {
    const fresh = await openBrowser();
    // Opened straight at a scene, as the desktop's golden test does; what the game logs on the way
    // is that test's business, not the page's.
    const shotPage = await openGame(fresh, query, []);
    await waitForFrame(shotPage, name === "level0" ? 80 : 40);
    await new Promise((r) => setTimeout(r, 300));
    const shot = path.join(outDir, `${name}-1920x1080.png`);
    await shotPage.screenshot({ path: shot });
    const same = await compareWithGolden(shotPage, shot, path.join(goldenDir, `shipped_${name}_1920x1080.png`));
    const other = await compareWithGolden(shotPage, shot, path.join(goldenDir, `shipped_${name === "level0" ? "menu_opened" : "level0"}_1920x1080.png`));
    // The desktop's frame is drawn by Mesa's software GL, this one by Chromium's SwiftShader: small
    // differences. Another screen is far off.
    check(same.mean < 4 && same.far < 0.01, `the ${name} at 1920x1080 matches the desktop's golden image`,
      `mean difference ${same.mean.toFixed(2)}, ${(100 * same.far).toFixed(2)}% of pixels far off ` +
      `(against the other golden: ${other.mean.toFixed(2)}, ${(100 * other.far).toFixed(2)}%)`);
    await fresh.close();
  }
} catch (error) {
  check(false, "the browser session", error.message);
  if (current) await current.screenshot({ path: path.join(outDir, "failure.png") }).catch(() => {});
} finally {
  server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
}
check(consoleErrors.length === 0, "no console error", consoleErrors.join(" | "));
process.exit(failures ? 1 : 0);
