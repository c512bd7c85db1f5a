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
    removeRunDependency('inkcart-data');
  });
});

// Copies the data folder to IndexedDB, one copy at a time: IndexedDB syncs that overlap are
// refused, so a request made while one runs asks for another pass when it ends. Called after
// every save, and when the page is hidden (a phone's app switch, a closing tab), the last moment
// a page is sure to get.
Module['inkPersist'] = { running: false, again: false };
Module['inkPersistNow'] = function () {
  const state = Module['inkPersist'];
  if (state.running) {
    state.again = true;
    return;
  }
  state.running = true;
  state.again = false;
  FS.syncfs(false, function (err) {
    state.running = false;
    if (err) console.error('inkcart: saving to IndexedDB failed: ' + err);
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
