#!/usr/bin/env python3
"""Lays out the page's files around what emcc links.

  make-site.py split RESOURCES FIRST LATE [RUNNER]
      Splits the native build's resources: FIRST is preloaded with the program, LATE is fetched
      right after the first menu frame. FIRST holds what the game reads up to its first menu
      frame and the panel that opens there by itself, found by running the native RUNNER
      headless under strace at a phone's and a tablet's shape; the sounds are always late (the
      page's audio waits for their bytes). Without RUNNER or strace everything but the music
      goes first. Pictures are recompressed losslessly (optipng and cwebp, when installed): the
      same pixels in fewer bytes. Only files newer than their copy are redone.
  make-site.py finish SOURCE SITE LATE ICONS
      Packs LATE into SITE/zelvora-late.data, compresses it and SITE/zelvora.data with gzip
      (the page inflates them: web hosts send such files as they are), copies the page's own files from SOURCE (the web/
      folder) and ICONS, and writes SITE/build.json: the build's hash, every file's size (the
      progress bar's total), the late files' places in their package; index.html carries a
      copy. The hash (of every file, index.html as written in web/) names the service
      worker's cache, so a new build is a new cache.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Heard only once the menu is up: the loops and the one long effect (the wheel's spin). They are
# late even when the start-up cannot be recorded.
LATE = {"Music/music.mp3", "Music/home.mp3", "Music/winBg.mp3", "Music/lucky.mp3"}
# The page's audio waits for a late sound's bytes; nothing else may be read before it arrives.
SOUNDS = (".mp3", ".ogg", ".wav")
# The screen shapes whose start-up is recorded: the game picks some pictures by its shape.
RECORDED_SIZES = ("720x1280", "768x1024")
# What the recording runs: the start-up, the first menu frame and what the menu opens by itself
# in its first second (a fresh player's sign-in panel).
RECORDED_SCRIPT = "wait 1\n"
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


# How the pictures are coded: a new way redoes every picture. (WebP's near-lossless coding
# would take a fifth off the big sheets, but its one step per channel adds up over blended
# layers to more than the page and the runner may differ by.)
PICTURE_CODING = "png-or-webp-lossless"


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


def opened_at_start(runner, resources, work):
    """The resource files the runner reads from its start to the end of RECORDED_SCRIPT, as
    paths relative to `resources`; None (with a line saying why) when it cannot be recorded."""
    strace = shutil.which("strace")
    if not runner or not os.access(runner, os.X_OK) or not strace:
        print(f"make-site: cannot record the start-up's files (runner {runner or 'not given'}, "
              f"strace {strace or 'missing'}): everything but the music goes first",
              file=sys.stderr)
        return None
    root = os.path.realpath(resources)
    opened = set()
    os.makedirs(work, exist_ok=True)
    for size in RECORDED_SIZES:
        trace = os.path.join(work, f"trace-{size}")
        data = os.path.join(work, f"data-{size}")
        shutil.rmtree(data, ignore_errors=True)
        done = subprocess.run(
            [strace, "-f", "-qq", "-e", "trace=open,openat", "-o", trace, runner, "--headless",
             "--size", size, "--data", data, "--clock", "1800000000", "--resources", root,
             "--script", "-"], input=RECORDED_SCRIPT.encode(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env={**os.environ, "TZ": "UTC"}, timeout=120)
        if done.returncode != 0 or not os.path.exists(trace):
            print(f"make-site: the runner's recorded start-up at {size} failed "
                  f"({done.returncode}): everything but the music goes first", file=sys.stderr)
            return None
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.search(r'open(?:at)?\((?:[^,]*, )?"([^"]+)", [^)]*\) = \d+', line)
                if not m:
                    continue
                path = os.path.realpath(m.group(1))
                if path.startswith(root + os.sep) and os.path.isfile(path):
                    opened.add(os.path.relpath(path, root).replace(os.sep, "/"))
    shutil.rmtree(work, ignore_errors=True)
    if not opened:
        print("make-site: the recorded start-up read no resource: everything but the music "
              "goes first", file=sys.stderr)
        return None
    return opened


def first_files(resources, runner, cache):
    """What the first package holds (opened_at_start), kept in `cache` and recorded again only
    when a resource or the runner is newer."""
    stamp = max([os.path.getmtime(os.path.join(resources, rel)) for rel in files_under(resources)] +
                [os.path.getmtime(runner) if runner and os.path.exists(runner) else 0])
    if os.path.exists(cache) and os.path.getmtime(cache) >= stamp:
        with open(cache, encoding="utf-8") as f:
            kept = json.load(f)
        return None if kept is None else set(kept)
    opened = opened_at_start(runner, resources, cache + ".work")
    with open(cache, "w", encoding="utf-8") as f:
        json.dump(None if opened is None else sorted(opened), f, indent=1)
    return opened


def split(resources, first, late, runner=""):
    opened = first_files(resources, runner, first.rstrip("/") + ".files.json")
    wanted = {}
    for rel in files_under(resources):
        if rel.startswith(SKIPPED):
            continue
        if opened is None:
            goes_late = rel in LATE
        else:
            goes_late = rel in LATE or rel.endswith(SOUNDS) or rel not in opened
        wanted[rel] = os.path.join(late if goes_late else first, rel)
    missing = LATE - set(wanted)
    if missing:
        print(f"make-site: late files missing: {sorted(missing)}", file=sys.stderr)
        return 1
    # Copies left from an earlier split that no longer belong there.
    first_changed = False
    for root in (first, late):
        if os.path.isdir(root):
            for rel in list(files_under(root)):
                if wanted.get(rel) != os.path.join(root, rel):
                    os.remove(os.path.join(root, rel))
                    first_changed = first_changed or root == first
    coding = first.rstrip("/") + ".coding"
    recode = not os.path.exists(coding) or open(coding).read() != PICTURE_CODING
    jobs = []
    for rel, target in wanted.items():
        source = os.path.join(resources, rel)
        if not newer(source, target) and not (recode and rel.endswith(".png")):
            continue
        first_changed = first_changed or target.startswith(os.path.join(first, ""))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if rel.endswith(".png"):
            jobs.append((source, target))
        else:
            shutil.copyfile(source, target)
    workers = int(os.environ.get("JOBS", "0")) or len(os.sched_getaffinity(0))
    with ThreadPoolExecutor(max_workers=workers) as pool:
        list(pool.map(lambda job: shrink_png(*job), jobs))
    with open(coding, "w") as f:
        f.write(PICTURE_CODING)
    # The first package is packed when the program links: a new one relinks it.
    stamp = first.rstrip("/") + ".stamp"
    if first_changed or not os.path.exists(stamp):
        with open(stamp, "w") as f:
            f.write("")
    return 0


# The packages as the page downloads them.
PACKAGES = ("zelvora.data", "zelvora-late.data")
GZIP_MAGIC = b"\x1f\x8b"


def compress_package(path):
    """Compresses the package in place, unless it is already (the linker writes it anew only
    when it relinks)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == GZIP_MAGIC:
        return
    with open(path + ".tmp", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    os.replace(path + ".tmp", path)


def finish(source, site, late, icons):
    entries = []
    blob = bytearray()
    for rel in sorted(files_under(late)):
        with open(os.path.join(late, rel), "rb") as f:
            data = f.read()
        entry = {"path": "/resources/" + rel, "start": len(blob), "end": len(blob) + len(data)}
        # A sound is there from the start, empty until the package comes; anything else
        # appears only with its bytes.
        if rel.endswith(SOUNDS):
            entry["sound"] = True
        entries.append(entry)
        blob += data
    with open(os.path.join(site, "zelvora-late.data"), "wb") as f:
        f.write(gzip.compress(bytes(blob), 9, mtime=0))
    compress_package(os.path.join(site, "zelvora.data"))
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
    if len(argv) in (5, 6) and argv[1] == "split":
        return split(*argv[2:])
    if len(argv) == 6 and argv[1] == "finish":
        return finish(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
