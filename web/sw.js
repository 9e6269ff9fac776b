// Keeps the site of one build, so that the game starts and plays with the network gone.
//
// The page registers sw.js?v=HASH, HASH being its build's (build.json); every file of a build is
// fetched as NAME?v=HASH and kept in the cache "zelvora-HASH". A new build is a new worker and
// a new cache: it takes over once its cache is full, and the caches of older builds go. The
// page itself puts what it already downloaded into the cache, so installing fetches only what
// is missing. The page and build.json come from the network when it answers (they name the
// newest build), else from the cache; everything versioned comes from the cache first.
const HASH = new URL(self.location.href).searchParams.get("v") || "none";
const CACHE = `zelvora-${HASH}`;
const NETWORK_WAIT_MS = 4000;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const build = await (await fetch(`build.json?v=${HASH}`, { cache: "no-store" })).json();
    if (build.hash !== HASH) throw new Error(`build.json is of build ${build.hash}, not ${HASH}`);
    await cache.put("build.json", new Response(JSON.stringify(build),
                                               { headers: { "Content-Type": "application/json" } }));
    const names = Object.keys(build.files).filter((name) => name !== "sw.js");
    await Promise.all(names.map(async (name) => {
      const key = name === "index.html" ? "index.html" : `${name}?v=${HASH}`;
      if (await cache.match(key)) return;
      const response = await fetch(key, { cache: "no-store" });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      await cache.put(key, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("zelvora-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The network's answer, or this build's copy when the network fails or keeps silent too long.
async function networkFirst(request, key) {
  // Looked up without opening: a worker on its way out must not bring its cache back.
  const kept = () => caches.match(key, { cacheName: CACHE });
  try {
    const response = await Promise.race([
      // By address: a navigation's own request cannot take options.
      fetch(request.url, { cache: "no-store" }),
      new Promise((_, reject) => setTimeout(() => reject(new Error("no answer")), NETWORK_WAIT_MS)),
    ]);
    // The cache keeps its build's copy: what the network says is newer is the next build's.
    if (response.ok) return response;
    return (await kept()) || response;
  } catch (e) {
    const copy = await kept();
    if (copy) return copy;
    throw e;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" || name === "" || name === "index.html") {
    event.respondWith(networkFirst(request, "index.html"));
  } else if (name === "build.json") {
    event.respondWith(networkFirst(request, "build.json"));
  } else if (url.searchParams.has("v")) {
    event.respondWith((async () => {
      const kept = await caches.match(request);
      return kept || fetch(request);
    })());
  } else {
    // The manifest and its icons, named without a build.
    event.respondWith(networkFirst(request, `${name}?v=${HASH}`));
  }
});
