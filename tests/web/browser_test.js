// The web build in headless Chromium on an emulated phone, played by touch:
// the page loads; the first frame shows the board, looked at where the game
// says the camera projects its pieces; taps on the cells win level 1 (each
// tap one press); the result panel comes up and its next button opens level
// 2; the progress is there after a reload and after the browser restarts;
// the menus open by touch (mode panel, chapter page, level page) and choose
// a level; the canvas follows the phone turned sideways.
//
//   node browser_test.js --web BUILD-WEB/web --game DESKTOP-EXE [--picture PNG]
//
// The taps that win level 1 come from the desktop game's own solver. Every
// wait is bounded; the whole run too.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const { requireDriver } = require('./driver.js');
const png = require('./png.js');
const serve = require('./serve.js');

const PHONE = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const WAIT_MS = 30000;

function args() {
  const out = {};
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (!a[i].startsWith('--') || a[i + 1] === undefined) throw new Error('usage: browser_test.js --web DIR --game EXE [--picture PNG]');
    out[a[i].slice(2)] = a[i + 1];
  }
  if (!out.web || !out.game) throw new Error('usage: browser_test.js --web DIR --game EXE [--picture PNG]');
  return out;
}

function chromiumPath() {
  for (const p of [process.env.ARROWCUBES_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  throw new Error('no Chromium (Debian: chromium); tools/web.sh installs it');
}

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok      ' : 'FAILED  ') + what);
  if (!ok) failures.push(what);
}

// Hue without brightness: the lights darken a face, they do not change its colour.
function chroma([r, g, b]) {
  const s = r + g + b + 1e-6;
  return [r / s, g / s, b / s];
}
function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

async function launch(chromium, userDir) {
  return chromium.launchPersistentContext(userDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=user-gesture-required'],
    ...PHONE,
  });
}

// The n-th report of a kind (counting from 1) since the page loaded.
async function waitForReport(page, kind, n = 1, timeout = WAIT_MS) {
  await page.waitForFunction(
    ([k, n]) => window.arrowcubesWeb && (arrowcubesWeb.events.filter((e) => e.kind === k).length >= n ||
                                          arrowcubesWeb.events.some((e) => e.kind === 'error')),
    [kind, n], { timeout, polling: 50 });
  const events = await page.evaluate(() => arrowcubesWeb.events);
  const error = events.find((e) => e.kind === 'error');
  if (error) throw new Error('the game reported: ' + error.message);
  return events.filter((e) => e.kind === kind)[n - 1];
}

// A control the game reports as taking a press now, by the end of its path
// of object names ("menuBtn", "chapterlist/1").
async function waitForControl(page, suffix, timeout = WAIT_MS) {
  const found = await page.waitForFunction((end) => {
    const shown = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
    const c = shown && shown.controls.find((k) => k.path === end || k.path.endsWith('/' + end));
    return c || false;
  }, suffix, { timeout, polling: 50 }).then((r) => r.jsonValue(), () => null);
  check(!!found, 'the game shows "' + suffix + '" to press');
  return found;
}

async function waitForRest(page) {
  // The frame loop goes quiet once nothing moves; a tap wakes it within a frame.
  await page.waitForTimeout(250);
  await page.waitForFunction(() => arrowcubesWeb.idle === true, null, { timeout: WAIT_MS, polling: 50 });
}

async function open(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(url, { timeout: WAIT_MS });
  return page;
}

async function main() {
  const a = args();
  const { chromium } = requireDriver();
  const solved = execFileSync(a.game, ['solve', '--level-file', path.join(__dirname, '../../assets/maps/map1.csv')],
                              { encoding: 'utf8', timeout: 60000 });
  const taps = (solved.match(/won with \d+ taps \(.*\): (.*)/) || [])[1];
  if (!taps) throw new Error('the solver found no win of level 1: ' + solved);
  const line = taps.trim().split(/\s+/).map((t) => t.split(',').map(Number));

  const sizes = serve.downloadSize(a.web).gzip;
  const total = Object.values(sizes).reduce((x, y) => x + y, 0);
  console.log(serve.sizeLine(a.web));
  check(total < 3 * 1024 * 1024, 'the page downloads in under 3 MB compressed (' + total + ' bytes)');

  const server = await serve.start(a.web, 0);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-browser-'));
  let context;
  try {
    context = await launch(chromium, userDir);
    let page = await open(context, url);

    const first = await waitForReport(page, 'first-frame');
    check(first.width === PHONE.viewport.width * PHONE.deviceScaleFactor &&
          first.height === PHONE.viewport.height * PHONE.deviceScaleFactor,
          'the canvas fills the screen at its device pixels (' + first.width + ' x ' + first.height + ')');
    const play = await waitForReport(page, 'play-open');
    check(play.level === 1, 'a fresh browser opens level 1 (got ' + play.level + ')');

    // The board at rest, looked at where the game projects its pieces.
    await waitForRest(page);
    const shotBytes = await page.screenshot();
    const shot = png.decode(shotBytes);
    if (a.picture) fs.writeFileSync(a.picture, shotBytes);
    const dpr = PHONE.deviceScaleFactor;
    check(shot.width === first.width && shot.height === first.height, 'the picture is the canvas, pixel for pixel');
    const cubes = play.cells.filter((c) => c.code >= 1 && c.code <= 4);
    check(cubes.length === 3, 'level 1 has its three arrow cubes (' + cubes.length + ')');
    const colours = cubes.map((c) => chroma(c.color));
    for (const c of cubes) {
      const corner = chroma(shot.at(c.cornerX * dpr, c.cornerY * dpr));
      const nearest = colours.reduce((best, k, i) => (distance(corner, k) < distance(corner, colours[best]) ? i : best), 0);
      // Cubes of one way share a colour: the nearest must be of the cube's own way.
      check(cubes[nearest].code === c.code, 'the cube at ' + c.row + ',' + c.col + ' shows its own colour');
      const mid = shot.at(c.x * dpr, c.y * dpr);
      check(mid.every((v) => v > 170), 'the cube at ' + c.row + ',' + c.col + ' shows its white arrow (' + mid + ')');
    }
    const empty = play.cells.find((c) => c.code === 0);
    const floor = shot.at(empty.x * dpr, empty.y * dpr);
    check(!floor.every((v) => v > 170), 'an empty cell shows the floor, no arrow (' + floor + ')');

    // A phone's browser holds the sound until a gesture; headless Chromium
    // does not, so it is held here, and the first tap must start it.
    const audioBefore = await page.evaluate(async () => {
      if (typeof AL === 'undefined' || !AL.currentCtx) return 'none';
      await AL.currentCtx.audioCtx.suspend();
      return AL.currentCtx.audioCtx.state;
    });
    check(audioBefore === 'suspended', 'the sound is held before the first tap (' + audioBefore + ')');
    const heldBuffers = await page.evaluate(() => arrowcubesWeb.audioBuffers || 0);
    await page.waitForTimeout(200);
    check(await page.evaluate((n) => (arrowcubesWeb.audioBuffers || 0) === n, heldBuffers),
          'nothing is queued for the browser while the sound is held');

    // Taps on the cells, each when the board rests: one press each, and the win.
    for (const [row, col] of line) {
      const cell = play.cells.find((c) => c.row === row && c.col === col);
      await waitForRest(page);
      await page.touchscreen.tap(cell.x, cell.y);
    }
    const result = await waitForReport(page, 'result');
    check(true, 'the result panel shows after ' + line.length + ' taps');
    const downs = await page.evaluate(() => arrowcubesWeb.pointerDowns || 0);
    check(downs === line.length, 'each tap made one press (' + downs + ' presses for ' + line.length + ' taps)');
    const audioAfter = await page.evaluate(() => (typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx.state : 'none');
    console.log('        sound before the first tap: ' + audioBefore + ', after: ' + audioAfter);
    check(audioAfter === 'running', 'sound runs after the first tap');
    const peak = await page.evaluate(() => arrowcubesWeb.audioPeak || 0);
    check(peak > 0.01, 'the taps and the win are heard (loudest sample ' + peak.toFixed(3) + ')');

    const next = result.buttons.find((b) => b.name === 'nextbtn');
    check(!!next, 'the result panel has its next button');
    await page.waitForTimeout(600);  // the panel's own opening
    await waitForRest(page);
    const panel = png.decode(await page.screenshot());
    const was = shot.at(next.x * dpr, next.y * dpr), now = panel.at(next.x * dpr, next.y * dpr);
    check(distance(was, now) > 30, 'the panel is drawn where its next button is (' + was + ' before, ' + now + ' now)');
    await page.touchscreen.tap(next.x, next.y);
    const second = await waitForReport(page, 'play-open', 2);
    check(second.level === 2, 'its next button opens level 2 (got ' + second.level + ')');
    await page.waitForFunction(() => arrowcubesWeb.storeWrites > 0 && !arrowcubesWeb.storeBusy(), null,
                               { timeout: WAIT_MS, polling: 50 });

    // The progress kept in the browser: after a reload, and after a restart.
    await page.reload({ timeout: WAIT_MS });
    const reloaded = await waitForReport(page, 'play-open');
    check(reloaded.level === 2, 'after a reload the game goes on at level 2 (got ' + reloaded.level + ')');
    await context.close();
    context = await launch(chromium, userDir);
    page = await open(context, url);
    const restarted = await waitForReport(page, 'play-open');
    check(restarted.level === 2, 'after the browser restarts the game goes on at level 2 (got ' + restarted.level + ')');

    // The menus, by touch: the mode panel, a mode's chapter page, a chapter's
    // level page, and a level to play.
    for (const name of ['menuBtn', 'mode1', 'chapterlist/1']) {
      const control = await waitForControl(page, name);
      if (!control) break;
      await page.touchscreen.tap(control.x, control.y);
    }
    const firstLevel = await waitForControl(page, 'levellist/1');
    if (firstLevel) {
      await page.touchscreen.tap(firstLevel.x, firstLevel.y);
      const chosen = await waitForReport(page, 'play-open', 2);
      check(chosen.level === 1, 'the chooser opens level 1 of chapter 1 (got ' + chosen.level + ')');
    }

    // The phone turned: the canvas takes the new shape at its device pixels.
    await page.setViewportSize({ width: PHONE.viewport.height, height: PHONE.viewport.width });
    const turned = { width: PHONE.viewport.height * dpr, height: PHONE.viewport.width * dpr };
    const size = await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return c.width === w && c.height === h && [c.width, c.height];
    }, [turned.width, turned.height], { timeout: 5000, polling: 50 }).then((r) => r.jsonValue(), () => null);
    check(size !== null, 'turned sideways, the canvas is ' + turned.width + ' x ' + turned.height);
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(userDir, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('the game plays in the browser');
}

// The whole run is bounded, whatever hangs.
setTimeout(() => {
  console.log('FAILED  the browser test did not finish within 180 s');
  process.exit(1);
}, 180000).unref();
main().catch((e) => {
  console.log('FAILED  ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
