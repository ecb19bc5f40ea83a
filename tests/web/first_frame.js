// How long a phone waits for the game's first frame on a slow line: 1.6
// Mbit/s down, 750 kbit/s up, 150 ms of latency, the processor 4 times
// slower. Cold (an empty browser: every file over the line) and warm (the
// second start, from the service worker's copy). Each the median of a few
// rounds, in a fresh browser each. Goal: under 2.5 s cold, under 1 s warm.
//
//   node first_frame.js --web BUILD-WEB/web [--rounds 3]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { requireDriver, readOptions, chromiumPath, CHROMIUM_ARGS, PHONE } = require('./driver.js');
const serve = require('./serve.js');

const LINE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

async function firstFrame(page, url) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', LINE);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.arrowcubesWeb && arrowcubesWeb.events.some((e) => e.kind === 'first-frame' || e.kind === 'error'),
                             null, { timeout: 60000, polling: 20 });
  // From the start of the navigation, as the browser counts it: when each of
  // the module's files was all here, when its runtime and the store were
  // ready, the first frame; and the game's own start steps, in milliseconds.
  const at = await page.evaluate(() => {
    const out = {};
    for (const r of performance.getEntriesByType('resource')) {
      const kind = r.name.split('/').pop().split('?')[0].split('.').pop();
      if (['js', 'wasm', 'data'].includes(kind)) out[kind] = r.responseEnd;
    }
    const first = arrowcubesWeb.events.find((e) => e.kind === 'first-frame');
    if (!first) throw new Error('the game did not start: ' + JSON.stringify(arrowcubesWeb.events.find((e) => e.kind === 'error')));
    Object.assign(out, { runtime: arrowcubesWeb.runtimeAt, store: arrowcubesWeb.storeAt, 'first frame': arrowcubesWeb.firstFrameAt });
    return { at: out, steps: first.startMs };
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  if (process.env.ARROWCUBES_FIRST_FRAME_STEPS) console.log(JSON.stringify(at));
  return at;
}

function median(v) {
  const s = v.slice().sort((x, y) => x - y);
  return s[Math.floor(s.length / 2)];
}

async function main() {
  const a = readOptions(['web'], 'first_frame.js --web DIR [--rounds N]');
  const rounds = Number(a.rounds || 3);
  const { chromium } = requireDriver();
  const server = await serve.start(a.web, 0);
  const url = 'http://127.0.0.1:' + server.address().port + '/?level=1';
  const cold = [], warm = [];
  try {
    for (let r = 0; r < rounds; ++r) {
      const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arrowcubes-first-'));
      const context = await chromium.launchPersistentContext(userDir, {
        executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS, ...PHONE });
      try {
        const page = context.pages()[0] || (await context.newPage());
        cold.push(await firstFrame(page, url));
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000, polling: 100 });
        await page.waitForTimeout(500);
        warm.push(await firstFrame(page, url));
      } finally {
        await context.close();
        fs.rmSync(userDir, { recursive: true, force: true });
      }
    }
  } finally {
    server.close();
  }
  // Each figure the median of the rounds on its own.
  const line = (rounds, name, goal) => {
    const keys = (pick) => Object.keys(pick(rounds[0]));
    const fmt = (pick) => keys(pick).map((k) => k + ' ' + Math.round(median(rounds.map((r) => pick(r)[k] || 0)))).join(', ');
    const first = rounds.map((r) => r.at['first frame']);
    // The work after the download: from the WebAssembly's last byte to the first frame.
    const after = rounds.map((r) => r.at['first frame'] - r.at.wasm);
    return '  ' + name.padEnd(16) + (median(first) / 1000).toFixed(2) + ' s (rounds: ' + first.map((x) => (x / 1000).toFixed(2)).join(', ') +
           '; goal under ' + goal + ')\n    after the WebAssembly: ' + Math.round(median(after)) + ' ms (rounds: ' + after.map(Math.round).join(', ') + ')' +
           '\n    at (ms): ' + fmt((r) => r.at) + '\n    start steps (ms): ' + fmt((r) => r.steps);
  };
  console.log('first frame on a 1.6 Mbit/s, 150 ms line with the processor 4x slower (' + serve.sizeLine(a.web) + '):');
  console.log(line(cold, 'cold', '2.5 s'));
  console.log(line(warm, 'service worker', '1 s'));
}

setTimeout(() => { console.log('first_frame.js: no result within 280 s'); process.exit(1); }, 280000).unref();
main().catch((e) => { console.log('first_frame.js: ' + (e.stack || e)); process.exit(1); });
