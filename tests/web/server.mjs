// The built page served on 127.0.0.1 as any plain file server would (no compression of its
// own), with the switches the tests need in every engine: a slow phone network (a round trip
// before each answer, then all answers sharing one download rate), files held back until let go,
// and no network at all.
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.mp3': 'audio/mpeg', '.wav': 'audio/mpeg', '.ttf': 'font/ttf', '.plist': 'application/xml',
  '.gz': 'application/gzip',
};

/// Serves `site` at a free port. `network`, when given, is { bitsPerSecond, roundTripMs }.
export async function serve(site, network = null) {
  readFileSync(path.join(site, 'laser-tap.wasm'));  // a clear failure when the build is missing
  let offline = false;
  const sockets = new Set();
  const held = [];  // { pattern, waiting: [answer] }
  // The shared link: the time its last queued byte goes out.
  let linkFreeAt = 0;

  const server = createServer((request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    const address = new URL(request.url, 'http://localhost');
    let file = path.join(site, decodeURIComponent(address.pathname));
    if (!file.startsWith(site)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = path.join(file, 'index.html');
      statSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const size = statSync(file).size;
    const answer = () => {
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': size, 'Cache-Control': 'no-cache' });
      if (!network) {
        createReadStream(file).pipe(response);
        return;
      }
      // Chunks of 16 KiB, each sent when the shared link has room for it.
      const bytes = readFileSync(file);
      const perByteMs = 8000 / network.bitsPerSecond;
      let at = 0;
      const next = () => {
        if (at >= bytes.length) { response.end(); return; }
        const chunk = bytes.subarray(at, at + 16384);
        at += chunk.length;
        const now = performance.now();
        linkFreeAt = Math.max(linkFreeAt, now) + chunk.length * perByteMs;
        setTimeout(() => { response.write(chunk); next(); }, linkFreeAt - now);
      };
      next();
    };
    const hold = held.find((entry) => entry.pattern.test(address.pathname));
    if (hold) hold.waiting.push(answer);
    else if (network) setTimeout(answer, network.roundTripMs);
    else answer();
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    /// Holds back the files whose path matches `pattern`; the returned function lets them go.
    hold(pattern) {
      const entry = { pattern, waiting: [] };
      held.push(entry);
      return () => {
        if (held.includes(entry)) held.splice(held.indexOf(entry), 1);
        for (const answer of entry.waiting.splice(0)) answer();
      };
    },
    /// With no network, every request fails as an unreachable server's would.
    setOffline(value) {
      offline = value;
      if (value) for (const socket of sockets) socket.destroy();
    },
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(resolve);
    }),
  };
}
