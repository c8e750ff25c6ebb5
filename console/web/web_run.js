// What the page calls on a run of the program: main, with a promise that
// settles once main has returned (its waits suspend it many times on the
// way), and the program's own facts for the page.
Module["play"] = () => new Promise((done) => {
  qbdSuspension.area = _qbd_suspension_area();
  qbdSuspension.areaBytes = _qbd_suspension_bytes();
  // Called again on each wake-up: main rewinds to the wait it left and goes
  // on to the next one, or to its end.
  qbdSuspension.resume = () => {
    qbdSuspension.unwound = false;
    _main(0, 0);
    if (qbdSuspension.unwound) _asyncify_stop_unwind();
    else done();
  };
  qbdSuspension.resume();
});

Module["facts"] = () => ({
  glyph: _qbd_glyph,
  keyCount: _qbd_key_count,
  keyName: (index) => {  // the names are ASCII, NUL-terminated
    let text = "";
    for (let at = _qbd_key_name(index); HEAPU8[at] !== 0; ++at)
      text += String.fromCharCode(HEAPU8[at]);
    return text;
  },
  keyScanCode: _qbd_key_scan_code,
  columns: _qbd_screen_columns(),
  rows: _qbd_screen_rows(),
  ctrlFlag: _qbd_packed_ctrl(),
  altFlag: _qbd_packed_alt(),
  textShift: _qbd_packed_text_shift(),
});

// The program's standard output and error, a line at a time, to the page:
// these take the place of the runtime's own, which write to the console.
/* exported out, err */
function out(text) {
  Module["print"](text);
}
function err(text) {
  Module["printErr"](text);
}
