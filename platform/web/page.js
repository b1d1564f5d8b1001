// The page of the web edition: the canvas, the keys, full screen, the closing text, and the
// page's word when the program cannot start. The program (brellix-HASH.js and its .wasm)
// calls Module.page; it waits for keys in `next`, and while it waits nothing runs here: no
// polling, no animation frames, only the event handlers and, on the text page, one timer
// for the next blink of the cursor. The pad (pad.js) and the remote's keys (remote.js)
// reach the program through window.brellixpage. This script is written into the page
// itself (makesite.cmake), and the pad and the remote come after the first picture: until
// then the browser fetches, compiles and runs nothing the picture does not need.
'use strict';

var Module = (function () {
  const width = 640, height = 480;
  // The program's two files, named by their content (makesite.cmake); nothing in the
  // single-file page, which carries its program inside.
  const program = document.body.dataset.program || null;
  // A browser may fetch nothing beside a page opened from a file: the single file may.
  if (program && location.protocol === 'file:') {
    location.replace('brellix.html' + location.search + location.hash);
    return {};
  }

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const ended = document.getElementById('ended');
  const closing = document.getElementById('closing');
  const again = document.getElementById('again');
  const spoken = document.getElementById('state');

  // What the page is doing, for a person's console and for the tests.
  const status = {
    running: false,
    waiting: false,      // the program is asleep in its key read, no key queued
    presented: 0,        // pictures put on the canvas
    keystrokes: 0,       // keystrokes the program has taken in this run
    firstframe: null,    // milliseconds from the page's start to its first picture
    exitstatus: null,    // the program's, once it has ended
    scale: 0,            // device pixels per VGA pixel, across and down
    left: 0, top: 0,     // where the picture starts, in device pixels
    wholepixels: true,   // whether every VGA pixel covers whole device pixels
    cut: false,          // whether the window is too small for the whole picture
    failure: null,       // why the program could not start or stopped: a word of `failures`
    complete: false,     // whether the pad and the remote are in (they come after the picture)
    shown: { graphics: true, colour: 7, spacing: 10 },  // read from the picture
  };
  window.brellix = status;

  // The steps to the first picture, for the benchmark (bench/webfirstframe.py): the
  // WebAssembly's response, its compilation and instance, the program's start.
  function mark(step) {
    if (status.firstframe === null || step === 'firstframe') performance.mark('brellix-' + step);
  }

  // Listeners of the pad and the remote: 'shown' (the state above changed), 'ended'.
  const listeners = { shown: [], ended: [] };
  function tell(what, value) {
    for (const listener of listeners[what]) listener(value);
  }

  // The largest whole number of device pixels per VGA pixel that fits the window, the
  // picture centred on whole device pixels. The canvas is laid out at its size in device
  // pixels and shrunk by the device pixel ratio with a transform: a transform is exact,
  // whereas CSS lengths are rounded to 1/64 of a pixel and would leave, at ratios such as
  // 1.5 or 1.1, edges between device pixels and VGA pixels of unequal widths. The stage
  // around it clips, so that this larger box never widens the page.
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
    Object.assign(status, { scale, left, top, cut: across < width || down < height });
    // Pinch zoom enlarges the page again without telling devicePixelRatio: then no rule
    // gives whole device pixels.
    const pinch = window.visualViewport ? window.visualViewport.scale : 1;
    status.wholepixels = Math.abs(pinch - 1) < 1e-6;
    const words = [];
    if (!status.wholepixels) {
      words.push('The page is pinch-zoomed to ' + Math.round(pinch * 100) + ' %: the VGA ' +
          'pixels are not whole screen pixels, so lines look uneven. Zoom back out for an ' +
          'exact picture.');
    }
    if (status.cut) {
      words.push('The screen is smaller than the picture\'s 640 × 480 pixels, so part of ' +
          'it is cut off. A larger window or screen shows all of it.');
    }
    notice.textContent = words.join(' ');
    notice.hidden = words.length === 0;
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

  // A key for the program: its place (KeyboardEvent.code), what it typed or its name
  // (KeyboardEvent.key), and the states as the bits of `flags`.
  const SHIFT = 1, CTRL = 2, ALT = 4, ALTGRAPH = 8, CAPSLOCK = 16, NUMLOCK = 32;
  function send(code, key, flags) {
    if (!status.running) return;
    keys.push({ code, key, flags });
    wake(1);
  }

  function flags(event) {
    return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) |
        (event.altKey ? ALT : 0) | (event.getModifierState('AltGraph') ? ALTGRAPH : 0) |
        (event.getModifierState('CapsLock') ? CAPSLOCK : 0) |
        (event.getModifierState('NumLock') ? NUMLOCK : 0);
  }

  // The pad's and the remote's: each gets a keydown first and answers whether it took it.
  const keyhandlers = [];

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
    // Every other key is the page's or the program's: it neither scrolls nor types into
    // the browser.
    event.preventDefault();
    firstgesture();
    if (keyhandlers.some((handler) => handler(event))) return;
    send(event.code, event.key, flags(event));
  }, true);
  stage.addEventListener('pointerdown', firstgesture);

  // The state the picture shows, in words for a screen reader: said when it changes.
  const colours = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey',
    'dark grey', 'light blue', 'light green', 'light cyan', 'light red', 'light magenta',
    'yellow', 'white'];
  const HELP = ' Enter or a tap shows the pad of commands; the legend box lists the keys.';
  function words(shown) {
    if (!shown.graphics) {
      return 'The text page, in ' + colours[shown.colour] + '; any key returns to the ' +
          'pattern.' + HELP;
    }
    const grid = shown.spacing === 0 ? 'only the edge lines of the grid' :
        shown.spacing < 0 ? 'the grid so fine that it is solid' :
        'grid lines ' + shown.spacing + ' pixels apart';
    return 'The pattern in ' + colours[shown.colour] + ', ' + grid + '.' + HELP;
  }

  // Why the program could not start or stopped, in plain words, and what the person can do.
  const failures = {
    unreachable: ['Brellix could not load its program',
      'The browser could not fetch the file that holds the test pattern: the network is ' +
      'gone, or the web server has stopped.',
      'Check the connection and press Load again. Once the page has been opened with a ' +
      'network, it works without one too.'],
    missing: ['Brellix could not load its program',
      'The web server does not have the file that holds the test pattern. The site may ' +
      'have been updated while this page loaded, or a file was lost when it was copied.',
      'Press Load again. If this comes back, copy the whole folder to the server again.'],
    broken: ['This browser could not start Brellix',
      'The test pattern needs WebAssembly, which this browser does not have or has ' +
      'switched off, or its file is damaged.',
      'Press Load again, or use a current Firefox, Chromium, Chrome, Edge or Safari with ' +
      'JavaScript and WebAssembly allowed.'],
    crashed: ['Brellix stopped unexpectedly',
      'The test pattern ran into an error and cannot go on.',
      'Press Load again to start it anew.'],
  };

  function finish(code) {
    status.running = false;
    status.waiting = false;
    status.exitstatus = code;
    keys.length = 0;
    fullscreen(false);
    stage.hidden = true;
    ended.hidden = false;
    tell('ended');
    again.focus();
  }

  let started = false;
  function failed(kind, detail) {
    if (status.failure) return;  // the first cause is the one to tell
    status.failure = kind;
    const [title, what, todo] = failures[kind];
    document.getElementById('failure-title').textContent = title;
    document.getElementById('failure-what').textContent = what;
    document.getElementById('failure-do').textContent = todo;
    document.getElementById('failure-detail').textContent = String(detail || kind);
    document.getElementById('failure').hidden = false;
    again.textContent = 'Load again';
    finish(null);
  }

  function start() {
    mark('started');
    started = true;
    closing.textContent = '';
    ended.hidden = true;
    stage.hidden = false;
    status.running = true;
    status.exitstatus = null;
    status.keystrokes = 0;
    Module.ccall('brellixweb_run', 'number', [], [], { async: true })
        .then(finish, (error) => failed('crashed', error));
  }
  again.addEventListener('click', () => {
    // After a failure the WebAssembly may be gone or in pieces: only a new load is sound.
    if (status.failure) {
      location.reload();
      return;
    }
    askedfullscreen = false;
    firstgesture();
    start();
  });

  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();

  // A promise of the program's script that nobody waits on would fail unseen.
  window.addEventListener('unhandledrejection', (event) => {
    failed(started ? 'crashed' : 'broken', event.reason);
  });

  // The program's WebAssembly, fetched and compiled here so that every way it can fail
  // reaches the page's word: no network, no such file, a browser without WebAssembly. It
  // starts as soon as this script runs, while the program's script is still on its way, and
  // compiles as it arrives; the result is kept as a value, so a failure waits for the
  // program's script to ask instead of going unseen.
  function compile() {
    const url = program + '.wasm';
    let kind = 'unreachable';
    return Promise.resolve().then(() => {
      if (typeof WebAssembly !== 'object') {
        kind = 'broken';
        throw new Error('no WebAssembly');
      }
      return fetch(url);
    }).then((response) => {
      if (!response.ok) {
        kind = 'missing';
        throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      }
      kind = 'broken';
      mark('response');
      const copy = response.clone();
      // A server that does not say application/wasm makes streaming refuse: then whole.
      return WebAssembly.compileStreaming(response).catch(() =>
        copy.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
    }).then((module) => {
      mark('compiled');
      return { module };
    }, (error) => ({ kind, error }));
  }
  const compiled = program ? compile() : null;

  function instantiate(imports, receive) {
    compiled.then((result) => {
      if (!result.module) {
        failed(result.kind, result.error);
        return;
      }
      WebAssembly.instantiate(result.module, imports).then(
          (instance) => {
            mark('instantiated');
            receive(instance, result.module);
          }, (error) => failed('broken', error));
    });
    return {};
  }

  function loadprogram() {
    const script = document.createElement('script');
    script.src = program + '.js';
    // A script that did not come tells nothing of why: ask the server once more.
    script.onerror = () => fetch(script.src, { method: 'HEAD', cache: 'no-store' }).then(
        (response) => failed(response.ok ? 'broken' : 'missing',
            script.src + ': ' + response.status),
        () => failed('unreachable', 'could not load ' + script.src));
    document.body.appendChild(script);
  }

  // Installed once, after the first picture: the worker keeps the page's files for a visit
  // without a network (sw.js).
  function keepoffline() {
    if (!program || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // The pad, then the remote (which uses the pad), after the first picture; the single-file
  // page carries both inside and has run them already.
  function loadextras() {
    if (!program) {
      status.complete = true;
      return;
    }
    let script = null;
    for (const name of ['pad.js', 'remote.js']) {
      script = document.createElement('script');
      script.src = name;
      script.async = false;  // in this order
      document.body.appendChild(script);
    }
    script.onload = () => { status.complete = true; };
  }

  window.brellixpage = {
    SHIFT, NUMLOCK,
    send,
    status,
    fullscreen: firstgesture,
    onkey(handler) { keyhandlers.push(handler); },
    on(what, listener) { listeners[what].push(listener); },
  };

  let picture = null;  // the ImageData of the last present
  const yielded = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => yielded.shift()();

  const module = {
    onRuntimeInitialized: start,
    onAbort: (what) => failed(started ? 'crashed' : 'broken', what),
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
      // The picture's changed rectangles, as x, y, width, height in turn: putImageData's
      // dirty rectangle copies only those. The ImageData is a view of the program's memory,
      // made again only when that memory has moved or grown.
      present(rgba, areas) {
        if (!picture || picture.data.buffer !== rgba.buffer ||
            picture.data.byteOffset !== rgba.byteOffset) {
          picture = new ImageData(rgba, width, height);
        }
        for (let i = 0; i + 3 < areas.length; i += 4) {
          context.putImageData(picture, 0, 0, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
        }
        status.presented += 1;
        if (status.firstframe === null) {
          status.firstframe = performance.now();
          mark('firstframe');
          module.page.yield().then(() => {
            keepoffline();
            loadextras();
          });
        }
      },
      // Resolves in a task of its own (a message, which no timer's delay holds back).
      yield() {
        return new Promise((resolve) => {
          yielded.push(resolve);
          channel.port2.postMessage(0);
        });
      },
      output(text) {
        closing.textContent += text;
      },
      tookkey() {
        status.keystrokes += 1;
      },
      shown(graphics, colour, spacing) {
        const was = status.shown;
        const now = graphics ? { graphics, colour, spacing } :
            { graphics, colour: was.colour, spacing: was.spacing };
        status.shown = now;
        const text = words(now);
        if (spoken.textContent !== text) spoken.textContent = text;
        tell('shown', now);
      },
      steadycursor() {
        return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
      },
    },
  };
  if (program) {
    module.instantiateWasm = instantiate;
    // At once: the page's preload has it on its way, and nothing else comes first.
    loadprogram();
  }
  return module;
})();
