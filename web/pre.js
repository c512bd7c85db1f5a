// Runs before the game's main(): the saved game's folder on the browser's persistent file
// system (IndexedDB), read in before the game starts, and the content folder preloaded at
// /content.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['INKCART_CONTENT_DIR'] = '/content';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('inkcart-data');
  FS.syncfs(true, function (err) {
    // Starting without it would let the first save overwrite it: the game does not start.
    if (err) {
      console.error('inkcart: the saved game could not be read from IndexedDB (' + err +
                    '); the game does not start, so nothing overwrites it');
      return;
    }
    replayJournal();
    removeRunDependency('inkcart-data');
  });
});

// Copying to IndexedDB takes a moment, and a page closed or reloaded in it loses the copy. So
// each small file written is also kept at once in localStorage, which writes synchronously, until
// a copy to IndexedDB that began after it has finished; a start finds there what IndexedDB missed.
const JOURNAL = 'inkcart-journal:';
const JOURNAL_MAX_BYTES = 64 * 1024;  // the saved game and its like; not the download caches
Module['inkPersist'] = { running: false, again: false, seq: 0 };

function journalEntries() {
  const entries = [];
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith(JOURNAL)) entries.push({ key: key, entry: JSON.parse(localStorage.getItem(key)) });
    }
  } catch (e) {
    // No localStorage (a private window): IndexedDB alone.
  }
  return entries;
}

function journal(path) {
  try {
    const bytes = FS.readFile(path);
    const key = JOURNAL + path;
    if (bytes.length > JOURNAL_MAX_BYTES) {
      localStorage.removeItem(key);
      return;
    }
    let data = '';
    for (let i = 0; i < bytes.length; i += 8192)
      data += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    localStorage.setItem(key, JSON.stringify({ seq: ++Module['inkPersist'].seq, data: data }));
  } catch (e) {
    // Full or missing: the copy to IndexedDB still comes.
  }
}

function replayJournal() {
  const state = Module['inkPersist'];
  // (No destructuring here: emscripten's JavaScript optimiser of this version mangles it.)
  journalEntries().forEach(function (e) {
    const entry = e.entry;
    const path = e.key.substring(JOURNAL.length);
    const bytes = new Uint8Array(entry.data.length);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = entry.data.charCodeAt(i);
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
    state.seq = Math.max(state.seq, entry.seq);
  });
  if (state.seq > 0) Module['inkPersistNow']();
}

// Copies the data folder to IndexedDB, one copy at a time: IndexedDB syncs that overlap are
// refused, so a request made while one runs asks for another pass when it ends. Called after
// every save (with the file written), and when the page is hidden (a phone's app switch, a
// closing tab), the last moment a page is sure to get.
Module['inkPersistNow'] = function (path) {
  const state = Module['inkPersist'];
  if (path) journal(path);
  if (state.running) {
    state.again = true;
    return;
  }
  state.running = true;
  state.again = false;
  const covered = state.seq;
  FS.syncfs(false, function (err) {
    state.running = false;
    if (err) {
      console.error('inkcart: saving to IndexedDB failed: ' + err);
    } else {
      journalEntries().forEach(function (e) {
        if (e.entry.seq <= covered) localStorage.removeItem(e.key);
      });
    }
    if (state.again) Module['inkPersistNow']();
  });
};
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module['calledRun']) Module['inkPersistNow']();
});

// main() ends at once when the game does not start (a bad option, say) and runs no frame: the
// page hears its exit code as it does a run's end.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function () {
  if (Module['inkExitCode'] === undefined && !Browser.mainLoop.func && Module['onGameExit'])
    Module['onGameExit'](EXITSTATUS);
});
