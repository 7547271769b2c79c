#!/usr/bin/env python3
"""Prints engine/baseline ratios from a Google Benchmark JSON file.

Every BM_<Name>_Engine is compared with each BM_<Name>_<Baseline> of the same run, on the
minimum and the median of its repetitions (the minimum is the figure least disturbed by other
work on a shared machine).
Usage: babygame_bench --benchmark_repetitions=9 --benchmark_format=json > out.json
       scripts/bench_ratios.py out.json
"""
import json
import statistics
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = defaultdict(list)
    counters = {}
    units = {}
    for r in runs:
        if r.get("run_type") != "iteration":
            continue
        name = r["run_name"].split("/")[0]
        times[name].append(r["real_time"])
        counters[name] = {k: v for k, v in r.items() if k.startswith("allocs_")}
        units[name] = r.get("time_unit", "ns")
    groups = defaultdict(dict)
    for name in times:
        stem, _, side = name.rpartition("_")
        groups[stem][side] = name
    for stem, sides in sorted(groups.items()):
        engine = sides.get("Engine")
        if not engine:
            continue
        extra = " ".join(f"{k}={v:g}" for k, v in counters[engine].items())
        unit = units[engine]
        print(f"{engine}: min {min(times[engine]):.1f} {unit}, median {statistics.median(times[engine]):.1f} {unit} {extra}")
        for side, other in sorted(sides.items()):
            if side == "Engine":
                continue
            lo = min(times[engine]) / min(times[other])
            mid = statistics.median(times[engine]) / statistics.median(times[other])
            print(f"  vs {other}: ratio of minima {lo:.2f}, of medians {mid:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
