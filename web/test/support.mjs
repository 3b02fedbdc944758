// What the browser tests share: a static server on the loopback for the built folder, the
// system's Chromium driven by playwright-core, and the native engine to compare with.
import { spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
export const SITE = resolve(process.env.TOLVANE_WEB_SITE ?? join(here, '../../build/web'));
export const NATIVE = resolve(process.env.TOLVANE_NATIVE ?? join(here, '../../build/release/tolvane'));
const CHROMIUM = process.env.TOLVANE_CHROMIUM ?? '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png',
};

// Serves SITE as any static host would (no special headers), and a blank page of the same
// origin for the worker's own tests. Every request is recorded.
export async function serve() {
  const requests = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(path);
    if (path === '/blank.html') {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><link rel="icon" href="data:,"><title>blank</title>');
      return;
    }
    const file = normalize(join(SITE, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(SITE) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, requests, close: () => new Promise((ok) => server.close(ok)) };
}

// Headless Chromium from the system.
export async function openBrowser() {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true,
                                          args: ['--no-sandbox'] });
  return browser;
}

// A page whose console errors, uncaught errors and requests to other hosts are recorded.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  const foreign = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('request', (r) => { if (!r.url().startsWith(url) && !r.url().startsWith('data:')) foreign.push(r.url()); });
  // Every line the page posts to a worker, in window.posted.
  await page.addInitScript(() => {
    const post = Worker.prototype.postMessage;
    window.posted = [];
    Worker.prototype.postMessage = function (message) {
      window.posted.push(String(message));
      return post.call(this, message);
    };
  });
  await page.goto(url);
  return { page, errors, foreign };
}

// Starts the worker in the page: window.engine.send(line), and window.engine.until(pattern)
// resolving with the lines up to the first that matches, each with its arrival time.
export async function startWorker(page) {
  await page.evaluate(() => {
    const worker = new Worker('tolvane-worker.js');
    const lines = [];
    let waiter = null;
    let read = 0;
    const look = () => {
      if (!waiter) return;
      for (; read < lines.length; ++read) {
        if (waiter.pattern.test(lines[read].line)) {
          const got = lines.slice(waiter.from, ++read);
          const w = waiter;
          waiter = null;
          w.resolve(got);
          return;
        }
      }
    };
    worker.onmessage = (e) => { lines.push({ line: e.data, at: performance.now() }); look(); };
    worker.onerror = (e) => console.error('worker error: ' + e.message);
    window.engine = {
      send: (line) => { worker.postMessage(line); return performance.now(); },
      until: (source) => new Promise((resolve) => {
        waiter = { pattern: new RegExp(source), from: read, resolve };
        look();
      }),
    };
  });
  return {
    send: (line) => page.evaluate((l) => window.engine.send(l), line),
    until: (pattern) => page.evaluate((s) => window.engine.until(s), pattern.source),
  };
}

// The native engine speaking UCI: sends the lines, then reads until `count` lines have
// matched the pattern; resolves with every line it printed.
export function nativeSession(lines, pattern, count = 1) {
  return new Promise((resolve, reject) => {
    // In a folder of its own: no book or learning file of the checkout is read.
    const cwd = mkdtempSync(join(tmpdir(), 'tolvane-native-'));
    const child = spawn(NATIVE, [], { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    child.on('exit', () => rmSync(cwd, { recursive: true, force: true }));
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const all = out.split('\n');
      if (all.filter((l) => pattern.test(l)).length >= count) {
        child.stdin.end('quit\n');
        resolve(all);
      }
    });
    child.on('error', reject);
    child.stdin.write(lines.map((l) => l + '\n').join(''));
  });
}
