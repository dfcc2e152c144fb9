#!/usr/bin/python3
"""Writes tools/hot_code.ld: the code that conversions run, laid out together.

  hot_code.py BUILD_DIR [--out FILE] [--shared DIR] [--jobs N]

A conversion runs a few hundred KiB of the converter's code, spread over most of its
text. Every page of code a run touches is mapped with its neighbours (the kernel maps a
file's pages around each fault), so the resident memory grows with the number of
places the run's code lies in, not with its size. The linker script this tool writes
gathers the functions that conversions run in one output section ahead of the rest.

BUILD_DIR is a Release build (compiled with one section per function, as CMake builds
Release). The tool converts the benchmark families (make_movies, small sizes) and the
perf movies of --shared (when present) in the plain, -w, -z and -x modes, an ABC movie
with -x and packed with -z -x, under callgrind; each function any run executed is
looked up in the objects and archives the converter is linked from, and its section
listed: the functions most runs share first, then those of fewer runs, each group by
the first run that reached it. Run it again when the code has moved much (the bench's
peak memory says so); names that no longer exist are only left out.
"""
import argparse, collections, concurrent.futures, glob, os, re, shutil, subprocess, sys, tempfile, zlib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAMILIES = [("shapes", 2), ("actions", 2), ("text", 2), ("payload", 2), ("sprites", 2)]
MODES = [[], ["-w"], ["-z"], ["-x"]]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build", help="Release build folder holding corvanta and bench/make_movies")
    p.add_argument("--out", default=os.path.join(REPO, "tools", "hot_code.ld"), help="linker script to write")
    p.add_argument("--shared", default=os.environ.get("CORVANTA_SHARED_DIR", os.path.join(REPO, "..", "shared")),
                   help="folder holding perf/ (default ../shared)")
    p.add_argument("--jobs", type=int, default=4, help="runs at a time (default 4)")
    return p.parse_args()


def packed(plain, folder):
    """A CWS copy of an uncompressed movie."""
    with open(plain, "rb") as f:
        data = f.read()
    path = os.path.join(folder, os.path.basename(plain)[:-4] + ".cws.swf")
    with open(path, "wb") as f:
        f.write(b"CWS" + data[3:8] + zlib.compress(data[8:], 6))
    return path


def runs(args, scratch):
    """(name, movie, options) of every profiled conversion."""
    subprocess.run([os.path.join(args.build, "bench", "make_movies"), "-o", scratch]
                   + ["%s:%d" % f for f in FAMILIES] + ["abc:1"], check=True, stdout=subprocess.DEVNULL)
    movies = [os.path.join(args.shared, "perf", "t200.swf"), os.path.join(args.shared, "perf", "big_media.swf")]
    movies = [m for m in movies if os.path.exists(m)]
    movies += [os.path.join(scratch, "%s_%d.swf" % f) for f in FAMILIES]
    out = [(os.path.basename(m)[:-4] + "".join(o), m, o) for m in movies for o in MODES]
    abc = os.path.join(scratch, "abc_1.swf")
    out += [("abc", abc, []), ("abc-x", abc, ["-x"]), ("abc-cws-z-x", packed(abc, scratch), ["-z", "-x"])]
    if movies and movies[0].endswith("t200.swf"):
        out.append(("t200-cws-z", packed(movies[0], scratch), ["-z"]))
    return out


def executed(args, scratch, run):
    """The names (as linked) of every function one conversion executed."""
    name, movie, options = run
    folder = os.path.join(scratch, "run-" + name)
    os.makedirs(folder)
    os.symlink(os.path.abspath(movie), os.path.join(folder, "in.swf"))  # side files go beside the link
    profile = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile,
                    os.path.join(args.build, "corvanta")] + options
                   + [os.path.join(folder, "in.swf"), os.path.join(folder, "out.xml")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    names = []
    for path in glob.glob(profile + "*"):
        with open(path, errors="replace") as f:
            for line in f:  # a function is named once, where callgrind first mentions it
                found = re.match(r"c?fn=\(\d+\) (.+)$", line)
                if found:
                    names.append(found.group(1))
    shutil.rmtree(folder)
    return names


def linked_inputs(build):
    """The objects and archives the converter is linked from."""
    inputs = glob.glob(os.path.join(build, "CMakeFiles", "corvanta.dir", "src", "main.cpp.o"))
    inputs.append(os.path.join(build, "libcorvanta_core.a"))
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            found = re.match(r"(ZLIB|LIBLZMA|JPEG|PNG)_LIBRARY_RELEASE:FILEPATH=(.+\.a)$", line.strip())
            if found:
                inputs.append(found.group(2))
    compiler = "c++"
    for name in ("libstdc++.a", "libgcc.a", "libgcc_eh.a"):
        path = subprocess.run([compiler, "-print-file-name=" + name], capture_output=True, text=True).stdout.strip()
        if os.path.isabs(path):
            inputs.append(path)
    return [i for i in inputs if os.path.exists(i)]


def sections_of(inputs):
    """Each function symbol's input section patterns, as a linker script names them."""
    where = collections.defaultdict(list)
    for path in inputs:
        table = subprocess.run(["objdump", "-t", path], capture_output=True, text=True).stdout
        member = os.path.basename(path)
        for line in table.splitlines():
            found = re.match(r"(\S+):\s+file format", line)
            if found:
                member = found.group(1)
                continue
            # "ADDRESS FLAGS F SECTION SIZE [VISIBILITY] NAME": functions only
            found = re.match(r"[0-9a-f]+ .{6}F (\S+)\s+[0-9a-f]+\s+(?:\.hidden\s+|\.protected\s+|\.internal\s+)?(\S+)$",
                             line)
            if not found or not found.group(1).startswith(".text"):
                continue
            section, name = found.groups()
            if section != ".text":
                pattern = "*(%s)" % section
            elif path.endswith(".a"):  # an archive built without a section per function
                pattern = "*%s:%s(.text)" % (os.path.basename(path), member)
            else:
                pattern = "*%s(.text)" % os.path.basename(path)
            if pattern not in where[name]:
                where[name].append(pattern)
    return where


# Code every run executes that the profiles do not name: the start and end of the
# program (the C runtime's objects), and the cache eviction, which runs only where
# the processor has the instruction it uses (callgrind's has not).
ALWAYS = ["*crt1.o(.text)", "*crti.o(.text)", "*crtbeginS.o(.text)", "*crtendS.o(.text)",
          "*libc_nonshared.a:*(.text .text.*)"]
ALWAYS_FUNCTIONS = ["_ZN8corvanta15EvictFromCachesEPKvm"]


def main():
    args = parse_args()
    if not shutil.which("valgrind"):
        sys.exit("hot_code.py: valgrind (callgrind) is needed")
    scratch = tempfile.mkdtemp(prefix="corvanta-hot-")
    try:
        todo = runs(args, scratch)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            profiles = list(pool.map(lambda run: executed(args, scratch, run), todo))
    finally:
        shutil.rmtree(scratch)
    where = sections_of(linked_inputs(args.build))
    count = collections.Counter()
    first = {}
    for index, names in enumerate(profiles):
        for name in set(names):
            if name in where:
                count[name] += 1
                first.setdefault(name, index)
    for name in ALWAYS_FUNCTIONS:
        if name in where:
            count[name] = len(profiles)
            first.setdefault(name, 0)
    patterns = list(ALWAYS)
    # Ties by the first run that reached them, then by name: the same profiles give
    # the same script.
    for name in sorted(count, key=lambda n: (-count[n], first[n], n)):
        patterns += [p for p in where[name] if p not in patterns]
    text = ["/* The code conversions run, gathered ahead of the rest of the text: written by",
            "   tools/hot_code.py from %d profiled conversions (%d functions); see that tool. */" % (
                len(profiles), len(count)),
            "SECTIONS", "{", "  .text.hot :", "  {"]
    text += ["    " + p for p in patterns]
    text += ["  }", "}", "INSERT BEFORE .text;", ""]
    with open(args.out, "w") as f:
        f.write("\n".join(text))
    print("%s: %d sections of %d functions from %d runs" % (args.out, len(patterns), len(count), len(profiles)))


if __name__ == "__main__":
    main()
