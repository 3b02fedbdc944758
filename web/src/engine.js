// The engine in its Web Worker, spoken to in UCI: one message per line each way.

// Parses an info line into its fields (depth, multipv, score, nodes, nps, pv); null when it
// has no score or no line (the engine's other info lines).
export function parseInfo(line) {
  const words = line.split(' ');
  if (words[0] !== 'info') return null;
  const info = { multipv: 1 };
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (w === 'depth' || w === 'multipv' || w === 'nodes' || w === 'nps' || w === 'time') {
      info[w] = Number(words[++i]);
    } else if (w === 'score') {
      const kind = words[++i];
      const value = Number(words[++i]);
      info.score = kind === 'mate' ? { mate: value } : { cp: value };
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (w === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (w === 'string') {
      return null;
    }
  }
  return info.score && info.pv && info.pv.length > 0 ? info : null;
}

export class Engine {
  constructor(url) {
    this.worker = new Worker(url);
    this.options = new Map();    // name -> the rest of its option line
    this.onInfo = () => {};
    this.pending = [];           // what to do with each bestmove to come, in order
    this.readyWaiters = [];
    this.ready = new Promise((resolve) => { this.uciok = resolve; });
    this.worker.onmessage = (e) => this.receive(String(e.data));
    this.worker.onerror = (e) => console.error('engine: ' + e.message);
    this.send('uci');
  }

  send(line) { this.worker.postMessage(line); }

  receive(line) {
    if (line === 'uciok') {
      this.uciok();
    } else if (line.startsWith('option name ')) {
      const m = line.match(/^option name (.+?) type (.*)$/);
      if (m) this.options.set(m[1], m[2]);
    } else if (line === 'readyok') {
      const w = this.readyWaiters.shift();
      if (w) w();
    } else if (line.startsWith('bestmove')) {
      const handle = this.pending.shift();
      if (handle) handle(line.split(' ')[1]);
    } else if (line.startsWith('info ')) {
      const info = parseInfo(line);
      if (info && this.pending.length === 1 && this.pending[0].live) this.onInfo(info);
    }
  }

  isReady() {
    return new Promise((resolve) => {
      this.readyWaiters.push(resolve);
      this.send('isready');
    });
  }

  // A spin option's range, or null when the engine has no such option.
  spin(name) {
    const text = this.options.get(name);
    const m = text && text.match(/^spin default (-?\d+) min (-?\d+) max (-?\d+)/);
    return m ? { value: Number(m[1]), min: Number(m[2]), max: Number(m[3]) } : null;
  }

  setOption(name, value) { this.send(`setoption name ${name} value ${value}`); }

  // Starts a search of the position; the promise resolves with the best move, or with null
  // when the search was cancelled before it ended.
  search(fen, moves, goCommand) {
    this.cancel();
    return new Promise((resolve) => {
      const handle = (move) => resolve(handle.live ? move : null);
      handle.live = true;
      handle.resolve = resolve;
      this.pending.push(handle);
      this.send(`position fen ${fen}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
      this.send(goCommand);
    });
  }

  get searching() { return this.pending.some((h) => h.live); }

  // Stops the search going on, if any: its best move will be ignored.
  cancel() {
    let live = false;
    for (const h of this.pending) {
      live = live || h.live;
      h.live = false;
    }
    if (live) this.send('stop');
  }
}
