// The page's accessible copy as a screen-reader player moves through it: one stop per thing a
// sighted player sees, texts found under a finger, nothing stale, headings for the screens, the
// score heard whole before the interstitial, the loading screen said once, Tab in reading order,
// and a chapter in few swipes.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';

import * as B from './browser.mjs';

const questions = JSON.parse(await readFile(new URL('../../assets/questions.json', import.meta.url), 'utf8'));
const chapter1 = questions.chapters.find((c) => c.number === 1);
const optionName = (q, letter) => `${letter.toUpperCase()}.  ${q.options[letter]}`;

// Each screen of the readers' tour as the app's own description has it (written by the core's
// checks; the desktop's tree is checked against it too): {name: [line, ...]}.
const described = {};
let lines;
for (const line of (await readFile(new URL('../support/reader_screens.txt', import.meta.url), 'utf8')).split('\n')) {
  if (line.startsWith('# ')) described[line.slice(2)] = lines = [];
  else if (line) lines.push(line);
}

// What Chromium's accessibility tree offers a reader, in the form of the described screens: a
// line a node, nested under its group or dialog, a heading with its level, "*" on the focus; the live region is no node
// of the screen's.
async function readerOutline(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const words = { heading: 'heading', paragraph: 'text', button: 'button', group: 'group', dialog: 'dialog', image: 'image', img: 'image' };
  const has = (n, name) => n.properties?.some((p) => p.name === name && p.value.value);
  const out = [];
  const walk = (n, depth) => {
    if (!n || has(n, 'live')) return;
    const role = words[n.role?.value];
    const shown = role && !n.ignored;
    if (shown) {
      const name = n.role.value === 'paragraph'
        ? (n.childIds || []).map((c) => byId.get(c)).filter((c) => c?.role?.value === 'StaticText').map((c) => c.name.value).join('')
        : n.name?.value ?? '';
      const level = role === 'heading' ? ` ${n.properties?.find((p) => p.name === 'level')?.value.value ?? '?'}` : '';
      out.push(`${'  '.repeat(depth)}${role}${level} ${name.replace(/ +/g, ' ')}${has(n, 'focused') ? ' *' : ''}`);
    }
    for (const c of n.childIds || []) walk(byId.get(c), depth + (shown && (role === 'group' || role === 'dialog') ? 1 : 0));
  };
  walk(nodes[0], 0);
  return out;
}

let browser, server;
before(async () => { browser = await B.launch(); server = await B.serveCopy(); });
after(async () => { await server?.close(); await browser?.close(); });

// Before the page's scripts: every new words of a live region, and every focus move, with times.
async function listen(context) {
  await context.addInitScript(() => {
    window.kuisLive = [];
    window.kuisFocus = [];
    document.addEventListener('focusin', (e) => window.kuisFocus.push([performance.now(), e.target.textContent]));
    // A region's words as a screen reader hears them: only when they change to new words.
    const last = new WeakMap();
    new MutationObserver((records) => {
      for (const r of records) {
        const region = (r.target.nodeType === 1 ? r.target : r.target.parentElement)?.closest('[aria-live], [role="status"], [role="alert"]');
        if (!region || region.textContent === last.get(region)) continue;
        last.set(region, region.textContent);
        if (region.textContent.trim()) window.kuisLive.push([performance.now(), region.textContent.trim()]);
      }
    }).observe(document, { childList: true, characterData: true, subtree: true });
  });
}

async function open(device = B.PHONE) {
  const context = await browser.newContext(device);
  await listen(context);
  const page = await context.newPage();
  const errors = B.watchErrors(page);
  await page.goto(server.url);
  await B.waitFor(page, 'the title', B.onTitle(page));
  return { context, page, errors };
}

// The copy's stops in reading order, as a screen reader's swipes meet them ([name] for a button),
// leaving out what a dialog makes unreachable.
const stops = (page) => page.evaluate(() => [...document.querySelectorAll('#mirror .piece')]
  .filter((e) => !e.closest('[inert]')).map((e) => (e.tagName === 'BUTTON' ? `[${e.textContent}]` : e.textContent || e.alt)));
const liveText = (page) => page.locator('#said').textContent();

describe('one stop per thing', () => {
  test('each screen: no doubled or placeholder text, the points and the score one stop, titles as headings', async () => {
    const { context, page, errors } = await open();
    // The whole page as assistive technology gets it, the copy and all around it.
    const tree = await page.locator('body').ariaSnapshot();
    assert.equal(tree.split('\n').filter((line) => /(?:"Kuis"|: Kuis)(?: \[.*\])?$/.test(line)).length, 1, `"Kuis" once on the title:\n${tree}`);
    await page.getByRole('heading', { name: 'Kuis' }).waitFor();
    await B.button(page, 'Mulai').click();
    await page.getByRole('heading', { name: 'Pilih Bab' }).waitFor();
    const menu = await stops(page);
    for (const c of questions.chapters)
      assert.equal(menu.filter((s) => s.includes(c.title)).length, 1, `${c.title} once on the menu: ${menu.join(' | ')}`);
    await B.button(page, `Bab 1: ${chapter1.title}`).click();
    await B.waitFor(page, 'question 1', B.words(page, 'Soal 1 dari 10'));
    await page.getByRole('heading', { name: chapter1.title }).waitFor();
    const question = await stops(page);
    assert.ok(question.includes('Poin: 0') && !question.includes('Poin:'), `the points one stop: ${question.join(' | ')}`);
    assert.ok(!question.some((s) => /^[.\s]+$/.test(s)), `no placeholder read: ${question.join(' | ')}`);
    const q1 = chapter1.questions[0];
    await B.button(page, optionName(q1, q1.correct)).click();
    await B.button(page, 'Lanjut').waitFor();
    await page.locator('#said').filter({ hasText: 'Benar. Poin: 1' }).waitFor();
    await B.button(page, 'Lanjut').click();
    await B.waitFor(page, 'question 2', B.words(page, 'Soal 2 dari 10'));
    assert.equal(await liveText(page), '', 'the last verdict is gone on the next question');
    // Through to the score: one stop, a heading.
    for (let q = 2; q <= 10; q++) {
      const question = chapter1.questions[q - 1];
      await B.waitFor(page, `question ${q}`, B.words(page, `Soal ${q} dari 10`));
      await B.button(page, optionName(question, question.correct)).click();
      await B.button(page, q === 10 ? 'Lihat Nilai' : 'Lanjut').click();
    }
    await page.getByRole('heading', { name: 'Nilai kamu 100 dari 100' }).waitFor();
    const result = await stops(page);
    assert.equal(result.filter((s) => /Nilai kamu|dari 100|^100$/.test(s)).length, 1, `the score one stop: ${result.join(' | ')}`);
    assert.equal(await liveText(page), '', 'and not once more as the live text');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a verdict the next screen comes right behind is not left in the live region', async () => {
    const { context, page } = await open();
    await B.toChapter(page, 1);
    for (let q = 1; q < 10; q++) {
      await B.waitFor(page, `question ${q}`, B.words(page, `Soal ${q} dari 10`));
      await B.button(page, optionName(chapter1.questions[q - 1], 'a')).click();
      await B.button(page, 'Lanjut').click();
    }
    await B.waitFor(page, 'question 10', B.words(page, 'Soal 10 dari 10'));
    // The score's button pressed the moment it is there: the verdict had no time to be said.
    await page.evaluate(() => new MutationObserver((records, observer) => {
      const next = [...document.querySelectorAll('#mirror button')].find((b) => b.textContent === 'Lihat Nilai');
      if (next) { observer.disconnect(); next.click(); }
    }).observe(document.getElementById('mirror'), { childList: true, subtree: true }));
    await B.button(page, optionName(chapter1.questions[9], 'a')).click();
    await page.getByRole('heading', { name: /^Nilai kamu \d+ dari 100$/ }).waitFor();
    await page.waitForTimeout(300);
    assert.equal(await liveText(page), '', 'the result holds no verdict to swipe to');
    await context.close();
  });

  test('the quit dialog holds no stale verdict', async () => {
    const { context, page } = await open();
    await B.button(page, 'Mulai').click();
    await B.button(page, `Bab 1: ${chapter1.title}`).click();
    const q1 = chapter1.questions[0];
    await B.button(page, optionName(q1, q1.correct)).click();
    await page.locator('#said').filter({ hasText: 'Benar. Poin: 1' }).waitFor();
    await B.button(page, 'Menu bab').click();
    await B.button(page, 'Keluar dari aplikasi').click();
    await B.quitDialog(page).waitFor();
    assert.equal(await liveText(page), '', 'nothing of the chapter in the live region');
    await context.close();
  });

  test('a finger finds every text a sighted player reads', async () => {
    const { context, page } = await open();
    // The texts a finger on their middle does not find (the canvas under them instead).
    const missed = () => page.evaluate(() => [...document.querySelectorAll('#mirror .piece')].filter((e) => {
      if (e.tagName === 'BUTTON' || e.closest('[inert]')) return false;
      const r = e.getBoundingClientRect();
      return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) !== e;
    }).map((e) => e.textContent));
    const q1 = chapter1.questions[0];
    const screens = [
      ['the title', async () => {}],
      ['the quit dialog', async () => { await B.button(page, 'Keluar dari aplikasi').click(); await B.quitDialog(page).waitFor(); }],
      ['a question', async () => { await B.button(page, 'Batal').click(); await page.waitForTimeout(400); await B.toChapter(page, 1); }],
      ['an answer', async () => { await B.button(page, optionName(q1, q1.correct)).click(); await B.button(page, 'Lanjut').waitFor(); }],
    ];
    for (const [screen, reach] of screens) {
      await reach();
      await page.waitForTimeout(150);
      assert.deepEqual(await missed(), [], screen);
    }
    await context.close();
  });
});

describe('the same as the desktop', () => {
  test('each screen of the readers\' tour is the app\'s description, node for node', async () => {
    const { context, page, errors } = await open();
    const seen = {};
    const take = async (screen) => {
      for (let i = 0; i < 30 && JSON.stringify(seen[screen] = await readerOutline(page)) !== JSON.stringify(described[screen]); i++)
        await page.waitForTimeout(100);  // until the reader has moved
    };
    await take('title');
    await B.button(page, 'Keluar dari aplikasi').click();
    await B.quitDialog(page).waitFor();
    await take('quit dialog');
    await B.button(page, 'Batal').click();
    await page.waitForTimeout(400);
    await B.button(page, 'Mulai').click();
    await B.onMenu(page).waitFor();
    await take('menu');
    await B.button(page, `Bab 1: ${chapter1.title}`).click();
    for (let q = 1; q <= 10; q++) {
      const question = chapter1.questions[q - 1];
      await B.waitFor(page, `question ${q}`, B.words(page, `Soal ${q} dari 10`));
      if (q === 1) await take('question');
      const letter = q % 2 ? question.correct : question.correct === 'a' ? 'b' : 'a';
      await B.button(page, optionName(question, letter)).click();
      const next = q === 10 ? 'Lihat Nilai' : 'Lanjut';
      await B.button(page, next).waitFor();
      if (q === 1) await take('answered');
      await B.button(page, next).click();
    }
    await B.onResult(page).waitFor();
    await take('result');
    await B.interstitial(page).waitFor({ timeout: 8000 });
    await take('interstitial');
    for (const [screen, lines] of Object.entries(described)) assert.deepEqual(seen[screen], lines, screen);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the live region and a dialog', () => {
  // What Chromium's accessibility tree offers a reader outside the dialogs, page structure aside.
  const outsideDialogs = async (page) => {
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const out = [];
    const walk = (n) => {
      if (!n || n.role?.value === 'dialog') return;
      const live = n.properties?.some((p) => p.name === 'live');
      if (!n.ignored && (live || !['RootWebArea', 'generic', 'main', 'none', 'StaticText', 'InlineTextBox'].includes(n.role?.value)))
        out.push(`${n.role?.value}${live ? ' (live)' : ''} ${n.name?.value ?? ''}`);
      for (const c of n.childIds || []) walk(byId.get(c));
    };
    walk(nodes[0]);
    return out;
  };
  test('the quit dialog right after a verdict: nothing behind it, the live region neither, and the verdict said once', async () => {
    const { context, page, errors } = await open();
    await B.toChapter(page, 1);
    const q1 = chapter1.questions[0];
    await B.button(page, optionName(q1, q1.correct)).click();
    await page.locator('#said').filter({ hasText: 'Benar. Poin: 1' }).waitFor();
    await page.keyboard.press('Escape');  // back to the menu at once
    await B.onMenu(page).waitFor();
    await page.keyboard.press('Escape');  // and the quit dialog
    await B.quitDialog(page).waitFor();
    await page.waitForTimeout(200);
    assert.deepEqual(await outsideDialogs(page), [], 'nothing reachable behind the dialog');
    await page.keyboard.press('Escape');
    await B.onMenu(page).waitFor();
    await page.waitForTimeout(1000);
    assert.ok((await outsideDialogs(page)).some((n) => n.includes('(live)')), 'the live region is back once the dialog closed');
    const heard = (await page.evaluate(() => window.kuisLive)).map(([, words]) => words).filter((w) => w.includes('Poin'));
    assert.deepEqual(heard, ['Benar. Poin: 1'], 'said once, and not again as the dialog closed');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the ring where the focus is', () => {
  // Dark pixels of the ring's outer band on the canvas around a control of the copy.
  const ringAround = async (page, name) => {
    const box = await B.button(page, name).boundingBox();
    return B.countColour(page, { x: box.x - 8, y: box.y - 8, width: box.width + 16, height: box.height + 16 }, [0x10, 0x18, 0x20], 10);
  };
  test('a reader\'s focus move shows the ring, after a tap too, and Enter presses there', async () => {
    const { context, page, errors } = await open();
    await B.button(page, 'Mulai').click();  // a pointer: no ring
    await B.onMenu(page).waitFor();
    await page.waitForTimeout(200);
    const chapter = `Bab 3: ${questions.chapters.find((c) => c.number === 3).title}`;
    const before = await ringAround(page, chapter);
    await B.button(page, chapter).focus();  // as a screen reader moves the focus
    let after = before;
    for (let i = 0; i < 20 && after - before <= 40; i++) {
      await page.waitForTimeout(50);
      after = await ringAround(page, chapter);
    }
    assert.ok(after - before > 40, `the ring drawn around ${chapter}: ${before} then ${after} dark pixels`);
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: questions.chapters.find((c) => c.number === 3).title }).waitFor();
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('timing', () => {
  test('the score is heard whole before the interstitial takes the reader', async () => {
    const { context, page } = await open();
    await B.button(page, 'Mulai').click();
    await B.button(page, `Bab 1: ${chapter1.title}`).click();
    for (let q = 1; q <= 10; q++) {
      const question = chapter1.questions[q - 1];
      await B.waitFor(page, `question ${q}`, B.words(page, `Soal ${q} dari 10`));
      await B.button(page, optionName(question, q % 2 ? question.correct : question.correct === 'a' ? 'b' : 'a')).click();
      await B.button(page, q === 10 ? 'Lihat Nilai' : 'Lanjut').click();
    }
    await B.interstitial(page).getByRole('button', { name: 'Tutup' }).waitFor();
    await page.waitForFunction(() => document.activeElement?.textContent === 'Tutup', null, { timeout: 8000 });
    const moves = await page.evaluate(() => window.kuisFocus);
    const score = moves.find(([, name]) => name === 'Nilai kamu 50 dari 100');
    const ad = moves.find(([, name]) => name === 'Tutup');
    assert.ok(score && ad, `the reader on the score, then on Tutup: ${JSON.stringify(moves.slice(-4))}`);
    // About a tenth of a second a character at a screen reader's usual rate: 2.2 s for these words.
    assert.ok(ad[0] - score[0] >= 2200, `the score had ${Math.round(ad[0] - score[0])} ms`);
    await context.close();
  });

  test('the loading screen says it is loading once on a load of a few seconds', async () => {
    const context = await browser.newContext(B.PHONE);
    await listen(context);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 100 * 1024, uploadThroughput: 64 * 1024 });
    const start = Date.now();
    await page.goto(server.url);
    await B.waitFor(page, 'the title', B.onTitle(page), { timeout: 30000 });
    const loadMs = Date.now() - start;
    const said = (await page.evaluate(() => window.kuisLive)).filter(([, words]) => words.includes('Memuat'));
    assert.ok(loadMs > 1500, `a load long enough to talk over itself (${loadMs} ms)`);
    assert.equal(said.length, loadMs < 6000 ? 1 : 2, `said: ${said.map(([at, words]) => `${Math.round(at)} ms ${words}`).join(', ')}`);
    await context.close();
  });
});

describe('moving around', () => {
  test('right after a frame a finger reaches what the canvas shows, not the last screen\'s copy', async () => {
    const { context, page } = await open();
    await B.toChapter(page, 1);
    const q1 = chapter1.questions[0];
    await B.button(page, optionName(q1, 'a')).click();
    await B.button(page, 'Lanjut').waitFor();
    // Where the answered "A." text lies now and the next question's option A will be drawn.
    const box = await B.words(page, /^A\.\s/).first().boundingBox();
    await page.evaluate(({ x, y }) => {
      const copy = Module.onScene;
      window.kuisUnder = [];
      Module.onScene = (revision) => {
        copy(revision);
        const at = document.elementFromPoint(x, y);
        window.kuisUnder.push(at.id || at.textContent);
      };
    }, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await B.button(page, 'Lanjut').click();
    await B.waitFor(page, 'question 2', B.words(page, 'Soal 2 dari 10'));
    assert.equal((await page.evaluate(() => window.kuisUnder))[0], 'canvas');
    // A frame that only moves the focus (as a button's own press going down does) leaves the
    // copy under the finger, so the press ends on the button it began on.
    await page.waitForTimeout(300);
    await page.evaluate(() => { window.kuisUnder = []; });
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => window.kuisUnder.length > 0);
    assert.equal((await page.evaluate(() => window.kuisUnder))[0], optionName(chapter1.questions[1], 'a'));
    await context.close();
  });

  test('Tab meets the title\'s controls in reading order', async () => {
    const { context, page } = await open();
    const reading = (await stops(page)).filter((s) => s.startsWith('[')).map((s) => s.slice(1, -1));
    const tabbed = [];
    for (let i = 0; i < reading.length; i++) {
      await page.keyboard.press('Tab');
      await page.waitForTimeout(150);
      tabbed.push(await page.evaluate(() => document.activeElement?.textContent));
    }
    assert.deepEqual(tabbed, reading);
    await context.close();
  });

  // Counted as a screen reader's player moves: from where the reader is, one swipe for each
  // stop to the control wanted (forward or back), and one double tap to press it. Title to
  // the interstitial closed, answering each question right: a sighted player taps 23 times.
  // The reader hears each question first (its choices' group), one move before its choices,
  // where a sighted player reads it at a glance: that move is counted beside the taps.
  test('a chapter takes at most twice a sighted player\'s taps, and one move a question to hear it', async () => {
    const { context, page } = await open();
    let count = 0;
    const log = [];
    const pressByReader = async (name) => {
      const b = B.button(page, name);
      await b.waitFor();
      await page.waitForTimeout(150);  // the reader has moved
      const swipes = await page.evaluate((name) => {
        // A group of choices is a stop of its own (where a question's reader starts).
        const all = [...document.querySelectorAll('#mirror .piece, #mirror [role="group"]')].filter((e) => !e.closest('[inert]'));
        const at = all.indexOf(document.activeElement);
        const to = all.findIndex((e) => e.tagName === 'BUTTON' && e.textContent === name);
        return at < 0 ? to + 1 : Math.abs(to - at);
      }, name);
      count += swipes + 1;
      log.push(`${name}: ${swipes}+1`);
      await b.click();
    };
    await pressByReader('Mulai');
    await pressByReader(`Bab 1: ${chapter1.title}`);
    for (let q = 1; q <= 10; q++) {
      const question = chapter1.questions[q - 1];
      await B.waitFor(page, `question ${q}`, B.words(page, `Soal ${q} dari 10`));
      await pressByReader(optionName(question, question.correct));
      await pressByReader(q === 10 ? 'Lihat Nilai' : 'Lanjut');
    }
    await B.interstitial(page).waitFor({ timeout: 8000 });
    await page.waitForFunction(() => document.activeElement?.textContent === 'Tutup', null, { timeout: 8000 });
    await pressByReader('Tutup');
    console.log(`a chapter by screen reader: ${count} swipes and double taps (${log.join(', ')})`);
    assert.ok(count <= 2 * 23 + 10, `${count}: ${log.join(', ')}`);
    await context.close();
  });
});
