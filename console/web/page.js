// The page around the program: it shows the cells the program hands over,
// takes keys from the keyboard anywhere on the page, from the touch pad and
// from gestures on the screen, fits the screen to the window and tells a
// screen reader what the two text lines at the top say.
"use strict";
(() => {
  const screen = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const fitBox = document.getElementById("fit");
  const probe = document.getElementById("probe");
  const said = document.getElementById("said");
  const notice = document.getElementById("notice");
  const reason = document.getElementById("reason");
  const full = document.getElementById("full");
  const fold = document.getElementById("fold");
  const again = document.getElementById("again");
  const picker = document.getElementById("picker");
  const pad = document.getElementById("pad");
  const hint = document.getElementById("hint");

  // A cell is 1.25 em high; its width is the font's.
  const lineHeight = 1.25;
  // A touch that travels this far (CSS px) is a swipe, a shorter one a tap.
  const swipeDistance = 24;
  // The board: the rows below the three of the header, and the robot on it,
  // a grey # on black.
  const boardTop = 3;
  const robotGlyph = 0x23;
  const robotAttribute = 0x07;
  // A step by each arrow, by its scan code, as the game takes them.
  const steps = new Map([[0x48, [0, -1]], [0x50, [0, 1]], [0x4B, [-1, 0]], [0x4D, [1, 0]]]);
  // What the page itself says when the robot steps into the edge of the
  // board, where the game drops the step and shows nothing.
  const edgeWord = "Edge.";

  // What the program says of itself, read from the first instance: the
  // screen's size, the glyphs, the key table and how a key is packed, so
  // that the page shows and reads what every other edition does.
  let program = null;
  const rowElements = [];

  function learn(module) {
    const facts = module.facts();
    const glyphs = [];
    for (let byte = 0; byte < 256; ++byte) glyphs.push(String.fromCodePoint(facts.glyph(byte)));
    const scanCodes = new Map();
    for (let i = 0; i < facts.keyCount(); ++i) scanCodes.set(facts.keyName(i), facts.keyScanCode(i));
    program = {
      columns: facts.columns,
      rows: facts.rows,
      glyphs,
      scanCodes,
      ctrlFlag: facts.ctrlFlag,
      altFlag: facts.altFlag,
      textUnit: 2 ** facts.textShift,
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
    items: null,  // the item file the program reads (heldItems, chosenItems), or null
    fresh: true,  // nothing of this run shown yet
    keys: [],
    wakeUp: null,
    forKey: false,  // the program sleeps until a key comes, not for a time
    timer: 0,
    running: false,

    frames: 0,    // shown frames that changed something
    robot: null,  // the robot's cell while the page can tell it, else null

    // Only the rows that changed since the last wait are rebuilt. What a
    // screen reader hears follows the two text lines at the top; at the
    // title, the line that asks for a key.
    show(cells) {
      const columns = program.columns;
      const heard = [];
      const spokenRows = new Set();  // rows whose text that is read out changed
      const boardChanges = [];
      for (let row = 0; row < program.rows; ++row) {
        let changed = false;
        let lastSpoken = -1;  // the last changed column of the text that is read out
        for (let column = 0; column < columns; ++column) {
          const i = 2 * (row * columns + column);
          if (!this.fresh && cells[i] === this.shown[i] && cells[i + 1] === this.shown[i + 1])
            continue;
          changed = true;
          if (column < this.spokenColumns) lastSpoken = column;
          if (row >= boardTop) boardChanges.push(i >> 1);
        }
        if (!changed) continue;
        const at = row * 2 * columns;
        this.shown.set(cells.subarray(at, at + 2 * columns), at);
        paintRow(rowElements[row], cells, at);
        if (row < 2 && lastSpoken >= 0) {
          spokenRows.add(row);
          const text = rowText(cells, at, lastSpoken + 1).trim();
          if (text !== "") heard.push(text);
        }
      }
      const first = this.fresh;
      this.fresh = false;
      if (spokenRows.size === 0 && boardChanges.length === 0) return;
      ++this.frames;
      this.follow(cells, spokenRows, boardChanges);
      if (first) speak(lastLine(cells), null);
      else if (heard.length > 0) speak(heard.join(" "), spokenRows);
      else if (spokenHeld === null || [...spokenRows].some((row) => spokenHeld.has(row)))
        speak("", []);
    },
    // The robot: found again on a new board (the only grey # there), moved
    // where one cell of it blanks and the next shows it; lost to the
    // question, which takes the title line.
    follow(cells, spokenRows, boardChanges) {
      const isRobot = (cell) => cells[2 * cell] === robotGlyph &&
                                cells[2 * cell + 1] === robotAttribute;
      const isBlank = (cell) => cells[2 * cell] === 0x20;
      if (spokenRows.has(0)) this.robot = null;
      if (boardChanges.length > 2) {
        const robots = [];
        for (let cell = boardTop * program.columns; cell < program.rows * program.columns; ++cell)
          if (isRobot(cell)) robots.push(cell);
        this.robot = robots.length === 1 ? robots[0] : null;
      } else if (boardChanges.length === 2 && this.robot !== null) {
        const [from, to] = boardChanges[0] === this.robot ? boardChanges : [...boardChanges].reverse();
        this.robot = from === this.robot && isBlank(from) && isRobot(to) ? to : null;
      }
    },
    start(textColumns) { this.spokenColumns = textColumns; },
    sleep(timeoutMs, wakeUp) {
      this.wakeUp = wakeUp;
      this.forKey = timeoutMs < 0;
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

  // The last row of the screen that holds text.
  function lastLine(cells) {
    for (let row = program.rows - 1; row >= 0; --row) {
      const text = rowText(cells, row * 2 * program.columns, program.columns).trim();
      if (text !== "") return text;
    }
    return "";
  }

  // The live region's text, and the rows that make it stale when they
  // change (null: any change). Said again, a text gets a mark that changes,
  // so that the screen reader says it again.
  let spokenHeld = null;
  function speak(text, rows) {
    spokenHeld = rows === null ? null : new Set(rows);
    said.textContent = text !== "" && said.textContent === text ? `${text}\u00A0` : text;
  }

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
    speak("", []);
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
    // Beside the screen, the pad closes up to it; the room the screen
    // leaves goes to both sides of the two.
    const beside = !pad.hidden && getComputedStyle(stage).flexDirection === "row";
    const unused = fitBox.clientWidth - program.columns * cell - room;
    pad.style.transform = beside && unused > 0 ? `translateX(${-unused / 2}px)` : "";
  }
  new ResizeObserver(fit).observe(fitBox);

  // A key as the program wants it packed.
  function strike(code, text, ctrl, alt) {
    if (!page.running) return false;
    const scanCode = program.scanCodes.get(code);
    if (scanCode === undefined) return false;
    const [robot, frames, forKey] = [page.robot, page.frames, page.wakeUp !== null && page.forKey];
    page.keys.push(scanCode | (ctrl ? program.ctrlFlag : 0) | (alt ? program.altFlag : 0) |
                   text * program.textUnit);
    page.wake();
    // The game took the key at its wait for one, ran up to the next such
    // wait and showed nothing: a step off the board, which it drops. (In the
    // found sequence it waits for times, and keys wait for the question.)
    if (forKey && page.wakeUp !== null && page.forKey && page.frames === frames &&
        robot !== null && steps.has(scanCode) && !onBoard(robot, steps.get(scanCode)))
      speak(edgeWord, null);
    return true;
  }

  function onBoard(cell, [dx, dy]) {
    const column = cell % program.columns + dx;
    const row = Math.floor(cell / program.columns) + dy;
    return column >= 0 && column < program.columns && row >= boardTop && row < program.rows;
  }

  // The game takes the keys it uses away from the browser: plain keys (no
  // scrolling by arrows or space) and Ctrl-C (no copying). Other shortcuts,
  // Tab and the F-keys stay the browser's, though the game sees them too.
  function claimed(event) {
    if (event.altKey || /^F[0-9]+$/.test(event.code) || event.code === "Tab") return false;
    return !event.ctrlKey || event.code === "KeyC";
  }

  // Enter and Space on a control of the page (a button, the file picker, a
  // link, the title of the text on how to play) are that control's.
  function forTheControl(event) {
    if (event.key !== "Enter" && event.key !== " ") return false;
    return event.target instanceof Element &&
           event.target.closest("button, input, a[href], select, textarea, summary") !== null;
  }

  // Wherever the focus is, the keys are the game's.
  document.addEventListener("keydown", (event) => {
    if (!page.running || event.metaKey || event.isComposing || forTheControl(event)) return;
    const text = [...event.key].length === 1 ? event.key.codePointAt(0) : 0;
    if (strike(event.code, text, event.ctrlKey, event.altKey) && claimed(event))
      event.preventDefault();
  });

  stage.addEventListener("click", (event) => {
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
    clearScreen();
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
    page.fresh = true;
    page.robot = null;
    page.running = true;
    screen.focus({ preventScroll: true });
    if (thisRun === 1) setTimeout(installable, 0);  // runs once the first frame is shown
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

  // Offline after one visit: asked for once the title is on the screen, so
  // that it does not hold up the first frame. A page without service
  // workers (opened from the disk, an old browser, plain HTTP from another
  // machine) plays the same, only online. The worker is registered under
  // an address that names its build, read afresh past every cache: a
  // server may answer the browser's own check of the worker with 304 when
  // a new build's files are older than the copy it saw (a release unpacked
  // over a newer one, a roll-back), and the old build would stay for good.
  function installable() {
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
    clearScreen();
    start(chosenItems(file));
  });

  // The page's first layout while the program is still on its way, so that
  // the first fit, once the program is there, costs little.
  cellWidthAt(16);
  classicItems.then((bytes) => start(bytes === null ? null : heldItems(new Uint8Array(bytes))));
})();
