// The page's accessible copy (web/mirror.js) over a stand-in of the app's module and a small
// stand-in of the document: what it makes of the scene the app hands it, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const SOURCE = readFileSync(fileURLToPath(new URL('../../web/mirror.js', import.meta.url)), 'utf8');

// Just what the copy uses of the document: elements with children, attributes, a style,
// listeners and the focus.
class FakeElement {
  constructor(doc, tag) {
    Object.assign(this, { doc, tagName: tag.toUpperCase(), children: [], attributes: {}, style: {}, listeners: {}, parent: null });
    this.textContent = '';
    const classes = new Set();
    this.classList = { add: (c) => classes.add(c), remove: (c) => classes.delete(c), contains: (c) => classes.has(c) };
  }
  appendChild(child) { child.parent = this; this.children.push(child); return child; }
  replaceChildren(...children) { this.children = []; children.forEach((c) => this.appendChild(c)); }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  hasAttribute(name) { return name in this.attributes; }
  addEventListener(type, f) { (this.listeners[type] ||= []).push(f); }
  dispatch(type, event = {}) { (this.listeners[type] || []).forEach((f) => f({ stopPropagation() {}, preventDefault() {}, ...event })); }
  focus() { this.doc.activeElement = this; this.dispatch('focus'); }
  matches() { return false; }
  getBoundingClientRect() { return { left: 10, top: 20 }; }  // where the page put the copy
  contains(other) { for (let e = other; e; e = e.parent) if (e === this) return true; return false; }
  querySelector(selector) { return this.all().find((e) => e.tagName === selector.toUpperCase()) || null; }
  all() { return this.children.flatMap((c) => [c, ...c.all()]); }
}

// Loads the copy; show() hands it a scene as the app's kuis_mirror would, after a frame. With
// a `clock`, its timers wait for clock.run(ms); without, each runs at once.
function loadCopy(clock = null) {
  const doc = { activeElement: null, addEventListener() {} };
  doc.createElement = (tag) => new FakeElement(doc, tag);
  const byId = { mirror: doc.createElement('div'), said: doc.createElement('p') };
  doc.getElementById = (id) => byId[id];
  const calls = [];
  let scene = null;
  const Module = {
    _kuis_mirror: () => 1,
    UTF8ToString: () => (scene ? JSON.stringify(scene) : 'null'),
    _kuis_press: (...args) => calls.push(['press', ...args]),
    _kuis_focus: (index, revision, ring) => calls.push(['focus', index, revision, ring]),
  };
  const window = { requestIdleCallback: (f) => f() };
  vm.runInNewContext(SOURCE, { document: doc, window, Module, requestIdleCallback: window.requestIdleCallback,
    setTimeout: clock ? (f, ms = 0) => clock.timers.push([clock.now + ms, f]) : (f) => f(),
    performance: { now: () => (clock ? clock.now : 0) } });
  return {
    calls,
    mirror: byId.mirror,
    said: byId.said,
    show(next) { scene = next; Module.onScene(next.revision); },
  };
}

// What the app's kuis_mirror gives: its description's nodes in reading order, each naming its
// scene item, with its box in CSS pixels (a button's where a finger reaches it).
const node = (item, role, name, layer, box) => ({ item, role, name, heading: 0, layer, dialog: -1, group: -1, ...box });
const titleScene = (revision, placed = '450x800') => ({
  revision, placed, focus: 2, ring: false, modalLayer: 0, arrivals: 1, readerStart: null,
  announcement: { text: '', count: 0, startSays: false },
  nodes: [
    { ...node(1, 'text', 'Kuis', 0, { x: 100, y: 5, w: 200, h: 50 }), heading: 1 },
    node(3, 'text', 'Uji pengetahuanmu', 0, { x: 30, y: 380, w: 390, h: 60 }),
    node(4, 'button', 'Mulai', 0, { x: 90, y: 480, w: 270, h: 70 }),
    // a small button's box is its reach, grown by the app about what it draws
    node(2, 'button', 'Matikan musik', 0, { x: 390, y: 2, w: 56, h: 56 }),
    node(8, 'text', 'Iklan: Kuis: asah otak setiap hari!', 0, { x: 78, y: 752, w: 372, h: 48 }),
  ],
});
const boxOf = (el) => [el.style.left, el.style.top, el.style.width, el.style.height].join(' ');
const pieces = (copy) => copy.mirror.all().filter((e) => e.attributes.role !== 'dialog' && e.className === 'piece');

test('each piece sits at the box the app gives it, a button at its reach, and the banner reads last', () => {
  const copy = loadCopy();
  copy.show(titleScene(7));
  const shown = pieces(copy);
  assert.deepEqual(shown.map((p) => p.textContent),
    ['Kuis', 'Uji pengetahuanmu', 'Mulai', 'Matikan musik', 'Iklan: Kuis: asah otak setiap hari!'], 'in the order the app reads');
  assert.equal(shown[0].tagName, 'H1');
  assert.equal(boxOf(shown[3]), '390px 2px 56px 56px', 'the reach as the app grew it, not grown again');
  assert.equal(shown[3].tagName, 'BUTTON');
  assert.equal(boxOf(shown[4]), '78px 752px 372px 48px', 'the banner in its band');
  shown[2].dispatch('click', { detail: 1, clientX: 210, clientY: 520 });
  assert.deepEqual(copy.calls.at(-1), ['press', 4, 7, 200, 500, 0], 'the item, its scene and where on the copy the finger was');
  shown[2].dispatch('click', { detail: 0 });
  assert.deepEqual(copy.calls.at(-1), ['press', 4, 7, -1, -1, 0], "a screen reader's activation, at no point");
});

test('a turn moves the same pieces, and a new scene builds them anew', () => {
  const copy = loadCopy();
  copy.show(titleScene(7));
  const before = pieces(copy);
  const turned = titleScene(7, '800x450');
  turned.nodes[2] = { ...turned.nodes[2], x: 500, y: 300 };
  copy.show(turned);
  const after = pieces(copy);
  assert.ok(after[2] === before[2], 'the same piece');
  assert.equal(boxOf(after[2]), '500px 300px 270px 70px');
  copy.show(titleScene(8));
  assert.ok(pieces(copy)[2] !== before[2]);
});

test('a dialog is a layer of its own and what lies behind it is out of reach', () => {
  const copy = loadCopy();
  copy.show(titleScene(8));
  const asking = titleScene(9);
  asking.modalLayer = 1;
  asking.focus = 7;
  asking.readerStart = 7;
  asking.arrivals = 2;
  asking.nodes.push({ ...node(10, 'dialog', 'Keluar dari aplikasi?', 1, { x: 0, y: 0, w: 450, h: 800 }) },
                    { ...node(12, 'text', 'Keluar dari aplikasi?', 1, { x: 40, y: 300, w: 370, h: 80 }), dialog: 5 },
                    { ...node(13, 'button', 'Batal', 1, { x: 40, y: 400, w: 160, h: 70 }), dialog: 5 });
  copy.show(asking);
  const [screens, dialog] = copy.mirror.children;
  assert.equal(screens.inert, true);
  assert.equal(dialog.attributes.role, 'dialog');
  assert.equal(dialog.attributes['aria-modal'], 'true');
  assert.deepEqual(dialog.children.map((p) => p.textContent), ['Keluar dari aplikasi?', 'Batal']);
  assert.equal(screens.children.at(-1).textContent, 'Iklan: Kuis: asah otak setiap hari!', 'the banner stays behind the dialog');
  assert.ok(copy.mirror.doc.activeElement === dialog.children[1], 'the reader goes into the dialog');
});

// A clock whose timers run when it is moved on, in the order they fall due.
const manualClock = () => ({
  now: 0,
  timers: [],
  run(ms) {
    const until = this.now + ms;
    for (let due; (due = this.timers.filter(([at]) => at <= until).sort((a, b) => a[0] - b[0])[0]);) {
      this.timers.splice(this.timers.indexOf(due), 1);
      this.now = due[0];
      due[1]();
    }
    this.now = until;
  },
});

test('an arrival the app says to wait waits that long from when the page said the words, and no longer', () => {
  // The result's heading says the score as the reader lands on it; the interstitial comes 2 s later.
  const result = titleScene(20);
  result.readerStart = 0;
  result.arrivals = 5;
  result.announcement = { text: 'Nilai kamu 30 dari 100', count: 4, startSays: true, ms: 2600 };
  const ad = titleScene(21);
  Object.assign(ad, { modalLayer: 1, focus: 6, readerStart: 6, arrivals: 6, readerWaitMs: 2600 });
  ad.nodes.push({ ...node(10, 'dialog', 'Iklan', 1, { x: 0, y: 0, w: 450, h: 800 }) },
                { ...node(11, 'button', 'Tutup', 1, { x: 40, y: 400, w: 160, h: 70 }), dialog: 5 });
  const cases = [
    ['said 2 s before: the rest of it', 2000, 600],
    ['said long before: at once', 5000, 0],
  ];
  for (const [what, after, waits] of cases) {
    const clock = manualClock();
    const copy = loadCopy(clock);
    copy.show(result);
    clock.run(after);
    copy.show(ad);
    const inDialog = () => copy.mirror.doc.activeElement?.textContent === 'Tutup';
    if (waits > 0) {
      clock.run(waits - 1);
      assert.equal(inDialog(), false, `${what}: still on the score`);
    }
    clock.run(1);
    assert.equal(inDialog(), true, `${what}: in the dialog`);
  }
});

