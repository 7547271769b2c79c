#!/usr/bin/env python3
"""Prints engine/baseline ratios from a Google Benchmark JSON file.

Every BM_<Name>_Engine is compared with each BM_<Name>_<Baseline> of the same run, on the
minimum and the median of its repetitions (the minimum is the figure least disturbed by other
work on a shared machine). A benchmark with arguments (BM_<Name>_Engine/1000) is compared with
the baseline of the same arguments, or with the baseline that takes none. An engine benchmark
run at several sizes also prints how its time, and its time per unit of size, grow from the
smallest size to each larger one. A few engine benchmarks measure against another stem's
baseline (CROSS below).
Usage: babygame_bench --benchmark_repetitions=9 --benchmark_format=json > out.json
       scripts/bench_ratios.py out.json
"""
import json
import statistics
import sys
from collections import defaultdict


# Engine benchmarks whose baseline sits under another stem.
CROSS = {"BM_SceneReload": ["BM_SceneLoad_JsonParseOnly", "BM_SceneBuild_ByHand"],
         "BM_SceneLoadCooked": ["BM_SceneBuild_ByHand"]}


def split(run_name):
    """'BM_A_Engine/1000/iterations:500' -> ('BM_A', 'Engine', '/1000')."""
    base, _, rest = run_name.partition("/")
    args = "/".join(p for p in rest.split("/") if p and ":" not in p)
    stem, _, side = base.rpartition("_")
    return stem, side, ("/" + args) if args else ""


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = defaultdict(list)
    counters = {}
    units = {}
    for r in runs:
        if r.get("run_type") != "iteration":
            continue
        key = split(r["run_name"])
        times[key].append(r["real_time"])
        counters[key] = {k: v for k, v in r.items() if k.startswith("allocs_")}
        units[key] = r.get("time_unit", "ns")
    for key in sorted(times, key=lambda k: (k[0], k[1] != "Engine", k[1], len(k[2]), k[2])):
        stem, side, args = key
        if side != "Engine":
            continue
        extra = " ".join(f"{k}={v:g}" for k, v in counters[key].items())
        unit = units[key]
        t = times[key]
        print(f"{stem}_Engine{args}: min {min(t):.1f} {unit}, median {statistics.median(t):.1f} {unit} {extra}")
        others = sorted(k for k in times if (k[0] == stem and k[1] != "Engine")
                        or f"{k[0]}_{k[1]}" in CROSS.get(stem, []))
        for other in others:
            if other[2] != args and not (other[2] == "" and (stem, other[1], args) not in times):
                continue
            lo = min(t) / min(times[other])
            mid = statistics.median(t) / statistics.median(times[other])
            print(f"  vs {other[0]}_{other[1]}{other[2]}: ratio of minima {lo:.2f}, of medians {mid:.2f}")
    # Growth with size, for engine benchmarks run at several single-number sizes.
    sizes = defaultdict(dict)
    for stem, side, args in times:
        if side == "Engine" and args[1:].isdigit():
            sizes[stem][int(args[1:])] = times[(stem, side, args)]
    for stem, by_size in sorted(sizes.items()):
        if len(by_size) < 2:
            continue
        small = min(by_size)
        for big in sorted(by_size)[1:]:
            lo = min(by_size[big]) / min(by_size[small])
            mid = statistics.median(by_size[big]) / statistics.median(by_size[small])
            scale = big / small
            print(f"{stem}_Engine/{big} vs /{small}: time ratio of minima {lo:.2f} (medians {mid:.2f}); "
                  f"per unit {lo / scale:.3f} (medians {mid / scale:.3f})")


if __name__ == "__main__":
    main(sys.argv[1])
