// The pad of commands, for a screen without a keyboard (phone, tablet, a TV's remote): every
// key of the program as a big button, the current colour and grid spacing on top. A tap on
// the picture shows it, and it goes again after a few seconds untouched. It is the page's,
// never the picture's: it lies in the free band beside or under the picture when that is
// big enough, over the picture's lower part when it is not, and hidden it covers nothing.
// Swipes on the picture are shortcuts: one finger moves the legend box, two the colour bar.
// The buttons give the program the keys a keyboard would (the legend lists the same).
'use strict';

window.brellixpad = (function () {
  const page = window.brellixpage;
  if (!page) return null;
  const stage = document.getElementById('stage');
  const SHOWN_FOR = 6000;  // milliseconds untouched before the pad goes

  // Colour number, name, key, the palette's colour.
  const colours = [
    [1, 'blue', 'b', '#0000aa'], [2, 'green', 'g', '#00aa00'], [3, 'cyan', 'c', '#00aaaa'],
    [4, 'red', 'r', '#aa0000'], [5, 'magenta', 'm', '#aa00aa'], [6, 'brown', 'y', '#aa5500'],
    [7, 'light grey', 'w', '#aaaaaa'], [9, 'light blue', 'B', '#5555ff'],
    [10, 'light green', 'G', '#55ff55'], [11, 'light cyan', 'C', '#55ffff'],
    [12, 'light red', 'R', '#ff5555'], [13, 'light magenta', 'M', '#ff55ff'],
    [14, 'yellow', 'Y', '#ffff55'], [15, 'white', 'W', '#ffffff'],
  ];
  const names = {};
  const swatches = {};
  for (const [number, name, , rgb] of colours) {
    names[number] = name;
    swatches[number] = rgb;
  }

  const pad = document.createElement('div');
  pad.id = 'pad';
  pad.hidden = true;
  pad.setAttribute('role', 'group');
  pad.setAttribute('aria-label', 'Commands');
  // Its two halves: what is shown now and the colours; the other commands.
  const upper = document.createElement('div');
  const lower = document.createElement('div');
  upper.className = lower.className = 'half';
  pad.append(upper, lower);

  const now = document.createElement('div');
  now.className = 'now';
  const swatch = document.createElement('span');
  swatch.className = 'swatch';
  const nowtext = document.createElement('span');
  now.append(swatch, nowtext);
  upper.append(now);

  const buttons = [];
  let group = upper;  // where button() and label() put what they make
  function button(label, spoken, key, extra) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.setAttribute('aria-label', spoken);
    element.dataset.command = spoken;
    element.addEventListener('click', () => {
      touched();
      if (key) page.send(key[0], key[1], key[2] || 0);
      if (extra) extra();
    });
    group.append(element);
    buttons.push(element);
    return element;
  }
  function label(text) {
    const element = document.createElement('span');
    element.className = 'label';
    element.textContent = text;
    group.append(element);
  }

  const colourbuttons = {};
  for (const [number, name, letter, rgb] of colours) {
    const shift = letter === letter.toUpperCase() ? page.SHIFT : 0;
    const element = button(letter, name + ' (' + letter + ')',
        ['Key' + letter.toUpperCase(), letter, shift]);
    element.classList.add('colour');
    element.style.background = rgb;
    element.style.color = number < 7 ? '#fff' : '#000';
    colourbuttons[number] = element;
  }
  group = lower;
  // The keypad's +, - and *: what the legend names, and no Shift needed.
  button('+', 'finer grid (+)', ['NumpadAdd', '+']);
  button('\u2212', 'coarser grid (-)', ['NumpadSubtract', '-']);
  button('*', 'reset (*)', ['NumpadMultiply', '*']);
  button('Flip', 'flip the colour bar (f)', ['KeyF', 'f']);
  button('Text', 'text page (t)', ['KeyT', 't']);
  button('End', 'end (Esc)', ['Escape', 'Escape']);
  button('\u00d7', 'hide the pad', null, () => hide());
  const arrows = [['\u2190', 'left', 'ArrowLeft'], ['\u2191', 'up', 'ArrowUp'],
    ['\u2193', 'down', 'ArrowDown'], ['\u2192', 'right', 'ArrowRight']];
  label('Legend box');
  for (const [mark, way, code] of arrows) button(mark, 'legend box ' + way, [code, code]);
  // Shift with an arrow is the keypad's arrow with Shift: the colour bar's key.
  label('Colour bar');
  for (const [mark, way, code] of arrows) {
    button(mark, 'colour bar ' + way, [code, code, page.SHIFT]);
  }
  document.body.append(pad);

  // The pad's top line and its current colour: what the picture shows.
  function showstate(shown) {
    for (const number in colourbuttons) {
      const current = Number(number) === shown.colour;
      colourbuttons[number].classList.toggle('current', current);
      colourbuttons[number].setAttribute('aria-pressed', String(current));
    }
    swatch.style.background = swatches[shown.colour] || '#000';
    const grid = shown.spacing === 0 ? 'edge lines only' :
        shown.spacing < 0 ? 'solid grid' : 'grid ' + shown.spacing + ' px';
    nowtext.textContent = shown.graphics ?
        names[shown.colour] + ' \u00b7 ' + grid :
        'Text page \u00b7 any button returns';
  }
  page.on('shown', showstate);
  showstate(page.status.shown);

  // Where the pad goes: 7 columns (two rows of colours), or 14 on a wide, low screen. Both
  // halves together in the free band under or beside the picture when one holds them, else
  // the colours above the picture and the rest under it when those bands hold them, else
  // together at the bottom, over the picture.
  const ROW = 50, GAP = 6, PADDING = 8, NOW = 32;
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const status = page.status;
    const picture = {
      left: status.left / ratio, top: status.top / ratio,
      width: 640 * status.scale / ratio, height: 480 * status.scale / ratio,
    };
    const across = window.innerWidth, down = window.innerHeight;
    const wide = across > down && across >= 720;
    const columns = 'repeat(' + (wide ? 14 : 7) + ', minmax(0, 1fr))';
    const rows = (n) => 2 * PADDING + n * ROW + (n - 1) * GAP;
    const upperrows = wide ? 1 : 2, lowerrows = wide ? 2 : 3;
    const upperheight = rows(upperrows) + NOW + GAP, lowerheight = rows(lowerrows);
    const height = upperheight + lowerheight;
    upper.style.gridTemplateColumns = lower.style.gridTemplateColumns = columns;
    upper.style.gridTemplateRows = NOW + 'px repeat(' + upperrows + ', ' + ROW + 'px)';
    lower.style.gridTemplateRows = 'repeat(' + lowerrows + ', ' + ROW + 'px)';
    const width = Math.min(across, wide ? 960 : 560);
    const above = picture.top, below = down - picture.top - picture.height;
    const right = across - picture.left - picture.width;
    let left = (across - width) / 2, narrow = width, top, lowertop;
    if (below >= height) {
      top = picture.top + picture.height + (below - height) / 2;
    } else if (right >= Math.min(width, 360) && down >= height) {
      narrow = Math.min(width, right);
      left = across - right + (right - narrow) / 2;
      top = (down - height) / 2;
    } else if (above >= upperheight && below >= lowerheight) {
      top = (above - upperheight) / 2;
      lowertop = picture.top + picture.height + (below - lowerheight) / 2;
    } else {
      top = down - height;
    }
    if (lowertop === undefined) lowertop = top + upperheight;
    for (const [half, y, h] of [[upper, top, upperheight], [lower, lowertop, lowerheight]]) {
      half.style.left = left + 'px';
      half.style.width = narrow + 'px';
      half.style.top = y + 'px';
      half.style.height = h + 'px';
    }
  }

  let timer = 0;
  function touched() {
    if (timer) clearTimeout(timer);
    timer = setTimeout(hide, SHOWN_FOR);
  }
  // Shown with the focus on the current colour when the keys of a remote asked for it.
  function show(focus) {
    if (!page.status.running) return;
    place();
    pad.hidden = false;
    touched();
    if (focus) (colourbuttons[page.status.shown.colour] || buttons[0]).focus();
  }
  function hide() {
    if (timer) clearTimeout(timer);
    timer = 0;
    if (pad.contains(document.activeElement)) document.activeElement.blur();
    pad.hidden = true;
  }
  page.on('ended', hide);
  window.addEventListener('resize', () => { if (!pad.hidden) place(); });

  // The arrows of a remote move the focus to the nearest button that way.
  function move(way) {
    touched();
    const from = pad.contains(document.activeElement) ? document.activeElement : null;
    if (!from) {
      (colourbuttons[page.status.shown.colour] || buttons[0]).focus();
      return;
    }
    // The nearest button that way in the same row (or column); past the end of one, the
    // nearest that way at all.
    const a = from.getBoundingClientRect();
    const ax = a.left + a.width / 2, ay = a.top + a.height / 2;
    const [dx, dy] = { left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1] }[way];
    let best = null, bestscore = Infinity;
    for (const candidate of buttons) {
      if (candidate === from) continue;
      const b = candidate.getBoundingClientRect();
      const along = (b.left + b.width / 2 - ax) * dx + (b.top + b.height / 2 - ay) * dy;
      if (along <= 1) continue;
      const across = Math.abs((b.left + b.width / 2 - ax) * dy + (b.top + b.height / 2 - ay) * dx);
      const inline = dx ? b.bottom > a.top && b.top < a.bottom : b.right > a.left && b.left < a.right;
      const score = (inline ? 0 : 1e6) + along + across * 3;
      if (score < bestscore) {
        best = candidate;
        bestscore = score;
      }
    }
    if (best) best.focus();
  }
  function activate() {
    if (pad.contains(document.activeElement)) document.activeElement.click();
  }

  // Touch on the picture: a tap (or a long press) shows or hides the pad; a swipe moves the
  // legend box, a swipe of two fingers the colour bar, a step of 100 pixels each.
  const SWIPE = 40;  // CSS pixels
  let gesture = null;
  stage.addEventListener('touchstart', (event) => {
    event.preventDefault();  // no mouse events after it, no double-tap zoom
    const touch = event.changedTouches[0];
    if (!gesture) gesture = { x: touch.clientX, y: touch.clientY, fingers: 0, id: touch.identifier };
    gesture.fingers = Math.max(gesture.fingers, event.touches.length);
  }, { passive: false });
  stage.addEventListener('touchend', (event) => {
    if (!gesture || event.touches.length > 0) return;
    const done = gesture;
    gesture = null;
    let touch = null;
    for (const t of event.changedTouches) if (t.identifier === done.id) touch = t;
    if (!touch) touch = event.changedTouches[0];
    const dx = touch.clientX - done.x, dy = touch.clientY - done.y;
    page.fullscreen();
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE) {
      if (pad.hidden) show(false); else hide();
      return;
    }
    const code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') :
        (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    page.send(code, code, done.fingers >= 2 ? page.SHIFT : 0);
  });
  stage.addEventListener('touchcancel', () => { gesture = null; });
  // A mouse's click shows it too, for a desktop without the keys at hand.
  stage.addEventListener('click', () => { if (pad.hidden) show(false); else hide(); });
  upper.addEventListener('pointerdown', touched);
  lower.addEventListener('pointerdown', touched);

  return {
    show, hide, move, activate,
    shown: () => !pad.hidden,
  };
})();
