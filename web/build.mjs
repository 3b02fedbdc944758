// Bundles the page into the site folder (argument, or ../build/web): app.js from src/, the
// page and its style, and the board's pieces and markers. Nothing is fetched from elsewhere
// when the page runs.
import { build } from 'esbuild';
import { cpSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] ?? join(here, '../build/web'));
mkdirSync(site, { recursive: true });

await build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2022',
  outfile: join(site, 'app.js'),
  logLevel: 'warning',
});
for (const file of ['index.html', 'style.css']) cpSync(join(here, file), join(site, file));
const assets = join(here, 'node_modules/cm-chessboard/assets');
for (const file of ['chessboard.css', 'pieces/standard.svg', 'extensions/markers/markers.css',
                    'extensions/markers/markers.svg',
                    'extensions/promotion-dialog/promotion-dialog.css']) {
  mkdirSync(dirname(join(site, 'assets', file)), { recursive: true });
  cpSync(join(assets, file), join(site, 'assets', file));
}
console.log(`the page is in ${site}`);
