// The web build in headless Chromium on an emulated phone, played by touch:
// the page loads; the first frame shows the board, looked at where the game
// says the camera projects its pieces; taps on the cells win level 1 (each
// tap one press); the result panel comes up and its next button opens level
// 2; the progress is there after a reload and after the browser restarts;
// the menus open by touch (mode panel, chapter page, level page) and choose
// a level; a stuck player is helped on levels 1 and 10 (a wrong tap into a
// dead end and its notice, undo, the hints followed to the win, the stars on
// the level page); the canvas follows the phone turned sideways. Then the page as a
// phone's app: its manifest and icons, the offline copy (a reload with the
// network off plays and wins, a new build replaces the copy), the vibration
// switch, the frame loop asleep when nothing moves and while the page is
// hidden, both languages, and the loading screen.
//
//   node browser_test.js --web BUILD-WEB/web --game DESKTOP-EXE [--picture PNG] [--pictures DIR]
//
// --pictures DIR writes the loading screen (loading.png) and the game in
// English (browser-en.png) there.
//
// The taps that win level 1 come from the desktop game's own solver. Every
// wait is bounded; the whole run too.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const { requireDriver, readOptions, chromiumPath, CHROMIUM_ARGS, PHONE } = require('./driver.js');
const png = require('./png.js');
const serve = require('./serve.js');

// A Chinese phone unless a check says otherwise (PHONE): the game's texts as they always were.
const WAIT_MS = 30000;

function args() {
  return readOptions(['web', 'game'], 'browser_test.js --web DIR --game EXE [--picture PNG] [--pictures DIR]');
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

async function launch(chromium, userDir, options = {}) {
  return chromium.launchPersistentContext(userDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: CHROMIUM_ARGS.concat(['--autoplay-policy=user-gesture-required']),
    ...PHONE,
    ...options,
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

// The desktop game's own answer for a board of a shipped level: the same taps
// give the same board, so its verdict and hint are the page's too.
function desktopSim(a, level, taps, extra = []) {
  const argv = ['sim', '--level', String(level)];
  for (const [r, c] of taps) argv.push('--tap', r + ',' + c);
  const out = execFileSync(a.game, argv.concat(extra), { encoding: 'utf8', timeout: 60000 });
  return JSON.parse(out.trim().split('\n').pop());
}

function gold([r, g, b]) { return r > 200 && g > 140 && b < 110 && r - b > 120; }

// A text the page reports shown, by the end of its path, with where it is
// drawn; null when it is not shown within `timeout` ms.
async function waitForText(page, suffix, timeout) {
  return page.waitForFunction((end) => {
    const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
    return (ui && ui.texts.find((k) => k.path === end || k.path.endsWith('/' + end))) || false;
  }, suffix, { timeout, polling: 50 }).then((r) => r.jsonValue(), () => null);
}

// Stuck and helped, on a level opened: a tap that leaves no win and its
// notice drawn, undo, the hints followed to the win, and the stars on the
// level page. With { markNext: false } the level page is not looked at for
// the level to play next (the last level of a chapter: it is on the next
// chapter's page).
async function stuckAndHelped(page, a, level, opened, wins, { markNext = true } = {}) {
  const dpr = PHONE.deviceScaleFactor;
  const menu = await waitForControl(page, 'menuBtn');
  const settings = await waitForControl(page, 'settingopen');
  if (!menu || !settings) return;
  const unit = (settings.x - menu.x) / 800;  // CSS pixels of a canvas unit: the two stand 800 apart
  const cellAt = (r, c) => opened.cells.find((k) => k.row === r && k.col === c);
  const pieces = opened.cells.filter((c) => c.code >= 1 && c.code <= 4);
  let wrong = null;
  for (const p of pieces) {
    if (desktopSim(a, level, [[p.row, p.col]]).winnable === false) { wrong = [p.row, p.col]; break; }
  }
  await waitForRest(page);
  const before = png.decode(await page.screenshot());
  if (wrong) {
    await page.touchscreen.tap(cellAt(...wrong).x, cellAt(...wrong).y);
    // Where the page says the notice is: a point on its pill, left of its text.
    const tip = await waitForText(page, 'stuckTip', 2500);
    check(!!tip && tip.text.length > 0, 'a tap into a dead end at ' + wrong + ' on level ' + level + ' brings the dead-end notice' +
          (tip ? ' ("' + tip.text + '")' : ''));
    await waitForRest(page);
    if (tip) {
      const at = [(tip.x - tip.w * 0.4) * dpr, tip.y * dpr];
      const stuck = png.decode(await page.screenshot());
      const was = before.at(...at), now = stuck.at(...at);
      check(distance(was, now) > 20, 'and it is drawn (' + was + ' before, ' + now + ' now)');
      const undo = await waitForControl(page, 'undoBtn');
      if (undo) {
        await page.touchscreen.tap(undo.x, undo.y);
        const gone = await page.waitForFunction(() => {
          const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
          return !ui.texts.some((k) => k.path.endsWith('/stuckTip')) && !ui.controls.some((k) => k.path.endsWith('/undoBtn'));
        }, null, { timeout: 5000, polling: 50 }).then(() => true, () => false);
        check(gone, 'undo takes the tap back, the notice goes, and with no tap left undo takes no press');
        await waitForRest(page);
        const back = png.decode(await page.screenshot());
        check(distance(was, back.at(...at)) < 20, 'and the notice is no longer drawn');
      }
    }
  } else {
    console.log('        level ' + level + ' has no single tap into a dead end; the notice is not looked at');
    // Undo all the same: a tap taken back, and then nothing left to take back.
    const p = pieces[0];
    await page.touchscreen.tap(p.x, p.y);
    await waitForRest(page);
    const undo = await waitForControl(page, 'undoBtn');
    if (undo) {
      await page.touchscreen.tap(undo.x, undo.y);
      await waitForRest(page);
      const gone = await page.waitForFunction(() => {
        const shown = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
        return !shown.controls.some((k) => k.path.endsWith('/undoBtn'));
      }, null, { timeout: 5000, polling: 50 }).then(() => true, () => false);
      check(gone, 'undo takes the tap back, and then takes no press');
      const back = png.decode(await page.screenshot());
      const at = [p.x * dpr, p.y * dpr];
      check(distance(before.at(...at), back.at(...at)) < 20, 'the cube tapped is back on its cell');
    }
  }

  // Each hint rings its piece in gold; followed, they win.
  const size = Math.abs(pieces.length > 1 ? opened.cells[1].x - opened.cells[0].x : 40) || 40;
  const ringed = (shot, cell) => {
    let n = 0;
    for (let dx = -0.75; dx <= 0.75; dx += 0.05)
      for (let dy = -0.75; dy <= 0.75; dy += 0.05) {
        if (Math.max(Math.abs(dx), Math.abs(dy)) < 0.5) continue;
        if (gold(shot.at((cell.x + dx * size) * dpr, (cell.y + dy * size) * dpr))) ++n;
      }
    return n;
  };
  const taps = [];
  for (let i = 0; i < 30; ++i) {
    const hint = desktopSim(a, level, taps, ['--click', 'hintBtn']).hint;
    if (!hint) break;
    const cell = cellAt(hint.row, hint.col) || { x: 0, y: 0 };
    await waitForRest(page);
    const plain = png.decode(await page.screenshot());
    const button = await waitForControl(page, 'hintBtn');
    await page.touchscreen.tap(button.x, button.y);
    await waitForRest(page);
    await page.waitForTimeout(200);
    if (i === 0) {
      const marked = png.decode(await page.screenshot());
      check(ringed(marked, cell) > ringed(plain, cell) + 4,
            'the hint rings the piece at ' + hint.row + ',' + hint.col + ' (' + ringed(plain, cell) + ' gold points before, ' +
            ringed(marked, cell) + ' after)');
    }
    await page.touchscreen.tap(cell.x, cell.y);
    taps.push([hint.row, hint.col]);
  }
  const result = await waitForReport(page, 'result', wins);
  check(!!result, 'the hints, followed, win level ' + level + ' in ' + taps.length + ' taps');

  // The level page: the won level's stars, the mark on the one to play next.
  await page.waitForTimeout(600);
  const next = result.buttons.find((b) => b.name === 'nextbtn' || b.name === 'returnbtn');
  if (next) await page.touchscreen.tap(next.x, next.y);
  await waitForRest(page);
  for (const name of ['menuBtn', 'mode1', 'chapterlist/1']) {
    const control = await waitForControl(page, name);
    if (!control) return;
    await page.touchscreen.tap(control.x, control.y);
  }
  const won = await waitForControl(page, 'levellist/' + level);
  const ahead = markNext ? await waitForControl(page, 'levellist/' + (level + 1)) : null;
  if (!won || (markNext && !ahead)) return;
  await waitForRest(page);
  const pageShot = png.decode(await page.screenshot());
  const star = pageShot.at(won.x * dpr, (won.y - 89 * unit) * dpr);
  check(star.every((v) => v < 90), 'the level page shows the stars of level ' + level + ' (' + star + ')');
  if (ahead) {
    const mark = pageShot.at((ahead.x + 60 * unit) * dpr, (ahead.y - 91 * unit) * dpr);
    check(mark[0] > 150 && mark[1] < 110, 'and marks level ' + (level + 1) + ' to play next (' + mark + ')');
  }
  const close = await waitForControl(page, 'CloseChoose');
  if (close) await page.touchscreen.tap(close.x, close.y);
}

// The rewarded video's countdown, seen on the canvas: a player whose progress
// reaches a chapter's end taps its video lock, and each digit is drawn as it
// changes, though nothing on the board moves.
async function videoCountdownIsDrawn(chromium, url) {
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-countdown-'));
  let context;
  try {
    context = await launch(chromium, userDir);
    let page = await open(context, url);
    await waitForReport(page, 'play-open');
    // Progress at the end of chapter 1, written where the game keeps it.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('/persist');
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        const text = '# arrowcubes store 1\nlevelInfo 10\n';
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) },
                                        '/persist/store.txt');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    await page.reload({ timeout: WAIT_MS });
    await waitForReport(page, 'play-open');
    // A first-play card may stand in front of the bar: closed as a player would.
    for (let n = 0; n < 3; ++n) {
      const card = await page.waitForFunction(() => {
        const shown = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
        return (shown && shown.controls.find((k) => k.path.endsWith('/cardClose'))) || false;
      }, null, { timeout: 1500, polling: 50 }).then((r) => r.jsonValue(), () => null);
      if (!card) break;
      await page.touchscreen.tap(card.x, card.y);
      await page.waitForTimeout(400);
    }
    for (const name of ['menuBtn', 'mode1']) {
      const control = await waitForControl(page, name);
      if (!control) return;
      await page.touchscreen.tap(control.x, control.y);
    }
    const lock = await waitForControl(page, 'chapterlist/2/lockcube');
    if (!lock) return;
    // The network answers after a moment; the lock asks it as a player would.
    await page.waitForTimeout(1500);
    await page.touchscreen.tap(lock.x, lock.y);
    const picture = await waitForControl(page, 'AdVideo/Video');
    const close = await waitForControl(page, 'AdVideo/Video/close');
    if (!picture || !close) return;
    // The countdown sits at the picture's top left as the close control at its
    // top right: 450 - 120 units from the centre, the countdown 350 units.
    const unit = (close.x - picture.x) / 330;
    const box = { x: picture.x - 350 * unit, y: close.y, w: 140 * unit, h: 110 * unit };
    const dpr = PHONE.deviceScaleFactor;
    const crop = (shot) => {
      const out = [];
      let white = 0;
      for (let y = Math.round((box.y - box.h / 2) * dpr); y < (box.y + box.h / 2) * dpr; y += 2)
        for (let x = Math.round((box.x - box.w / 2) * dpr); x < (box.x + box.w / 2) * dpr; x += 2) {
          const bright = shot.at(x, y).every((v) => v > 200);
          out.push(bright ? '1' : '0');
          if (bright) ++white;
        }
      return { key: out.join(''), white };
    };
    const seen = [];
    const until = Date.now() + 12000;
    while (Date.now() < until) {
      const ui = await page.evaluate(() => arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop());
      if (!ui.controls.some((k) => k.path.endsWith('AdVideo/Video'))) break;
      const c = crop(png.decode(await page.screenshot()));
      if (c.white > 0 && (seen.length === 0 || seen[seen.length - 1].key !== c.key)) seen.push(c);
      await page.waitForTimeout(150);
    }
    const distinct = new Set(seen.map((c) => c.key)).size;
    check(seen.length === 5 && distinct === 5,
          'the video\'s countdown is drawn as each of its five digits comes (' + seen.length + ' pictures, ' +
          distinct + ' different)');
  } finally {
    if (context) await context.close().catch(() => {});
    fs.rmSync(userDir, { recursive: true, force: true });
  }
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
  if (a.pictures) fs.mkdirSync(a.pictures, { recursive: true });
  const total = Object.values(sizes).reduce((x, y) => x + y, 0);
  console.log(serve.sizeLine(a.web));
  check(total < 3 * 1024 * 1024, 'the page downloads in under 3 MB compressed (' + total + ' bytes)');

  const server = await serve.start(a.web, 0);
  // No first-play cards: the test plays level 1 as it always has.
  const url = 'http://127.0.0.1:' + server.address().port + '/?cards=0';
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
      const sound = arrowcubesWeb.audioContext();
      if (!sound) return 'none';
      await sound.suspend();
      arrowcubesWeb.soundRan = false;
      return sound.state;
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
    // Running, or ran and paused again since the sounds are over.
    const audioAfter = await page.evaluate(() => arrowcubesWeb.audioContext()
      ? (arrowcubesWeb.soundRan ? 'running' : arrowcubesWeb.audioContext().state) : 'none');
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

    // Stray records in the store's IndexedDB: each is skipped and set aside,
    // the rest is loaded, and saving goes on.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('/persist');
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 12345 }, '/persist/stray');
        tx.objectStore('FILE_DATA').put({ timestamp: 7, contents: 'x' }, '/persist/odd');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    await page.reload({ timeout: WAIT_MS });
    const afterStray = await waitForReport(page, 'play-open');
    const skipped = await page.evaluate(() => arrowcubesWeb.events.filter((e) => e.kind === 'store-skipped'));
    check(skipped.length === 1 && skipped[0].records.length === 2,
          'two stray records are told and skipped (' + JSON.stringify(skipped) + ')');
    check(afterStray.level === 2, 'the progress beside them is loaded (level ' + afterStray.level + ')');
    const writes = await page.evaluate(() => { arrowcubesWeb.syncStore(); return arrowcubesWeb.storeWrites; });
    const saved = await page.waitForFunction((n) => arrowcubesWeb.storeWrites > n && !arrowcubesWeb.storeBusy(), writes,
                                             { timeout: WAIT_MS, polling: 50 }).then(() => true, () => false);
    check(saved, 'saving goes on after stray records');
    await page.reload({ timeout: WAIT_MS });
    const again = await waitForReport(page, 'play-open');
    check(again.level === 2 && await page.evaluate(() => !arrowcubesWeb.events.some((e) => e.kind === 'store-skipped')),
          'set aside, they are not read again');
    const notes = await page.evaluate(() => {
      arrowcubesWeb.storeUnsaved();
      arrowcubesWeb.storeUnsaved();
      const n = document.querySelectorAll('#store-unsaved');
      return { count: n.length, text: n.length ? n[0].textContent : '' };
    });
    check(notes.count === 1 && notes.text.length > 4, 'a store that cannot be saved is told on screen once (' +
          JSON.stringify(notes) + ')');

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
      await stuckAndHelped(page, a, 1, chosen, 1);
    }

    // A level lost by one wrong tap: level 10's right cube at 2,0 slides up to
    // the cube that faces it, and neither moves again.
    await page.goto(url + '&level=10', { timeout: WAIT_MS });
    const tenth = await waitForReport(page, 'play-open');
    check(tenth.level === 10, 'the page opens level 10 (got ' + tenth.level + ')');
    await stuckAndHelped(page, a, 10, tenth, 1, { markNext: false });

    // A zoomed tap: the wheel zooms a 21 x 21 board around a point, and a tap
    // lands on the cube drawn under the finger, through the zoomed camera.
    await page.goto(url + '&level=110', { timeout: WAIT_MS });
    const big = await waitForReport(page, 'play-open');
    check(big.rows === 21 && big.cols === 21, 'level 110 is 21 x 21 (' + big.rows + ' x ' + big.cols + ')');
    const at = (r, c) => big.cells.find((k) => k.row === r && k.col === c);
    const steps = { 1: [0, -1], 2: [-1, 0], 3: [0, 1], 4: [1, 0] };
    // A cube alone in its group with room ahead: a tap on it moves it off its cell.
    const free = big.cells.find((k) => {
      if (!(k.code >= 1 && k.code <= 4) || k.row < 7 || k.row > 13 || k.col < 7 || k.col > 13) return false;
      const alone = [[0, 1], [0, -1], [1, 0], [-1, 0]].every(([dr, dc]) => (at(k.row + dr, k.col + dc) || {}).code !== k.code);
      const [dr, dc] = steps[k.code];
      return alone && (at(k.row + dr, k.col + dc) || { code: -1 }).code === 0;
    });
    check(!!free, 'level 110 has a lone cube with room to move near its middle');
    if (free) {
      await waitForRest(page);
      const cellCss = at(free.row, free.col + 1).x - free.x;
      // Turned far enough, the zoom stops at cells of 48 points.
      const factor = Math.max(1, 48 / cellCss);
      const centre = { x: free.x - cellCss * 1.5, y: free.y - cellCss * 1.5 };
      await page.mouse.move(centre.x, centre.y);
      for (let i = 0; i < 10; ++i) await page.mouse.wheel(0, -300);
      await page.waitForTimeout(300);
      await waitForRest(page);
      // The board point under the wheel stays; every other point moves away from it by the zoom.
      const zx = centre.x + (free.x - centre.x) * factor, zy = centre.y + (free.y - centre.y) * factor;
      const zoomed = png.decode(await page.screenshot());
      check(zoomed.at(zx * dpr, zy * dpr).every((v) => v > 170),
            'zoomed ' + factor.toFixed(2) + ' times, the cube at ' + free.row + ',' + free.col + ' is drawn where the zoom puts it');
      await page.touchscreen.tap(zx, zy);
      await page.waitForTimeout(800);
      await waitForRest(page);
      const moved = png.decode(await page.screenshot());
      check(!moved.at(zx * dpr, zy * dpr).every((v) => v > 170), 'a tap there moves that cube off its cell');
    }

    // The phone's back key on the play screen opens the mode panel.
    await page.evaluate(() => window.history.back());
    check(!!(await waitForControl(page, 'mode1')), 'the back key on the play screen opens the mode panel');

    // The phone turned: the canvas takes the new shape at its device pixels.
    await page.setViewportSize({ width: PHONE.viewport.height, height: PHONE.viewport.width });
    const turned = { width: PHONE.viewport.height * dpr, height: PHONE.viewport.width * dpr };
    const size = await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return c.width === w && c.height === h && [c.width, c.height];
    }, [turned.width, turned.height], { timeout: 5000, polling: 50 }).then((r) => r.jsonValue(), () => null);
    check(size !== null, 'turned sideways, the canvas is ' + turned.width + ' x ' + turned.height);

    await videoCountdownIsDrawn(chromium, url);
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(userDir, { recursive: true, force: true });
  }

  await checkAppAndOffline(chromium, a.web, line);
  const phone = await serve.start(a.web, 0);
  const phoneUrl = 'http://127.0.0.1:' + phone.address().port + '/';
  try {
    await checkVibration(chromium, phoneUrl, line);
    await checkAsleepAndHidden(chromium, phoneUrl, line);
    await checkLaterFiles(chromium, phoneUrl);
    await checkLanguages(chromium, phoneUrl, a.pictures);
    await checkLoadingScreen(chromium, phoneUrl, a.pictures);
  } finally {
    phone.close();
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('the game plays in the browser');
}

// A fresh browser of its own for one check; closed and removed afterwards.
async function withBrowser(chromium, options, run) {
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-browser-'));
  const context = await launch(chromium, userDir, options);
  try {
    return await run(context);
  } finally {
    await context.close().catch(() => {});
    fs.rmSync(userDir, { recursive: true, force: true });
  }
}

// Level 1 opened by the page's option, at rest, with its cells.
async function openLevel1(context, url) {
  const page = await open(context, url + '?cards=0&level=1');
  const play = await waitForReport(page, 'play-open');
  await waitForRest(page);
  return { page, play };
}

async function tapCell(page, play, [row, col]) {
  const cell = play.cells.find((c) => c.row === row && c.col === col);
  await waitForRest(page);
  await page.touchscreen.tap(cell.x, cell.y);
}

async function tapControl(page, name) {
  const control = await waitForControl(page, name);
  if (control) await page.touchscreen.tap(control.x, control.y);
  return !!control;
}

// The text shown by the element at the end of a path, as last told.
async function shownText(page, suffix) {
  return page.evaluate((end) => {
    const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
    const t = ui && ui.texts.find((k) => k.path === end || k.path.endsWith('/' + end));
    return t ? t.text : null;
  }, suffix);
}

// The manifest and its icons; the offline copy: the page controlled by its
// worker after the first load, a reload with the network off that plays and
// wins level 1, and a new build whose copy replaces the old one while the
// progress stays. Served from a copy of the build, so that it can change.
async function checkAppAndOffline(chromium, webDir, line) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-web-'));
  fs.cpSync(webDir, dir, { recursive: true });
  const server = await serve.start(dir, 0);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  try {
    const manifest = await fetch(url + 'manifest.webmanifest').then((r) => r.json());
    check(!!manifest.name && !!manifest.short_name && !!manifest.start_url && ['standalone', 'fullscreen'].includes(manifest.display) &&
          manifest.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(manifest.background_color) && /^#[0-9a-f]{6}$/i.test(manifest.theme_color),
          'the manifest names the app, its start, its display, portrait and its colours');
    const icons = manifest.icons || [];
    for (const icon of icons) {
      const [w, h] = icon.sizes.split('x').map(Number);
      const got = await fetch(url + icon.src).then(async (r) => (r.ok ? png.decode(Buffer.from(await r.arrayBuffer())) : null)).catch(() => null);
      check(got && got.width === w && got.height === h, 'the icon ' + icon.src + ' is there at ' + icon.sizes);
    }
    check(icons.some((i) => i.sizes === '192x192') && icons.some((i) => i.sizes === '512x512') &&
          icons.some((i) => (i.purpose || '').includes('maskable')), 'icons at 192 and 512 pixels and a maskable one');

    await withBrowser(chromium, {}, async (context) => {
      const page = await open(context, url);
      await waitForReport(page, 'first-frame');
      const touchIcon = await page.evaluate(() => { const l = document.querySelector('link[rel="apple-touch-icon"]'); return l && l.href; });
      check(!!touchIcon && (await fetch(touchIcon)).ok, 'the page names an apple touch icon that is there');
      const controlled = await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                                                    null, { timeout: WAIT_MS, polling: 100 }).then(() => true, () => false);
      check(controlled, 'the service worker controls the page after the first load');
      const before = await page.evaluate(() => caches.keys());
      check(before.length === 1 && before[0].startsWith('arrowcubes-'), 'one offline copy, named by the build (' + before + ')');

      await context.setOffline(true);
      await page.goto(url + '?cards=0&level=1', { timeout: WAIT_MS });
      const play = await waitForReport(page, 'play-open');
      check(play.level === 1, 'with the network off, a reload draws the game (level ' + play.level + ')');
      const later = await waitForReport(page, 'later-files');
      check(later.ok === 1, 'with the network off, the whole font and the later levels come from the offline copy');
      for (const tap of line) await tapCell(page, play, tap);
      await waitForReport(page, 'result');
      check(true, 'with the network off, level 1 is won');
      await page.waitForFunction(() => arrowcubesWeb.storeWrites > 0 && !arrowcubesWeb.storeBusy(), null, { timeout: WAIT_MS, polling: 50 });
      await context.setOffline(false);

      // A new build: other files, so another worker and another hash.
      const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
      const version = /const VERSION = '([0-9a-f]+)'/.exec(worker)[1];
      const next = version.split('').reverse().join('');
      fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(version, next));
      for (const z of ['.gz', '.br']) fs.rmSync(path.join(dir, 'sw.js' + z), { force: true });
      await page.goto(url, { timeout: WAIT_MS });
      const replaced = await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === 'arrowcubes-' + v),
                                                  next, { timeout: WAIT_MS, polling: 200 }).then(() => true, () => false);
      check(replaced, 'a new build replaces the offline copy (' + (await page.evaluate(() => caches.keys())) + ')');
      await page.goto(url, { timeout: WAIT_MS });
      const after = await waitForReport(page, 'play-open');
      check(after.level === 2, 'the progress won offline is kept through the new build (level ' + after.level + ')');
    });
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The browser's vibration interface, recorded: called by a slide with the
// switch on, and not with it off.
async function checkVibration(chromium, url, line) {
  await withBrowser(chromium, {}, async (context) => {
    await context.addInitScript(() => {
      window.vibrations = [];
      navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
    });
    const { page, play } = await openLevel1(context, url);
    await tapCell(page, play, line[0]);
    await waitForRest(page);
    const on = await page.evaluate(() => window.vibrations);
    check(on.length > 0 && on.every((p) => [].concat(p).every((ms) => ms > 0 && ms <= 100)),
          'a slide vibrates with vibration on (' + JSON.stringify(on) + ')');
    for (const name of ['settingopen', 'ShakeON', 'CloseButton']) await tapControl(page, name);
    await tapCell(page, play, line[1]);
    await waitForRest(page);
    const off = await page.evaluate(() => window.vibrations.length);
    check(off === on.length, 'a slide does not vibrate with vibration off (' + (off - on.length) + ' more)');
  });
}

// The page told it is hidden or shown, as a phone tells it; returns what was
// just before.
function hidePage(h) {
  const was = { turns: arrowcubesWeb.turns, drawn: arrowcubesWeb.drawn, gameTime: arrowcubesWeb.gameTime,
                sound: (arrowcubesWeb.audioContext() ? arrowcubesWeb.audioContext().state : 'none') };
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
  return was;
}
function hide(page, hidden) {
  return page.evaluate((h) => window.hidePage(h), hidden);
}

// Idle, the frame loop sleeps; hidden, it stops with the game clock and the
// sound, and goes on where it was when shown again.
async function checkAsleepAndHidden(chromium, url, line) {
  await withBrowser(chromium, {}, async (context) => {
    await context.addInitScript({ content: hidePage.toString() + '\nwindow.hidePage = hidePage;' });
    const { page, play } = await openLevel1(context, url);
    await page.waitForTimeout(300);
    const t0 = await page.evaluate(() => arrowcubesWeb.turns);
    await page.waitForTimeout(1000);
    const idle = await page.evaluate(() => ({ turns: arrowcubesWeb.turns, asleep: arrowcubesWeb.asleep }));
    check(idle.asleep && idle.turns - t0 <= 1, 'at rest the frame loop sleeps (' + (idle.turns - t0) + ' frames in 1 s)');

    await tapCell(page, play, line[0]);
    // Hidden in mid-slide, with its sound on: hidden in the very moment it is seen so.
    const hiddenAt = await page.evaluate(() => new Promise((resolve) => {
      const began = Date.now();
      const poll = setInterval(() => {
        const sounding = !!arrowcubesWeb.audioContext() && arrowcubesWeb.audioContext().state === 'running';
        if (!(sounding && arrowcubesWeb.idle === false) && Date.now() - began < 5000) return;
        clearInterval(poll);
        resolve(window.hidePage(true));
      }, 2);
    }));
    await page.waitForTimeout(1000);
    const still = await page.evaluate(() => ({ turns: arrowcubesWeb.turns, drawn: arrowcubesWeb.drawn, gameTime: arrowcubesWeb.gameTime,
      sound: (arrowcubesWeb.audioContext() ? arrowcubesWeb.audioContext().state : 'none') }));
    check(still.turns === hiddenAt.turns && still.drawn === hiddenAt.drawn, 'hidden, no frame runs or is drawn (' +
          (still.turns - hiddenAt.turns) + ' frames)');
    check(still.gameTime === hiddenAt.gameTime, 'hidden, the game clock stands still');
    check(hiddenAt.sound === 'running' && still.sound === 'suspended', 'hidden, the sound stops (' + hiddenAt.sound + ' then ' + still.sound + ')');
    await hide(page, false);
    await page.waitForTimeout(150);
    const shown = await page.evaluate(() => ({ turns: arrowcubesWeb.turns, gameTime: arrowcubesWeb.gameTime,
      sound: (arrowcubesWeb.audioContext() ? arrowcubesWeb.audioContext().state : 'none') }));
    check(shown.turns > still.turns, 'shown again, the frame loop runs');
    const jump = shown.gameTime - hiddenAt.gameTime;
    check(jump < 0.5, 'shown again, the game goes on where it was (' + jump.toFixed(3) + ' s of game time since it was hidden 1 s)');
    await tapCell(page, play, line[1]);
    const heard = await page.waitForFunction(() => arrowcubesWeb.audioContext().state === 'running', null, { timeout: 5000, polling: 10 })
      .then(() => true, () => false);
    check(heard, 'shown again, the next tap is heard');
    for (const tap of line.slice(2)) await tapCell(page, play, tap);
    await waitForReport(page, 'result');
    check(true, 'the level hidden in mid-slide is still won');
  });
}

// The shipped files the first frame does without (the whole font, the later
// levels) come after it: the first frame draws every text it shows with the
// first font, a tap before they are in waits for them and is not lost, a
// text only the whole font has is drawn, and a saved level among them opens.
async function checkLaterFiles(chromium, url) {
  await withBrowser(chromium, {}, async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route(/\.pack$/, async (route) => { await held; await route.continue(); });
    await page.goto(url + '?level=1', { timeout: WAIT_MS });
    const first = await waitForReport(page, 'first-frame');
    check(first.textsWaiting === 0, 'the first frame, its first-play card too, needs no character beyond the first font (' +
          first.textsWaiting + ' texts waiting)');
    await page.waitForTimeout(500);  // the card's hand moves on: the game never rests under it
    const card = await shownText(page, 'TutorialCard/Box/Title');
    await tapControl(page, 'cardClose');
    await page.waitForTimeout(400);
    check(card && (await shownText(page, 'TutorialCard/Box/Title')) === card, 'a tap before the later files are in waits for them');
    release();
    const later = await waitForReport(page, 'later-files');
    check(later.ok === 1, 'the later files come once the first frame shows');
    // The card's button turns to the next card, or closes the last.
    const taken = await page.waitForFunction((was) => {
      const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
      const title = ui && ui.texts.find((t) => t.path.endsWith('TutorialCard/Box/Title'));
      return !title || title.text !== was;
    }, card, { timeout: WAIT_MS, polling: 50 }).then(() => true, () => false);
    check(taken, 'and then the tap that waited is taken');
    // Every card closed (the game never rests under one).
    for (let i = 0; i < 12 && (await shownText(page, 'TutorialCard/Box/Title')); ++i) {
      await tapControl(page, 'cardClose');
      await page.waitForTimeout(300);
    }
    await waitForRest(page);
    await tapControl(page, 'settingopen');
    const label = await waitForText(page, 'LanguageLabel', WAIT_MS);
    check(label && label.text === '语言', 'the settings show "语言" (' + (label && label.text) + ')');
    if (!label) return;
    await waitForRest(page);
    // Its box holds the panel's colour where no glyph is drawn.
    const shot = png.decode(await page.screenshot()), dpr = PHONE.deviceScaleFactor;
    const x0 = label.x - label.w / 2, y0 = label.y - label.h / 2, ground = shot.at(x0 * dpr, y0 * dpr);
    let inked = 0;
    for (let fx = 0.02; fx < 1; fx += 0.02)
      for (let fy = 0.05; fy < 1; fy += 0.05)
        if (distance(shot.at((x0 + fx * label.w) * dpr, (y0 + fy * label.h) * dpr), ground) > 60) ++inked;
    check(inked > 20, 'and draw it, whose characters only the whole font has (' + inked + ' points of ink)');
  });
  // A pack that came broken: told, and the game goes on.
  await withBrowser(chromium, {}, async (context) => {
    const page = context.pages()[0] || (await context.newPage());
    await page.route(/\.pack$/, (route) => route.fulfill({ status: 200, contentType: 'application/octet-stream', body: 'not a pack' }));
    await page.goto(url + '?cards=0&level=1', { timeout: WAIT_MS });
    await page.waitForFunction(() => ['later-files', 'play-open'].every((k) => arrowcubesWeb.events.some((e) => e.kind === k)),
                               null, { timeout: WAIT_MS, polling: 50 }).catch(() => {});
    const events = await page.evaluate(() => arrowcubesWeb.events);
    const error = events.find((e) => e.kind === 'error');
    check(!!error && /later shipped files.*runs past its end/.test(error.message) && events.some((e) => e.kind === 'play-open') &&
          (events.find((e) => e.kind === 'later-files') || {}).ok === 0,
          'a broken pack of later files is told, and the game plays on (' + (error && error.message) + ')');
  });
  await withBrowser(chromium, {}, async (context) => {
    const page = await open(context, url + '?cards=0&level=25');
    const play = await waitForReport(page, 'play-open');
    check(play.level === 25, 'a level past the first chapter opens at a first start, once the later files are in (level ' + play.level + ')');
  });
}

// Both languages draw: the browser's language at a first start, the
// settings switch, and the choice kept over the browser's.
async function checkLanguages(chromium, url, pictures) {
  const shots = {};
  for (const [locale, want] of [['zh-CN', '菜单'], ['en-US', 'Menu']]) {
    await withBrowser(chromium, { locale }, async (context) => {
      const { page } = await openLevel1(context, url);
      check(await shownText(page, 'menuBtn/Text') === want, 'a first start in ' + locale + ' shows "' + want + '"');
      shots[locale] = { page: png.decode(await page.screenshot()), at: await waitForControl(page, 'menuBtn') };
      if (locale !== 'en-US') return;
      if (pictures) await page.screenshot({ path: path.join(pictures, 'browser-en.png') });
      for (const name of ['settingopen', 'Language']) await tapControl(page, name);
      await page.waitForFunction(() => {
        const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
        return ui && ui.texts.some((t) => t.text === '语言');
      }, null, { timeout: 5000, polling: 50 }).catch(() => {});
      check(await shownText(page, 'LanguageLabel') === '语言', 'the switch turns the settings to Chinese');
      await tapControl(page, 'CloseButton');
      await page.waitForFunction(() => arrowcubesWeb.storeWrites > 0 && !arrowcubesWeb.storeBusy(), null, { timeout: WAIT_MS, polling: 50 });
      await page.reload({ timeout: WAIT_MS });
      await waitForReport(page, 'play-open');
      await waitForRest(page);
      check(await shownText(page, 'menuBtn/Text') === '菜单', 'the choice is kept over the browser\'s English');
      check(await page.evaluate(() => document.documentElement.lang) === 'zh', 'the page tells its language');
    });
  }
  // The button's words are drawn: its middle differs between the two.
  const dpr = PHONE.deviceScaleFactor, zh = shots['zh-CN'], en = shots['en-US'];
  if (zh.at && en.at) {
    let differ = 0;
    for (let dx = -30; dx <= 30; dx += 3)
      for (let dy = -8; dy <= 8; dy += 2)
        if (distance(zh.page.at((zh.at.x + dx) * dpr, (zh.at.y + dy) * dpr), en.page.at((en.at.x + dx) * dpr, (en.at.y + dy) * dpr)) > 60) ++differ;
    check(differ > 5, 'the menu button draws its words in each language (' + differ + ' points differ)');
  }
}

// The loading screen, held on while the module downloads: the game's colours,
// its name and a bar, the player's language, and never the toolchain's text.
async function checkLoadingScreen(chromium, url, pictures) {
  for (const [locale, word] of [['zh-CN', '载入中'], ['en-US', 'Loading']]) {
    await withBrowser(chromium, { locale }, async (context) => {
      await context.addInitScript(() => {
        window.loadingSeen = [];
        new MutationObserver(() => { const l = document.getElementById('loading'); if (l) window.loadingSeen.push(l.innerText); })
          .observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
      });
      const page = context.pages()[0] || (await context.newPage());
      // The WebAssembly held back until the screen is looked at: a quick
      // start must not hide it first. (Its early fetch holds the page's load.)
      let release;
      const held = new Promise((r) => { release = r; });
      await page.route(/\.wasm$/, async (route) => { await held; await route.continue(); });
      await page.goto(url, { timeout: WAIT_MS, waitUntil: 'domcontentloaded' });
      await page.waitForTimeout(700);
      const shown = await page.evaluate(() => {
        const l = document.getElementById('loading');
        return { visible: l && getComputedStyle(l).display !== 'none', text: l ? l.innerText : '', background: l ? getComputedStyle(l).backgroundColor : '' };
      });
      release();
      check(shown.visible && shown.text.includes('arrowcubes') && shown.text.includes(word) && shown.background === 'rgb(26, 28, 43)',
            'while loading, the screen shows the name and "' + word + '" on the game\'s night blue (' + JSON.stringify(shown.text) + ')');
      if (pictures && locale === 'zh-CN') await page.screenshot({ path: path.join(pictures, 'loading.png') });
      await waitForReport(page, 'first-frame');
      const seen = await page.evaluate(() => ({ texts: window.loadingSeen.concat([document.body.innerText]), status: arrowcubesWeb.loadingTexts }));
      const toolchain = seen.texts.filter((t) => /Downloading|Running|\.\.\.\s*\(/.test(t));
      check(toolchain.length === 0, 'no toolchain text is ever shown (' + seen.status.length + ' status lines kept off the screen)');
      check(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display) === 'none',
            'the loading screen goes at the first frame');
    });
  }
}

// The whole run is bounded, whatever hangs.
setTimeout(() => {
  console.log('FAILED  the browser test did not finish within 420 s');
  process.exit(1);
}, 420000).unref();
main().catch((e) => {
  console.log('FAILED  ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
