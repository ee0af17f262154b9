// The browser build played in headless Chromium: the page loads clean and draws, swipes by mouse
// and by touch play moves, a merge pays, a hint bought on a phone points at a swipe that plays on,
// the store outlives a reload, a lost graphics context brings the game back, a dense screen draws
// at a lower pixel ratio with its UI in place, and the page installs, plays offline and takes a
// new build. The game's status hook (Module.gameStatus) says what the board holds, where its cars
// are and what the hint shows, so every wait polls a condition with a timeout.
//
//   node BrowserTests.mjs [web build folder]     (default: ../../build/web)
//
// Screenshots go to build/browser/; the sizes of the build, the time to the first gameplay frame
// (in a browser whose graphics are up, as a player's are), the frame rates on a dense and a plain
// screen and how many frames a second do GL work while the board is at rest are printed at the
// end as figures (nothing is asserted about them).
//
// Sections: setup and helpers, the board from the status, the cases, kept for playing offline,
// the figures.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import { ColourCounts, DecodePng } from "./Png.mjs";
import { StartServer } from "./StaticServer.mjs";

const HERE = dirname(fileURLToPath(import.meta.url));
const WEB = resolve(process.argv[2] ?? join(HERE, "../../build/web"));
const SHOTS = resolve(WEB, "../browser");
const CHROMIUM = process.env.SG_CHROMIUM ?? "/usr/bin/chromium";
// WebGL 2 on the CPU: there is no GPU on build machines.
const CHROMIUM_ARGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];

const STORE_KEY = "siren-grid.prefs";
const MERGE_REWARD = 30;
const HINT_PRICE = 60;
// A phone of device pixel ratio 3 in portrait, played by touch.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Slow machines render the CPU's WebGL at a few frames a second; waits are generous, and each
// one ends as soon as its condition holds.
const LOAD_TIMEOUT = 60_000;
const PLAY_TIMEOUT = 20_000;

for (const file of ["index.html", "siren-grid.js", "siren-grid.wasm", "siren-grid.data", "service-worker.js"]) {
  if (!existsSync(join(WEB, file))) {
    console.error(`browser tests: ${join(WEB, file)} is missing; build the web preset first (scripts/build web)`);
    process.exit(1);
  }
}
const { chromium } = await import("playwright-core").catch(() => {
  console.error(`browser tests: playwright-core is not installed in ${HERE}; scripts/setup installs it`);
  process.exit(1);
});
mkdirSync(SHOTS, { recursive: true });

let server;
let browser;
const figures = [];

before(async () => {
  server = await StartServer(WEB);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
  await StartGraphics();
});

// A player's browser has its graphics up before the game's page opens; a freshly launched one
// brings them up at its first WebGL context, in a few hundred milliseconds that are not the
// game's. A blank page takes that first context, so that the first gameplay frame times the game.
async function StartGraphics() {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.setContent("<canvas></canvas>");
    const ms = await page.evaluate(() => {
      const start = performance.now();
      const gl = document.querySelector("canvas").getContext("webgl2");
      gl?.finish();
      return performance.now() - start;
    });
    figures.push(["the browser's first WebGL 2 context, before the game's page", ms.toFixed(0), "ms"]);
  } finally {
    await context.close();
  }
}

after(async () => {
  await browser?.close();
  await server?.close();
  PrintFigures();
});

// ---- setup and helpers ----

// A store that starts the game on a given level with a given balance, in the game's format, for
// the page at `url`.
function SeededStore({ levelIndex, levelNumber, balance }, url = server.url) {
  const text = JSON.stringify({
    version: 1,
    ints: { levelindex: levelIndex, levelnum: levelNumber },
    reals: { money: balance },
    texts: {},
  });
  return { cookies: [], origins: [{ origin: new URL(url).origin, localStorage: [{ name: STORE_KEY, value: text }] }] };
}

// Every console error or warning and every uncaught page error of the page, as lines.
function WatchConsole(page) {
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning")
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  return problems;
}

async function OpenPage(contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, ...contextOptions });
  const page = await context.newPage();
  const problems = WatchConsole(page);
  return { context, page, problems };
}

const Sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits for the promise, or ms at most; its timer goes when the promise wins, so none is left
// to hold the process at the end.
async function Bounded(promise, ms) {
  let timer;
  const timeout = new Promise((done) => (timer = setTimeout(done, Math.max(0, ms))));
  try {
    await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

function Status(page) {
  return page.evaluate(() => (window.Module && Module.gameStatus ? Module.gameStatus() : { started: false }));
}

// Polls the status until test(status) holds; fails naming what it waited for and the last status.
async function WaitForStatus(page, what, test, timeout = PLAY_TIMEOUT) {
  const deadline = Date.now() + timeout;
  let status;
  for (;;) {
    status = await Status(page);
    if (status.started && test(status)) return status;
    if (Date.now() > deadline) break;
    // At least two of the game's frames between polls (and 50 ms), but never past the deadline.
    await Bounded(Promise.all([Frames(page, 2).catch(() => {}), Sleep(50)]), deadline - Date.now());
  }
  const brief = { ...status, slots: undefined };
  assert.fail(`timed out after ${timeout} ms waiting for ${what}; last status ${JSON.stringify(brief)}`);
}

// The same, and the board holds still: the cars' screen points did not move between two polls,
// frames apart (the camera follows the ambulance's entry drive, and cars slide in).
async function WaitForSteadyBoard(page, what, test) {
  let previous = null;
  const Same = (a, b) =>
    a.slots.length === b.slots.length &&
    a.slots.every((slot, i) => Math.abs(slot.screen.x - b.slots[i].screen.x) < 0.5 && Math.abs(slot.screen.y - b.slots[i].screen.y) < 0.5);
  return WaitForStatus(page, `${what}, with the board still`, (status) => {
    const steady = previous !== null && test(status) && Same(status, previous);
    previous = status;
    return steady;
  });
}

async function LoadGame(page, url = server.url) {
  await page.goto(url);
  return WaitForStatus(page, "the first gameplay frame", (s) => s.firstGameplayFrame, LOAD_TIMEOUT);
}

async function ReloadGame(page) {
  await page.reload();
  return WaitForStatus(page, "the first gameplay frame after the reload", (s) => s.firstGameplayFrame, LOAD_TIMEOUT);
}

// Lets the page draw at least `count` frames (the game's frame runs in the same animation frames).
function Frames(page, count) {
  return page.evaluate(
    (n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }),
    count,
  );
}

async function CanvasOrigin(page) {
  return page.evaluate(() => {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    return { x: rect.left, y: rect.top };
  });
}

// A swipe from a car towards a neighbouring slot, in page CSS pixels: 80% of the way between
// their screen points, which is well past the game's drag threshold at any pixel ratio.
async function SwipePath(page, from, to) {
  const origin = await CanvasOrigin(page);
  const start = { x: origin.x + from.screen.x, y: origin.y + from.screen.y };
  const end = { x: start.x + (to.screen.x - from.screen.x) * 0.8, y: start.y + (to.screen.y - from.screen.y) * 0.8 };
  const middle = { x: (start.x + end.x) / 2, y: (start.y + end.y) / 2 };
  return [start, middle, end];
}

// A mouse drag with frames between its steps, so the game sees the press, the drag and the release.
async function MouseSwipe(page, from, to) {
  const [start, middle, end] = await SwipePath(page, from, to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await Frames(page, 3);
  await page.mouse.move(middle.x, middle.y);
  await Frames(page, 3);
  await page.mouse.move(end.x, end.y);
  await Frames(page, 3);
  await page.mouse.up();
  await Frames(page, 2);
}

// The same with real touch events, through the browser's input protocol.
async function TouchSwipe(page, cdp, from, to) {
  const [start, middle, end] = await SwipePath(page, from, to);
  const touch = (type, at) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: at ? [{ x: at.x, y: at.y, id: 1 }] : [] });
  await touch("touchStart", start);
  await Frames(page, 3);
  await touch("touchMove", middle);
  await Frames(page, 3);
  await touch("touchMove", end);
  await Frames(page, 3);
  await touch("touchEnd", null);
  await Frames(page, 2);
}

async function Screenshot(page, name) {
  const file = join(SHOTS, name);
  const png = await page.screenshot({ path: file });
  return { file, png };
}

function StoredText(page) {
  return page.evaluate((key) => localStorage.getItem(key), STORE_KEY);
}

// An init script: counts the canvas's clears, one in each frame the game draws (it may leave a
// frame with nothing new undrawn).
function CountDrawnFrames() {
  window.sgClears = 0;
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...args) {
    ++window.sgClears;
    return clear.apply(this, args);
  };
}

// The frames the game draws per second of drawing, over `ms` of the page's animation frames: the
// frames in which it drew, over the time those frames took.
async function DrawnFrameRate(page, ms) {
  const frames = await page.evaluate((ms) => new Promise((done) => {
    const seen = [];
    const step = (now) => {
      seen.push([now, window.sgClears]);
      if (now - seen[0][0] < ms) requestAnimationFrame(step);
      else done(seen);
    };
    requestAnimationFrame(step);
  }), ms);
  let drawn = 0, seconds = 0;
  for (let i = 1; i < frames.length; ++i) {
    if (frames[i][1] === frames[i - 1][1]) continue;
    ++drawn;
    seconds += (frames[i][0] - frames[i - 1][0]) / 1000;
  }
  return { drawn, rate: seconds > 0 ? drawn / seconds : 0 };
}

// Drawing-buffer pixels per CSS pixel of the canvas.
function BufferRatio(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return canvas.width / canvas.getBoundingClientRect().width;
  });
}

// The centre of a UI rect anchored at the canvas's top left, in page CSS pixels: the UI lays out
// from its 1080 x 1920 reference, scaled to fit the canvas.
async function TopLeftUiPoint(page, { x, y }) {
  const rect = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById("canvas").getBoundingClientRect();
    return { left, top, width, height };
  });
  const scale = Math.min(rect.width / 1080, rect.height / 1920);
  return { x: rect.left + x * scale, y: rect.top + y * scale };
}

// ---- the board from the status ----

const DIRECTIONS = [[1, 0], [-1, 0], [0, 1], [0, -1]];

function SlotAt(status, x, y) {
  return status.slots.find((slot) => slot.x === x && slot.y === y);
}

function Neighbours(status, slot) {
  return DIRECTIONS.map(([dx, dy]) => SlotAt(status, slot.x + dx, slot.y + dy)).filter(Boolean);
}

const IsCar = (slot) => slot.car && slot.car.level !== "ambulance";
const IsSwipeable = (slot) => IsCar(slot) && slot.car.swipeable && !slot.busy;
const IsOpenEmpty = (slot) => !slot.car && !slot.busy && slot.canMoveCar;

// A swipeable car and an empty neighbour it may move into.
function FindMove(status) {
  for (const slot of status.slots.filter(IsSwipeable)) {
    const into = Neighbours(status, slot).find(IsOpenEmpty);
    if (into) return { from: slot, to: into };
  }
  return null;
}

// Two swipeable neighbours of one colour and one level below the top: a merge that pays.
function FindMerge(status) {
  for (const slot of status.slots.filter(IsSwipeable)) {
    if (slot.car.level >= 4) continue;
    const onto = Neighbours(status, slot).find(
      (other) => IsSwipeable(other) && other.car.color === slot.car.color && other.car.level === slot.car.level,
    );
    if (onto) return { from: slot, to: onto };
  }
  return null;
}

// The ambulance stands in its start slot and every car may be swiped: the board's intro is over.
const BoardAtRest = (s) =>
  s.state === "GamePlayState" &&
  s.slots.some((slot) => slot.car?.level === "ambulance" && !slot.busy) &&
  s.slots.filter(IsCar).every(IsSwipeable);

// ---- the cases ----

describe("a fresh store", () => {
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage()));
  after(() => context.close());

  it("loads clean and draws the first gameplay frame", async () => {
    const status = await LoadGame(page);
    figures.push(["time from navigation to the first gameplay frame", status.firstGameplayFrameAt.toFixed(0), "ms"]);
    assert.equal(status.state, "GamePlayState");
    assert.deepEqual({ width: status.canvas.width, height: status.canvas.height }, { width: 540, height: 960 });
    await Frames(page, 2);
    const { png } = await Screenshot(page, "after-load.png");
    const image = DecodePng(png);
    const colours = ColourCounts(image);
    const [, mostCommon] = colours[0];
    // A blank or cleared-only canvas is one colour; the board, the cars and the labels are many.
    assert.ok(colours.length > 50, `the page shows only ${colours.length} colours`);
    assert.ok(mostCommon < 0.8 * image.width * image.height, "one colour covers most of the page");
    assert.deepEqual(problems, []);
  });

  it("starts on level 1, whose tutorial lets only the hinted car move, and a mouse drag plays it", async () => {
    const status = await WaitForSteadyBoard(page, "the tutorial's hinted car",
      (s) => s.slots.filter(IsSwipeable).length === 1 && FindMove(s) !== null);
    assert.equal(status.levelNumber, 1);
    assert.equal(status.levelName, "Level_1");
    const { from, to } = FindMove(status);
    // A locked car does not move, not even into an empty slot: the counter stays.
    const IsEmptyTarget = (slot) => !slot.car && slot.canMoveCar;
    const locked = status.slots.find((slot) => IsCar(slot) && !slot.car.swipeable && Neighbours(status, slot).some(IsEmptyTarget));
    assert.ok(locked, "level 1 has no locked car beside an empty slot");
    await MouseSwipe(page, locked, Neighbours(status, locked).find(IsEmptyTarget));
    await Frames(page, 10);
    assert.equal((await Status(page)).moves, status.moves, "a locked car moved");
    await MouseSwipe(page, from, to);
    const moved = await WaitForStatus(page, "the move to be counted", (s) => s.moves !== status.moves);
    assert.equal(moved.moves, status.moves - 1);
    await WaitForStatus(page, "the car in its new slot", (s) => SlotAt(s, to.x, to.y).car?.color === from.car.color);
    assert.deepEqual(problems, []);
  });
});

describe("a stored game on a level without a tutorial", () => {
  const SEED = { levelIndex: 3, levelNumber: 4, balance: 70 };
  let page, context, problems;
  let merge;
  before(async () => ({ page, context, problems } = await OpenPage({ deviceScaleFactor: 2, storageState: SeededStore(SEED) })));
  after(() => context.close());

  it("starts on the stored level with the stored balance, and a merge pays once its coin lands", async () => {
    // The fill is random: a board without an equal pair is loaded again.
    let status;
    for (let attempt = 0; attempt < 6 && !merge; ++attempt) {
      if (attempt === 0) await LoadGame(page);
      else await ReloadGame(page);
      status = await WaitForSteadyBoard(page, "the board at rest", BoardAtRest);
      merge = FindMerge(status);
    }
    assert.equal(status.levelNumber, SEED.levelNumber);
    assert.equal(status.levelName, "Level_4");
    assert.equal(status.balance, SEED.balance);
    assert.ok(merge, "six fills in a row had no equal pair of cars side by side");
    await MouseSwipe(page, merge.from, merge.to);
    const paid = await WaitForStatus(page, "the merge's coin to pay", (s) => s.balance !== SEED.balance);
    assert.equal(paid.balance, SEED.balance + MERGE_REWARD);
    assert.equal(paid.moves, status.moves - 1);
    const merged = SlotAt(paid, merge.to.x, merge.to.y);
    assert.equal(merged.car?.level, merge.from.car.level + 1);
    // The swiped car is gone from its slot; the ambulance may have driven into it since.
    const left = SlotAt(paid, merge.from.x, merge.from.y).car;
    assert.ok(left === null || left.level === "ambulance", `the swiped car's slot holds ${JSON.stringify(left)}`);
    await Frames(page, 2);
    await Screenshot(page, "after-merge.png");
    assert.deepEqual(problems, []);
  });

  it("keeps the balance and the level over a reload", async () => {
    assert.ok(merge, "needs the merge before it");
    const status = await ReloadGame(page);
    assert.equal(status.balance, SEED.balance + MERGE_REWARD);
    assert.equal(status.levelNumber, SEED.levelNumber);
    assert.equal(status.levelName, "Level_4");
    assert.deepEqual(problems, []);
  });

  it("goes on with the same balance and level when the graphics context is lost and restored", async () => {
    const was = await WaitForStatus(page, "gameplay", (s) => s.state === "GamePlayState");
    const reloaded = page.waitForEvent("load", { timeout: LOAD_TIMEOUT });
    await page.evaluate(() => new Promise((done) => {
      const canvas = document.getElementById("canvas");
      const lose = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
      canvas.addEventListener("webglcontextlost", () => setTimeout(() => { lose.restoreContext(); done(); }, 100), { once: true });
      lose.loseContext();
    }));
    await reloaded;
    const status = await WaitForStatus(page, "the first gameplay frame after the restore", (s) => s.firstGameplayFrame, LOAD_TIMEOUT);
    assert.equal(status.balance, was.balance);
    assert.equal(status.levelNumber, was.levelNumber);
    assert.equal(status.levelName, was.levelName);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("message")).display), "none");
    assert.deepEqual(problems, []);
  });

  it("tells the player to reload when a lost context does not come back", async () => {
    await WaitForStatus(page, "gameplay", (s) => s.state === "GamePlayState");
    const stored = await StoredText(page);
    await page.evaluate(() => document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context").loseContext());
    await page.waitForFunction(() => getComputedStyle(document.getElementById("message")).display === "block",
      null, { timeout: PLAY_TIMEOUT, polling: 100 });
    assert.match(await page.textContent("#message"), /Reload the page/);
    // The game's frames went on without a context, and the store is as it was.
    assert.equal(await StoredText(page), stored);
    assert.deepEqual(problems, []);
  });
});

describe("a phone", () => {
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage({
    ...PHONE, storageState: SeededStore({ levelIndex: 3, levelNumber: 4, balance: 0 }),
  })));
  after(() => context.close());

  it("fills the screen and plays a move by a touch drag", async () => {
    await LoadGame(page);
    const status = await WaitForSteadyBoard(page, "a car that can move", (s) => BoardAtRest(s) && FindMove(s) !== null);
    // Portrait: the phone is narrower than 9:16, so the canvas takes its whole width and height.
    assert.deepEqual(status.canvas, { width: 390, height: 844 });
    const { from, to } = FindMove(status);
    const cdp = await context.newCDPSession(page);
    await TouchSwipe(page, cdp, from, to);
    const moved = await WaitForStatus(page, "the touch's move to be counted", (s) => s.moves !== status.moves);
    assert.equal(moved.moves, status.moves - 1);
    await WaitForStatus(page, "the car in its new slot", (s) => SlotAt(s, to.x, to.y).car?.color === from.car.color);
    await Frames(page, 2);
    await Screenshot(page, "phone.png");
    assert.deepEqual(problems, []);
  });
});

describe("a hint on a phone", () => {
  const SEED = { levelIndex: 3, levelNumber: 4, balance: 2 * HINT_PRICE + 10 };
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage({ ...PHONE, storageState: SeededStore(SEED) })));
  after(() => context.close());

  it("is bought for its price by a tap, shows the plan's first swipe over its car, and that swipe by touch plays on", async () => {
    await LoadGame(page);
    await WaitForSteadyBoard(page, "the board at rest", BoardAtRest);
    const ready = await WaitForStatus(page, "the hint button to take a tap", (s) => BoardAtRest(s) && s.hint.ready);
    assert.equal(ready.levelName, "Level_4");
    figures.push(["search slices until the hint on Level_4 (phone)", ready.hint.searchMs.toFixed(1), "ms"]);
    assert.equal(ready.balance, SEED.balance);
    assert.deepEqual({ shown: ready.hint.shown, at: ready.hint.at, direction: ready.hint.direction },
      { shown: false, at: null, direction: null });

    const origin = await CanvasOrigin(page);
    await page.touchscreen.tap(origin.x + ready.hint.button.x, origin.y + ready.hint.button.y);
    const shown = await WaitForStatus(page, "the hint to show", (s) => s.hint.shown);
    assert.equal(shown.balance, SEED.balance - HINT_PRICE);
    assert.equal(shown.moves, ready.moves);
    assert.equal(shown.hint.ready, false, "a shown hint could be bought again");
    const { at, direction } = shown.hint;
    assert.equal(Math.abs(direction.x) + Math.abs(direction.y), 1, `direction ${JSON.stringify(direction)}`);
    const from = SlotAt(shown, at.x, at.y);
    const to = SlotAt(shown, at.x + direction.x, at.y + direction.y);
    assert.ok(from && IsSwipeable(from), `the hint points at ${JSON.stringify(from)}`);
    assert.ok(to, `the hint swipes off the board from ${at.x},${at.y}`);
    // Half a second into its 1.6 s loop the finger is up, halfway along its swipe.
    await Sleep(500);
    await Frames(page, 2);
    await Screenshot(page, "phone-hint.png");

    const cdp = await context.newCDPSession(page);
    await TouchSwipe(page, cdp, from, to);
    const moved = await WaitForStatus(page, "the hinted move to be counted", (s) => s.moves !== shown.moves);
    assert.equal(moved.moves, shown.moves - 1);
    // The advisor sees the spent move in its next frame.
    await Frames(page, 2);
    assert.equal((await Status(page)).hint.shown, false, "the hint still shows after its car was swiped");
    // The plan goes on winning: the level is won, or the advisor finds the next hint.
    const next = await WaitForStatus(page, "the win or the next hint",
      (s) => s.state === "LevelSuccessState" || (BoardAtRest(s) && s.hint.ready));
    assert.ok(next.balance >= SEED.balance - HINT_PRICE, `balance ${next.balance}`);
    assert.deepEqual(problems, []);
  });
});

// The search's time until a hint on one of the campaign's largest boards (7 x 11 slots), from its
// start with every move left: the slices of a frame's 2 ms, added up.
describe("a hint on the largest board", () => {
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage({
    ...PHONE, storageState: SeededStore({ levelIndex: 149, levelNumber: 150, balance: HINT_PRICE }),
  })));
  after(() => context.close());

  // A fill whose search ends without a hint (its beams could not see through it within their
  // budget, or its plans cross a patrol) leaves the button grey: the page is loaded again for
  // another fill then.
  it("is offered from the start, and prints what the search took", async () => {
    const FILLS = 5;
    let ready = null;
    for (let fill = 0; fill < FILLS && !ready?.hint.ready; ++fill) {
      await (fill === 0 ? LoadGame(page) : ReloadGame(page));
      ready = await WaitForStatus(page, "the hint button to take a tap, or the search to end without a hint",
        (s) => BoardAtRest(s) && (s.hint.ready || s.hint.none));
    }
    assert.ok(ready.hint.ready, `no hint on any of ${FILLS} fills`);
    assert.equal(ready.levelName, "Level_150");
    figures.push(["search slices until the hint on Level_150 (7 x 11, phone)", ready.hint.searchMs.toFixed(1), "ms"]);
    assert.deepEqual(problems, []);
  });
});

// Frame rates of a board that keeps moving (a road car crosses level 6's exit road), on a dense
// phone screen and on a plain one. A dense screen's buffer takes at most twice the page's pixels
// and less while the frames are slow; the UI keeps its place and its buttons still take a finger.
describe("screens of different density", () => {
  const LEVEL_6 = { levelIndex: 5, levelNumber: 6, balance: 0 };
  const PAUSE_BUTTON = { x: 40 + 70, y: 40 + 70 };  // the reference rect's centre, from the top left
  const SETTLE_MS = 4000;  // the pixel ratio's steps take half a second each
  const MEASURE_MS = 4000;
  const SCREENS = [
    { name: "a phone of device pixel ratio 3", width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
      least: 1.5, most: 2 },
    { name: "a window of device pixel ratio 1", width: 540, height: 960, deviceScaleFactor: 1, isMobile: false, hasTouch: false,
      least: 1, most: 1 },
  ];
  for (const screen of SCREENS) {
    it(`${screen.name} draws at a buffer ratio from ${screen.least} to ${screen.most}`, async () => {
      const { width, height, deviceScaleFactor, isMobile, hasTouch } = screen;
      const { context, page, problems } = await OpenPage({
        viewport: { width, height }, deviceScaleFactor, isMobile, hasTouch, storageState: SeededStore(LEVEL_6),
      });
      try {
        await page.addInitScript(CountDrawnFrames);
        await LoadGame(page);
        await WaitForSteadyBoard(page, "the board at rest", BoardAtRest);
        await DrawnFrameRate(page, SETTLE_MS);
        const { drawn, rate } = await DrawnFrameRate(page, MEASURE_MS);
        const ratio = await BufferRatio(page);
        const size = `${width}x${height} at device pixel ratio ${deviceScaleFactor}`;
        figures.push([`frame rate, ${size}`, rate.toFixed(1), "frames/s"], [`drawing buffer ratio, ${size}`, ratio.toFixed(2), "x"]);
        assert.ok(drawn > 0, "the game drew no frame while its road car drove");
        assert.ok(ratio >= screen.least - 0.01 && ratio <= screen.most + 0.01, `buffer ratio ${ratio}`);
        const status = await Status(page);
        assert.deepEqual(status.canvas, { width, height });
        await Screenshot(page, `density-${width}x${height}.png`);
        // The pause button takes a tap where the reference layout puts it.
        const at = await TopLeftUiPoint(page, PAUSE_BUTTON);
        if (hasTouch) await page.touchscreen.tap(at.x, at.y);
        else await page.mouse.click(at.x, at.y);
        await WaitForStatus(page, "the pause card", (s) => s.state === "PauseState");
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe("a landscape window", () => {
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage({
    viewport: { width: 1280, height: 720 },
    storageState: SeededStore({ levelIndex: 3, levelNumber: 4, balance: 0 }),
  })));
  after(() => context.close());

  it("fills the whole window, the ground going on to the sides", async () => {
    await LoadGame(page);
    const status = await WaitForSteadyBoard(page, "the board at rest", BoardAtRest);
    assert.deepEqual({ width: status.canvas.width, height: status.canvas.height }, { width: 1280, height: 720 });
    await Frames(page, 2);
    const { png } = await Screenshot(page, "landscape.png");
    const image = DecodePng(png);
    // The window's side edges show the ground, not bare bars.
    for (const [x, y] of [[4, 360], [1275, 360], [4, 700], [1275, 700]]) {
      const at = (y * image.width + x) * image.channels;
      const [r, g, b] = image.pixels.slice(at, at + 3);
      assert.ok(r + g + b > 120, `the pixel at ${x},${y} is dark: ${r},${g},${b}`);
    }
    assert.deepEqual(problems, []);
  });
});

describe("a browser without WebGL 2", () => {
  // Each case changes the page's browser before the page runs: one lacks the WebGL 2 interface
  // altogether, the other has it but gives no context (turned off, or a driver it distrusts).
  const CASES = [
    ["that lacks it is told so at once", () => {
      delete window.WebGL2RenderingContext;
    }],
    ["that gives the game no context is told so when the game asks", () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === "webgl2" ? null : getContext.call(this, type, ...rest);
      };
    }],
  ];
  for (const [name, change] of CASES) {
    it(name, async () => {
      const { context, page, problems } = await OpenPage();
      try {
        await page.addInitScript(change);
        await page.goto(server.url);
        await page.waitForFunction(() => getComputedStyle(document.getElementById("message")).display === "block",
          null, { timeout: LOAD_TIMEOUT, polling: 100 });
        assert.match(await page.textContent("#message"), /needs WebGL 2/);
        assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).display), "none");
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

// ---- kept for playing offline ----

const WORKER_WRITER = join(HERE, "../../web/ServiceWorker.cmake");
const UPDATE_TIMEOUT = 180_000;

// What a build's service worker keeps: the line the build writes before the worker's code.
function KeptBuild(folder) {
  const [line] = readFileSync(join(folder, "service-worker.js"), "utf8").split("\n", 1);
  return JSON.parse(line.replace(/^const BUILD = /, "").replace(/;$/, ""));
}

// A copy of the build (the files its worker keeps, and the worker) served from a sub-path, as a
// player's own host might, by a server of its own that a case may stop.
async function ServeCopy() {
  const root = mkdtempSync(join(tmpdir(), "siren-grid-offline-"));
  const folder = join(root, "game");
  for (const path of [...KeptBuild(WEB).files.map((file) => file.path), "service-worker.js"]) {
    mkdirSync(dirname(join(folder, path)), { recursive: true });
    cpSync(join(WEB, path), join(folder, path));
  }
  const copy = await StartServer(root);
  return {
    folder,
    url: `${copy.url}game/`,
    stop: () => copy.close(),
    remove: async () => {
      await copy.close();
      rmSync(root, { recursive: true, force: true });
    },
  };
}

// Waits until the page's service worker controls it, which is once the worker has kept its
// build; says where the worker is and what each cache of the origin holds.
async function WaitForKeptBuild(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: LOAD_TIMEOUT, polling: 100 });
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const held = {};
    for (const name of await caches.keys())
      held[name] = (await (await caches.open(name)).keys()).map((request) => request.url).sort();
    return { scope: registration.scope, script: navigator.serviceWorker.controller.scriptURL, caches: held };
  });
}

// The one cache a copy's worker should hold: every file of its build.
function KeptCache(copy) {
  const build = KeptBuild(copy.folder);
  const name = `siren-grid ${new URL(copy.url).pathname} ${build.version}`;
  return { [name]: build.files.map((file) => new URL(file.path, copy.url).href).sort() };
}

// The next build of a copy: its page and its game script each carry a mark, and its worker,
// written by the build's own writer, lists them.
function NextBuild(copy) {
  const page = join(copy.folder, "index.html");
  writeFileSync(page, readFileSync(page, "utf8").replace("<title>", '<meta name="build" content="next">\n<title>'));
  appendFileSync(join(copy.folder, "siren-grid.js"), '\nglobalThis.sgBuild = "next";\n');
  execFileSync("cmake", [`-DSG_WEB_BUILD=${copy.folder}`, "-P", WORKER_WRITER]);
}

function BuildMarks(page) {
  return page.evaluate(() => ({
    page: document.querySelector('meta[name="build"]')?.content ?? null,
    game: globalThis.sgBuild ?? null,
  }));
}

describe("the page kept for playing offline, served from a sub-path", () => {
  let copy;
  before(async () => (copy = await ServeCopy()));
  after(() => copy?.remove());

  it("can be installed: its manifest's fields, its icons at their sizes, a worker that controls the page", async () => {
    // The browser never offers to install from a private profile, which the other cases' contexts
    // are: this one has a profile of its own.
    const profile = mkdtempSync(join(tmpdir(), "siren-grid-profile-"));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM, args: CHROMIUM_ARGS, viewport: { width: 540, height: 960 },
    });
    try {
      const page = context.pages()[0] ?? (await context.newPage());
      const problems = WatchConsole(page);
      await LoadGame(page, copy.url);
      const kept = await WaitForKeptBuild(page);
      assert.equal(kept.scope, copy.url);
      assert.equal(kept.script, `${copy.url}service-worker.js`);
      assert.deepEqual(kept.caches, KeptCache(copy));

      const cdp = await context.newCDPSession(page);
      const { url, errors, data } = await cdp.send("Page.getAppManifest");
      assert.equal(url, `${copy.url}manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, "Siren Grid");
      assert.ok(manifest.short_name && manifest.short_name.length <= 12, `short name ${manifest.short_name}`);
      assert.equal(manifest.display, "standalone");
      assert.equal(manifest.orientation, "portrait");
      // Both relative to the manifest: the page's own folder, wherever it is served.
      assert.equal(new URL(manifest.start_url, url).href, copy.url);
      assert.equal(new URL(manifest.scope, url).href, copy.url);
      assert.equal(manifest.theme_color, await page.getAttribute('meta[name="theme-color"]', "content"));

      // Each icon as the page decodes it has the size the manifest gives it.
      const icons = manifest.icons.map((icon) => ({ ...icon, src: new URL(icon.src, url).href }));
      const sizes = await page.evaluate((list) => Promise.all(list.map(async ({ src }) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      })), icons);
      assert.deepEqual(sizes, icons.map((icon) => icon.sizes));
      for (const size of ["192x192", "512x512"])
        assert.ok(icons.some((icon) => icon.sizes === size && icon.type === "image/png"), `no ${size} icon`);

      assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  it("starts with the network off after the first visit, and plays a move", async () => {
    const { context, page, problems } = await OpenPage({
      storageState: SeededStore({ levelIndex: 3, levelNumber: 4, balance: 0 }, copy.url),
    });
    try {
      await LoadGame(page, copy.url);
      await WaitForKeptBuild(page);
      // No network, and no server behind it either.
      await context.setOffline(true);
      await copy.stop();
      const responses = [];
      const failed = [];
      page.on("response", (response) => responses.push(response));
      page.on("requestfailed", (request) => failed.push(request.url()));
      await ReloadGame(page);
      const status = await WaitForSteadyBoard(page, "a car that can move", (s) => BoardAtRest(s) && FindMove(s) !== null);
      const { from, to } = FindMove(status);
      await MouseSwipe(page, from, to);
      const moved = await WaitForStatus(page, "the move to be counted", (s) => s.moves !== status.moves);
      assert.equal(moved.moves, status.moves - 1);
      assert.deepEqual(failed, []);
      assert.deepEqual(responses.filter((response) => !response.fromServiceWorker()).map((response) => response.url()), []);
      const loaded = new Set(responses.map((response) => response.url()));
      for (const file of ["", "siren-grid.js", "siren-grid.wasm", "siren-grid.data"])
        assert.ok(loaded.has(copy.url + file), `${copy.url + file} was not loaded`);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});

describe("a new build of the page kept for playing offline", () => {
  let copy;
  before(async () => (copy = await ServeCopy()));
  after(() => copy?.remove());

  it("plays the old build while the new one comes, then the new one from the visit after", async () => {
    const { context, page: first, problems } = await OpenPage();
    try {
      const Visit = async () => {
        const page = await context.newPage();
        const pageProblems = WatchConsole(page);
        await LoadGame(page, copy.url);
        return { page, problems: pageProblems };
      };
      await LoadGame(first, copy.url);
      const oldCache = KeptCache(copy);
      assert.deepEqual((await WaitForKeptBuild(first)).caches, oldCache);
      NextBuild(copy);
      assert.notDeepEqual(KeptCache(copy), oldCache);
      await first.close();

      // The next visit starts at once on the kept build, whole, and the browser fetches the new
      // one meanwhile, which then waits while a page of the old build is open. The browser looks
      // for it after the visit starts, later while the page keeps drawing (a minute here).
      const second = await Visit();
      assert.deepEqual(await BuildMarks(second.page), { page: null, game: null });
      const registration = await second.page.evaluateHandle(() => navigator.serviceWorker.getRegistration());
      await second.page.waitForFunction((r) => r.waiting?.state === "installed", registration, { timeout: UPDATE_TIMEOUT, polling: 200 });
      await second.page.close();

      // The new worker takes over once the closed page has gone as a client, which a busy machine
      // may not have finished by the next navigation: a page of the origin outside the game's
      // folder watches the worker take over before the next visit.
      writeFileSync(join(dirname(copy.folder), "watcher.html"), "<!doctype html><title>watcher</title>");
      const watcher = await context.newPage();
      await watcher.goto(new URL("../watcher.html", copy.url).href);
      await watcher.waitForFunction(async (scope) => {
        const kept = await navigator.serviceWorker.getRegistration(scope);
        return kept?.waiting === null && kept.active?.state === "activated";
      }, copy.url, { timeout: UPDATE_TIMEOUT, polling: 200 });
      await watcher.close();

      const third = await Visit();
      assert.deepEqual(await BuildMarks(third.page), { page: "next", game: "next" });
      assert.deepEqual((await WaitForKeptBuild(third.page)).caches, KeptCache(copy));
      assert.deepEqual([...problems, ...second.problems, ...third.problems], []);
    } finally {
      await context.close();
    }
  });
});

describe("a board at rest", () => {
  // The page counts its animation frames with a frame callback of its own, registered before the
  // game's, and notes the time of each frame in which a WebGL 2 context drew or cleared.
  const COUNT_GL_FRAMES = () => {
    let frame = 0;
    const tick = () => {
      ++frame;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.animationFrames = () => frame;
    let noted = -1;
    window.glFrames = [];
    for (const name of ["clear", "drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced"]) {
      const call = WebGL2RenderingContext.prototype[name];
      WebGL2RenderingContext.prototype[name] = function (...args) {
        if (frame !== noted) {
          noted = frame;
          window.glFrames.push(performance.now());
        }
        return call.apply(this, args);
      };
    }
  };
  const MEASURED_MS = 10_000;
  let page, context, problems;
  before(async () => ({ page, context, problems } = await OpenPage({
    storageState: SeededStore({ levelIndex: 3, levelNumber: 4, balance: 0 }),
  })));
  after(() => context.close());

  it("does GL work only in the frames that show a change", async () => {
    await page.addInitScript(COUNT_GL_FRAMES);
    await LoadGame(page);
    await WaitForSteadyBoard(page, "the board at rest", BoardAtRest);
    const from = await page.evaluate(() => ({ at: performance.now(), frame: window.animationFrames() }));
    await Sleep(MEASURED_MS);
    const { drawnAt, frames } = await page.evaluate((since) => ({
      drawnAt: window.glFrames.filter((at) => at >= since.at).map((at) => at - since.at),
      frames: window.animationFrames() - since.frame,
    }), from);
    const drawn = drawnAt.length;
    // Second by second: the emoji's pops fill one or two of them, the median one is the rest's.
    const perSecond = Array.from({ length: MEASURED_MS / 1000 }, (_, second) =>
      drawnAt.filter((at) => at >= second * 1000 && at < (second + 1) * 1000).length).sort((a, b) => a - b);
    const median = (perSecond[perSecond.length / 2 - 1] + perSecond[perSecond.length / 2]) / 2;
    figures.push(["GL frames per second with the board at rest", (drawn / (MEASURED_MS / 1000)).toFixed(2), "frames/s"],
      ["GL frames in the median second with the board at rest", median.toFixed(1), "frames/s"]);
    // The ambulance's emoji pops for 1.2 s of every 8 s: those frames are drawn, hardly any other.
    assert.ok(drawn < frames / 2, `${drawn} of about ${frames} frames did GL work`);
    assert.deepEqual(problems, []);
  });
});

// ---- the figures ----

function PrintFigures() {
  const sizes = [];
  let raw = 0, zipped = 0;
  for (const file of ["siren-grid.wasm", "siren-grid.js", "siren-grid.data"]) {
    const bytes = readFileSync(join(WEB, file));
    const gzip = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    zipped += gzip;
    sizes.push([`${file} raw`, bytes.length, "bytes"], [`${file} gzip`, gzip, "bytes"]);
  }
  sizes.push(["total raw", raw, "bytes"], ["total gzip", zipped, "bytes"]);
  const lines = [...sizes, ...figures].map(([name, value, unit]) => `figure: ${name}: ${value} ${unit}`);
  writeFileSync(join(SHOTS, "figures.txt"), lines.join("\n") + "\n");
  process.stdout.write(lines.join("\n") + "\n");
}
