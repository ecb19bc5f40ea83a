// The module's side of the page: the store's folder kept in the browser's
// IndexedDB, and the game's reports handed to the page (and to tests).
var arrowcubesWeb = (typeof window !== 'undefined' && window.arrowcubesWeb) || {};
if (typeof window !== 'undefined') window.arrowcubesWeb = arrowcubesWeb;
arrowcubesWeb.events = arrowcubesWeb.events || [];
arrowcubesWeb.idle = false;
arrowcubesWeb.storeWrites = 0;   // writes that reached IndexedDB
arrowcubesWeb.storeLoaded = false;

arrowcubesWeb.report = function (json) {
  var e = JSON.parse(json);
  arrowcubesWeb.events.push(e);
  if (e.kind === 'error') console.error('arrowcubes: ' + e.message);
  if (arrowcubesWeb.onEvent) arrowcubesWeb.onEvent(e);
};
function arrowcubesReport(e) { arrowcubesWeb.report(JSON.stringify(e)); }
// The sound's context (WebAudioOutput.cpp), for the tests.
arrowcubesWeb.audioContext = function () {
  return Module.webSound ? Module.webSound.ctx : null;
};

// The shipped files the first frame does without (the whole font, the
// later levels: make_page.js packs them), fetched by the page once it shows
// (null when they cannot be had): into /assets, and told to the game. A
// pack that is not whole is refused as a whole, never half written.
arrowcubesWeb.takeLater = function (bytes) {
  var came = false;
  try {
    if (!bytes) throw new Error('not fetched');
    var all = new Uint8Array(bytes), at = 4;
    if (all.length < 4) throw new Error('too short for its list');
    var headLength = new DataView(bytes).getUint32(0, true);
    if (at + headLength > all.length) throw new Error('its list runs past its end');
    var list = JSON.parse(new TextDecoder().decode(all.subarray(at, at + headLength))), files = [];
    at += headLength;
    list.forEach(function (f) {
      if (!Array.isArray(f) || typeof f[0] !== 'string' || f[0].indexOf('..') >= 0 || !(f[1] >= 0) || at + f[1] > all.length)
        throw new Error('entry ' + files.length + ' (' + JSON.stringify(f) + ') is not a file inside it');
      files.push([f[0], all.subarray(at, at + f[1])]);
      at += f[1];
    });
    if (at !== all.length) throw new Error((all.length - at) + ' bytes past its last file');
    files.forEach(function (f) {
      var file = '/assets/' + f[0];
      FS.mkdirTree(PATH.dirname(file));
      FS.writeFile(file, f[1]);
    });
    came = true;
  } catch (e) {
    arrowcubesReport({ kind: 'error', message: 'the later shipped files cannot be taken (' + ((e && e.message) || e) +
                       '): some texts show gaps, and levels past the first chapter do not open' });
  }
  _arrowcubes_web_later(came ? 1 : 0);
};

// Reads what IndexedDB holds into `dir`: begun by the page as soon as the
// file system is there (while the WebAssembly still downloads), else by the
// game's start; told and taken by mountStore.
arrowcubesWeb.readStore = function (dir) {
  if (arrowcubesWeb.storeRead) return;
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  // The page may have opened the database already, while the files came.
  var early = arrowcubesWeb.storeDb || Promise.reject();
  arrowcubesWeb.storeRead = early.then(function (db) { if (!IDBFS.dbs[dir]) IDBFS.dbs[dir] = db; }, function () {})
    .then(function () {
      return new Promise(function (resolve) {
        arrowcubesWeb.loadStore(dir, function (err, skipped) { resolve({ err: err, skipped: skipped }); });
      });
    });
};

// Then starts the game. When the store cannot be read the game still starts,
// but nothing is written back, so that the progress already saved there is
// never overwritten by a fresh one.
arrowcubesWeb.mountStore = function (dir, then) {
  arrowcubesWeb.mainAt = typeof performance !== 'undefined' ? performance.now() : 0;
  arrowcubesWeb.readStore(dir);
  arrowcubesWeb.storeRead.then(function (r) { storeRead(r.err, r.skipped, then); });
};

function storeRead(err, skipped, then) {
  if (skipped.length) {
    console.warn('arrowcubes: saved records skipped and set aside: ' + skipped.join('; '));
    arrowcubesReport({ kind: 'store-skipped', records: skipped });
  }
  if (err) {
    arrowcubesReport({ kind: 'error', message: 'saved progress cannot be read from this browser (' + err +
                       '); this session will not be saved' });
    arrowcubesWeb.storeUnsaved();
  } else {
    arrowcubesWeb.storeLoaded = true;
  }
  arrowcubesWeb.storeAt = typeof performance !== 'undefined' ? performance.now() : 0;
  then();
}

// The browser's own loading of the folder takes every record or none: one
// record not of the form it writes failed the load, and every save after it.
// Here each record is read on its own; one that cannot be is set aside under
// a key the folder's saving never looks at (it has no timestamp), and told.
var kStrayPrefix = 'stray:';
function restoreRecord(dir, key, v) {
  if (typeof key !== 'string' || key.indexOf(dir + '/') !== 0) return 'not a path in ' + dir;
  if (!v || typeof v !== 'object' || !(v.timestamp instanceof Date) || typeof v.mode !== 'number')
    return 'not a saved file or folder';
  try {
    if (FS.isDir(v.mode)) {
      FS.mkdirTree(key, v.mode);
    } else if (FS.isFile(v.mode) && ArrayBuffer.isView(v.contents)) {
      FS.mkdirTree(PATH.dirname(key));
      FS.writeFile(key, v.contents, { canOwn: true });
    } else {
      return 'neither a file nor a folder';
    }
    FS.chmod(key, v.mode);
    FS.utime(key, v.timestamp.getTime(), v.timestamp.getTime());
  } catch (e) {
    return String((e && e.message) || e);
  }
  return '';
}
arrowcubesWeb.loadStore = function (dir, done) {
  IDBFS.getDB(dir, function (err, db) {
    if (err) return done(err, []);
    var skipped = [], records = [], tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return done(e, []);
    }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    store.openCursor().onsuccess = function (ev) {
      var c = ev.target.result;
      if (c) {
        if (!(typeof c.key === 'string' && c.key.indexOf(kStrayPrefix) === 0)) records.push({ key: c.key, value: c.value });
        c.continue();
        return;
      }
      // A folder before the files in it.
      records.sort(function (a, b) { return String(a.key) < String(b.key) ? -1 : 1; });
      records.forEach(function (r) {
        var why = restoreRecord(dir, r.key, r.value);
        if (!why) return;
        skipped.push(String(r.key) + ' (' + why + ')');
        store.put({ key: r.key, value: r.value }, kStrayPrefix + String(r.key));
        store.delete(r.key);
      });
    };
    tx.oncomplete = function () { done(null, skipped); };
    tx.onerror = function (e) {
      e.preventDefault();
      done(tx.error || 'IndexedDB failed', skipped);
    };
  });
};

// Told on screen once a visit, in the game's language: progress from now on
// stays in this page only.
arrowcubesWeb.storeUnsaved = function () {
  if (arrowcubesWeb.unsavedShown || typeof document === 'undefined') return;
  arrowcubesWeb.unsavedShown = true;
  var note = document.createElement('div');
  note.id = 'store-unsaved';
  note.textContent = UTF8ToString(_arrowcubes_web_unsaved_text());
  note.style.cssText = 'position:fixed;left:8%;right:8%;bottom:12%;padding:10px;border-radius:8px;' +
                       'background:rgba(0,0,0,0.75);color:#fff;font:15px sans-serif;text-align:center;' +
                       'pointer-events:none;z-index:10';
  document.body.appendChild(note);
  setTimeout(function () { note.style.display = 'none'; }, 8000);
};

// After every write of the store: one copy to IndexedDB at a time, and one
// more after it when writes came meanwhile, so the last write always lands.
var storeSync = { running: false, again: false };
arrowcubesWeb.storeBusy = function () { return storeSync.running || storeSync.again; };
arrowcubesWeb.syncStore = function () {
  if (!arrowcubesWeb.storeLoaded) return;
  if (storeSync.running) { storeSync.again = true; return; }
  storeSync.running = true;
  FS.syncfs(false, function (err) {
    storeSync.running = false;
    if (err) {
      arrowcubesReport({ kind: 'error', message: 'progress could not be saved in this browser (' + err + ')' });
      arrowcubesWeb.storeUnsaved();
    } else arrowcubesReport({ kind: 'store-saved', writes: ++arrowcubesWeb.storeWrites });
    if (storeSync.again) { storeSync.again = false; arrowcubesWeb.syncStore(); }
  });
};

// A phone's back key leaves a page through its history: one entry of the
// game's own takes it, and the game hears it as Escape, its back.
if (typeof window !== 'undefined' && window.history && window.history.pushState) {
  window.history.pushState({ arrowcubes: true }, '');
  window.addEventListener('popstate', function () {
    window.history.pushState({ arrowcubes: true }, '');
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  });
}
