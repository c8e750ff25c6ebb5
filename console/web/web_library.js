// The page's side of the PC services and of the file services: the calls
// the program makes, each handed on to the page object that page.js gives
// every run as Module.qbdPage. Each entry stays a function expression, as
// emscripten names library functions by rewriting that keyword.
mergeInto(LibraryManager.library, {
  qbd_page_start: function(textColumns) {
    Module["qbdPage"].start(textColumns);
  },
  qbd_page_aside: function(text, bytes) {  // ASCII
    Module["qbdPage"].aside(String.fromCharCode(...HEAPU8.subarray(text, text + bytes)));
  },
  qbd_page_show: function(cells, bytes) {
    Module["qbdPage"].show(HEAPU8.subarray(cells, cells + bytes));
  },
  // emscripten's own driver of asyncify, which every build with asyncify
  // takes in: the page's runs are driven by $qbdSuspension instead.
  $Asyncify: {},
  // How a run suspends and resumes, over asyncify's own exports: the area
  // it keeps the program's calls in while the page waits (in the program's
  // static storage), whether the calls are being rewound, whether they have
  // just been unwound, and what resumes them (web_run.js).
  $qbdSuspension: {
    area: 0,
    areaBytes: 0,
    rewinding: false,
    unwound: false,
    resume: null,
  },
  // The one import that suspends the program until the page wakes it.
  qbd_page_sleep__deps: ["$qbdSuspension"],
  qbd_page_sleep: function(timeoutMs) {
    const suspension = qbdSuspension;
    if (suspension.rewinding) {  // back from the wait
      suspension.rewinding = false;
      _asyncify_stop_rewind();
      return;
    }
    HEAP32[suspension.area >> 2] = suspension.area + 8;
    HEAP32[(suspension.area >> 2) + 1] = suspension.area + suspension.areaBytes;
    _asyncify_start_unwind(suspension.area);
    suspension.unwound = true;
    Module["qbdPage"].sleep(timeoutMs, () => {
      suspension.rewinding = true;
      _asyncify_start_rewind(suspension.area);
      suspension.resume();
    });
  },
  qbd_page_next_key: function() {
    return Module["qbdPage"].nextKey();
  },
  qbd_page_ms_since_midnight: function() {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },
  // The item file: its length (-1 when the page has none), and its bytes
  // from offset on, copied into the program's memory: how many, -1 while
  // the page is still reading them, -2 when they could not be read.
  qbd_page_item_bytes: function() {
    const items = Module["qbdPage"].items;
    return items === null ? -1 : items.size;
  },
  qbd_page_read_items: function(offset, into, bytes) {
    const part = Module["qbdPage"].items.read(offset, bytes);
    if (typeof part === "number") return part;
    HEAPU8.set(part, into);
    return part.length;
  },
});
