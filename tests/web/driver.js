// The browser driver, installed into build-web/driver by tools/web.sh.
'use strict';

function requireDriver() {
  try {
    return require('playwright-core');
  } catch (e) {
    throw new Error('no browser driver (playwright-core) on NODE_PATH; bash tools/web.sh --test installs it');
  }
}

module.exports = { requireDriver };
