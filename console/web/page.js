// The page around the program: it shows the cells the program hands over,
// takes keys from the keyboard anywhere on the page, from the touch pad and
// from gestures on the screen, fits the screen to the window and tells a
// screen reader what the two text lines at the top say.
"use strict";
(() => {
  const screen = document.getElementById("screen");
  const fitBox = document.getElementById("fit");
  const probe = document.getElementById("probe");
  const said = document.getElementById("said");
  const notice = document.getElementById("notice");
  const again = document.getElementById("again");
  const picker = document.getElementById("picker");
  const pad = document.getElementById("pad");
  const hint = document.getElementById("hint");

  // A cell is 1.25 em high; its width is the font's.
  const lineHeight = 1.25;
  // A touch that travels this far (CSS px) is a swipe, a shorter one a tap.
  const swipeDistance = 24;

  // What the program says of itself, read from the first instance: the
  // screen's size, the glyphs, the key table and how a key is packed, so
  // that the page shows and reads what every other edition does.
  let program = null;
  const rowElements = [];

  function learn(module) {
    const glyphs = [];
    for (let byte = 0; byte < 256; ++byte)
      glyphs.push(String.fromCodePoint(module._qbd_glyph(byte)));
    const scanCodes = new Map();
    for (let i = 0; i < module._qbd_key_count(); ++i)
      scanCodes.set(module.UTF8ToString(module._qbd_key_name(i)), module._qbd_key_scan_code(i));
    program = {
      columns: module._qbd_screen_columns(),
      rows: module._qbd_screen_rows(),
      glyphs,
      scanCodes,
      ctrlFlag: module._qbd_packed_ctrl(),
      altFlag: module._qbd_packed_alt(),
      textUnit: 2 ** module._qbd_packed_text_shift(),
    };
    for (let row = 0; row < program.rows; ++row) {
      const element = screen.appendChild(document.createElement("div"));
      element.setAttribute("aria-hidden", "true");
      rowElements.push(element);
    }
    page.shown = new Uint8Array(2 * program.columns * program.rows);
    fit();
  }

  // The page's half of the PC services, handed to each run as Module.qbdPage.
  const page = {
    shown: null,
    // The game says which columns of the top rows hold its text as it
    // starts; the found animation and its hearts after them are not read out.
    spokenColumns: 0,
    fresh: true,  // nothing of this run shown yet
    keys: [],
    wakeUp: null,
    timer: 0,
    running: false,

    // Only the rows that changed since the last wait are rebuilt.
    show(cells) {
      const rowBytes = 2 * program.columns;
      const heard = [];
      for (let row = 0; row < program.rows; ++row) {
        const at = row * rowBytes;
        let changed = false;
        let lastSpoken = -1;  // the last changed column of the text that is read out
        for (let i = at; i < at + rowBytes; ++i) {
          if (!this.fresh && cells[i] === this.shown[i]) continue;
          changed = true;
          const column = (i - at) >> 1;
          if (column < this.spokenColumns) lastSpoken = column;
        }
        if (!changed) continue;
        this.shown.set(cells.subarray(at, at + rowBytes), at);
        paintRow(rowElements[row], cells, at);
        if (row < 2 && lastSpoken >= 0) {
          const text = rowText(cells, at, lastSpoken + 1).trim();
          if (text !== "") heard.push(text);
        }
      }
      this.fresh = false;
      if (heard.length > 0) said.textContent = heard.join(" ");
    },
    start(textColumns) { this.spokenColumns = textColumns; },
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

  function rowText(cells, at, columns) {
    let text = "";
    for (let column = 0; column < columns; ++column) text += program.glyphs[cells[at + 2 * column]];
    return text;
  }

  // One span for each run of cells of one attribute.
  function paintRow(element, cells, at) {
    const end = at + 2 * program.columns;
    const spans = [];
    let start = at;
    while (start < end) {
      const attribute = cells[start + 1];
      let text = "";
      let next = start;
      for (; next < end && cells[next + 1] === attribute; next += 2)
        text += program.glyphs[cells[next]];
      const span = document.createElement("span");
      span.className = `f${attribute & 15} b${attribute >> 4}`;
      span.textContent = text;
      spans.push(span);
      start = next;
    }
    element.replaceChildren(...spans);
  }

  function clearScreen() {
    for (const row of rowElements) row.replaceChildren();
    said.textContent = "";
  }

  // The largest whole screen the box holds, from the font's own cell: the
  // probe's cells at a size give the cell's width there. Small sizes round
  // a glyph's advance, so the width is measured again at the size chosen.
  function cellWidthAt(size) {
    screen.style.fontSize = `${size}px`;
    return probe.getBoundingClientRect().width / probe.textContent.length;
  }

  function fit() {
    if (program === null) return;
    const room = 8;  // for the focus outline
    const width = fitBox.clientWidth - room;
    const height = fitBox.clientHeight - room;
    if (width <= 0 || height <= 0) return;
    const scaleAt = (size, cell) =>
      Math.min(width / (program.columns * cell), height / (program.rows * lineHeight * size));
    let size = parseFloat(screen.style.fontSize) || 16;
    let cell = cellWidthAt(size);
    for (let tries = 0; tries < 3; ++tries) {
      const scale = scaleAt(size, cell);
      if (scale >= 1 && scale < 1.01) break;
      size = Math.floor(size * scale * 100) / 100;
      cell = cellWidthAt(size);
    }
    while (scaleAt(size, cell) < 1 && size > 1) cell = cellWidthAt(size -= 0.25);
    screen.style.width = `${program.columns * cell}px`;
    screen.style.height = `${program.rows * lineHeight * size}px`;
  }
  new ResizeObserver(fit).observe(fitBox);

  // A key as the program wants it packed.
  function strike(code, text, ctrl, alt) {
    if (!page.running) return false;
    const scanCode = program.scanCodes.get(code);
    if (scanCode === undefined) return false;
    page.keys.push(scanCode | (ctrl ? program.ctrlFlag : 0) | (alt ? program.altFlag : 0) |
                   text * program.textUnit);
    page.wake();
    return true;
  }

  // The game takes the keys it uses away from the browser: plain keys (no
  // scrolling by arrows or space) and Ctrl-C (no copying). Other shortcuts,
  // Tab and the F-keys stay the browser's, though the game sees them too.
  function claimed(event) {
    if (event.altKey || /^F[0-9]+$/.test(event.code) || event.code === "Tab") return false;
    return !event.ctrlKey || event.code === "KeyC";
  }

  // Enter and Space on a control of the page (a button, the file picker, a
  // link) are that control's.
  function forTheControl(event) {
    if (event.key !== "Enter" && event.key !== " ") return false;
    return event.target instanceof Element &&
           event.target.closest("button, input, a[href], select, textarea") !== null;
  }

  // Wherever the focus is, the keys are the game's.
  document.addEventListener("keydown", (event) => {
    if (!page.running || event.metaKey || event.isComposing || forTheControl(event)) return;
    const text = [...event.key].length === 1 ? event.key.codePointAt(0) : 0;
    if (strike(event.code, text, event.ctrlKey, event.altKey) && claimed(event))
      event.preventDefault();
  });

  document.getElementById("stage").addEventListener("click", (event) => {
    if (!pad.contains(event.target)) screen.focus({ preventScroll: true });
  });

  // Touch: the pad gives the keys a keyboard would; on the screen a tap is
  // a space (any key starts the game) and a swipe an arrow.
  let hintDone = false;
  function showPad() {
    if (!pad.hidden) return;
    pad.hidden = false;
    placeHint();
  }
  function placeHint() {
    const portrait = window.matchMedia("(orientation: portrait)").matches;
    if (!portrait) hintDone = true;
    hint.hidden = hintDone || pad.hidden || window.innerWidth >= 600;
  }
  if (window.matchMedia("(pointer: coarse)").matches) showPad();
  window.addEventListener("touchstart", showPad, { passive: true });
  window.addEventListener("resize", placeHint);

  for (const button of pad.querySelectorAll("button")) {
    button.addEventListener("click", () => {
      const text = button.dataset.text;
      strike(button.dataset.code, text === undefined ? 0 : text.codePointAt(0), false, false);
    });
  }

  let touchStart = null;
  screen.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse") return;
    touchStart = { id: event.pointerId, x: event.clientX, y: event.clientY };
  });
  screen.addEventListener("pointercancel", () => { touchStart = null; });
  screen.addEventListener("pointerup", (event) => {
    if (touchStart === null || event.pointerId !== touchStart.id) return;
    const dx = event.clientX - touchStart.x;
    const dy = event.clientY - touchStart.y;
    touchStart = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeDistance) strike("Space", 32, false, false);
    else if (Math.abs(dx) > Math.abs(dy)) strike(dx > 0 ? "ArrowRight" : "ArrowLeft", 0, false, false);
    else strike(dy > 0 ? "ArrowDown" : "ArrowUp", 0, false, false);
  });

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

  function say(text) { notice.textContent = text.replace(/[\r\n]+$/, ""); }

  // Each run is a fresh instance of the program, its static storage as at
  // start, with the item file where the game looks for it.
  async function run(items) {
    const thisRun = ++currentRun;
    lastItems = items;
    again.hidden = true;
    say("");
    clearScreen();
    const wasm = await compiled;
    const module = await createQuillbarrowdance({
      qbdPage: page,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then((instance) => done(instance));
        return {};
      },
      print: say,
      printErr: (text) => { if (notice.textContent === "") say(text); },  // the first line counts
    });
    if (thisRun !== currentRun) return;
    if (program === null) learn(module);
    if (items !== null) {
      module.FS.mkdir("/nki");
      module.FS.writeFile("/nki/classic.nki", items);
    }
    page.keys = [];
    page.fresh = true;
    page.running = true;
    screen.focus({ preventScroll: true });
    if (thisRun === 1) setTimeout(installable, 0);  // runs once the first frame is shown
    await module.ccall("main", "number", [], [], { async: true });
    if (thisRun !== currentRun) return;
    page.running = false;
    if (notice.textContent === "") say("The game is over.");
    again.hidden = false;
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

  // Offline after one visit, and installable: asked for once the title is
  // on the screen, so that neither holds up the first frame. A page without
  // service workers (opened from the disk, an old browser, plain HTTP from
  // another machine) plays the same, only online.
  function installable() {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.appendChild(manifest);
    if ("serviceWorker" in navigator)
      navigator.serviceWorker.register("service-worker.js").catch(() => {});
  }

  again.addEventListener("click", () => start(lastItems));

  picker.addEventListener("change", () => {
    const file = picker.files[0];
    picker.value = "";
    if (file === undefined) return;
    // The game on the screen ends now, not once the file is read: keys struck
    // meanwhile must not play a game that is about to be dropped.
    abandon();
    clearScreen();
    file.arrayBuffer().then((bytes) => start(new Uint8Array(bytes)));
  });

  // The page's first layout while the program is still on its way, so that
  // the first fit, once the program is there, costs little.
  cellWidthAt(16);
  classicItems.then((bytes) => start(bytes === null ? null : new Uint8Array(bytes)));
})();
