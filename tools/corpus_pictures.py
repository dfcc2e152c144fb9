"""What the corpus picture checks (frame_corpus_check.py, svg_corpus_check.py) share: the
render script loaded as a module, their common arguments and leave-out file, a movie's
folder in the work folder, the comparison of the player's picture with the browser's, and
the sorting of the results.

A result is a tuple whose last two fields are the share `far` (None where nothing was
compared) and a note: "player: ..." where the player drew nothing, else what was found.
"""
import os


def load_render(path):
    import importlib.util
    found = importlib.util.spec_from_file_location("render", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def add_arguments(ap, far, limit_help):
    """The arguments of both checks: CORVANTA RENDER_PY CORPUS_DIR WORK_DIR [--jobs N] [--limit N]
    [--far F] [--leave-out FILE]."""
    ap.add_argument("corvanta")
    ap.add_argument("render")
    ap.add_argument("corpus")
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--limit", type=int, default=0, help=limit_help)
    ap.add_argument("--far", type=float, default=far)
    ap.add_argument("--leave-out", default=None)


def read_leave_out(path, case_of):
    """The cases of a leave-out file (lines "movie case reason", "#" lines skipped), as
    {(movie, case_of(case)): reason}."""
    left_out = {}
    if path and os.path.exists(path):
        for line in open(path):
            parts = line.split(None, 2)
            if len(parts) == 3 and not line.startswith("#"):
                left_out[(parts[0], case_of(parts[1]))] = parts[2].strip()
    return left_out


def movie_folder(work, name, path):
    """WORK/NAME, made, with a link movie.swf to the movie (the converter writes beside the
    link, never beside the movie). Returns (folder, link)."""
    out = os.path.join(work, name)
    os.makedirs(out, exist_ok=True)
    link = os.path.join(out, "movie.swf")
    if not os.path.lexists(link):
        os.symlink(os.path.abspath(path), link)
    return out, link


def compare(render, movie, frame, svg, swf_png, svg_png, heat_png):
    """The player's picture of frame `frame` of the movie's bytes against the browser's of
    `svg`: (far or None, note)."""
    why = render.player_png(movie, frame, swf_png)
    if why:
        return None, "player: " + why
    if not os.path.exists(svg):
        return None, "no SVG written"
    try:
        render.render_svg(svg, svg_png)
    except Exception as e:  # a picture the browser does not draw is a miss
        return None, "svg: %s" % e
    mean, far = render.diff(swf_png, svg_png, heat_png)
    return far, "mean=%.2f far=%.4f" % (mean, far)


def sort_results(results, far):
    """(met, blank, misses): the results within `far`, those the player drew nothing of, the
    others."""
    met = [r for r in results if r[-2] is not None and r[-2] <= far]
    blank = [r for r in results if r[-1].startswith("player:")]
    misses = [r for r in results if r not in met and r not in blank]
    return met, blank, misses
