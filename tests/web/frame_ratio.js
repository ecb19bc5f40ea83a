// A frame of the 21 x 21 level in the browser against the desktop build, on
// this machine: both run the same timed frames (FrameBench: game step,
// reading the scene, drawing 540 x 960 with 4 samples, waiting for the
// driver), the desktop with its own GL driver, the page in headless Chromium
// with WebGL 2. Prints both medians and their ratio.
//
//   node frame_ratio.js --web BUILD-WEB/web --desktop BUILD/bench/arrowcubes_frame_bench
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const { requireDriver } = require('./driver.js');
const serve = require('./serve.js');

async function main() {
  const a = {};
  for (let i = 2; i + 1 < process.argv.length; i += 2) a[process.argv[i].slice(2)] = process.argv[i + 1];
  if (!a.web || !a.desktop) throw new Error('usage: frame_ratio.js --web DIR --desktop EXE');
  const desktop = JSON.parse(execFileSync(a.desktop, [], { encoding: 'utf8', timeout: 120000 }));

  const { chromium } = requireDriver();
  const server = await serve.start(a.web, 0);
  const exe = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
  const browser = await chromium.launch({ executablePath: exe, headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
  let web;
  try {
    const page = await browser.newPage({ viewport: { width: 360, height: 640 } });
    await page.goto('http://127.0.0.1:' + server.address().port + '/?bench=frame');
    await page.waitForFunction(() => window.arrowcubesWeb && arrowcubesWeb.events.some((e) => e.kind === 'bench' || e.kind === 'error'),
                               null, { timeout: 170000, polling: 200 });
    const events = await page.evaluate(() => arrowcubesWeb.events);
    const err = events.find((e) => e.kind === 'error');
    if (err) throw new Error('the page reported: ' + err.message);
    web = events.find((e) => e.kind === 'bench');
    web.renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
  } finally {
    await browser.close();
    server.close();
  }
  console.log('frame, 21 x 21 level, 540 x 960, 4 samples, ' + desktop.meshes + ' meshes in ' + desktop.drawCalls + ' draw calls');
  console.log('  desktop  opening drop ' + desktop.dropMs.toFixed(2) + ' ms, play ' + desktop.playMs.toFixed(2) + ' ms (' + desktop.renderer + ')');
  console.log('  browser  opening drop ' + web.dropMs.toFixed(2) + ' ms, play ' + web.playMs.toFixed(2) + ' ms (' + web.renderer + ')');
  console.log('  the game step and reading the scene alone, in play: desktop ' + desktop.playLogicMs.toFixed(2) +
              ' ms, browser ' + web.playLogicMs.toFixed(2) + ' ms, ratio ' + (web.playLogicMs / desktop.playLogicMs).toFixed(2));
  console.log('  ratio, browser against desktop: drop ' + (web.dropMs / desktop.dropMs).toFixed(2) +
              ', play ' + (web.playMs / desktop.playMs).toFixed(2));
}

setTimeout(() => { console.log('frame_ratio.js: no result within 240 s'); process.exit(1); }, 240000).unref();
main().catch((e) => { console.log('frame_ratio.js: ' + (e.stack || e)); process.exit(1); });
