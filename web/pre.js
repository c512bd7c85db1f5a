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
