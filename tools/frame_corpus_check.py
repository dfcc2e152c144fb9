#!/usr/bin/python3
"""Frames of a folder of movies, drawn by the player and from their SVG (--frames), compared.

  frame_corpus_check.py CORVANTA RENDER_PY CORPUS_DIR WORK_DIR [--jobs N] [--limit N] [--far F]
                        [--last N] [--leave-out FILE]

For each movie of CORPUS_DIR (compressed ones too; an uncompressed twin "NAME.fws.swf" of
a movie "NAME.swf" is the same movie and is left out), `CORVANTA -q -z -x --frames=1,L -o`
writes frame 1 and frame L, the last frame up to N (default 50). Each is compared with the
player's picture of that frame (render.py cuts the movie after it and runs no script). A
frame meets the check when `far` (the share of pixels differing by more than 48) is at
most F (default 0.02); a movie when both its frames do. Frames the player draws blank are
counted apart. Cases listed in --leave-out (lines "movie frame reason") are left out and
counted apart. Prints one line per miss, then the shares that meet the check.
"""
import argparse, concurrent.futures, os, struct, subprocess, sys


def load_render(path):
    import importlib.util
    found = importlib.util.spec_from_file_location("render", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def check_one(render, job):
    name, frame, movie, svg, work = job
    swf_png = os.path.join(work, "player%d.png" % frame)
    svg_png = os.path.join(work, "svg%d.png" % frame)
    why = render.player_png(movie, frame, swf_png)
    if why:
        return (name, frame, None, "player: " + why)
    if not os.path.exists(svg):
        return (name, frame, None, "no SVG written")
    try:
        render.render_svg(svg, svg_png)
    except Exception as e:  # a picture the browser does not draw is a miss
        return (name, frame, None, "svg: %s" % e)
    mean, far = render.diff(swf_png, svg_png, os.path.join(work, "heat%d.png" % frame))
    return (name, frame, far, "mean=%.2f far=%.4f" % (mean, far))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("corvanta")
    ap.add_argument("render")
    ap.add_argument("corpus")
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--limit", type=int, default=0, help="at most N movies (0: all)")
    ap.add_argument("--far", type=float, default=0.02)
    ap.add_argument("--last", type=int, default=50)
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
    names = sorted(os.listdir(a.corpus))
    movies = []
    for name in names:
        if name.endswith(".fws.swf") and name[:-len(".fws.swf")] + ".swf" in names:
            continue
        path = os.path.join(a.corpus, name)
        try:
            data = open(path, "rb").read()
            if data[:3] not in (b"FWS", b"CWS", b"ZWS"):
                continue
            raw = render.uncompressed(data)
            count = struct.unpack_from("<H", raw, render.header_end(raw) - 2)[0]
        except (Exception, SystemExit):
            continue
        movies.append((name, path, raw, max(1, min(count, a.last))))
        if a.limit and len(movies) >= a.limit:
            break

    def convert(movie):
        name, path, raw, last = movie
        out = os.path.join(a.work, name)
        os.makedirs(out, exist_ok=True)
        link = os.path.join(out, "movie.swf")
        if not os.path.lexists(link):
            os.symlink(os.path.abspath(path), link)
        frames = "1" if last == 1 else "1,%d" % last
        try:
            subprocess.run([a.corvanta, "-q", "-z", "-x", "--frames=" + frames, "-o", out, link], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)
        except subprocess.TimeoutExpired:
            pass
        jobs = []
        for frame in sorted({1, last}):
            if (name, frame) in left_out:
                continue
            jobs.append((name, frame, raw, os.path.join(out, "movie_frame%d.svg" % frame), out))
        return jobs

    results, skipped = [], []
    for m in movies:
        for frame in sorted({1, m[3]}):
            if (m[0], frame) in left_out:
                skipped.append((m[0], frame, left_out[(m[0], frame)]))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = []
        for jobs in pool.map(convert, movies):
            futures += [pool.submit(check_one, render, job) for job in jobs]
        for f in concurrent.futures.as_completed(futures):
            results.append(f.result())
    met = [r for r in results if r[2] is not None and r[2] <= a.far]
    blank = [r for r in results if r[3].startswith("player:")]
    misses = [r for r in results if r not in met and r not in blank]
    for r in sorted(misses):
        print("miss  %s frame %d: %s" % (r[0], r[1], r[3]))
    for r in sorted(blank):
        print("blank %s frame %d: %s" % (r[0], r[1], r[3]))
    for s in skipped:
        print("left out %s frame %d: %s" % s)
    drawn = len(results) - len(blank)
    by_movie = {}
    for r in results:
        if r in blank:
            continue
        by_movie.setdefault(r[0], True)
        by_movie[r[0]] &= r in met
    movies_met = sum(1 for ok in by_movie.values() if ok)
    print("frames: %d compared, %d met far <= %g (%.1f%%), %d missed, %d blank in the player, %d left out"
          % (drawn, len(met), a.far, 100.0 * len(met) / max(1, drawn), len(misses), len(blank), len(skipped)))
    print("movies: %d drawn, %d with every frame met (%.1f%%)"
          % (len(by_movie), movies_met, 100.0 * movies_met / max(1, len(by_movie))))
    sys.exit(0 if not misses else 1)


if __name__ == "__main__":
    main()
