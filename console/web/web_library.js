// The page's side of the PC services: the calls the program makes, each
// handed on to the page object that page.js gives every run as
// Module.qbdPage. Each entry stays a function expression, as emscripten
// names library functions by rewriting that keyword.
mergeInto(LibraryManager.library, {
  qbd_page_start: function(textColumns) {
    Module["qbdPage"].start(textColumns);
  },
  qbd_page_show: function(cells, bytes) {
    Module["qbdPage"].show(HEAPU8.subarray(cells, cells + bytes));
  },
  // The one import that suspends the program until the page wakes it.
  qbd_page_sleep: function(timeoutMs) {
    Asyncify.handleSleep((wakeUp) => Module["qbdPage"].sleep(timeoutMs, wakeUp));
  },
  qbd_page_next_key: function() {
    return Module["qbdPage"].nextKey();
  },
  qbd_page_ms_since_midnight: function() {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },
});
