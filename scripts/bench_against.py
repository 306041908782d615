#!/usr/bin/env python3
"""Frame benchmarks of this build against an earlier one, run in turns on one machine.

usage: scripts/bench_against.py BEFORE [--after build] [--rounds 5] [--seconds 3]

BEFORE is the build folder of the earlier version (configured with its benchmarks and content),
or a commit: it is then checked out beside this one (build/before-COMMIT/src) and built there.
Each round runs every case once with the earlier build and once with this one, so that a noisy
minute weighs on both alike; the table gives each side's median and their ratio.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (label, benchmark program, filter, counter, environment)
CASES = [
    ("demo scene 1024x768, ms a frame", "tr2_bench_game", "BM_DemoSceneFrame1024x768/",
     "after_ms", {}),
    ("demo scene 1024x768, one thread, ms of work", "tr2_bench_game",
     "BM_DemoSceneFrame1024x768/", "after_cpu_ms", {"LP_NUM_THREADS": "0"}),
    ("13-part figure 800x600, ms a frame", "tr2_bench_media", "BM_FigureFramePaired800x600/",
     "after_ms", {}),
    ("13-part figure 800x600, one thread, ms of work", "tr2_bench_media",
     "BM_FigureFramePaired800x600/", "after_cpu_ms", {"LP_NUM_THREADS": "0"}),
    # Builds from before the screen's shape was kept have no wide case: n/a on their side.
    ("demo scene 1920x1080 letterboxed, ms a frame", "tr2_bench_game",
     "BM_DemoSceneFrameAt/1920/1080/0/", "real_time", {}),
]


def build_commit(commit):
    folder = os.path.join(ROOT, "build", "before-" + commit)
    source = os.path.join(folder, "src")
    if not os.path.isdir(source):
        print(f"checking out {commit} in {source}", file=sys.stderr)
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", source, commit],
                       check=True)
    build = os.path.join(folder, "build")
    print(f"building {commit} in {build}", file=sys.stderr)
    subprocess.run(["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   check=True, stdout=subprocess.DEVNULL)
    for target in ("tr2_bench_game", "tr2_bench_media", "tr2_content"):
        subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 1), "--target",
                        target], check=True, stdout=subprocess.DEVNULL)
    return build


def run_case(build, case, seconds):
    _, program, pattern, counter, extra = case
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               GLIBC_TUNABLES="glibc.malloc.trim_threshold=268435456", **extra)
    # Both builds draw the same add-ons: this build's demo content.
    result = subprocess.run(
        [os.path.join(build, "bench", program), f"--benchmark_filter={pattern}",
         f"--benchmark_min_time={seconds}", "--benchmark_format=json"],
        cwd=os.path.join(ROOT, args.after, "run"), env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{program} failed in {build}:\n{result.stderr}")
    runs = json.loads(result.stdout)["benchmarks"] if result.stdout.strip() else []
    if not runs:
        return None
    if counter == "real_time":  # the benchmark's own time per iteration, in its unit
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
        return runs[0]["real_time"] * scale
    if counter not in runs[0]:
        sys.exit(f"{program} {pattern} gave no {counter} in {build}")
    return runs[0][counter]


parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("before")
parser.add_argument("--after", default="build")
parser.add_argument("--rounds", type=int, default=5)
parser.add_argument("--seconds", type=float, default=3)
args = parser.parse_args()
before = args.before if os.path.isdir(args.before) else build_commit(args.before)
after = os.path.join(ROOT, args.after)

figures = {case[0]: ([], []) for case in CASES}
for round_ in range(args.rounds):
    for case in CASES:
        for side, build in enumerate((before, after)):
            figures[case[0]][side].append(run_case(build, case, args.seconds))
    print(f"round {round_ + 1} of {args.rounds} done", file=sys.stderr)

print(f"{'case':48} {'before':>9} {'after':>9} {'ratio':>6}")
def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def shown(value, form):
    return format(value, form) if value is not None else "n/a".rjust(int(form.split(".")[0]))


for label, (was, now) in figures.items():
    b, a = median(was), median(now)
    ratio = b / a if b is not None and a else None
    print(f"{label:48} {shown(b, '9.2f')} {shown(a, '9.2f')} {shown(ratio, '6.2f')}")
