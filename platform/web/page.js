// The page of the web edition: the canvas, the keys, full screen, the closing text. The
// program (brellix.js and brellix.wasm) calls Module.page; it waits for keys in `next`, and
// while it waits nothing runs here: no polling, no animation frames, only the key handler
// and, on the text page, one timer for the next blink of the cursor.
'use strict';

var Module = (function () {
  const width = 640, height = 480;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const ended = document.getElementById('ended');
  const closing = document.getElementById('closing');
  const again = document.getElementById('again');

  // What the page is doing, for a person's console and for the tests.
  const status = {
    running: false,
    waiting: false,      // the program is asleep in its key read, no key queued
    presented: 0,        // pictures put on the canvas
    keystrokes: 0,       // keystrokes the program has taken in this run
    firstframe: null,    // milliseconds from the page's start to its first picture
    exitstatus: null,    // the program's, once it has ended
    scale: 0,            // device pixels per VGA pixel, across and down
    wholepixels: true,   // whether every VGA pixel covers whole device pixels
  };
  window.brellix = status;

  // The largest whole number of device pixels per VGA pixel that fits the window, the
  // picture centred on whole device pixels. The canvas is laid out at its size in device
  // pixels and shrunk by the device pixel ratio with a transform: a transform is exact,
  // whereas CSS lengths are rounded to 1/64 of a pixel and would leave, at ratios such as
  // 1.5 or 1.1, edges between device pixels and VGA pixels of unequal widths.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const across = Math.floor(window.innerWidth * ratio);
    const down = Math.floor(window.innerHeight * ratio);
    const scale = Math.max(1, Math.min(Math.floor(across / width), Math.floor(down / height)));
    const left = Math.floor((across - width * scale) / 2);
    const top = Math.floor((down - height * scale) / 2);
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
    canvas.style.transform =
        'translate(' + left / ratio + 'px, ' + top / ratio + 'px) scale(' + 1 / ratio + ')';
    status.scale = scale;
    // Pinch zoom enlarges the page again without telling devicePixelRatio: then no rule
    // gives whole device pixels.
    const pinch = window.visualViewport ? window.visualViewport.scale : 1;
    status.wholepixels = Math.abs(pinch - 1) < 1e-6;
    notice.hidden = status.wholepixels;
    notice.textContent = status.wholepixels ? '' :
        'The page is pinch-zoomed to ' + Math.round(pinch * 100) + ' %: the VGA pixels are ' +
        'not whole screen pixels, so lines look uneven. Zoom back out for an exact picture.';
    watchratio(ratio);
  }

  // devicePixelRatio changes with the zoom and between monitors, without a resize.
  let ratiowatch = null;
  function watchratio(ratio) {
    if (ratiowatch) ratiowatch.removeEventListener('change', layout);
    ratiowatch = window.matchMedia('(resolution: ' + ratio + 'dppx)');
    ratiowatch.addEventListener('change', layout);
  }

  function fullscreen(on) {
    const root = document.documentElement;
    if (on && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        // Where the browser allows it, Esc reaches the program instead of ending full screen.
        if (navigator.keyboard && navigator.keyboard.lock) {
          return navigator.keyboard.lock(['Escape']);
        }
      }).catch(() => {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
  }
  let askedfullscreen = false;
  function firstgesture() {
    if (askedfullscreen) return;
    askedfullscreen = true;
    fullscreen(true);
  }

  // Keys wait here until the program takes them; `waker` resumes the program's key read.
  const keys = [];
  let waker = null, timer = 0;

  function wake(result) {
    if (!waker) return;
    const resume = waker;
    waker = null;
    if (timer) clearTimeout(timer);
    timer = 0;
    status.waiting = false;
    resume(result);
  }

  function flags(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.getModifierState('AltGraph') ? 8 : 0) |
        (event.getModifierState('CapsLock') ? 16 : 0) |
        (event.getModifierState('NumLock') ? 32 : 0);
  }

  window.addEventListener('keydown', (event) => {
    if (!status.running || event.isComposing) return;
    const altgraph = event.getModifierState('AltGraph');
    if (event.altKey && !altgraph && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) fullscreen(!document.fullscreenElement);
      return;
    }
    // The browser's own shortcuts stay the browser's: with Ctrl, Alt or the system key, and
    // the function keys (reload, full screen, developer tools, ...).
    if (((event.ctrlKey || event.altKey) && !altgraph) || event.metaKey ||
        /^F\d+$/.test(event.code)) {
      return;
    }
    // Every other key is the program's: it neither scrolls nor types into the browser.
    event.preventDefault();
    firstgesture();
    keys.push({ code: event.code, key: event.key, flags: flags(event) });
    wake(1);
  }, true);
  canvas.addEventListener('pointerdown', firstgesture);

  function finish(code) {
    status.running = false;
    status.waiting = false;
    status.exitstatus = code;
    keys.length = 0;
    fullscreen(false);
    canvas.hidden = true;
    ended.hidden = false;
    again.focus();
  }

  function start() {
    closing.textContent = '';
    ended.hidden = true;
    canvas.hidden = false;
    status.running = true;
    status.exitstatus = null;
    status.keystrokes = 0;
    Module.ccall('brellixweb_run', 'number', [], [], { async: true }).then(finish, (error) => {
      closing.textContent += '\nThe program stopped: ' + error + '\n';
      finish(null);
    });
  }
  again.addEventListener('click', () => {
    askedfullscreen = false;
    firstgesture();
    start();
  });

  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();

  // The WebAssembly could not be fetched or started (a page opened from a file, a server
  // that lost a file): say so instead of leaving the page black.
  function failed(what) {
    closing.textContent = 'Brellix could not start: ' + what + '\nThe page needs its files ' +
        '(brellix.js, brellix.wasm) from a web server, for example scripts/web --serve.\n';
    finish(null);
  }

  return {
    onRuntimeInitialized: start,
    onAbort: failed,
    page: {
      take() {
        return keys.length ? keys.shift() : null;
      },
      // Resolves with 1 when a key is queued, with 0 after `timeout` milliseconds (when not
      // negative): one timer, cleared when a key comes first.
      next(timeout) {
        if (keys.length) return Promise.resolve(1);
        return new Promise((resolve) => {
          waker = resolve;
          status.waiting = true;
          if (timeout >= 0) timer = setTimeout(() => { timer = 0; wake(0); }, timeout);
        });
      },
      present(rgba) {
        context.putImageData(new ImageData(rgba, width, height), 0, 0);
        status.presented += 1;
        if (status.firstframe === null) status.firstframe = performance.now();
      },
      output(text) {
        closing.textContent += text;
      },
      tookkey() {
        status.keystrokes += 1;
      },
    },
  };
})();
