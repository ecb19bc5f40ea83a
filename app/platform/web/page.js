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

// Reads what IndexedDB holds into `dir`, then starts the game. When it cannot
// be read the game still starts, but nothing is written back, so that the
// progress already saved there is never overwritten by a fresh one.
arrowcubesWeb.mountStore = function (dir, then) {
  arrowcubesWeb.mainAt = typeof performance !== 'undefined' ? performance.now() : 0;
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    if (err) {
      arrowcubesReport({ kind: 'error', message: 'saved progress cannot be read from this browser (' + err +
                         '); this session will not be saved' });
    } else {
      arrowcubesWeb.storeLoaded = true;
    }
    arrowcubesWeb.storeAt = typeof performance !== 'undefined' ? performance.now() : 0;
    then();
  });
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
    if (err) arrowcubesReport({ kind: 'error', message: 'progress could not be saved in this browser (' + err + ')' });
    else arrowcubesReport({ kind: 'store-saved', writes: ++arrowcubesWeb.storeWrites });
    if (storeSync.again) { storeSync.again = false; arrowcubesWeb.syncStore(); }
  });
};
