// Speed of the worker in headless Chromium against the native program: both search the
// bench positions to the same depth in UCI, with the book off, one session each, so their
// node counts are the same; prints nodes per second by the engine's own clock.
//
//   node speed.mjs [DEPTH]      (default 10; the native program from TOLVANE_NATIVE)
import { nativeSession, openBrowser, openPage, serve, startWorker } from './test/support.mjs';

const depth = Number(process.argv[2] ?? 10);
const POSITIONS = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -',
  'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -',
  'r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -',
  'rnbq1rk1/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQ -',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -',
  'r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -',
  'r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - -',
  '2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1r2N2/1PQ2PPP/R3R1K1 b - -',
  '8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - -',
  '8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/3B4 w - -',
  '8/1P3k2/8/8/8/8/5Kp1/8 w - -',
  '8/8/3k4/8/8/8/1p3K2/8 b - -',
  '4k3/8/8/8/8/8/4P3/4K3 w - -',
];
const commands = ['setoption name OwnBook value false'];
for (const fen of POSITIONS) commands.push('ucinewgame', `position fen ${fen} 0 1`, `go depth ${depth}`);

// Nodes and milliseconds of each search's last info line.
function totals(lines) {
  let nodes = 0;
  let ms = 0;
  let last = null;
  for (const l of lines) {
    if (/ nodes \d+/.test(l) && / time \d+/.test(l)) last = l;
    if (l.startsWith('bestmove') && last) {
      nodes += Number(last.match(/ nodes (\d+)/)[1]);
      ms += Number(last.match(/ time (\d+)/)[1]);
      last = null;
    }
  }
  return { nodes, ms, nps: Math.round((nodes * 1000) / ms) };
}

const native = totals(await nativeSession(['uci', ...commands], /^bestmove/, POSITIONS.length));
const server = await serve();
const browser = await openBrowser();
const { page } = await openPage(browser, server.url + 'blank.html');
const engine = await startWorker(page);
const lines = [];
for (const c of ['uci', ...commands]) {
  await engine.send(c);
  if (c.startsWith('go')) lines.push(...(await engine.until(/^bestmove/)).map((l) => l.line));
}
const web = totals(lines);
await browser.close();
await server.close();
console.log(`depth ${depth}: native ${native.nodes} nodes in ${native.ms} ms, ${native.nps} nps`);
console.log(`depth ${depth}: worker ${web.nodes} nodes in ${web.ms} ms, ${web.nps} nps` +
            ` (${(web.nps / native.nps).toFixed(2)} of native)`);
if (web.nodes !== native.nodes) {
  console.log('the node counts differ');
  process.exitCode = 1;
}
