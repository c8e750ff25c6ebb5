// The screen and the reader: the program's cells shown as rows of text in
// the VGA colours, fitted to the window, and what a screen reader hears of
// them through one live region.
"use strict";
/* exported qbdScreen */
const qbdScreen = (() => {
  const screen = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const fitBox = document.getElementById("fit");
  const probe = document.getElementById("probe");
  const said = document.getElementById("said");
  const pad = document.getElementById("pad");

  // A cell is 1.25 em high; its width is the font's.
  const lineHeight = 1.25;

  // What the program says of the screen, from learn: its size and glyphs.
  let columns = 0;
  let rows = 0;
  let glyphs = [];
  const rowElements = [];
  let shown = null;  // the cells as last shown
  let fresh = true;  // nothing of this run shown yet
  // The game says which columns of the top rows hold its text as it
  // starts; the found animation and its hearts after them are not read out.
  let spokenColumns = 0;

  function learn(facts) {
    [columns, rows] = [facts.columns, facts.rows];
    glyphs = [];
    for (let byte = 0; byte < 256; ++byte) glyphs.push(String.fromCodePoint(facts.glyph(byte)));
    for (let row = 0; row < rows; ++row) {
      const element = screen.appendChild(document.createElement("div"));
      element.setAttribute("aria-hidden", "true");
      rowElements.push(element);
    }
    shown = new Uint8Array(2 * columns * rows);
    fit();
  }

  // A run of the program begins: the next cells are shown whole.
  function begin(textColumns) {
    fresh = true;
    spokenColumns = textColumns;
  }

  function rowText(cells, at, count) {
    let text = "";
    for (let column = 0; column < count; ++column) text += glyphs[cells[at + 2 * column]];
    return text;
  }

  // The last row of the screen that holds text.
  function lastLine(cells) {
    for (let row = rows - 1; row >= 0; --row) {
      const text = rowText(cells, row * 2 * columns, columns).trim();
      if (text !== "") return text;
    }
    return "";
  }

  // One span for each run of cells of one attribute.
  function paintRow(element, cells, at) {
    const end = at + 2 * columns;
    const spans = [];
    let start = at;
    while (start < end) {
      const attribute = cells[start + 1];
      let text = "";
      let next = start;
      for (; next < end && cells[next + 1] === attribute; next += 2) text += glyphs[cells[next]];
      const span = document.createElement("span");
      span.className = `f${attribute & 15} b${attribute >> 4}`;
      span.textContent = text;
      spans.push(span);
      start = next;
    }
    element.replaceChildren(...spans);
  }

  // The live region's text, and the rows that make it stale when they
  // change (null: any change). Said again, a text gets a mark that changes,
  // so that the screen reader says it again.
  let spokenHeld = null;
  function speak(text, heldBy) {
    spokenHeld = heldBy === null ? null : new Set(heldBy);
    said.textContent = text !== "" && said.textContent === text ? `${text}\u00A0` : text;
  }

  // Only the rows that changed since the last wait are rebuilt. What a
  // screen reader hears follows the two text lines at the top; at the
  // title, the line that asks for a key.
  function show(cells) {
    const heard = [];
    const spokenRows = new Set();  // rows whose text that is read out changed
    let changed = false;
    for (let row = 0; row < rows; ++row) {
      let rowChanged = false;
      let lastSpoken = -1;  // the last changed column of the text that is read out
      for (let column = 0; column < columns; ++column) {
        const i = 2 * (row * columns + column);
        if (!fresh && cells[i] === shown[i] && cells[i + 1] === shown[i + 1]) continue;
        rowChanged = true;
        if (column < spokenColumns) lastSpoken = column;
      }
      if (!rowChanged) continue;
      changed = true;
      const at = row * 2 * columns;
      shown.set(cells.subarray(at, at + 2 * columns), at);
      paintRow(rowElements[row], cells, at);
      if (row < 2 && lastSpoken >= 0) {
        spokenRows.add(row);
        const text = rowText(cells, at, lastSpoken + 1).trim();
        if (text !== "") heard.push(text);
      }
    }
    const first = fresh;
    fresh = false;
    if (!changed) return;
    if (first) speak(lastLine(cells), null);
    else if (heard.length > 0) speak(heard.join(" "), spokenRows);
    else if (spokenHeld === null || [...spokenRows].some((row) => spokenHeld.has(row)))
      speak("", []);
  }

  function clear() {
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
    if (columns === 0) return;
    const room = 8;  // for the focus outline
    const width = fitBox.clientWidth - room;
    const height = fitBox.clientHeight - room;
    if (width <= 0 || height <= 0) return;
    const scaleAt = (size, cell) =>
      Math.min(width / (columns * cell), height / (rows * lineHeight * size));
    let size = parseFloat(screen.style.fontSize) || 16;
    let cell = cellWidthAt(size);
    for (let tries = 0; tries < 3; ++tries) {
      const scale = scaleAt(size, cell);
      if (scale >= 1 && scale < 1.01) break;
      size = Math.floor(size * scale * 100) / 100;
      cell = cellWidthAt(size);
    }
    while (scaleAt(size, cell) < 1 && size > 1) cell = cellWidthAt(size -= 0.25);
    screen.style.width = `${columns * cell}px`;
    screen.style.height = `${rows * lineHeight * size}px`;
    // Beside the screen, the pad closes up to it; the room the screen
    // leaves goes to both sides of the two.
    const beside = !pad.hidden && getComputedStyle(stage).flexDirection === "row";
    const unused = fitBox.clientWidth - columns * cell - room;
    pad.style.transform = beside && unused > 0 ? `translateX(${-unused / 2}px)` : "";
  }
  new ResizeObserver(fit).observe(fitBox);
  // The page's first layout while the program is still on its way, so that
  // the first fit, once the program is there, costs little.
  cellWidthAt(16);

  return { element: screen, learn, begin, show, speak, clear, fit };
})();
