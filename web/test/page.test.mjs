// The page in headless Chromium, used as a person uses it: moves are clicks on the board's
// squares, everything else goes through its buttons and fields.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Chess } from 'chess.js';
import { nativeSession, openBrowser, openPage, serve } from './support.mjs';

const SHOTS = process.env.TOLVANE_WEB_SHOTS;

let server;
let browser;
let page;
let errors;
let foreign;

before(async () => {
  server = await serve();
  browser = await openBrowser();
  ({ page, errors, foreign } = await openPage(browser, server.url));
  await page.setViewportSize({ width: 1100, height: 820 });
  await page.waitForSelector('body[data-engine="ready"]', { timeout: 20000 });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const status = () => page.textContent('#status');
const fen = () => page.inputValue('#fen');

async function click(square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Waits until the page shows the game as it is (the board has stopped moving).
const settle = () => page.waitForFunction(() => document.body.dataset.busy === 'no');

async function press(button) {
  await page.click(button);
  await settle();
}

async function setUp(position) {
  await page.fill('#fen', position);
  await press('#set-fen');
}

// The person's move by two clicks; waits until the page has taken it.
async function play(from, to) {
  const before = await fen();
  await click(from);
  await click(to);
  await page.waitForFunction((f) => document.getElementById('fen').value !== f, before);
}

// Waits until it is the person's turn or the game is over.
async function personToMove() {
  await page.waitForFunction(() => {
    const s = document.getElementById('status');
    return s.textContent.startsWith('Your move') || s.classList.contains('over');
  }, null, { timeout: 20000 });
}

test('legal targets are shown when a piece is taken, and an illegal click moves nothing', { timeout: 30000 }, async () => {
  await press('#new-game');
  await personToMove();
  await click('g1');
  const targets = await page.$$eval('#board .markers [data-square]', (ms) => ms.map((m) => m.dataset.square).sort());
  assert.deepEqual(targets, ['f3', 'h3']);
  await click('g4');
  assert.equal(await fen(), new Chess().fen());
  await play('g1', 'f3');
  assert.match(await status(), /engine thinks/);
  await personToMove();
  const game = new Chess(await fen());
  assert.equal(game.turn(), 'w');
  assert.equal(game.get('f3')?.type, 'n');
});

// The person's moves come from the native engine; the first is a promotion through the
// chooser. Once, the engine's reply is taken back with the move before it.
test('a game against the engine: promotion, take-back, the end by the rules', { timeout: 120000 }, async () => {
  await page.selectOption('#movetime', '500');
  await setUp('7k/P7/8/8/8/8/6PP/K6R w - - 0 1');
  await personToMove();
  await click('a7');
  await click('a8');
  await page.waitForSelector('.promotion-dialog-button[data-piece="wq"]');
  await page.click('.promotion-dialog-button[data-piece="wq"]');
  await page.waitForFunction(() => document.getElementById('fen').value.startsWith('Q'));
  let takenBack = false;
  for (let moves = 0; moves < 60; ++moves) {
    await personToMove();
    if (await page.$eval('#status', (s) => s.classList.contains('over'))) break;
    if (moves === 2 && !takenBack) {
      if (SHOTS) {
        mkdirSync(SHOTS, { recursive: true });
        await page.screenshot({ path: join(SHOTS, 'middle-of-a-game.png') });
      }
      const before = new Chess(await fen());
      const history = await page.$$eval('#moves li', (items) => items.map((i) => i.textContent));
      await press('#take-back');
      const back = new Chess(await fen());
      assert.equal(back.turn(), 'w');
      assert.notEqual(back.fen(), before.fen());
      assert.ok((await page.$$eval('#moves li', (items) => items.length)) < history.length);
      takenBack = true;
    }
    const position = await fen();
    const lines = await nativeSession(['uci', `position fen ${position}`, 'go depth 5'], /^bestmove/);
    const move = lines.find((l) => l.startsWith('bestmove')).split(' ')[1];
    await play(move.slice(0, 2), move.slice(2, 4));
  }
  assert.ok(takenBack);
  const end = new Chess(await fen());
  assert.ok(end.isGameOver(), await fen());
  assert.equal(await status(), end.isCheckmate() ? 'Checkmate: White wins' : (await status()));
  assert.match(await status(), /^(Checkmate|Stalemate|Draw)/);
  assert.equal(await page.isVisible('#board .markers .in-check'), end.isCheckmate());
});

test('each end of a game by the rules is shown as such', { timeout: 30000 }, async () => {
  const cases = [
    ['stalemate', '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', 'Stalemate: a draw'],
    ['checkmate', '7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', 'Checkmate: White wins'],
    ['fifty moves', '7k/8/6K1/8/8/8/8/R7 w - - 100 80', 'Draw by the fifty-move rule'],
    ['dead material', '7k/8/6K1/8/8/8/8/5B2 w - - 0 1', 'Draw: neither side can mate'],
  ];
  for (const [name, position, text] of cases) {
    await setUp(position);
    assert.equal(await status(), text, name);
  }
  await page.fill('#pgn', '1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *');
  await press('#load-pgn');
  assert.equal(await status(), 'Draw by threefold repetition');
});

test('a game saved as PGN loads back; a bad FEN or PGN is refused and changes nothing', { timeout: 30000 }, async () => {
  await press('#new-game');
  await personToMove();
  for (const [from, to] of [['e2', 'e4'], ['d2', 'd4']]) {
    await play(from, to);
    await personToMove();
  }
  const saved = await fen();
  const moves = await page.$$eval('#moves li', (items) => items.map((i) => i.textContent));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-pgn')]);
  const text = await page.inputValue('#pgn');
  assert.equal(readFileSync(await download.path(), 'utf8').trim(), text.trim());
  assert.match(text, /\[White "You"\]/);
  await press('#new-game');
  assert.equal(await fen(), new Chess().fen());
  await page.fill('#pgn', text);
  await press('#load-pgn');
  assert.equal(await fen(), saved);
  assert.deepEqual(await page.$$eval('#moves li', (items) => items.map((i) => i.textContent)), moves);

  await setUp('not a position');
  assert.match(await page.textContent('#message'), /^Not a position/);
  await page.fill('#pgn', '1. e4 e5 2. Ke3 *');
  await press('#load-pgn');
  assert.match(await page.textContent('#message'), /^Not a game/);
  assert.deepEqual(await page.$$eval('#moves li', (items) => items.map((i) => i.textContent)), moves);
  await page.click('#save-pgn');
  assert.equal(await page.inputValue('#pgn'), text);
});

test('analysis shows three lines in algebraic notation, scores from White\'s side', { timeout: 30000 }, async () => {
  await setUp('4k3/8/8/8/8/8/8/3QK3 b - - 0 1');
  await page.click('#analyse');
  await page.waitForFunction(() => Number(document.getElementById('depth').textContent) >= 6);
  const score = Number(await page.textContent('#score'));
  assert.ok(score > 5, `White is a queen up: ${score}`);
  const lines = await page.$$eval('#lines li', (items) => items.map((i) => i.textContent));
  assert.equal(lines.length, 3, lines.join('\n'));
  for (const line of lines) assert.match(line, /^\+\d+\.\d\d {2}K[a-h][1-8]/);
  assert.equal(new Set(lines.map((l) => l.split(' ')[2])).size, 3, 'three different first moves');
  // A move on the board during the analysis: the analysis goes on from the new position.
  await play('e8', 'e7');
  await page.waitForFunction(() => Number(document.getElementById('depth').textContent) >= 4);
  assert.match(await page.textContent('#lines li'), /^\+\d+\.\d\d {2}(Q|K)/);
  await page.click('#analyse');
  assert.deepEqual(errors, []);
  assert.deepEqual(foreign, []);
});

test('a level chosen limits the engine\'s strength for its moves, not for analysis', { timeout: 30000 }, async () => {
  const choices = await page.$$eval('#level option', (os) => os.map((o) => o.value));
  assert.equal(choices[0], '');
  assert.ok(choices.includes('1350') && choices.length > 3, choices.join(' '));
  await page.selectOption('#level', '1350');
  await press('#new-game');
  await page.evaluate(() => { window.posted.length = 0; });
  await play('e2', 'e4');
  await personToMove();
  const sent = await page.evaluate(() => window.posted);
  const go = sent.findIndex((l) => l.startsWith('go movetime'));
  assert.ok(go > 0, sent.join('\n'));
  assert.ok(sent.slice(0, go).includes('setoption name UCI_LimitStrength value true'), sent.join('\n'));
  assert.ok(sent.slice(0, go).includes('setoption name UCI_Elo value 1350'), sent.join('\n'));
  await page.evaluate(() => { window.posted.length = 0; });
  await press('#analyse');
  const analysis = await page.evaluate(() => window.posted);
  assert.ok(analysis.includes('setoption name UCI_LimitStrength value false'), analysis.join('\n'));
  await press('#analyse');
  await page.selectOption('#level', '');
});
