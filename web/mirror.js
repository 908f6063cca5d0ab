'use strict';
// The accessible copy of the scene the app draws: the app's own description of it written out
// as the page's elements, rebuilt when a frame of new nodes is drawn. Roles, names, order,
// headings, dialogs, where the reader goes and what to say all come from the app.
(function () {
  var mirror = document.getElementById('mirror'), said = document.getElementById('said');
  var shown = { revision: -1, arrivals: -1, modalLayer: 0, placed: '', announced: 0 };
  var pieces = [];
  // When the page last said words (announced them, or put the reader on words that say them):
  // an arrival the app says to wait waits that long from then, so the score is heard before the
  // interstitial takes the reader.
  var saidAt = null;
  var saying = 0;  // moves with each change of the live region's words: older timers then do nothing
  // Who moved the focus, for the app, which decides from it whether the ring shows: the page
  // itself (following the app), a pointer going down on a button, else the player (the keys, a
  // screen reader).
  var BY_PLAYER = 0, BY_POINTER = 1, BY_PAGE = 2;
  var placing = false;  // the page is moving the focus itself
  // When a pointer last went down: a button it focuses takes the focus right then (a touch's
  // at the mouse-down that follows it).
  var pointerAt = -Infinity;
  ['pointerdown', 'mousedown'].forEach(function (type) {
    document.addEventListener(type, function () { pointerAt = performance.now(); }, true);
  });
  var focusOn = function (el) {
    placing = true;
    el.focus({ preventScroll: true });
    placing = false;
  };
  var pending = false;  // an update asked for and not yet made
  var read = function () {
    var text = Module.UTF8ToString(Module._kuis_mirror());
    return text === 'null' ? null : JSON.parse(text);
  };
  var forward = function (fn, item, revision, extra) {
    if (Module[fn]) Module[fn](item, revision, extra);
  };
  // How the button was pressed goes along, so the app knows a doubled tap or key for one.
  var press = function (item, revision, x, y, key) {
    if (Module._kuis_press) Module._kuis_press(item, revision, x, y, key);
  };
  var buttonOf = function (node, revision) {
    var el = document.createElement('button');
    el.type = 'button';
    el.textContent = node.name;
    el.addEventListener('click', function (e) {
      if (e.detail === 0) { press(node.item, revision, -1, -1, 0); return; }  // not a pointer's
      var at = mirror.getBoundingClientRect();
      press(node.item, revision, e.clientX - at.left, e.clientY - at.top, 0);
    });
    // A press here is this button's alone: the canvas's own handlers never see it as well.
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup'].forEach(function (type) {
      el.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    el.addEventListener('focus', function () {
      forward('_kuis_focus', node.item, revision, placing ? BY_PAGE : performance.now() - pointerAt < 100 ? BY_POINTER : BY_PLAYER);
    });
    // Enter and Space on a button are its press: here, and not a second time as the app's own keys.
    el.addEventListener('keydown', function (e) {
      if (e.key !== 'Enter' && e.key !== ' ') return;
      e.preventDefault();
      e.stopPropagation();
      if (!e.repeat) press(node.item, revision, -1, -1, e.key === 'Enter' ? 1 : 2);
    });
    el.addEventListener('keyup', function (e) {
      if (e.key === ' ') { e.preventDefault(); e.stopPropagation(); }
    });
    return el;
  };
  var pieceOf = function (node, scene) {
    var revision = scene.revision;
    var el;
    if (node.role === 'button') {
      el = buttonOf(node, revision);
    } else if (node.role === 'image') {
      el = document.createElement('img');
      el.alt = node.name;
      el.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==';
    } else {
      el = document.createElement(node.heading ? 'h' + Math.min(node.heading, 6) : 'p');
      el.textContent = node.name;
    }
    el.className = 'piece';
    place(el, node, scene.nodes);
    return el;
  };
  // A group's members are placed inside it, as it is placed itself over their joint box.
  var place = function (el, node, nodes) {
    var within = node.group >= 0 ? nodes[node.group] : { x: 0, y: 0 };
    el.style.left = node.x - within.x + 'px';
    el.style.top = node.y - within.y + 'px';
    el.style.width = node.w + 'px';
    el.style.height = node.h + 'px';
  };
  var layersOf = function (scene) {
    var layers = [];
    for (var l = 0; l <= scene.modalLayer; l++) {
      var layer = document.createElement('div');
      if (l < scene.modalLayer) layer.inert = true;  // nothing behind a dialog takes input
      layers.push(layer);
    }
    return layers;
  };
  var build = function (scene) {
    var layers = layersOf(scene);
    pieces = [];
    scene.nodes.forEach(function (node) {
      var el;
      if (node.role === 'dialog') {
        // A dialog is the layer over the screens: what it holds is in it.
        el = layers[node.layer];
        el.setAttribute('role', 'dialog');
        el.setAttribute('aria-modal', 'true');
        el.setAttribute('aria-label', node.name);
        pieces.push(el);
        return;
      }
      if (node.role === 'group') {
        // A place of its own, so a reader put on it finds it where its options are drawn.
        el = document.createElement('div');
        el.setAttribute('role', 'group');
        el.setAttribute('aria-label', node.name);
        el.style.position = 'absolute';
        el.style.outline = 'none';
        place(el, node, scene.nodes);
      } else {
        el = pieceOf(node, scene);
      }
      var within = node.group >= 0 ? pieces[node.group] : layers[node.layer];
      within.appendChild(el);
      pieces.push(el);
    });
    mirror.replaceChildren.apply(mirror, layers);
  };
  // The reader goes where the app says: a new screen's first words, or into a dialog and out.
  var moveReader = function (scene) {
    var target = scene.readerStart !== null ? pieces[scene.readerStart] : null;
    if (!target) return false;
    if (target.tagName !== 'BUTTON') target.tabIndex = -1;
    // The ring stays as the keys or the pointer left it: the app's to say.
    focusOn(target);
    if (scene.announcement.startSays) saidAt = performance.now();
    // The next Tab starts from the screen's first choice, as a page's would after its heading.
    if (scene.focus !== null && pieces[scene.focus] !== target) forward('_kuis_focus', scene.nodes[scene.focus].item, scene.revision, BY_PAGE);
    return true;
  };
  var hush = function () {
    saying++;
    said.textContent = '';
  };
  var say = function (words, ms) {
    // Emptied first, so the same words twice in a row ("Salah. Poin: 2") are said twice; put
    // there only if nothing came since (the next screen's own words, or nothing).
    hush();
    var these = saying;
    setTimeout(function () { if (saying === these) said.textContent = words; }, 50);
    saidAt = performance.now();
    // Once said, the words leave the page: read again by swiping they would be a stop of their own.
    setTimeout(function () { if (saying === these) said.textContent = ''; }, ms + 1000);
  };
  var update = function () {
    var scene = read();
    if (!scene) return;
    var focused = function () { return scene.focus !== null ? pieces[scene.focus] : null; };
    if (scene.revision === shown.revision && scene.arrivals === shown.arrivals) {
      // The same nodes: after a turn or a resize they move, and keep the reader's place.
      if (scene.placed !== shown.placed) {
        scene.nodes.forEach(function (node, index) { if (pieces[index] && node.role !== 'dialog') place(pieces[index], node, scene.nodes); });
        shown.placed = scene.placed;
      }
      // The focus may have moved as well.
      if (focused() && scene.ring && document.activeElement !== focused()) focusOn(focused());
      mirror.classList.remove('behind');
      return;
    }
    var wait = saidAt === null ? 0 : saidAt + scene.readerWaitMs - performance.now();
    if (scene.arrivals !== shown.arrivals && wait > 0) {
      // The copy keeps the words being said until they are out (a finger meanwhile reaches the
      // canvas, where the dialog already is).
      pending = true;
      setTimeout(function () { pending = false; update(); }, wait);
      return;
    }
    var hadFocus = mirror.contains(document.activeElement);
    build(scene);
    // Nothing behind a dialog is reachable, the live region outside the copy neither: it stays
    // where it is, so words put in it later are still heard, and the app says nothing from
    // behind a dialog.
    said.inert = scene.modalLayer > 0;
    var moved = false;
    if (scene.arrivals !== shown.arrivals) {
      moved = moveReader(scene);
    } else if ((hadFocus || scene.ring) && focused()) {
      focusOn(focused());  // the keys moved it, or what had it is gone
    }
    var a = scene.announcement, fresh = a.count !== shown.announced;
    if (!a.text || (fresh && a.startSays && moved)) {
      hush();  // nothing to say, or the reader's new place says it: nothing stale either
    } else if (fresh) {
      say(a.text, a.ms);
    }
    shown = { revision: scene.revision, arrivals: scene.arrivals, modalLayer: scene.modalLayer, placed: scene.placed, announced: a.count };
    mirror.classList.remove('behind');
  };
  // After the frame, once the page has nothing else to do: the pixels never wait for the copy,
  // and neither does a tap that comes right behind a frame. Within a tenth of a second at most.
  var later = window.requestIdleCallback
    ? function (f) { requestIdleCallback(f, { timeout: 100 }); }
    : function (f) { setTimeout(f, 0); };
  Module.onScene = function (revision) {
    // Until the copy has caught up with a frame of new items, a finger goes through it to the
    // canvas, which is up to date: a quick tap on the next question's option is never taken by
    // the last one's text. A frame that only moved the focus (a button's own press going down)
    // leaves the copy as it is, so the press ends on the button it began on.
    if (revision !== shown.revision) mirror.classList.add('behind');
    if (pending) return;
    pending = true;
    later(function () { pending = false; update(); });
  };
})();
