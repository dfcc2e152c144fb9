#!/usr/bin/python3
"""Every shape of a folder of movies, drawn alone by the player and from its SVG, compared.

  svg_corpus_check.py CORVANTA RENDER_PY CORPUS_DIR WORK_DIR [--jobs N] [--limit N] [--far F]
                      [--leave-out FILE]

For each movie of CORPUS_DIR (compressed ones too), `CORVANTA -z -x -s -o` writes the
pictures; each shape picture (base_shapeN.svg) is compared with the player's frame of a
movie of that shape alone: the definitions it may need (the JPEG tables and the bitmaps
defined before it), one PlaceObject2 with an identity matrix, the shape's bounds as the
frame rectangle and a white background. Shapes whose tag bytes are the same are compared
once. A shape meets the check when `far` (the share of pixels differing by more than 48)
is at most F (default 0.01). Prints one line per miss, then the share that meets it.
Cases listed in --leave-out (lines "movie id reason") are left out and counted apart.
Exit 0 when every shape drawn meets the check, 1 otherwise.
"""
import argparse, concurrent.futures, hashlib, os, struct, subprocess, sys, tempfile

SHAPE_TAGS = {2: "DefineShape", 22: "DefineShape2", 32: "DefineShape3", 83: "DefineShape4"}
BITMAP_TAGS = {6, 8, 20, 21, 35, 36, 90}   # DefineBits (and JPEGTables), JPEG2/3/4, lossless


def load_render(path):
    import importlib.util
    found = importlib.util.spec_from_file_location("render", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def lone_movies(render, data):
    """(id, tag name, bounds, movie bytes, key) of every shape of the movie, drawn alone."""
    data = render.uncompressed(data)
    version = data[3]
    needed = bytearray()
    out = []
    for code, body, depth in render.walk(data, render.header_end(data), len(data)):
        if depth:
            continue
        if code in BITMAP_TAGS:
            needed += render.tag(code, body)
        if code not in SHAPE_TAGS or len(body) < 3:
            continue
        cid = struct.unpack_from("<H", body)[0]
        rect = render.read_rect(body, 2)
        if rect is None:
            continue
        x0, x1, y0, y1 = rect
        if x1 <= x0 or y1 <= y0 or (x1 - x0) > 20 * 4000 or (y1 - y0) > 20 * 4000:
            continue
        tags = bytearray(needed)
        tags += render.tag(9, b"\xff\xff\xff")
        tags += render.tag(code, body)
        tags += render.tag(26, b"\x06" + struct.pack("<HH", 1, cid) + b"\x00")
        tags += render.tag(1, b"") + render.tag(0, b"")
        head = render.write_rect(x0, x1, y0, y1)
        movie = bytearray(b"FWS" + bytes([version]) + b"\0\0\0\0" + head + struct.pack("<BBH", 0, 12, 1) + tags)
        struct.pack_into("<I", movie, 4, len(movie))
        key = hashlib.sha256(bytes([code]) + body).hexdigest()[:16]
        out.append((cid, SHAPE_TAGS[code], rect, bytes(movie), key))
    return out


def check_one(render, job, far_limit):
    name, cid, tagname, svg, movie, work = job
    swf_png = os.path.join(work, "player.png")
    svg_png = os.path.join(work, "svg.png")
    with open(os.path.join(work, "alone.swf"), "wb") as f:
        f.write(movie)
    why = render.player_png(movie, 1, swf_png)
    if why:
        return (name, cid, tagname, None, "player: " + why)
    try:
        render.render_svg(svg, svg_png)
    except Exception as e:  # a picture the browser does not draw is a miss
        return (name, cid, tagname, None, "svg: %s" % e)
    mean, far = render.diff(swf_png, svg_png, os.path.join(work, "heat.png"))
    return (name, cid, tagname, far, "mean=%.2f far=%.4f" % (mean, far))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("corvanta")
    ap.add_argument("render")
    ap.add_argument("corpus")
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--limit", type=int, default=0, help="at most N shapes (0: all)")
    ap.add_argument("--far", type=float, default=0.01)
    ap.add_argument("--leave-out", default=None)
    a = ap.parse_args()
    render = load_render(a.render)
    left_out = {}
    if a.leave_out and os.path.exists(a.leave_out):
        for line in open(a.leave_out):
            parts = line.split(None, 2)
            if len(parts) == 3 and not line.startswith("#"):
                left_out[(parts[0], int(parts[1]))] = parts[2].strip()
    os.makedirs(a.work, exist_ok=True)
    jobs, seen, skipped = [], set(), []
    for name in sorted(os.listdir(a.corpus)):
        path = os.path.join(a.corpus, name)
        try:
            data = open(path, "rb").read()
        except OSError:
            continue
        if data[:3] not in (b"FWS", b"CWS", b"ZWS"):
            continue
        try:
            shapes = lone_movies(render, data)
        except Exception:
            continue
        if not shapes:
            continue
        out = os.path.join(a.work, name)
        os.makedirs(out, exist_ok=True)
        link = os.path.join(out, "movie.swf")
        if not os.path.lexists(link):
            os.symlink(os.path.abspath(path), link)
        subprocess.run([a.corvanta, "-q", "-z", "-x", "-s", "-o", out, link], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        for cid, tagname, rect, movie, key in shapes:
            if key in seen:
                continue
            seen.add(key)
            if (name, cid) in left_out:
                skipped.append((name, cid, left_out[(name, cid)]))
                continue
            svg = os.path.join(out, "movie_shape%d.svg" % cid)
            case = os.path.join(out, "shape%d" % cid)
            os.makedirs(case, exist_ok=True)
            if not os.path.exists(svg):
                jobs.append((name, cid, tagname, None, movie, case))
                continue
            jobs.append((name, cid, tagname, svg, movie, case))
            if a.limit and len(jobs) >= a.limit:
                break
        if a.limit and len(jobs) >= a.limit:
            break
    results = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = []
        for job in jobs:
            if job[3] is None:
                results.append((job[0], job[1], job[2], None, "no SVG written"))
            else:
                futures.append(pool.submit(check_one, render, job, a.far))
        for f in concurrent.futures.as_completed(futures):
            results.append(f.result())
    met = [r for r in results if r[3] is not None and r[3] <= a.far]
    undrawn = [r for r in results if r[4].startswith("player:")]
    misses = [r for r in results if r not in met and r not in undrawn]
    for r in sorted(misses):
        print("miss  %s shape %d (%s): %s" % (r[0], r[1], r[2], r[4]))
    for r in sorted(undrawn):
        print("blank %s shape %d (%s): %s" % (r[0], r[1], r[2], r[4]))
    for s in skipped:
        print("left out %s shape %d: %s" % s)
    drawn = len(results) - len(undrawn)
    print("shapes: %d compared, %d met far <= %g (%.1f%%), %d missed, %d not drawn by the player, %d left out"
          % (drawn, len(met), a.far, 100.0 * len(met) / max(1, drawn), len(misses), len(undrawn), len(skipped)))
    sys.exit(0 if not misses else 1)


if __name__ == "__main__":
    main()
