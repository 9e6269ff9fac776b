// A static file server for the site, as a web host serves one: text, JSON and wasm compressed
// with gzip when the browser accepts it, every answer to be checked again (no-cache). It can be
// stopped and started again on the same port (the same origin) to cut the network.
import http from "node:http";
import { readFileSync, statSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".data": "application/octet-stream",
  ".txt": "text/plain; charset=utf-8",
};
const COMPRESSED = new Set([".html", ".js", ".mjs", ".wasm", ".json", ".webmanifest", ".txt"]);

// Serves `root` (and each of `mounts`, a URL prefix -> folder) on 127.0.0.1:port (0: a free
// one). Resolves to {base, port, close()}.
export function serveSite(root, { port = 0, mounts = {} } = {}) {
  const zipped = new Map();
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    let folder = root;
    let rel = path;
    for (const [prefix, dir] of Object.entries(mounts)) {
      if (path.startsWith(prefix)) {
        folder = dir;
        rel = path.slice(prefix.length - 1);
      }
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = normalize(join(folder, rel));
    let body;
    let stat;
    try {
      if (!file.startsWith(normalize(folder))) throw new Error();
      stat = statSync(file);
      if (!stat.isFile()) throw new Error();
      body = readFileSync(file);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
      return;
    }
    const ext = extname(file);
    const headers = { "Content-Type": TYPES[ext] || "application/octet-stream",
                      "Cache-Control": "no-cache" };
    if (COMPRESSED.has(ext) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      const key = `${file}:${stat.mtimeMs}:${body.length}`;
      if (!zipped.has(key)) zipped.set(key, gzipSync(body, { level: 9 }));
      body = zipped.get(key);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const at = server.address().port;
      resolve({
        base: `http://127.0.0.1:${at}`,
        port: at,
        close: () => new Promise((done) => {
          for (const s of sockets) s.destroy();
          server.close(() => done());
        }),
      });
    });
  });
}
