// The browser driver, installed into build-web/driver by tools/web.sh, and
// what the measuring scripts share: their options and the browser they drive.
'use strict';
const fs = require('fs');

function requireDriver() {
  try {
    return require('playwright-core');
  } catch (e) {
    throw new Error('no browser driver (playwright-core) on NODE_PATH; bash tools/web.sh --test installs it');
  }
}

// "--name value" pairs of the command line; `usage` when a required one is missing.
function readOptions(required, usage) {
  const a = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error('usage: ' + usage);
    a[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of required) if (!a[name]) throw new Error('usage: ' + usage);
  return a;
}

// Debian's Chromium, or the one $ARROWCUBES_CHROMIUM names.
function chromiumPath() {
  for (const p of [process.env.ARROWCUBES_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  throw new Error('no Chromium (Debian: chromium); tools/web.sh installs it');
}

// Headless, drawing WebGL with the software renderer.
const CHROMIUM_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];
// A phone held upright.
const PHONE = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-CN' };

module.exports = { requireDriver, readOptions, chromiumPath, CHROMIUM_ARGS, PHONE };
