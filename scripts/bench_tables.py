#!/usr/bin/env python3
"""The tables of scripts/bench.sh, from a Google Benchmark JSON report on
standard input. TABLE is draw, frame, present or record; a report without the
rows a table needs is an error (status 1), so a broken benchmark shows."""
import json
import sys


# What every run has; anything else is a counter of its own.
STANDARD = {"name", "run_name", "run_type", "family_index", "per_family_instance_index", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit"}


def medians(report):
    """Name -> its run (the median of the repetitions, or the one run)."""
    runs = {}
    order = []
    for b in report.get("benchmarks", []):
        if "error_message" in b:
            sys.exit(f"bench_tables: {b['name']}: {b['error_message']}")
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
        elif name in runs and runs[name].get("run_type") == "aggregate":
            continue
        if name not in runs:
            order.append(name)
        runs[name] = b
    return [(n, runs[n]) for n in order]


def ns(run):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


def need(rows, what):
    if not rows:
        sys.exit(f"bench_tables: no {what} in the report")


def draw(rows, reps):
    need(rows, "drawing benchmarks")
    print(f"{'drawing (median of ' + reps + ')':<36} {'time (ns)':>12}")
    for name, run in rows:
        print(f"{name:<36} {ns(run):>12.1f}")


def frame(rows, reps):
    floor = dict(rows).get("BM_Floor")
    need(floor, "BM_Floor")
    print(f"{'frame (median of ' + reps + ')':<28} {'time (us)':>12} {'x floor':>10}  counters")
    for name, run in rows:
        extra = " ".join(f"{k} {run[k]:g}" for k in sorted(run) if k not in STANDARD and isinstance(run[k], (int, float)))
        print(f"{name.removeprefix('BM_'):<28} {ns(run) / 1e3:>12.1f} {ns(run) / ns(floor):>10.2f}  {extra}")
    # What the conversion for a window adds to each frame, beside one
    # conversion of a page on its own.
    by = dict(rows)
    convert = by.get("BM_Convert")
    need(convert, "BM_Convert")
    print()
    print(f"{'Screen step (median)':<28} {'time (us)':>12} {'x convert':>10}")
    for name, run in rows:
        plain = by.get(name.removesuffix("Screen"))
        if not name.endswith("Screen") or plain is None:
            continue
        step = ns(run) - ns(plain)
        print(f"{name.removeprefix('BM_'):<28} {step / 1e3:>12.1f} {step / ns(convert):>10.2f}")


def present(rows, reps):
    by = dict(rows)
    sizes = []
    kinds = []
    alone = [(name, run) for name, run in rows if "/" not in name]  # no window size: the comparison
    for name, _ in rows:
        if "/" not in name:
            continue
        kind, size = name.split("/", 1)
        if size not in sizes:
            sizes.append(size)
        if kind not in kinds:
            kinds.append(kind)
    need(sizes, "present benchmarks")
    print(f"{'present (median of ' + reps + ')':<30} {'time (us)':>10} {'x memset':>10} {'x memcpy':>10}")
    for size in sizes:
        memset, memcpy = by.get(f"Floor_memset/{size}"), by.get(f"Floor_memcpy/{size}")
        need(memset and memcpy, f"floors for {size}")
        for kind in kinds:
            run = by.get(f"{kind}/{size}")
            if run is None:
                continue
            print(f"{kind + '/' + size:<30} {ns(run) / 1e3:>10.1f} {ns(run) / ns(memset):>10.2f} {ns(run) / ns(memcpy):>10.2f}")
    for name, run in alone:
        print(f"{name:<30} {ns(run) / 1e3:>10.1f}")


def record(rows, reps):
    """Microseconds of CPU a page shown, by thread: the main thread (the
    viewer) plain and recorded, the encoder thread, and what recording adds
    to each and to the whole process (every thread)."""
    need(rows, "recording benchmarks")
    goal = 200  # us a frame
    print(f"{'ten seconds recorded':<22} {'frames':>6} {'bytes':>9} | {'main thread us/page':^26} | "
          f"{'encoder':>7} | {'process, all threads':^20} | {'goal':>4}")
    print(f"{'':<22} {'':>6} {'':>9} | {'plain':>8} {'recorded':>8} {'added':>8} | "
          f"{'us/page':>7} | {'plain':>6} {'added':>6} {'=sum':>6} | {'':>4}")
    for name, run in rows:
        main_added = run['main_us_per_page_recorded'] - run['main_us_per_page_plain']
        process_added = run['process_us_per_page_recorded'] - run['process_us_per_page_plain']
        print(f"{name.split('/')[0].removeprefix('BM_'):<22} {run['gif_frames']:>6.0f} {run['bytes']:>9.0f} | "
              f"{run['main_us_per_page_plain']:>8.2f} {run['main_us_per_page_recorded']:>8.2f} {main_added:>8.2f} | "
              f"{run['encoder_us_per_page']:>7.1f} | {run['process_us_per_page_plain']:>6.1f} {process_added:>6.1f} "
              f"{main_added + run['encoder_us_per_page']:>6.1f} | {goal:>4}")
    print("(main: the thread that runs the viewer; encoder: the recorder's thread; process: every thread,"
          " from getrusage; =sum: main added + encoder)")


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("draw", "frame", "present", "record"):
        sys.exit("usage: bench_tables.py draw|frame|present|record < report.json")
    text = sys.stdin.read()
    try:
        report = json.loads(text)
    except json.JSONDecodeError:
        sys.exit(f"bench_tables: the {sys.argv[1]} benchmark gave no report (did it crash?)")
    rows = medians(report)
    reps = str(max((r.get("repetitions", 1) for _, r in rows), default=1))
    globals()[sys.argv[1]](rows, reps)


if __name__ == "__main__":
    main()
