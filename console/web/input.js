// The input: keys from the keyboard anywhere on the page, from the touch
// pad and from gestures on the screen, each handed to strike as the
// browser names its key (KeyboardEvent.code), with its text and modifiers.
"use strict";
/* exported qbdInput */
const qbdInput = (() => {
  const stage = document.getElementById("stage");
  const pad = document.getElementById("pad");
  const hint = document.getElementById("hint");

  // A touch that travels this far (CSS px) is a swipe, a shorter one a tap.
  const swipeDistance = 24;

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

  // Touch: the pad gives the keys a keyboard would; on the screen a tap is
  // a space (any key starts the game) and a swipe an arrow.
  let hintDone = false;
  function placeHint() {
    const portrait = window.matchMedia("(orientation: portrait)").matches;
    if (!portrait) hintDone = true;
    hint.hidden = hintDone || pad.hidden || window.innerWidth >= 600;
  }
  function showPad() {
    if (!pad.hidden) return;
    pad.hidden = false;
    placeHint();
  }

  // strike(code, text, ctrl, alt) takes a key for the game, or returns
  // false when the game has no use for it now; screen is the screen's
  // element, which takes the focus back from the page around it.
  function listen(strike, screen) {
    // Wherever the focus is, the keys are the game's.
    document.addEventListener("keydown", (event) => {
      if (event.metaKey || event.isComposing || forTheControl(event)) return;
      const text = [...event.key].length === 1 ? event.key.codePointAt(0) : 0;
      if (strike(event.code, text, event.ctrlKey, event.altKey) && claimed(event))
        event.preventDefault();
    });
    stage.addEventListener("click", (event) => {
      if (!pad.contains(event.target)) screen.focus({ preventScroll: true });
    });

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
  }

  return { listen };
})();
