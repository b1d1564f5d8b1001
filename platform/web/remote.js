// The keys of a TV's remote and the buttons of a gamepad. Enter (a remote's OK or Select)
// opens the pad of commands; while it is open the arrows move between its buttons and
// Enter presses one. Back closes the pad, or ends the program as Esc does when the pad is
// closed. The coloured keys choose the dark colours of their names: red r, green g, yellow
// y (brown), blue b. A gamepad's buttons do the same as the remote's (its standard layout:
// the cross for the arrows, A for Select, B for Back, and four colours on X, Y and the
// shoulders). Every other key stays the program's, as typed.
'use strict';

(function () {
  const page = window.brellixpage, pad = window.brellixpad;
  if (!page || !pad) return;

  // KeyboardEvent.key, or the keyCode that some TVs give instead.
  const bykey = {
    Enter: 'select', Select: 'select', Accept: 'select',
    GoBack: 'back', BrowserBack: 'back', XF86Back: 'back',
    ColorF0Red: 'red', ColorF1Green: 'green', ColorF2Yellow: 'yellow', ColorF3Blue: 'blue',
    ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
  };
  const bykeycode = { 461: 'back', 10009: 'back', 403: 'red', 404: 'green', 405: 'yellow',
    406: 'blue' };
  const letters = { red: 'r', green: 'g', yellow: 'y', blue: 'b' };

  // Does what a remote's key does; false when the key is the program's as it is.
  function act(what) {
    switch (what) {
      case 'select':
        if (pad.shown()) pad.activate(); else pad.show(true);
        return true;
      case 'back':
        if (pad.shown()) pad.hide(); else page.send('Escape', 'Escape', 0);
        return true;
      case 'red': case 'green': case 'yellow': case 'blue':
        page.send('Key' + letters[what].toUpperCase(), letters[what], 0);
        return true;
      case 'up': case 'down': case 'left': case 'right':
        if (!pad.shown()) return false;
        pad.move(what);
        return true;
    }
    return false;
  }
  // A gamepad's arrows move the legend box when the pad is closed, as the keyboard's do.
  function gamepadact(what) {
    if (act(what)) return;
    const code = 'Arrow' + what[0].toUpperCase() + what.slice(1);
    page.send(code, code, 0);
  }

  page.onkey((event) => {
    if (event.shiftKey && event.key.startsWith('Arrow')) return false;  // the colour bar's
    if (event.code === 'NumpadEnter') return false;  // the keypad's Enter is the program's
    return act(bykey[event.key] || bykeycode[event.keyCode]);
  });

  // The Gamepad API has no events for its buttons: while a gamepad is there, the page
  // looks at them once an animation frame (and only then: without one, nothing runs).
  const buttons = { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'select', 9: 'select',
    1: 'back', 8: 'back', 2: 'blue', 3: 'yellow', 4: 'red', 5: 'green' };
  const held = new Map();  // gamepad index -> the buttons down at the last look
  let looking = 0;
  function look() {
    looking = 0;
    const pads = Array.from(navigator.getGamepads ? navigator.getGamepads() : []).filter(Boolean);
    for (const gamepad of pads) {
      const before = held.get(gamepad.index) || new Set();
      const now = new Set();
      gamepad.buttons.forEach((button, number) => {
        if (!(button.pressed || button.value > 0.5)) return;
        now.add(number);
        if (!before.has(number) && buttons[number]) gamepadact(buttons[number]);
      });
      held.set(gamepad.index, now);
    }
    if (pads.length && !document.hidden) looking = requestAnimationFrame(look);
  }
  function watch() {
    const any = Array.from(navigator.getGamepads ? navigator.getGamepads() : []).some(Boolean);
    if (any && !looking && !document.hidden) looking = requestAnimationFrame(look);
  }
  window.addEventListener('gamepadconnected', watch);
  window.addEventListener('gamepaddisconnected', (event) => {
    if (event.gamepad) held.delete(event.gamepad.index);
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      cancelAnimationFrame(looking);
      looking = 0;
    } else {
      watch();
    }
  });
})();
