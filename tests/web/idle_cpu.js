// What the page costs while a player looks at a level and does nothing:
// over 10 s at rest, the animation frames the game runs and the processor
// time of all of Chromium's processes, against a blank page in the same
// browser, with the music on and with it off. Goal, silent: at most 1 frame
// a second and 1.5% of a core.
//
//   node idle_cpu.js --web BUILD-WEB/web [--seconds 10]
'use strict';
const fs = require('fs');
const { requireDriver, readOptions, chromiumPath, CHROMIUM_ARGS, PHONE } = require('./driver.js');
const serve = require('./serve.js');

const TICKS = 100;  // clock ticks a second of /proc/PID/stat on Linux

// The processor time, in seconds, of a process and everything under it.
function treeSeconds(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(f[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(name), seconds: (Number(f[11]) + Number(f[12])) / TICKS });
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const walk = (pid) => { for (const c of children.get(pid) || []) { total += c.seconds; walk(c.pid); } };
  walk(root);
  return total;
}

async function measure(browser, url, seconds, ready) {
  const page = await browser.newPage(PHONE);
  await page.goto(url);
  await ready(page);
  await page.waitForTimeout(1000);
  const turns0 = await page.evaluate(() => (window.arrowcubesWeb && arrowcubesWeb.turns) || 0);
  const cpu0 = treeSeconds(process.pid), t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const cpu1 = treeSeconds(process.pid), t1 = Date.now();
  const turns1 = await page.evaluate(() => (window.arrowcubesWeb && arrowcubesWeb.turns) || 0);
  await page.close();
  const wall = (t1 - t0) / 1000;
  return { framesPerSecond: (turns1 - turns0) / wall, corePercent: ((cpu1 - cpu0) / wall) * 100 };
}

async function main() {
  const a = readOptions(['web'], 'idle_cpu.js --web DIR [--seconds S]');
  const seconds = Number(a.seconds || 10);
  const { chromium } = requireDriver();
  const server = await serve.start(a.web, 0);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
  try {
    const blank = await measure(browser, 'about:blank', seconds, async () => {});
    const game = await measure(browser, url + '?cards=0&level=1', seconds, async (page) => {
      await page.waitForFunction(() => window.arrowcubesWeb && arrowcubesWeb.events.some((e) => e.kind === 'play-open'),
                                 null, { timeout: 60000, polling: 100 });
      await page.waitForFunction(() => arrowcubesWeb.asleep === true, null, { timeout: 30000, polling: 100 });
    });
    // The same with the music switched off in the settings, as a player would.
    const quiet = await measure(browser, url + '?cards=0&level=1', seconds, async (page) => {
      await page.waitForFunction(() => window.arrowcubesWeb && arrowcubesWeb.events.some((e) => e.kind === 'play-open'),
                                 null, { timeout: 60000, polling: 100 });
      for (const name of ['settingopen', 'MusicON', 'CloseButton']) {
        const c = await page.waitForFunction((end) => {
          const ui = arrowcubesWeb.events.filter((e) => e.kind === 'ui').pop();
          return (ui && ui.controls.find((k) => k.path.endsWith('/' + end))) || false;
        }, name, { timeout: 10000, polling: 50 }).then((r) => r.jsonValue());
        await page.touchscreen.tap(c.x, c.y);
        await page.waitForTimeout(300);
      }
      await page.waitForFunction(() => arrowcubesWeb.asleep === true, null, { timeout: 30000, polling: 100 });
    });
    console.log('idle ' + seconds + ' s on level 1 at rest, all of Chromium\'s processes:');
    console.log('  blank page        ' + blank.corePercent.toFixed(2) + '% of a core');
    console.log('  the game, music   ' + game.corePercent.toFixed(2) + '% of a core, ' + game.framesPerSecond.toFixed(2) + ' frames a second');
    console.log('  the game, silent  ' + quiet.corePercent.toFixed(2) + '% of a core, ' + quiet.framesPerSecond.toFixed(2) +
                ' frames a second (goal: at most 1.5% and 1 frame a second)');
  } finally {
    await browser.close();
    server.close();
  }
}

setTimeout(() => { console.log('idle_cpu.js: no result within 120 s'); process.exit(1); }, 120000).unref();
main().catch((e) => { console.log('idle_cpu.js: ' + (e.stack || e)); process.exit(1); });
