'use strict';
// Loading the app: its code with a bar of the bytes, what a failed download was, and the files
// the first frame did not need, fetched after it.
(function () {
  var body = document.body;
  // Written by the build: the size of kuis.wasm, and of its brotli and gzip copies, for the bar.
  var WASM_BYTES = Number('@WASM_BYTES@') || 0;
  var WASM_SENT = { br: Number('@WASM_BR_BYTES@') || 0, gzip: Number('@WASM_GZ_BYTES@') || 0 };
  // A download that has brought nothing for this long has stopped, though the host keeps the
  // connection open: a person is told so and may try again, rather than watch a bar that never moves.
  var STALL_MS = 10000;

  // What went wrong, said to a person: a network fault is never the browser's.
  var failed = null;  // what "Coba lagi" does
  function fail(message, retry) {
    document.getElementById('why').textContent = message;
    failed = retry || function () { location.reload(); };
    body.classList.remove('loading');
    body.classList.add('failed');
    document.getElementById('retry').focus();  // a keyboard or a screen reader is where the way on is
  }
  function downloadFault(status) {
    if (status === 404) return 'Berkas Kuis tidak ditemukan di server (galat 404). Mungkin sedang diperbarui.';
    if (status) return 'Server sedang bermasalah (galat ' + status + ').';
    if (!navigator.onLine) return 'Tidak ada sambungan internet. Sambungkan, lalu coba lagi.';
    return 'Unduhan terputus. Periksa sambungan internet, lalu coba lagi.';
  }
  var STALLED = 'Unduhan berhenti di tengah jalan. Periksa sambungan internet, lalu coba lagi.';
  document.getElementById('retry').addEventListener('click', function () {
    var again = failed;
    failed = null;
    body.classList.remove('failed');
    body.classList.add('loading');
    again();
  });

  // A fetch that gives up once nothing has come for STALL_MS: before the answer, or between two
  // pieces of its body (`watch.stalled` then says so, whoever reads the body). Resolves to the
  // response and `counted(onPiece)`, its body as a stream that tells `onPiece(bytes)` of each
  // piece; `settle()` stops the watch for a body read otherwise.
  function watchedFetch(file, options, watch) {
    var aborter = new AbortController(), timer = 0;
    var settle = function () { clearTimeout(timer); };
    var rearm = function () {
      settle();
      timer = setTimeout(function () { watch.stalled = true; aborter.abort(); }, STALL_MS);
    };
    var why = function (e) { return watch.stalled ? { stalled: true } : e; };
    rearm();
    options.signal = aborter.signal;
    return fetch(file, options).then(function (response) {
      if (!response.ok) { settle(); throw { status: response.status }; }
      rearm();
      var counted = function (onPiece) {
        var reader = response.body.getReader();
        return new ReadableStream({
          pull: function (controller) {
            return reader.read().then(function (chunk) {
              if (chunk.done) { settle(); controller.close(); return; }
              rearm();
              onPiece(chunk.value.length);
              controller.enqueue(chunk.value);
            }, function (e) { settle(); throw why(e); });
          },
          cancel: function () { settle(); aborter.abort(); }
        });
      };
      return { response: response, counted: counted, settle: settle };
    }, function (e) { settle(); throw why(e); });
  }

  var bar = document.querySelector('#bar div'), barRole = document.getElementById('bar');
  var loadedText = document.getElementById('loaded');
  // `share` of the code is in; `sent` bytes is what the whole of it costs on the wire.
  function showLoaded(share, sent) {
    var percent = Math.floor(Math.min(1, share) * 100);
    bar.style.width = percent + '%';
    barRole.setAttribute('aria-valuenow', String(percent));
    loadedText.textContent = 'Memuat\u2026 ' + (Math.min(1, share) * sent / 1e6).toFixed(1).replace('.', ',') + ' MB';
  }
  // The bytes the code costs as this host sends it: what the reader sees is the code unpacked.
  function bytesOnWire(response) {
    var encoding = (response.headers.get('Content-Encoding') || '').trim().toLowerCase();
    var length = Number(response.headers.get('Content-Length')) || 0;
    if (!encoding || encoding === 'identity') return length || WASM_BYTES;
    return length || WASM_SENT[encoding] || WASM_BYTES;
  }

  // The app's code, fetched and compiled from the moment the page runs, while the runtime
  // (kuis.js) is still on its way: the runtime's hook then only links it. Fetched here so that
  // the page can count its bytes and say what a failed download was; it compiles as it streams in.
  var compiled = null;  // the code, once compiled
  var linking = null;   // what the runtime hands over to link it ({ imports, done }), once it asks
  function fetchCode(reload) {
    var watch = {};
    watchedFetch('kuis.wasm', { cache: reload ? 'reload' : 'default', credentials: 'same-origin' }, watch).then(function (fetched) {
      var response = fetched.response, sent = bytesOnWire(response), got = 0;
      // Compiling as it streams needs the right type; a host that sends another gets the slow way.
      var streams = WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || '');
      // From the offline copy the code is there at once: the response goes to the compiler as it
      // is, which lets the browser keep the compiled code for the next start (a counted copy of
      // the stream has no address, so nothing compiled from it is kept).
      if (streams && navigator.serviceWorker && navigator.serviceWorker.controller) {
        fetched.settle();
        showLoaded(1, sent);
        return WebAssembly.compileStreaming(response);
      }
      var code = new Response(fetched.counted(function (bytes) {
        got += bytes;
        showLoaded(WASM_BYTES ? got / WASM_BYTES : 0, sent);
      }), { headers: { 'Content-Type': 'application/wasm' } });
      return streams ? WebAssembly.compileStreaming(code) : code.arrayBuffer().then(WebAssembly.compile);
    }).then(function (module) {
      // The bar is full: no easing towards it, which would ask for frames all through the start.
      bar.style.transition = 'none';
      compiled = module;
      link();
    }, function (e) {
      codeFailed(watch.stalled ? { stalled: true } : e);  // a stalled body: not the compiler's word for it
    });
  }
  function link() {
    if (!compiled || !linking) return;
    var asked = linking;
    linking = null;
    WebAssembly.instantiate(compiled, asked.imports).then(function (instance) {
      performance.mark('kuis-code-ready');  // start-up figures: compiled and instantiated
      asked.done(instance, compiled);
    }, function (e) {
      linking = asked;
      codeFailed(e);
    });
  }
  function codeFailed(e) {
    var again = function () { compiled = null; fetchCode(true); };
    if (e instanceof WebAssembly.CompileError) {
      console.warn('kuis: the code arrived damaged: ' + e.message);
      fail('Berkas Kuis rusak saat diunduh.', again);
    } else {
      console.warn('kuis: the code did not load: ' + (e && e.status ? 'HTTP ' + e.status : e && e.stalled ? 'stalled' : e));
      fail(e && e.stalled ? STALLED : downloadFault(e && e.status), again);
    }
  }

  // A screen reader hears "Memuat…" once, not every step of the bar; once more if the load is slow.
  var status = document.getElementById('status');
  function sayLoading() {
    if (!body.classList.contains('loading')) return;
    status.textContent = '';
    setTimeout(function () { status.textContent = 'Memuat\u2026'; }, 50);
  }
  setTimeout(sayLoading, 100);
  setTimeout(sayLoading, 6000);

  var started = false;
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    instantiateWasm: function (imports, done) {
      linking = { imports: imports, done: done };
      link();
      return {};
    },
    // The first picture of the app is on the canvas (what the start-up figures measure).
    onFirstFrame: function () {
      performance.mark('kuis-first-frame');
      started = true;
      body.classList.remove('loading');
      document.getElementById('loading').setAttribute('aria-hidden', 'true');
      setTimeout(afterStart, 0);  // a task of its own: the frame's task ends with the frame
    },
    // The app asked to end (its quit control): show the goodbye screen with the code it ended with.
    onExit: function (code) {
      body.dataset.exitCode = String(code);
      if (code !== 0) {
        fail('Kuis tidak dapat dimulai.');
        return;
      }
      body.classList.add('ended');
      document.getElementById('again').focus();  // what had the focus is gone with the app
      // An installed app has a window of its own: close it where the browser lets a page do so.
      if (window.matchMedia('(display-mode: standalone)').matches) window.close();
    },
    onAbort: function (what) {
      console.error('kuis: aborted: ' + what);
      if (!body.classList.contains('failed')) fail(started ? 'Kuis berhenti karena galat.' : 'Kuis tidak dapat dimulai.');
    }
  };

  if (typeof WebAssembly !== 'object') {
    fail('Peramban ini tidak dapat menjalankan Kuis. Perbarui peramban, lalu coba lagi.');
    return;
  }
  function loadScript() {
    var script = document.createElement('script');
    script.src = 'kuis.js';
    script.onerror = function () {
      script.remove();
      // A script's error says nothing of why: asking again for its head tells a missing file
      // (or a failing server) from a lost connection.
      fetch('kuis.js', { method: 'HEAD', cache: 'no-store', credentials: 'same-origin' }).then(function (response) {
        return response.ok ? 0 : response.status;
      }, function () { return 0; }).then(function (status) {
        fail(downloadFault(status), loadScript);
      });
    };
    document.body.appendChild(script);
  }
  fetchCode(false);
  loadScript();

  // Opening an audio context takes over ten milliseconds of the main thread: a task of its own
  // once the first frame is drawn, well before the music has come (SDL takes the one it finds),
  // at the music's own rate, so that the browser resamples it off the main thread. The browser
  // keeps it suspended until the first touch, click or key, which resumes it.
  var MUSIC_RATE = Number('@MUSIC_RATE@') || undefined;
  function openAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    var sdl = Module.SDL2 = Module.SDL2 || {};
    if (!Context || sdl.audioContext) return;
    var context;
    try { context = new Context({ sampleRate: MUSIC_RATE }); } catch (e) { context = new Context(); }
    sdl.audioContext = context;
    performance.mark('kuis-audio-context');
    var resume = function () {
      if (context.state === 'suspended') context.resume();
    };
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      document.addEventListener(type, resume, true);
    });
  }

  // SDL's handler on the canvas cancels each touch that lands there. With only passive touch
  // listeners on the document (the audio's above), the browser may send a touch the page cannot
  // cancel (quick taps while the page is busy), and each such cancel is a console error; one
  // listener here that is not passive keeps every touch cancellable.
  document.addEventListener('touchstart', function () {}, { passive: false });
  // A long press must not open the browser's menu over the app.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.getElementById('again').addEventListener('click', function () { window.kuisOffline.startAgain(); });

  // What the first frame did not need, once it is there: the pictures of the other screens and
  // the music, then the offline copy.
  function afterStart() {
    setTimeout(openAudio, 0);
    Promise.all([
      fetchLater('pictures.pack', '_kuis_pictures_buffer', '_kuis_pictures_arrived', 'pictures'),
      fetchLater('music.ogg', '_kuis_music_buffer', '_kuis_music_arrived', 'music'),
    ]).then(function () { window.kuisOffline.start(); });
    keepBackInApp();
  }

  // Fetches a file into the app's room for it; resolves once that is done or has failed.
  function fetchLater(file, buffer, arrived, what) {
    var watch = {};
    return watchedFetch(file, { credentials: 'same-origin' }, watch).then(function (fetched) {
      return new Response(fetched.counted(function () {})).arrayBuffer();
    }).then(function (bytes) {
      if (!Module[buffer] || body.classList.contains('ended')) return;
      var at = Module[buffer](bytes.byteLength);
      if (!at) return;
      Module.HEAPU8.set(new Uint8Array(bytes), at);
      if (Module[arrived]() === 0) throw new Error('not the file this build made');
    }).catch(function (e) {
      if (e && e.status) e = 'HTTP ' + e.status;
      else if (watch.stalled) e = 'the download stalled';
      // The app goes on without it; the next time the page is on show it tries again.
      console.warn('kuis: no ' + what + ' yet: ' + e);
      var later = function () {
        if (document.visibilityState !== 'visible') return;
        document.removeEventListener('visibilitychange', later);
        window.removeEventListener('online', later);
        fetchLater(file, buffer, arrived, what);
      };
      document.addEventListener('visibilitychange', later);
      window.addEventListener('online', later);
    });
  }

  // The phone's Back gesture does what Escape does, and never leaves the app unasked: one
  // history entry of the page's own takes each Back, and is put back after it.
  function keepBackInApp() {
    var armed = false;
    var arm = function () {
      if (armed || body.classList.contains('ended')) return;
      armed = true;
      history.pushState({ kuis: 'back' }, '');
    };
    window.addEventListener('popstate', function () {
      armed = false;
      if (body.classList.contains('ended') || !Module._kuis_back) return;
      Module._kuis_back();
      arm();
    });
    // A browser may skip entries a page made without a touch, so one comes with the first.
    ['pointerdown', 'keydown'].forEach(function (type) { document.addEventListener(type, arm, true); });
    arm();
  }
})();
