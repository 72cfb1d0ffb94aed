#!/usr/bin/env python3
"""Summarises a --frame-stats CSV: median, p99 and worst of each frame's CPU time (up to the
buffer swap), its whole time (the swap included, where a software renderer draws), and the draw
calls, instances and triangles, with the share of frames over a 60 fps budget; where the game
counted its heap allocations (the window build does), their totals, the game's apart from the GL
driver's, and the frames that made any.

    buslane --frame-stats frames.csv --seconds 30 --scene HighwayDay --autopilot
    scripts/frame-stats.py frames.csv [--skip 60] [--budget-ms 16.7]

The first frames (the scene's start, the shaders' first use) are left out with --skip.
"""

import argparse
import csv
import sys


def percentile(sorted_values, p):
    """The nearest-rank percentile of an ascending list (p in 0..100)."""
    if not sorted_values:
        return float("nan")
    rank = max(1, -(-len(sorted_values) * p // 100))  # ceil without floats
    return sorted_values[min(len(sorted_values), int(rank)) - 1]


OPTIONAL = ("triangles", "allocs", "driver_allocs")


def summarise(rows, budget_ms):
    out = {}
    present = [c for c in OPTIONAL if c in rows[0]]
    for column in ("cpu_ms", "frame_ms", "draw_calls", "instances", *present):
        values = sorted(float(r[column]) for r in rows)
        out[column] = (percentile(values, 50), percentile(values, 99), values[-1] if values else float("nan"))
    over = sum(1 for r in rows if float(r["frame_ms"]) > budget_ms)
    return out, over


def allocations(rows):
    """Totals and the frames that allocated, per counted column, with the first such frames."""
    out = {}
    for column in ("allocs", "driver_allocs"):
        if column not in rows[0]:
            continue
        counts = [(int(r["frame"]), int(r[column])) for r in rows]
        busy = [(f, n) for f, n in counts if n > 0]
        out[column] = (sum(n for _, n in counts), len(busy), busy[:8])
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("csv", help="the file --frame-stats wrote")
    parser.add_argument("--skip", type=int, default=60, help="frames to leave out at the start (default 60)")
    parser.add_argument("--budget-ms", type=float, default=16.7, help="the frame budget (default 16.7 ms)")
    args = parser.parse_args(argv)
    try:
        with open(args.csv, newline="") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        print(f"frame-stats: cannot read {args.csv}: {e.strerror}", file=sys.stderr)
        return 2
    needed = {"cpu_ms", "frame_ms", "draw_calls", "instances"}
    if rows and not needed <= set(rows[0]):
        print(f"frame-stats: {args.csv} is not a --frame-stats file (columns {sorted(rows[0])})", file=sys.stderr)
        return 2
    try:
        rows = rows[args.skip:]
        if not rows:
            print(f"frame-stats: no frames after the first {args.skip}", file=sys.stderr)
            return 1
        stats, over = summarise(rows, args.budget_ms)
        counted = allocations(rows)
    except (TypeError, ValueError):
        print(f"frame-stats: {args.csv} has a line that is not numbers", file=sys.stderr)
        return 2
    print(f"frames      {len(rows)} (first {args.skip} left out)")
    print(f"{'':12}{'median':>10}{'p99':>10}{'worst':>10}")
    for column, (median, p99, worst) in stats.items():
        print(f"{column:12}{median:10.2f}{p99:10.2f}{worst:10.2f}")
    print(f"whole frames over {args.budget_ms} ms: {over} ({100.0 * over / len(rows):.1f}%)")
    for column, (total, frames, first) in counted.items():
        shown = ", ".join(f"{n} in frame {f}" for f, n in first)
        print(f"{column}: {total} in {frames} frames" + (f" ({shown}{', ...' if frames > len(first) else ''})" if frames else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
