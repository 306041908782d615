#!/usr/bin/env python3
"""Kills the real game with SIGKILL while it saves, and checks that every save file is then
either the old one or the new one, never anything else.

Two kinds of trial, taken in turn:
  state   the game starts on a large saved state with an empty name in it and ends at its first
          frame (TR2_STARTUP_REPORT), saving the state without that name;
  outfit  the dress-up screen is open and the mouse puts socks on and off, saving outfit 01 after
          each change, so that its file alternates between two outfits.
The kill comes while a save is under way: once the save's temporary file has appeared, after a
random delay of up to twice the time a save takes (so some kills land after it has ended).

usage: kill_trials.py TR2 FOLDER TRIALS
FOLDER holds add-ons/ with the test add-on set and the socks item; runs under X (xdotool)."""
import os
import random
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from save_keystream import scramble  # noqa: E402

tr2, folder, trials = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
os.chdir(folder)
rng = random.Random(int(os.environ.get("TR2_TRIAL_SEED", "7318")))


def state_bytes(damaged):
    """A long seen list; the damaged one also holds an empty name, which the game drops when it
    reads the file, so that the file it saves differs from the one it found."""
    names = b"".join(b"seen%05d\n" % i for i in range(60000))
    return bytes(516) + names + (b"\n" if damaged else b"") + b"\0"


def outfit_bytes(socks):
    lines = [b"figure.tmb"] + [b""] * 31
    if socks:
        lines[4] = b"stage.tmb"
    text = b"\n".join(lines) + b"\n"
    return text + bytes(2048 - len(text))


def wait_tmp_then_kill(proc, tmp, save_time, skip=0):
    """Waits for the save's temporary file to appear (after `skip` earlier saves), then kills the
    game after a random delay of up to 2 x save_time. Returns the delay, or None if it ended."""
    deadline = time.monotonic() + 120
    seen = 0
    present = False
    while time.monotonic() < deadline and proc.poll() is None:
        now_present = os.path.exists(tmp)
        if now_present and not present:
            if seen == skip:
                delay = rng.uniform(0, 2 * save_time)
                end = time.perf_counter() + delay
                while time.perf_counter() < end:
                    pass
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                return delay
            seen += 1
        present = now_present
    proc.kill()
    proc.wait()
    return None


def measure_save(proc, tmp):
    """How long one save's temporary file lives, as seen from here."""
    deadline = time.monotonic() + 120
    while not os.path.exists(tmp):
        if time.monotonic() > deadline or proc.poll() is not None:
            return None
    start = time.perf_counter()
    while os.path.exists(tmp):
        pass
    return time.perf_counter() - start


def start_game(env_extra):
    # A temporary file left by the last killed save is the game's to overwrite; gone first, so
    # that only the new save's file is seen appearing.
    for name in ("tr2state.dat.tmp", "coordinate00.dat.tmp"):
        if os.path.exists(name):
            os.remove(name)
    env = dict(os.environ, **env_extra)
    return subprocess.Popen([tr2, "-window", "-nosound"], env=env, stdout=subprocess.DEVNULL,
                            stderr=open("game.err", "wb"))


def game_errors():
    return open("game.err", "rb").read().decode("utf-8", "replace")[-300:]


def clicker(window):
    """Socks on, save to outfit 01, socks off, save to outfit 01, round and round."""
    cycle = ("285 115", "568 128", "695 35", "610 128", "285 115", "528 128", "695 35", "610 128")
    script = "while :; do " + " ".join(
        'xdotool mousemove --window %s %s click 1 || exit 0;' % (window, xy) for xy in cycle) + " done"
    return subprocess.Popen(["bash", "-c", script], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def game_window(proc):
    """The game's window once it is there (a search can fail while windows come and go)."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and proc.poll() is None:
        out = subprocess.run(["xdotool", "search", "--name", "Tavrel 2"], capture_output=True,
                             text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    return None


old_state = scramble(state_bytes(True))
new_state = scramble(state_bytes(False))
outfits = {scramble(outfit_bytes(True)): "socks on", scramble(outfit_bytes(False)): "socks off"}

results = {"state": {"old": 0, "new": 0}, "outfit": {"socks on": 0, "socks off": 0}}
failures = []
state_save = outfit_save = None


def state_trial(n):
    global state_save
    with open("tr2state.dat", "wb") as f:
        f.write(old_state)
    proc = start_game({"TR2_STARTUP_REPORT": "1"})
    if state_save is None:
        state_save = measure_save(proc, "tr2state.dat.tmp") or 0.005
        proc.wait()
        with open("tr2state.dat", "wb") as f:
            f.write(old_state)
        proc = start_game({"TR2_STARTUP_REPORT": "1"})
    delay = wait_tmp_then_kill(proc, "tr2state.dat.tmp", state_save)
    data = open("tr2state.dat", "rb").read()
    verdict = "old" if data == old_state else "new" if data == new_state else None
    if verdict is None:
        failures.append("trial %d (state, killed %.2f ms into the save): %d bytes, neither version"
                        % (n, (delay or 0) * 1000, len(data)))
    else:
        results["state"][verdict] += 1
        print("trial %d (state): killed %.2f ms into the save: the %s file" % (
            n, (delay or 0) * 1000, verdict), flush=True)


def outfit_trial(n):
    global outfit_save
    if os.path.exists("coordinate00.dat"):
        os.remove("coordinate00.dat")
    proc = start_game({})
    window = game_window(proc)
    if window is None:
        proc.kill()
        proc.wait()
        failures.append("trial %d (outfit): no game window: %s" % (n, game_errors()))
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", window], stderr=subprocess.DEVNULL)
    clicks = clicker(window)
    try:
        if outfit_save is None:
            outfit_save = measure_save(proc, "coordinate00.dat.tmp") or 0.002
        # The first save makes the old file; the kill comes during one of the next four.
        delay = wait_tmp_then_kill(proc, "coordinate00.dat.tmp", outfit_save,
                                   skip=1 + rng.randrange(4))
    finally:
        clicks.kill()
        clicks.wait()
    if delay is None:
        failures.append("trial %d (outfit): the game ended before its saves: %s"
                        % (n, game_errors()))
        return
    data = open("coordinate00.dat", "rb").read() if os.path.exists("coordinate00.dat") else b""
    verdict = outfits.get(data)
    if verdict is None:
        failures.append("trial %d (outfit, killed %.2f ms into the save): %d bytes, neither outfit"
                        % (n, delay * 1000, len(data)))
    else:
        results["outfit"][verdict] += 1
        print("trial %d (outfit): killed %.2f ms into a save: %s" % (n, delay * 1000, verdict),
              flush=True)


for n in range(trials):
    (state_trial if n % 2 == 0 else outfit_trial)(n)

print("state: %d trials, the old file %d times, the new file %d times (a save takes %.2f ms)" % (
    sum(results["state"].values()), results["state"]["old"], results["state"]["new"],
    (state_save or 0) * 1000))
print("outfit: %d trials, socks on %d times, socks off %d times (a save takes %.2f ms)" % (
    sum(results["outfit"].values()), results["outfit"]["socks on"],
    results["outfit"]["socks off"], (outfit_save or 0) * 1000))
for f in failures:
    print("FAIL:", f)
ok = trials - len(failures)
print("%d passed, %d failed" % (ok, len(failures)))
sys.exit(1 if failures else 0)
