// The page: a board to play on against the engine or to analyse with it. The rules, the
// moves' algebraic notation and PGN come from chess.js; the board from cm-chessboard.
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import {
  PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE,
} from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Engine } from './engine.js';

const LAST_MOVE = { class: 'last-move', slice: 'markerSquare' };
const IN_CHECK = { class: 'in-check', slice: 'markerCircle' };
const $ = (id) => document.getElementById(id);

const engine = new Engine('tolvane-worker.js');
const board = new Chessboard($('board'), {
  position: DEFAULT_POSITION,
  assetsUrl: 'assets/',
  style: { pieces: { file: 'pieces/standard.svg' }, animationDuration: 150 },
  extensions: [{ class: Markers, props: { autoMarkers: null } }, { class: PromotionDialog }],
});

let game = new Chess();
let startFen = DEFAULT_POSITION;
let human = 'w';          // the colour the person plays
let analysing = false;    // the engine analyses the position on the board instead of playing
let searchedFen = null;   // the position of the search going on, for its lines in SAN
let levels = false;       // the engine plays at a chosen strength (UCI_LimitStrength, UCI_Elo)
let multiPv = null;       // the engine's MultiPV option, once it has one
let thinkingLines = [];   // the lines of the search going on, by their number

function say(text) { $('message').textContent = text; }

// The end of the game by the rules, or null while it goes on.
function gameEnd() {
  if (game.isCheckmate()) {
    const winner = game.turn() === 'w' ? 'Black' : 'White';
    return { text: `Checkmate: ${winner} wins`, result: winner === 'White' ? '1-0' : '0-1' };
  }
  if (game.isStalemate()) return { text: 'Stalemate: a draw', result: '1/2-1/2' };
  if (game.isThreefoldRepetition()) return { text: 'Draw by threefold repetition', result: '1/2-1/2' };
  if (game.isDrawByFiftyMoves()) return { text: 'Draw by the fifty-move rule', result: '1/2-1/2' };
  if (game.isInsufficientMaterial()) return { text: 'Draw: neither side can mate', result: '1/2-1/2' };
  return null;
}

// The moves of the game by move number, in standard algebraic notation.
function moveList() {
  const list = $('moves');
  list.textContent = '';
  const start = new Chess(startFen);
  const sans = start.turn() === 'b' ? ['…', ...game.history()] : game.history();
  for (let i = 0; i < sans.length; i += 2) {
    const item = document.createElement('li');
    item.textContent = `${start.moveNumber() + i / 2}. ${sans.slice(i, i + 2).join(' ')}`;
    list.appendChild(item);
  }
  list.scrollTop = list.scrollHeight;
}

function kingSquare(colour) {
  for (const row of game.board())
    for (const p of row) if (p && p.type === 'k' && p.color === colour) return p.square;
  return null;
}

function markBoard() {
  board.removeMarkers(LAST_MOVE);
  board.removeMarkers(IN_CHECK);
  const last = game.history({ verbose: true }).at(-1);
  if (last) {
    board.addMarker(LAST_MOVE, last.from);
    board.addMarker(LAST_MOVE, last.to);
  }
  if (game.inCheck()) board.addMarker(IN_CHECK, kingSquare(game.turn()));
}

function showStatus() {
  const end = gameEnd();
  const status = $('status');
  status.classList.toggle('over', end !== null);
  const side = game.turn() === 'w' ? 'White' : 'Black';
  if (end) status.textContent = end.text;
  else if (analysing) status.textContent = `Analysing: ${side} to move${game.inCheck() ? ', in check' : ''}`;
  else if (game.turn() === human) status.textContent = `Your move (${side})${game.inCheck() ? ': check' : ''}`;
  else status.textContent = `The engine thinks (${side})${game.inCheck() ? ': check' : ''}`;
  $('fen').value = game.fen();
}

function allowInput() {
  board.disableMoveInput();
  if (gameEnd()) return;
  if (analysing) board.enableMoveInput(onInput);
  else if (game.turn() === human) board.enableMoveInput(onInput, human === 'w' ? COLOR.white : COLOR.black);
}

// Everything shown follows the game; then the engine plays or analyses. The person's input
// is off while the board moves its pieces, and comes back with the status line.
let updates = 0;
async function update(animated = true) {
  const mine = ++updates;
  document.body.dataset.busy = 'yes';
  board.disableMoveInput();
  moveList();
  const end = gameEnd();
  if (end) {
    engine.cancel();
    game.setHeader('Result', end.result);
  } else if (analysing) {
    analyse();
  } else if (game.turn() !== human) {
    engineMove();
  } else {
    engine.cancel();
  }
  await board.setPosition(game.fen(), animated);
  if (mine !== updates) return;  // a later change of the game shows itself
  markBoard();
  showStatus();
  allowInput();
  document.body.dataset.busy = 'no';
}

function uciMoves() {
  return game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion ?? ''));
}

function clearThinking() {
  thinkingLines = [];
  $('lines').textContent = '';
  for (const id of ['depth', 'score', 'nps']) $(id).textContent = '–';
}

function startSearch(go) {
  clearThinking();
  searchedFen = game.fen();
  return engine.search(startFen, uciMoves(), go);
}

// The strength chosen: full, or limited to a rating.
function setStrength(full) {
  if (!levels) return;
  const elo = full ? '' : $('level').value;
  engine.setOption('UCI_LimitStrength', elo === '' ? 'false' : 'true');
  if (elo !== '') engine.setOption('UCI_Elo', elo);
}

async function engineMove() {
  if (multiPv) engine.setOption('MultiPV', 1);
  setStrength(false);
  const move = await startSearch(`go movetime ${$('movetime').value}`);
  if (!move || move === '(none)') return;
  try {
    game.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  } catch {
    say(`The engine's move ${move} is not legal here`);
    return;
  }
  update();
}

function analyse() {
  if (multiPv) engine.setOption('MultiPV', Math.min(3, multiPv.max));
  setStrength(true);
  startSearch('go infinite');
}

// The score in pawns from White's side.
function scoreText(score, fen) {
  const sign = fen.split(' ')[1] === 'w' ? 1 : -1;
  if ('mate' in score) return `${sign * score.mate > 0 ? '+' : '-'}M${Math.abs(score.mate)}`;
  const pawns = (sign * score.cp) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

function sanLine(fen, pv) {
  const line = new Chess(fen);
  const sans = [];
  for (const m of pv) {
    try {
      sans.push(line.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] }).san);
    } catch {
      break;
    }
  }
  return sans.join(' ');
}

engine.onInfo = (info) => {
  if (!searchedFen) return;
  $('depth').textContent = info.depth ?? '–';
  if (info.nps !== undefined) $('nps').textContent = info.nps.toLocaleString('en');
  const score = scoreText(info.score, searchedFen);
  if (info.multipv === 1) $('score').textContent = score;
  thinkingLines[info.multipv - 1] = `${score}  ${sanLine(searchedFen, info.pv)}`;
  const list = $('lines');
  list.textContent = '';
  for (const text of thinkingLines) {
    const item = document.createElement('li');
    item.textContent = text ?? '';
    list.appendChild(item);
  }
};

// The person's move on the board: legal targets shown when a piece is taken, promotions
// through the chooser.
function onInput(event) {
  if (event.type === INPUT_EVENT_TYPE.moveInputStarted) {
    const moves = game.moves({ square: event.squareFrom, verbose: true });
    board.addLegalMovesMarkers(moves);
    return moves.length > 0;
  }
  if (event.type === INPUT_EVENT_TYPE.moveInputCanceled || event.type === INPUT_EVENT_TYPE.moveInputFinished) {
    board.removeLegalMovesMarkers();
    return undefined;
  }
  if (event.type !== INPUT_EVENT_TYPE.validateMoveInput) return undefined;
  board.removeLegalMovesMarkers();
  const { squareFrom: from, squareTo: to } = event;
  const moves = game.moves({ square: from, verbose: true }).filter((m) => m.to === to);
  if (moves.length === 0) return false;
  if (moves[0].promotion) {
    board.showPromotionDialog(to, game.turn() === 'w' ? COLOR.white : COLOR.black, (result) => {
      if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
        game.move({ from, to, promotion: result.piece.charAt(1) });
      }
      update(false);
    });
    return true;
  }
  game.move({ from, to });
  // The board moves the piece at once; castling and en passant need the whole position.
  event.animate = false;
  setTimeout(() => update(false));
  return true;
}

function newGame(fen = DEFAULT_POSITION) {
  engine.cancel();
  engine.send('ucinewgame');
  startFen = fen;
  game = new Chess(fen);
  say('');
  update(false);
}

$('new-game').onclick = () => newGame();
$('take-back').onclick = () => {
  engine.cancel();
  if (game.history().length === 0) return;
  game.undo();
  // Back to the person's own turn, the engine's reply with it.
  if (!analysing && game.turn() !== human && game.history().length > 0) game.undo();
  game.setHeader('Result', '*');
  say('');
  update(false);
};
$('flip').onclick = () => {
  board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true);
};
$('colour').onchange = () => {
  human = $('colour').value;
  board.setOrientation(human === 'w' ? COLOR.white : COLOR.black);
  update(false);
};
$('analyse').onclick = () => {
  analysing = !analysing;
  $('analyse').setAttribute('aria-pressed', String(analysing));
  engine.cancel();
  update(false);
};
$('set-fen').onclick = () => {
  const fen = $('fen').value.trim();
  try {
    new Chess(fen);
  } catch (e) {
    say(`Not a position: ${e.message}`);
    return;
  }
  newGame(fen);
};
$('load-pgn').onclick = () => {
  const loaded = new Chess();
  try {
    loaded.loadPgn($('pgn').value);
  } catch (e) {
    say(`Not a game: ${e.message}`);
    return;
  }
  engine.cancel();
  engine.send('ucinewgame');
  startFen = loaded.getHeaders().FEN ?? DEFAULT_POSITION;
  game = loaded;
  say('');
  update(false);
};
$('save-pgn').onclick = () => {
  const today = new Date().toISOString().slice(0, 10).replaceAll('-', '.');
  const headers = game.getHeaders();
  if (!headers.Event) game.setHeader('Event', 'Game in the browser');
  if (!headers.Date) game.setHeader('Date', today);
  game.setHeader('White', human === 'w' ? 'You' : 'Tolvane');
  game.setHeader('Black', human === 'b' ? 'You' : 'Tolvane');
  game.setHeader('Result', gameEnd()?.result ?? '*');
  const text = game.pgn();
  $('pgn').value = text;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text + '\n'], { type: 'application/x-chess-pgn' }));
  link.download = 'tolvane.pgn';
  link.click();
  URL.revokeObjectURL(link.href);
};

// Once the engine has told its options: the level chooser where it can play at a chosen
// rating, several lines in analysis where it has MultiPV.
engine.ready.then(async () => {
  multiPv = engine.spin('MultiPV');
  const elo = engine.spin('UCI_Elo');
  if (elo && engine.options.has('UCI_LimitStrength')) {
    levels = true;
    const label = document.createElement('label');
    label.textContent = 'Level';
    const select = document.createElement('select');
    select.id = 'level';
    select.add(new Option('Full strength', ''));
    const step = Math.max(1, Math.round((elo.max - elo.min) / 7));
    for (let v = elo.max; v > elo.min; v -= step) select.add(new Option(`Rating ${v}`, String(v)));
    select.add(new Option(`Rating ${elo.min}`, String(elo.min)));
    label.appendChild(select);
    $('movetime').parentElement.after(label);
  }
  await engine.isReady();
  document.body.dataset.engine = 'ready';
  update(false);
});
