#!/usr/bin/env python3
"""The soak's driver: plays the real game with random but valid input for SECONDS, starting it
again whenever it ends, and reports crashes, sanitizer reports, fatal ends, hangs and memory.

  soak.py prepare RUN_FOLDER DEMO_ADDONS TR2TOOL [SEED_FOLDER]
      lays out RUN_FOLDER/add-ons: the demo's add-ons plus damaged ones (pictures, models,
      motions, sounds and descriptions from the fuzz seeds when SEED_FOLDER is given, and damaged
      copies of the demo's own files), and items whose files are missing; and a saved state in
      which every item has been seen, so that the damaged ones can be put on.
  soak.py run RUN_FOLDER TR2 SECONDS
      runs the game there (under X) and prints the report; exit 1 on any crash, sanitizer report,
      fatal end or hang.
"""
import glob
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from save_keystream import scramble  # noqa: E402

rng = random.Random(int(os.environ.get("TR2_SOAK_SEED", "7318")))

CATEGORIES = ["HAIR", "EYE", "BODY", "UNDER", "COSTUME", "HEAD", "FACE", "NECK", "ARM", "SOCKS",
              "SHOES"]


def raw_archive(path, description, members=()):
    """An archive written byte by byte, members stored raw: it may hold what no writer would."""
    entries, data = [], b""
    count = 1 + len(members)
    offset = 16 + 48 * count
    for name, content in [(b"KEYVALUE", description)] + [(n.encode(), c) for n, c in members]:
        entries.append(name.ljust(32, b"\0")[:32] +
                       struct.pack("<4I", offset + len(data), len(content), len(content), 0))
        data += content
    with open(path, "wb") as f:
        f.write(bytes(16) + b"".join(entries) + data)


def damaged(data):
    """Random byte changes, a cut, or both."""
    data = bytearray(data)
    for _ in range(rng.randrange(1, 40)):
        if data:
            data[rng.randrange(len(data))] = rng.randrange(256)
    if data and rng.random() < 0.4:
        data = data[:rng.randrange(len(data))]
    return bytes(data)


def seeds(seed_folder, kind):
    if not seed_folder:
        return []
    files = sorted(glob.glob(os.path.join(seed_folder, kind, "*")))
    return [open(f, "rb").read() for f in files if os.path.isfile(f)]


def prepare(run, demo, tool, seed_folder=None):
    tool = os.path.abspath(tool)
    shutil.rmtree(run, ignore_errors=True)
    addons = os.path.join(run, "add-ons")
    os.makedirs(addons)
    for f in sorted(glob.glob(os.path.join(demo, "*.tr2"))):
        shutil.copy(f, addons)

    def demo_file(name):
        return subprocess.run([tool, "cat", name], cwd=run, capture_output=True, check=True).stdout

    def samples(kind, demo_names):
        own = [damaged(demo_file(n)) for n in demo_names for _ in range(2)]
        return own + [damaged(s) for s in seeds(seed_folder, kind)] + seeds(seed_folder, kind)

    models = samples("tmb", ["hair01.tmb", "shoes01.tmb", "body01.tmb"])
    pictures = samples("psd", ["icon_hair01.psd"])
    names = []
    # Items of every category whose models and icons are damaged.
    for category in CATEGORIES + ["COORDINATE"]:
        for i in range(3):
            name = "bad_%s_%d" % (category.lower(), i)
            names.append(name)
            icon = ("%s.psd" % name, rng.choice(pictures))
            if category == "COORDINATE":
                keys = "".join("COORD_%02d=%s\n" % (p, "bad_hair_%d" % i if p == 12 else "no_change")
                               for p in range(32))
                members = [icon]
            else:
                keys = "FILE_0=%s.tmb\nFILE_1=%s_1.tmb\n" % (name, name)
                members = [icon, ("%s.tmb" % name, rng.choice(models)),
                           ("%s_1.tmb" % name, rng.choice(models))]
            description = "TYPE=%s\nNAME=%s\nICON_0=%s.psd\nICON_1=%s.psd\n%sCAPTION_0=%s\n" % (
                category, name, name, name, keys, name)
            raw_archive(os.path.join(addons, "zz_%s.tr2" % name), description.encode(), members)
    # Items whose files no archive holds (listed, not packed).
    for category in CATEGORIES:
        name = "missing_%s" % category.lower()
        names.append(name)
        description = "TYPE=%s\nNAME=%s\nICON_0=%s.psd\nFILE_0=%s.tmb\nFILE_1=%s_1.tmb\n" % (
            category, name, name, name, name)
        raw_archive(os.path.join(addons, "zz_%s.tr2" % name), description.encode())
    # Sounds, motions and camera paths of the demo's names, damaged, found before the demo's own.
    voices = samples("ogg", ["0012.ogg"])
    motions = samples("tsb", ["greet.tsb"])
    paths = samples("tcm", [])
    members = [("%04d.ogg" % n, rng.choice(voices)) for n in range(30, 46)]
    members += [("bow.tsb", rng.choice(motions))]
    if paths:
        members += [("cam_bad.tcm", rng.choice(paths))]
    description = "".join("FILE_%d=%s\n" % (i, n) for i, (n, _) in enumerate(members))
    raw_archive(os.path.join(addons, "0000_damaged_sounds_and_motions.tr2"), description.encode(),
                members)
    # Descriptions and archives that do not parse or are not archives at all.
    texts = seeds(seed_folder, "key_value") + [b"NAME=x\nno equals sign\n", b"=empty key\n"]
    for i, text in enumerate(texts[:12]):
        raw_archive(os.path.join(addons, "zz_description_%02d.tr2" % i), damaged(text) + b"\nbad\n")
    archives = seeds(seed_folder, "archive") + [open(os.path.join(demo, "hair01.tr2"), "rb").read()]
    for i, data in enumerate(archives[:12]):
        with open(os.path.join(addons, "zz_archive_%02d.tr2" % i), "wb") as f:
            f.write(damaged(data))
    # Every item seen, so that the damaged ones can be chosen.
    state = bytes(516) + b"".join(n.encode() + b"\n" for n in names) + b"\0"
    with open(os.path.join(run, "tr2state.dat"), "wb") as f:
        f.write(scramble(state))
    print("soak: %d add-ons in %s (%d of them damaged or incomplete)" % (
        len(os.listdir(addons)), addons, len(os.listdir(addons)) - len(glob.glob(demo + "/*.tr2"))))


SANITIZER = re.compile(rb"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       rb"ERROR: UndefinedBehaviorSanitizer")


class Game:
    def __init__(self, tr2, run, number):
        self.number = number
        self.err_path = os.path.join(run, "logs", "run%04d.err" % number)
        self.proc = subprocess.Popen([tr2, "-window"], cwd=run, stdout=subprocess.DEVNULL,
                                     stderr=open(self.err_path, "wb"))
        self.started = time.monotonic()
        self.window = None
        self.heartbeat_at = 0.0  # when the last heartbeat Print was sent
        self.pending = None      # since when a heartbeat waits for its screenshot
        self.framed = False      # a screenshot has come: the game draws frames
        self.shots = 0

    def alive(self):
        return self.proc.poll() is None

    def rss_kb(self):
        try:
            for line in open("/proc/%d/status" % self.proc.pid):
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        except OSError:
            pass
        return None


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=20).stdout.decode().strip()


def find_window():
    ids = xdo("search", "--name", "Tavrel 2").split()
    return ids[0] if ids else None


def random_input(game):
    w = game.window
    x, y = rng.randrange(800), rng.randrange(600)
    r = rng.random()
    if r < 0.35:
        xdo("mousemove", "--window", w, x, y, "click", 1)
    elif r < 0.47:
        button = rng.choice([1, 1, 2, 3])
        xdo("mousemove", "--window", w, x, y, "mousedown", button)
        for _ in range(rng.randrange(2, 8)):
            xdo("mousemove", "--window", w, rng.randrange(800), rng.randrange(600))
        xdo("mouseup", button)
    elif r < 0.50:
        # Left and right together pan.
        xdo("mousemove", "--window", w, x, y, "mousedown", 1, "mousedown", 3)
        xdo("mousemove", "--window", w, rng.randrange(800), rng.randrange(600))
        xdo("mouseup", 3, "mouseup", 1)
    elif r < 0.60:
        xdo("mousemove", "--window", w, x, y, "click", "--repeat", rng.randrange(1, 6),
            rng.choice([4, 5]))
    elif r < 0.75:
        xdo("key", "Return")
    elif r < 0.81:
        xdo("key", "space")
    elif r < 0.83:
        xdo("key", "Escape")
    elif r < 0.89:
        xdo("keydown", "Control_L")
        time.sleep(rng.uniform(0.1, 1.5))
        xdo("keyup", "Control_L")
    elif r < 0.93:
        xdo("key", "Print")
    elif r < 0.95:
        xdo("windowsize", w, rng.randrange(320, 1280), rng.randrange(240, 1024))
    else:
        # The dress-up screen's item area, where the damaged items are.
        xdo("mousemove", "--window", w, rng.randrange(500, 760), rng.randrange(100, 430), "click", 1)


def run_soak(run, tr2, seconds):
    logs = os.path.join(run, "logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    shots_dir = os.path.join(run, "screenshot")
    start = time.monotonic()
    end = start + seconds
    games, ends, fatal, crashes, hangs, reports = 0, 0, [], [], [], []
    rss = []  # (seconds since start, run number, kB)
    next_rss = start
    game = None

    def shots_now():
        return len(glob.glob(os.path.join(shots_dir, "*.bmp")))

    def finish(game, why):
        nonlocal ends
        err = open(game.err_path, "rb").read()
        if SANITIZER.search(err):
            reports.append("run %d: %s" % (game.number, game.err_path))
        code = game.proc.returncode
        if why == "hang":
            hangs.append("run %d: no frame for 10 s at %.0f s" % (game.number,
                                                                 time.monotonic() - start))
        elif code == 0 and why != "end of soak":
            ends += 1
        elif code is not None and code < 0 and why != "end of soak":
            crashes.append("run %d: signal %d (%s)" % (game.number, -code, game.err_path))
        elif code == 255:
            last = err.decode("utf-8", "replace").strip().splitlines()[-1:] or [""]
            fatal.append("run %d: %s" % (game.number, last[0][:200]))
        elif code not in (None, 0) and why != "end of soak":
            crashes.append("run %d: exit code %d (%s)" % (game.number, code, game.err_path))

    while time.monotonic() < end:
        if game is None or not game.alive():
            if game is not None:
                finish(game, "ended")
            games += 1
            game = Game(tr2, run, games)
            continue
        now = time.monotonic()
        if game.window is None:
            game.window = find_window()
            if game.window is None:
                if now - game.started > 60:
                    hangs.append("run %d: no window after 60 s" % game.number)
                    game.proc.kill()
                    game.proc.wait()
                time.sleep(0.2)
                continue
            # Keys go to the focused window (events sent to a window are ignored as synthetic).
            xdo("windowfocus", "--sync", game.window)
        # The heartbeat: Print Screen every 3 s; a frame must answer it with a screenshot
        # within 10 s (60 s for the first, which waits for the sanitized start).
        count = shots_now()
        if count != game.shots:
            game.shots, game.pending, game.framed = count, None, True
            if count > 200:
                for f in glob.glob(os.path.join(shots_dir, "*.bmp")):
                    os.remove(f)
                game.shots = 0
        if game.pending is not None and now - game.pending > (10 if game.framed else 60):
            game.proc.send_signal(signal.SIGABRT)
            game.proc.wait()
            finish(game, "hang")
            game = None
            continue
        if game.pending is None and now - game.heartbeat_at > 3:
            xdo("key", "Print")
            game.pending = game.heartbeat_at = now
        if now >= next_rss:
            kb = game.rss_kb()
            if kb:
                rss.append((now - start, game.number, kb))
            next_rss = now + 5
        try:
            random_input(game)
        except subprocess.TimeoutExpired:
            pass
        time.sleep(rng.uniform(0.02, 0.3))

    if game is not None and game.alive():
        game.proc.terminate()
        try:
            game.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            game.proc.kill()
            game.proc.wait()
        finish(game, "end of soak")

    with open(os.path.join(run, "rss.csv"), "w") as f:
        f.write("seconds,run,rss_kb\n")
        for t, n, kb in rss:
            f.write("%.0f,%d,%d\n" % (t, n, kb))

    print("soak: %.0f s, %d game starts, %d orderly ends" % (time.monotonic() - start, games, ends))
    for what, lines in (("crashes", crashes), ("sanitizer reports", reports),
                        ("fatal ends", fatal), ("hangs", hangs)):
        print("%s: %d" % (what, len(lines)))
        for line in lines:
            print("  " + line)
    if rss:
        def median(values):
            values = sorted(values)
            return values[len(values) // 2] if values else 0
        third = seconds / 3
        early = median([kb for t, _, kb in rss if third <= t < third + max(60, seconds / 6)])
        late = median([kb for t, _, kb in rss if t >= seconds - max(60, seconds / 6)])
        peak = max(kb for _, _, kb in rss)
        growth = (late - early) * 100.0 / early if early else 0.0
        print("memory: RSS median %.0f MB after a third of the time, %.0f MB at the end "
              "(%+.1f %%), peak %.0f MB (%s)" % (early / 1024, late / 1024, growth, peak / 1024,
                                              os.path.join(run, "rss.csv")))
    failed = len(crashes) + len(reports) + len(fatal) + len(hangs)
    print("%d passed, %d failed" % (games - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) >= 5 and sys.argv[1] == "prepare":
        prepare(*sys.argv[2:6])
    elif len(sys.argv) == 5 and sys.argv[1] == "run":
        sys.exit(run_soak(sys.argv[2], sys.argv[3], float(sys.argv[4])))
    else:
        sys.exit(__doc__)
