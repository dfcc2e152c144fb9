#!/usr/bin/python3
"""Every shape, morph shape, text, edit text and button of a folder of movies, drawn alone by the
player and from its SVG, compared.

  svg_corpus_check.py CORVANTA RENDER_PY CORPUS_DIR WORK_DIR [--jobs N] [--limit N] [--far F]
                      [--leave-out FILE] [--kinds shape,morph,text,edittext,button]

For each movie of CORPUS_DIR (compressed ones too), `CORVANTA -z -x -s -o` writes the
pictures; each picture (base_shapeN.svg, base_textN.svg, base_edittextN.svg) is compared
with the player's frame of a movie of that character alone: the definitions it may need
(the JPEG tables and the bitmaps defined before a shape, the font tags before a text), one
PlaceObject2 with an identity matrix, the character's bounds as the frame rectangle and a
white background. A morph shape is drawn twice: base_morphN.svg against the player's
picture of it placed at ratio 0 in a frame of its start bounds, base_morphN_end.svg at
ratio 65535 in a frame of its end bounds. A button (base_buttonN.svg, its up state) has
every definition before it and its DefineButtonCxform, in a frame of its picture's viewBox
(a button tag has no bounds). The player's pointer stands at the stage's origin, and a
button under it shows its over state where an idle button shows its up state: a button
whose box reaches the origin is placed moved by whole pixels off it, its frame moved
with it, so that the picture is the same. Characters whose tag bytes (and needed
definitions) are the same are compared once. A character meets the check when `far` (the share of pixels differing by
more than 48) is at most F (default 0.01). Prints one line per miss, then the share that
meets it, per kind; edit texts drawn in a device font (no embedded outlines) are counted
apart, since the player's device font is its own.
Cases listed in --leave-out (lines "movie id reason", or "movie kind:id reason" for one
kind: morph, morph_end, button...) are left out and counted apart; tools/svg_corpus_left_out.txt
lists those where the player is plainly wrong.
Exit 0 when every character drawn meets the check, 1 otherwise (or when a movie's tags
could not be listed: such a movie is named in an "unread" line).
"""
import argparse, concurrent.futures, hashlib, os, struct, subprocess, sys, tempfile

sys.dont_write_bytecode = True  # nothing written beside the tools
import corpus_pictures  # noqa: E402

SHAPE_TAGS = {2: "DefineShape", 22: "DefineShape2", 32: "DefineShape3", 83: "DefineShape4"}
TEXT_TAGS = {11: "DefineText", 33: "DefineText2"}
EDIT_TAGS = {37: "DefineEditText"}
BITMAP_TAGS = {6, 8, 20, 21, 35, 36, 90}   # DefineBits (and JPEGTables), JPEG2/3/4, lossless
FONT_TAGS = {10, 13, 48, 62, 75}           # DefineFont, DefineFontInfo, DefineFont2, 2, DefineFont3
KINDS = {}
KINDS.update({c: "shape" for c in SHAPE_TAGS})
KINDS.update({c: "text" for c in TEXT_TAGS})
KINDS.update({c: "edittext" for c in EDIT_TAGS})
NAMES = {**SHAPE_TAGS, **TEXT_TAGS, **EDIT_TAGS}
MORPH_TAGS = {46: "DefineMorphShape", 84: "DefineMorphShape2"}
BUTTON_TAGS = {7: "DefineButton", 34: "DefineButton2"}
# Tags that are no definitions a button's states may need: the timeline's and the scripts'.
NOT_DEFINITIONS = {0, 1, 4, 5, 9, 12, 15, 18, 19, 23, 24, 26, 28, 43, 45, 56, 59, 64, 65, 69, 70, 72, 76, 77, 82,
                   86, 87, 89}
# The picture file of each kind of case, by id.
SVG_NAMES = {"morph_end": "movie_morph%d_end.svg"}


def edit_text_font(body, rect_end):
    """(font id or None, uses outlines) of a DefineEditText body."""
    if rect_end + 2 > len(body):
        return None, False
    flags1, flags2 = body[rect_end], body[rect_end + 1]
    font = struct.unpack_from("<H", body, rect_end + 2)[0] if flags1 & 0x01 and rect_end + 4 <= len(body) else None
    return font, bool(flags2 & 0x01)


def rect_end(b, i=2):
    nbits = b[i] >> 3
    return i + (5 + 4 * nbits + 7) // 8


def lone_movie(render, version, rect, tags):
    """A movie of one frame of `rect` on white: the tags, then a ShowFrame and the End."""
    x0, x1, y0, y1 = rect
    tags = render.tag(9, b"\xff\xff\xff") + tags + render.tag(1, b"") + render.tag(0, b"")
    head = render.write_rect(x0, x1, y0, y1)
    movie = bytearray(b"FWS" + bytes([version]) + b"\0\0\0\0" + head + struct.pack("<BBH", 0, 12, 1) + tags)
    struct.pack_into("<I", movie, 4, len(movie))
    return bytes(movie)


def placed(render, cid, ratio=None):
    """PlaceObject2 of character cid at depth 1 with an identity matrix (and a ratio)."""
    if ratio is None:
        return render.tag(26, b"\x06" + struct.pack("<HH", 1, cid) + b"\x00")
    return render.tag(26, b"\x16" + struct.pack("<HH", 1, cid) + b"\x00" + struct.pack("<H", ratio))


def translation(dx, dy):
    """A MATRIX of a translation alone, in twips."""
    width = max(abs(dx), abs(dy)).bit_length() + 1
    bits = "0" + "0" + format(width, "05b") + format(dx & ((1 << width) - 1), "0%db" % width) \
        + format(dy & ((1 << width) - 1), "0%db" % width)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def button_movie(render, version, rect, tags, cid):
    """The movie of a button drawn alone in the frame `rect`, moved off the origin (where
    the player's pointer stands) when its box reaches it."""
    x0, x1, y0, y1 = rect
    dx = -((x0 - 20) // 20) * 20 if x0 <= 0 and y0 <= 0 and x1 >= 0 and y1 >= 0 else 0
    moved = (x0 + dx, x1 + dx, y0, y1)
    place = render.tag(26, b"\x06" + struct.pack("<HH", 1, cid) + translation(dx, 0))
    return lone_movie(render, version, moved, tags + place)


def fits(rect):
    x0, x1, y0, y1 = rect
    return x1 > x0 and y1 > y0 and (x1 - x0) <= 20 * 4000 and (y1 - y0) <= 20 * 4000


def view_box(svg):
    """(xmin, xmax, ymin, ymax) of the SVG root's viewBox, or None."""
    import re
    head = open(svg, encoding="utf-8", errors="replace").read(4096)
    m = re.search(r'viewBox="(-?\d+) (-?\d+) (\d+) (\d+)"', head)
    if not m:
        return None
    x, y, w, h = map(int, m.groups())
    return (x, x + w, y, y + h)


def morphs_and_buttons(render, data, kinds):
    """The cases of lone_movies for morph shapes and buttons; a button's movie is a maker of
    it from the frame rectangle."""
    data = render.uncompressed(data)
    version = data[3]
    top = [(code, body) for code, body, depth in render.walk(data, render.header_end(data), len(data)) if not depth]
    cxforms = {struct.unpack_from("<H", body)[0]: render.tag(code, body) for code, body in top
               if code == 23 and len(body) >= 2}
    bitmaps = bytearray()
    definitions = bytearray()
    out = []
    for code, body in top:
        key = hashlib.sha256(code.to_bytes(2, "little") + body).hexdigest()[:16]
        cid = struct.unpack_from("<H", body)[0] if len(body) >= 2 else None
        if code in MORPH_TAGS and "morph" in kinds and len(body) >= 3:
            start = render.read_rect(body, 2)
            ends = render.read_rect(body, rect_end(body))
            for kind, rect, ratio, name in (("morph", start, 0, MORPH_TAGS[code]),
                                            ("morph_end", ends, 65535, MORPH_TAGS[code] + " (end)")):
                if rect is not None and fits(rect):
                    tags = bytes(bitmaps) + render.tag(code, body) + placed(render, cid, ratio)
                    out.append((cid, kind, name, rect, lone_movie(render, version, rect, tags), key + kind))
        elif code in BUTTON_TAGS and "button" in kinds and cid is not None:
            tags = bytes(definitions) + render.tag(code, body) + cxforms.get(cid, b"")
            out.append((cid, "button", BUTTON_TAGS[code], None,
                        lambda rect, tags=tags, cid=cid: button_movie(render, version, rect, tags, cid), key))
        if code in BITMAP_TAGS:
            bitmaps += render.tag(code, body)
        if code not in NOT_DEFINITIONS:
            definitions += render.tag(code, body)
    return out


def lone_movies(render, data, kinds):
    """(id, kind, tag name, bounds, movie bytes, key) of every character of the movie, drawn alone."""
    out = morphs_and_buttons(render, data, kinds)
    data = render.uncompressed(data)
    version = data[3]
    bitmaps = bytearray()
    fonts = {}      # font id: its tags (the font, then its info), in order
    glyphs = {}     # font id: whether its font tag has glyphs
    for code, body, depth in render.walk(data, render.header_end(data), len(data)):
        if depth:
            continue
        if code in BITMAP_TAGS:
            bitmaps += render.tag(code, body)
        if code in FONT_TAGS and len(body) >= 2:
            fid = struct.unpack_from("<H", body)[0]
            if code == 13 or code == 62:
                fonts[fid] = fonts.get(fid, b"") + render.tag(code, body)
            else:
                fonts[fid] = render.tag(code, body)
                if code == 10:
                    glyphs[fid] = len(body) >= 4 and struct.unpack_from("<H", body, 2)[0] > 0
                else:
                    name_len = body[4] if len(body) > 4 else 0
                    at = 5 + name_len
                    glyphs[fid] = at + 2 <= len(body) and struct.unpack_from("<H", body, at)[0] > 0
        kind = KINDS.get(code)
        if kind not in kinds or len(body) < 3:
            continue
        cid = struct.unpack_from("<H", body)[0]
        rect = render.read_rect(body, 2)
        if rect is None:
            continue
        x0, x1, y0, y1 = rect
        if x1 <= x0 or y1 <= y0 or (x1 - x0) > 20 * 4000 or (y1 - y0) > 20 * 4000:
            continue
        tagname = NAMES[code]
        needed = bytes(bitmaps) if kind == "shape" else b"".join(fonts.values())
        if kind == "edittext":
            font, outlines = edit_text_font(body, rect_end(body))
            if not (outlines and font is not None and glyphs.get(font)):
                tagname += " (device font)"
        tags = bytearray(needed)
        tags += render.tag(9, b"\xff\xff\xff")
        tags += render.tag(code, body)
        tags += render.tag(26, b"\x06" + struct.pack("<HH", 1, cid) + b"\x00")
        tags += render.tag(1, b"") + render.tag(0, b"")
        head = render.write_rect(x0, x1, y0, y1)
        movie = bytearray(b"FWS" + bytes([version]) + b"\0\0\0\0" + head + struct.pack("<BBH", 0, 12, 1) + tags)
        struct.pack_into("<I", movie, 4, len(movie))
        key = hashlib.sha256(code.to_bytes(2, "little") + body + (needed if kind != "shape" else b"")).hexdigest()[:16]
        out.append((cid, kind, tagname, rect, bytes(movie), key))
    return out


def check_one(render, job, far_limit):
    name, cid, tagname, svg, movie, work = job[:6]
    if callable(movie):
        rect = view_box(svg)
        if rect is None or not fits(rect):
            return (name, cid, tagname, None, "svg: no viewBox the player can frame")
        movie = movie(rect)
    with open(os.path.join(work, "alone.swf"), "wb") as f:
        f.write(movie)
    far, note = corpus_pictures.compare(render, movie, 1, svg, os.path.join(work, "player.png"),
                                        os.path.join(work, "svg.png"), os.path.join(work, "heat.png"))
    return (name, cid, tagname, far, note)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    corpus_pictures.add_arguments(ap, 0.01, "at most N shapes (0: all)")
    ap.add_argument("--kinds", default="shape,morph,text,edittext,button", help="the kinds of character to check")
    a = ap.parse_args()
    render = corpus_pictures.load_render(a.render)
    # A case is an id, or kind:id.
    left_out = corpus_pictures.read_leave_out(a.leave_out, lambda case: int(case) if case.isdigit() else case)
    os.makedirs(a.work, exist_ok=True)
    jobs, seen, skipped, unread = [], set(), [], []
    for name in sorted(os.listdir(a.corpus)):
        path = os.path.join(a.corpus, name)
        try:
            data = open(path, "rb").read()
        except OSError:
            continue
        if data[:3] not in (b"FWS", b"CWS", b"ZWS"):
            continue
        try:
            shapes = lone_movies(render, data, set(a.kinds.split(",")))
        except Exception as e:  # a movie whose tags cannot be read is said, never passed over in silence
            unread.append((name, "%s: %s" % (type(e).__name__, e)))
            continue
        if not shapes:
            continue
        out, link = corpus_pictures.movie_folder(a.work, name, path)
        subprocess.run([a.corvanta, "-q", "-z", "-x", "-s", "-o", out, link], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        for cid, kind, tagname, rect, movie, key in shapes:
            if key in seen:
                continue
            seen.add(key)
            case_key = next((k for k in ((name, cid), (name, "%s:%d" % (kind, cid))) if k in left_out), None)
            if case_key is not None:
                skipped.append((name, cid, left_out[case_key]))
                continue
            svg = os.path.join(out, SVG_NAMES.get(kind, "movie_" + kind + "%d.svg") % cid)
            case = os.path.join(out, "%s%d" % (kind, cid))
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
    def group(tagname):
        if tagname.endswith("(device font)"):
            return "edit texts in a device font"
        if tagname.endswith("(end)"):
            return "morph shape ends"
        return {"DefineText": "texts", "DefineText2": "texts", "DefineEditText": "edit texts",
                "DefineMorphShape": "morph shape starts", "DefineMorphShape2": "morph shape starts",
                "DefineButton": "buttons", "DefineButton2": "buttons"}.get(tagname, "shapes")

    met, undrawn, misses = corpus_pictures.sort_results(results, a.far)
    for r in sorted(misses):
        print("miss  %s %d (%s): %s" % (r[0], r[1], r[2], r[4]))
    for r in sorted(undrawn):
        print("blank %s %d (%s): %s" % (r[0], r[1], r[2], r[4]))
    for s in skipped:
        print("left out %s %d: %s" % s)
    for g in ("shapes", "morph shape starts", "morph shape ends", "texts", "edit texts",
              "edit texts in a device font", "buttons"):
        mine = [r for r in results if group(r[2]) == g]
        if not mine:
            continue
        m = [r for r in mine if r in met]
        u = [r for r in mine if r in undrawn]
        drawn = len(mine) - len(u)
        print("%s: %d compared, %d met far <= %g (%.1f%%), %d missed, %d not drawn by the player"
              % (g, drawn, len(m), a.far, 100.0 * len(m) / max(1, drawn), drawn - len(m), len(u)))
    print("%d left out" % len(skipped))
    for name, why in unread:
        print("unread %s: its tags could not be listed (%s)" % (name, why))
    # Device fonts are the player's own: their misses do not fail the check.
    failed = [r for r in misses if group(r[2]) != "edit texts in a device font"]
    sys.exit(0 if not failed and not unread else 1)


if __name__ == "__main__":
    main()
