// A static file server for the page, on the loopback address only. `node web/serve.mjs DIR PORT`
// serves DIR until stopped; the browser tests start one of their own (serve()).
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.mp4': 'video/mp4',
};

/// Serves `dir` on 127.0.0.1:`port` (0: a free port). Resolves to { server, port, served },
/// served listing every path answered with 200, in order.
export function serve(dir, port = 0) {
  const root = resolve(dir);
  const served = [];
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    let info;
    try {
      info = statSync(file);
    } catch {
      info = null;
    }
    if (!info || !info.isFile()) {
      res.writeHead(404).end();
      return;
    }
    served.push(path);
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, port: server.address().port, served }));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [dir, port] = process.argv.slice(2);
  try {
    const { port: bound } = await serve(dir, Number(port || 0));
    console.log(`serving ${resolve(dir)} on http://127.0.0.1:${bound}/ (Ctrl-C stops)`);
  } catch (e) {
    console.error(`cannot serve on 127.0.0.1:${port}: ${e.code || e.message}` +
      (e.code === 'EADDRINUSE' ? ' (the port is taken; INK_WEB_PORT=N picks another)' : ''));
    process.exit(1);
  }
}
