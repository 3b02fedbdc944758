// The engine's worker in headless Chromium, against the built folder on a local static
// server: it speaks UCI, searches exactly as the native program does, and hears stop and
// isready while it searches.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { nativeSession, openBrowser, openPage, serve, startWorker } from './support.mjs';

const POSITIONS = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
  'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1',
  'r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 0 1',
  'rnbq1rk1/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQ - 0 1',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1',
  'r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1',
  '2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1r2N2/1PQ2PPP/R3R1K1 b - - 0 1',
  '8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - - 0 1',
  '8/1P3k2/8/8/8/8/5Kp1/8 w - - 0 1',
];

let server;
let browser;
let page;
let errors;
let engine;

before(async () => {
  server = await serve();
  browser = await openBrowser();
  ({ page, errors } = await openPage(browser, server.url + 'blank.html'));
  engine = await startWorker(page);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The last info line with a node count before bestmove, and the bestmove itself.
function outcome(lines) {
  const infos = lines.filter((l) => / nodes \d+/.test(l));
  const best = lines.find((l) => l.startsWith('bestmove'));
  return { nodes: infos.at(-1)?.match(/ nodes (\d+)/)[1], best: best?.split(' ')[1] };
}

test('uci is answered with the identity and uciok, isready with readyok', { timeout: 20000 }, async () => {
  await engine.send('uci');
  const lines = (await engine.until(/^uciok$/)).map((l) => l.line);
  assert.ok(lines.some((l) => l.startsWith('id name Tolvane')), lines.join('\n'));
  assert.ok(lines.some((l) => l.startsWith('option name Threads type spin default 1 min 1 max 1')),
            'one search thread at most in a worker');
  await engine.send('isready');
  await engine.until(/^readyok$/);
});

// The book is off on both sides, and both play the same session (what a search learns stays
// for the next one), so the searches are compared one by one.
test('go depth 6 gives the native program\'s best move and node count in ten positions', { timeout: 60000 }, async () => {
  const commands = ['setoption name OwnBook value false'];
  for (const fen of POSITIONS) commands.push('ucinewgame', `position fen ${fen}`, 'go depth 6');
  const answers = (lines) => {
    const found = [];
    let from = 0;
    lines.forEach((l, i) => {
      if (l.startsWith('bestmove')) {
        found.push(outcome(lines.slice(from, i + 1)));
        from = i + 1;
      }
    });
    return found;
  };
  const nativeLines = await nativeSession(['uci', ...commands], /^bestmove/, POSITIONS.length);
  const native = answers(nativeLines);
  assert.equal(native.length, POSITIONS.length);
  const web = [];
  for (const c of commands) {
    await engine.send(c);
    if (c.startsWith('go')) web.push(outcome((await engine.until(/^bestmove/)).map((l) => l.line)));
  }
  POSITIONS.forEach((fen, i) => {
    assert.ok(native[i].nodes && native[i].best, `native answer for ${fen}`);
    assert.deepEqual(web[i], native[i], fen);
  });
});

test('an infinite search hears isready at once and ends within 100 ms of stop', { timeout: 20000 }, async () => {
  await engine.send('ucinewgame');
  await engine.send('position startpos moves e2e4 e7e5');
  await engine.send('go infinite');
  await engine.until(/^info depth 5 /);
  const ready = await engine.send('isready');
  const [readyok] = (await engine.until(/^readyok$/)).filter((l) => l.line === 'readyok');
  assert.ok(readyok.at - ready < 100, `readyok after ${readyok.at - ready} ms`);
  await new Promise((ok) => setTimeout(ok, 300));
  const sent = await engine.send('stop');
  const lines = await engine.until(/^bestmove/);
  const best = lines.at(-1);
  assert.ok(best.at - sent < 100, `bestmove ${best.at - sent} ms after stop`);
  // The worker goes on answering after the search.
  await engine.send('isready');
  await engine.until(/^readyok$/);
  assert.deepEqual(errors, []);
});

test('a ponder search goes on until ponderhit, then ends on the engine\'s own clock', { timeout: 20000 }, async () => {
  await engine.send('ucinewgame');
  await engine.send('position startpos moves e2e4 e7e5 g1f3');
  await engine.send('go ponder wtime 2000 btime 2000');
  await engine.until(/^info depth 4 /);
  await new Promise((ok) => setTimeout(ok, 1500));
  const hit = await engine.send('ponderhit');
  const lines = await engine.until(/^bestmove/);
  const best = lines.at(-1);
  assert.ok(best.at > hit, 'the ponder search ended before ponderhit');
  assert.ok(best.at - hit < 2000, `bestmove ${best.at - hit} ms after ponderhit`);
});

// A first line other than uci starts console play, whose new game restarts the program from
// its start-up point: the worker goes on through it.
test('console play in a worker: a move answered, a new game started twice', { timeout: 60000 }, async () => {
  const { page: console_page, errors: console_errors } = await openPage(browser, server.url + 'blank.html');
  const player = await startWorker(console_page);
  for (let game = 0; game < 2; ++game) {
    await player.send('new');
    await player.send('e2e4');
    const lines = await player.until(/^1\. \.\.\. [a-h][1-8][a-h][1-8]/);
    assert.ok(lines.length > 0);
  }
  await console_page.close();
  assert.deepEqual(console_errors, []);
});
