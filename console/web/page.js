// The page around the program: each game a run of the program, handed the
// screen (screen.js), the keys (input.js) and its item file; the page's
// own controls (Play again, Fullscreen, the file picker, the fold), the
// failure line and the offline cache.
"use strict";
(() => {
  const notice = document.getElementById("notice");
  const reason = document.getElementById("reason");
  const full = document.getElementById("full");
  const fold = document.getElementById("fold");
  const again = document.getElementById("again");
  const picker = document.getElementById("picker");
  const screen = qbdScreen.element;

  // What the program says of its keys, read from the first instance: the
  // key table and how a key is packed, so that the page reads what every
  // other edition does.
  let program = null;

  function learn(module) {
    const facts = module.facts();
    const scanCodes = new Map();
    for (let i = 0; i < facts.keyCount(); ++i) scanCodes.set(facts.keyName(i), facts.keyScanCode(i));
    program = {
      scanCodes,
      ctrlFlag: facts.ctrlFlag,
      altFlag: facts.altFlag,
      textUnit: 2 ** facts.textShift,
    };
    qbdScreen.learn(facts);
  }

  // The page's half of the PC services, handed to each run as Module.qbdPage.
  const page = {
    items: null,  // the item file the program reads (heldItems, chosenItems), or null
    keys: [],
    wakeUp: null,
    timer: 0,
    running: false,

    start(textColumns) { qbdScreen.begin(textColumns); },
    show(cells) { qbdScreen.show(cells); },
    // What the game says beside the screen, such as a step it dropped at
    // the edge of the board, which changes nothing there.
    aside(text) { qbdScreen.speak(text, null); },
    sleep(timeoutMs, wakeUp) {
      this.wakeUp = wakeUp;
      if (timeoutMs >= 0) this.timer = setTimeout(() => this.wake(), timeoutMs);
    },
    wake() {
      const wakeUp = this.wakeUp;
      if (wakeUp === null) return;
      this.wakeUp = null;
      clearTimeout(this.timer);
      wakeUp();
    },
    nextKey() { return this.keys.length > 0 ? this.keys.shift() : -1; },
  };

  // A key as the program wants it packed; the game runs on at once, up to
  // its next wait.
  function strike(code, text, ctrl, alt) {
    if (!page.running) return false;
    const scanCode = program.scanCodes.get(code);
    if (scanCode === undefined) return false;
    page.keys.push(scanCode | (ctrl ? program.ctrlFlag : 0) | (alt ? program.altFlag : 0) |
                   text * program.textUnit);
    page.wake();
    return true;
  }
  qbdInput.listen(strike, screen);

  const compiled = fetch("quillbarrowdance.wasm").then((response) => {
    if (!response.ok) throw new Error(`quillbarrowdance.wasm: ${response.status}`);
    return WebAssembly.compileStreaming(response);
  });
  compiled.catch(() => {});  // reported by the run that needs it
  const classicItems = fetch("nki/classic.nki")
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .catch(() => null);
  let lastItems = null;
  let currentRun = 0;

  // An item file the page holds whole: the game's own.
  function heldItems(bytes) {
    return { size: bytes.length, read: (offset, count) => bytes.subarray(offset, offset + count) };
  }

  // A chosen file, read a part at a time as the program comes to it, so
  // that a file of any size costs a part of memory and the reader's limit
  // is reached after reading no more than a part past it. read gives the
  // bytes at offset, or -1 while they are on their way (the program sleeps
  // until they come), or -2 once the browser could not read them.
  const partBytes = 1 << 20;
  function chosenItems(file) {
    let part = new Uint8Array(0);
    let partAt = 0;
    let partEnds = false;  // the part came short: the file shrank since it was chosen
    let reading = false;
    let failed = false;
    const source = {
      size: file.size,
      read(offset, count) {
        if (failed) return -2;
        const at = offset - partAt;
        if (offset >= file.size) return part.subarray(0, 0);
        if (at >= 0 && (at < part.length || partEnds)) return part.subarray(at, at + count);
        if (reading) return -1;
        reading = true;
        const wanted = Math.max(count, partBytes);
        const done = () => {
          reading = false;
          if (page.items === source) page.wake();
        };
        file.slice(offset, offset + wanted).arrayBuffer().then((bytes) => {
          [part, partAt, partEnds] = [new Uint8Array(bytes), offset, bytes.byteLength < wanted];
          done();
        }, () => {
          failed = true;
          done();
        });
        return -1;
      },
    };
    return source;
  }

  function say(text) {
    notice.textContent = text.replace(/[\r\n]+$/, "");
    reason.textContent = "";
  }
  // Under the first line, why: the reason the program gives on its error
  // output, without its own name and the name the page gives the file.
  function explain(text) {
    reason.textContent = text.replace(/[\r\n]+$/, "").replace(/^quillbarrowdance: /, "")
        .replace(/^nki\/classic\.nki: /, "");
  }

  // Each run is a fresh instance of the program, its static storage as at
  // start, with the item file where the game looks for it.
  async function run(items) {
    const thisRun = ++currentRun;
    lastItems = items;
    again.hidden = true;
    say("");
    qbdScreen.clear();
    const wasm = await compiled;
    const module = await createQuillbarrowdance({
      qbdPage: page,
      wasm,
      print: say,
      printErr: (text) => {  // the first line counts, and the first reason under it
        if (notice.textContent === "") say(text);
        else if (reason.textContent === "") explain(text);
      },
    });
    if (thisRun !== currentRun) return;
    if (program === null) learn(module);
    page.items = items;
    page.keys = [];
    page.running = true;
    screen.focus({ preventScroll: true });
    if (thisRun === 1) setTimeout(keepOffline, 0);  // runs once the first frame is shown
    await module.play();
    if (thisRun !== currentRun) return;
    page.running = false;
    if (notice.textContent === "") say("The game is over.");
    again.hidden = false;
    again.focus();  // Enter starts the next game
  }

  // A game still running is left asleep for good; nothing wakes its instance
  // again, and it goes with the garbage.
  function abandon() {
    page.running = false;
    page.wakeUp = null;
    clearTimeout(page.timer);
  }

  // Only a page that cannot load the program itself ends up here, for
  // example one opened from the disk rather than from a web server.
  function start(items) {
    run(items).catch((error) => {
      page.running = false;
      say(`The game cannot start here (${error.message}); serve this folder with a web server.`);
    });
  }

  // Offline after one visit: the worker is asked for once the title is on
  // the screen, so that it does not hold up the first frame. A page without
  // service workers (opened from the disk, an old browser, plain HTTP from
  // another machine) plays the same, only online. The worker is registered
  // under an address that names its build, read afresh past every cache: a
  // server may answer the browser's own check of the worker with 304 when a
  // new build's files are older than the copy it saw (a release unpacked
  // over a newer one, a roll-back), and the old build would stay for good.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !navigator.onLine) return;  // offline: kept as it is
    fetch("service-worker.js", { cache: "no-store" })
        .then((response) => (response.ok ? response.text() : ""))
        .then((text) => {
          const build = /cacheName = "([^"]+)"/.exec(text);
          return navigator.serviceWorker.register(
              build === null ? "service-worker.js" : `service-worker.js?${build[1]}`);
        })
        .catch(() => {});
  }

  again.addEventListener("click", () => start(lastItems));

  // Fullscreen where the browser has it: the screen and the pad, and one
  // row of buttons under them.
  if (document.fullscreenEnabled) {
    full.hidden = false;
    full.addEventListener("click", () => {
      const done = document.fullscreenElement === null
        ? document.documentElement.requestFullscreen({ navigationUI: "hide" })
        : document.exitFullscreen();
      done.catch(() => {});
    });
    document.addEventListener("fullscreenchange", () => {
      full.textContent = document.fullscreenElement === null ? "Fullscreen" : "Leave fullscreen";
      if (!again.hidden) again.focus();
      else screen.focus({ preventScroll: true });
    });
  }

  // On a small screen the text on how to play folds away behind its title.
  const small = window.matchMedia("(max-width: 600px), (max-height: 500px)");
  const placeFold = () => { fold.open = !small.matches; };
  placeFold();
  small.addEventListener("change", placeFold);

  picker.addEventListener("change", () => {
    const file = picker.files[0];
    picker.value = "";
    if (file === undefined) return;
    // The game on the screen ends now, not once the file is read: keys struck
    // meanwhile must not play a game that is about to be dropped.
    abandon();
    qbdScreen.clear();
    start(chosenItems(file));
  });

  classicItems.then((bytes) => start(bytes === null ? null : heldItems(new Uint8Array(bytes))));
})();
