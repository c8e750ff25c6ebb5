// The page's side of the PC services. The page object comes in as
// Module.qbdPage (see index.html); these are the calls the program makes.
mergeInto(LibraryManager.library, {
  qbd_page_show: function(cells) {
    Module['qbdPage'].show(HEAPU8.subarray(cells, cells + 4000));
  },
  // The one import that suspends the program until the page wakes it.
  qbd_page_sleep: function(timeout_ms) {
    Asyncify.handleSleep(function(wake_up) {
      Module['qbdPage'].sleep(timeout_ms, wake_up);
    });
  },
  qbd_page_next_key: function() {
    return Module['qbdPage'].nextKey();
  },
  qbd_page_ms_since_midnight: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },
});
