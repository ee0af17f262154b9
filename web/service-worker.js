// The page's service worker: it keeps one build of the game (the page, the game's script, its
// WebAssembly and its data, the manifest and the icons) so that after the first visit the game
// starts without the network. The build writes this file with BUILD before it: the files the page
// loads, each with its SHA-256, and the build's version made from them (web/ServiceWorker.cmake).
// Any change to any of them changes this file, which is how the browser finds a new build: the
// page registers the worker with updateViaCache "none", so it asks the server for this file at
// every visit and never takes it from its cache.
//
// A new build is fetched in the background while a page of the old one plays, and takes over once
// no page of the old build is open: a page never mixes the files of two builds.

const SCOPE = new URL("./", self.location);
// Caches are shared by the whole origin: each copy of the game (another sub-path) keeps its own.
const CACHE_PREFIX = `siren-grid ${SCOPE.pathname} `;
const CACHE = CACHE_PREFIX + BUILD.version;
const PAGE = new URL("index.html", SCOPE).href;
const KEPT = new Set(BUILD.files.map((file) => new URL(file.path, SCOPE).href));

async function Sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// The file as the server has it (revalidated, so an unchanged one comes from the browser's cache),
// and only when it is the one this build lists: a server halfway through copying a new build
// fails the install, which the next visit tries again.
async function FetchKept(file) {
  const response = await fetch(new URL(file.path, SCOPE), { cache: "no-cache" });
  if (!response.ok) throw new Error(`${file.path}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  if ((await Sha256(bytes)) !== file.sha256) throw new Error(`${file.path} is not the file of build ${BUILD.version}`);
  // The type alone: the body is already decoded, and the WebAssembly must stream as wasm.
  const type = response.headers.get("Content-Type");
  return new Response(bytes, { headers: type ? { "Content-Type": type } : {} });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(BUILD.files.map(FetchKept));
    const cache = await caches.open(CACHE);
    await Promise.all(BUILD.files.map((file, i) => cache.put(new URL(file.path, SCOPE), responses[i])));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    // The first visit's page came from the network, of this same build: it is kept from now on.
    await self.clients.claim();
  })());
});

// The page at the scope's root, with or without its name and whatever its query (?log), and the
// files it loads come from the cache; anything else goes to the network as usual.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  const key = url.origin === SCOPE.origin && url.pathname === SCOPE.pathname ? PAGE : url.origin + url.pathname;
  if (!KEPT.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The browser may have dropped the cache to free space: then the network serves the file.
    return (await cache.match(key)) ?? fetch(event.request);
  })());
});
