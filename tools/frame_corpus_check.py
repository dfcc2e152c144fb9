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

sys.dont_write_bytecode = True  # nothing written beside the tools
import corpus_pictures  # noqa: E402


def check_one(render, job):
    name, frame, movie, svg, work = job
    far, note = corpus_pictures.compare(render, movie, frame, svg, os.path.join(work, "player%d.png" % frame),
                                        os.path.join(work, "svg%d.png" % frame),
                                        os.path.join(work, "heat%d.png" % frame))
    return (name, frame, far, note)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    corpus_pictures.add_arguments(ap, 0.02, "at most N movies (0: all)")
    ap.add_argument("--last", type=int, default=50)
    a = ap.parse_args()
    render = corpus_pictures.load_render(a.render)
    left_out = corpus_pictures.read_leave_out(a.leave_out, int)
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
        out, link = corpus_pictures.movie_folder(a.work, name, path)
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
    met, blank, misses = corpus_pictures.sort_results(results, a.far)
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
