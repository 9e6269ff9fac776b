#!/usr/bin/env python3
"""Lays out the page's files around what emcc links.

  make-site.py split RESOURCES FIRST LATE
      Splits the native build's resources: FIRST is preloaded with the program (everything the
      menu needs), LATE holds the music and the big sounds, fetched after the first frame.
      Pictures are recompressed losslessly (optipng and cwebp, when installed): the same
      pixels in fewer bytes. Only files newer than their copy are redone.
  make-site.py finish SOURCE SITE LATE ICONS
      Packs LATE into SITE/zelvora-late.data, copies the page's own files from SOURCE (the web/
      folder) and ICONS, and writes SITE/build.json: the build's hash, every file's size (the
      progress bar's total), the late files' places in their package; index.html carries a
      copy. The hash (of every file, index.html as written in web/) names the service
      worker's cache, so a new build is a new cache.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Heard only once the menu is up: the loops and the one long effect (the wheel's spin).
LATE = {"Music/music.mp3", "Music/home.mp3", "Music/winBg.mp3", "Music/lucky.mp3"}
# Not the game's: the icons go beside the page.
SKIPPED = ("web/",)
PAGE_FILES = ["index.html", "sw.js", "manifest.webmanifest"]
# Where index.html takes its build's description.
EMBEDDED = "/*build.json*/null"


def files_under(root):
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            yield os.path.relpath(path, root).replace(os.sep, "/")


def newer(source, target):
    return not os.path.exists(target) or os.path.getmtime(source) > os.path.getmtime(target)


def shrink_png(source, target):
    """The smallest of the picture as it is, as optipng writes it and as WebP lossless.

    The page's decoder tells WebP by its header, so the file keeps the name the game asks for.
    cwebp may change the colour of fully transparent pixels, which the game premultiplies to
    nothing: what is drawn stays the same to the bit."""
    candidates = [source]
    optipng = shutil.which("optipng")
    if optipng:
        out = target + ".opt.tmp"
        if os.path.exists(out):
            os.remove(out)
        done = subprocess.run([optipng, "-quiet", "-o1", "-strip", "all", "-out", out, source])
        if done.returncode == 0 and os.path.exists(out):
            candidates.append(out)
        else:
            print(f"make-site: optipng failed on {source}", file=sys.stderr)
    cwebp = shutil.which("cwebp")
    if cwebp:
        out = target + ".webp.tmp"
        done = subprocess.run([cwebp, "-quiet", "-lossless", "-z", "9", "-metadata", "none",
                               source, "-o", out])
        if done.returncode == 0 and os.path.exists(out):
            candidates.append(out)
        else:
            print(f"make-site: cwebp failed on {source}", file=sys.stderr)
    best = min(candidates, key=os.path.getsize)
    shutil.copyfile(best, target)
    for c in candidates[1:]:
        os.remove(c)


def split(resources, first, late):
    wanted = {}
    for rel in files_under(resources):
        if rel.startswith(SKIPPED):
            continue
        wanted[rel] = os.path.join(late if rel in LATE else first, rel)
    missing = LATE - set(wanted)
    if missing:
        print(f"make-site: late files missing: {sorted(missing)}", file=sys.stderr)
        return 1
    # Copies left from an earlier split that no longer belong there.
    for root in (first, late):
        if os.path.isdir(root):
            for rel in list(files_under(root)):
                if wanted.get(rel) != os.path.join(root, rel):
                    os.remove(os.path.join(root, rel))
    jobs = []
    for rel, target in wanted.items():
        source = os.path.join(resources, rel)
        if not newer(source, target):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if rel.endswith(".png"):
            jobs.append((source, target))
        else:
            shutil.copyfile(source, target)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(lambda job: shrink_png(*job), jobs))
    return 0


def finish(source, site, late, icons):
    entries = []
    blob = bytearray()
    for rel in sorted(files_under(late)):
        with open(os.path.join(late, rel), "rb") as f:
            data = f.read()
        entries.append({"path": "/resources/" + rel, "start": len(blob), "end": len(blob) + len(data)})
        blob += data
    with open(os.path.join(site, "zelvora-late.data"), "wb") as f:
        f.write(blob)
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(source, name), os.path.join(site, name))
    for name in sorted(os.listdir(icons)):
        shutil.copyfile(os.path.join(icons, name), os.path.join(site, name))
    digest = hashlib.sha256()
    sizes = {}
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if name == "build.json" or not os.path.isfile(path):
            continue
        sizes[name] = os.path.getsize(path)
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
    build = {"hash": digest.hexdigest()[:16], "files": sizes, "late": entries}
    with open(os.path.join(site, "build.json"), "w") as f:
        json.dump(build, f, indent=1)
    # The page carries its build, so that its downloads start without asking for build.json.
    page = os.path.join(site, "index.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    if EMBEDDED not in text:
        print(f"make-site: {page} has no {EMBEDDED} to carry the build", file=sys.stderr)
        return 1
    with open(page, "w", encoding="utf-8") as f:
        f.write(text.replace(EMBEDDED, json.dumps(build, separators=(",", ":"))))
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] == "split":
        return split(*argv[2:])
    if len(argv) == 6 and argv[1] == "finish":
        return finish(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
