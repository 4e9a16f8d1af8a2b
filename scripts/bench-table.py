#!/usr/bin/env python3
"""Gathers the figures of one benchmark run into a table.

    scripts/bench-table.py <logs dir> [--readme README.md]

<logs dir> is what scripts/bench.sh leaves: one file per benchmark and run
(<name>.<run>.txt) and run-info.txt (the date, commit, load and names of the
run). Every benchmark prints "@target<TAB>figure<TAB>value<TAB>limit<TAB>unit"
for each figure that has a target (bench/targets.h); the table holds each
figure's min / median / max over the runs, the target and the median's ratio
to it, and OVER where the median misses it.

With --readme the table also replaces the part of README.md between its two
"bench table" markers, with the date, commit and load of the run above it, so
the README shows only figures the benchmarks print. It refuses a run that
did not take in every benchmark.
"""

import os
import re
import statistics
import sys

BEGIN = "<!-- bench table: begin (scripts/bench.sh --readme writes it) -->"
END = "<!-- bench table: end -->"


def read_info(logs):
    info = {}
    path = os.path.join(logs, "run-info.txt")
    if os.path.exists(path):
        with open(path, errors="replace") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key:
                    info[key] = value
    return info


def gather(logs, runs, names):
    rows = []
    for name in names:
        figures = {}
        ran = failed = 0
        for run in range(1, runs + 1):
            path = os.path.join(logs, f"{name}.{run}.txt")
            if not os.path.exists(path):
                continue
            ran += 1
            with open(path, errors="replace") as f:
                for line in f:
                    if line.startswith(f"{name} failed (run "):
                        failed += 1
                    parts = line.rstrip("\n").split("\t")
                    if len(parts) != 5 or parts[0] != "@target":
                        continue
                    _, figure, value, limit, unit = parts
                    try:
                        number, bound = float(value), float(limit)
                    except ValueError:
                        continue
                    entry = figures.setdefault(figure, {"limit": bound, "unit": unit, "values": []})
                    entry["values"].append(number)
        if failed:
            rows.append(dict(name=name, figure=f"failed in {failed} of {ran} runs", values=[], limit=None,
                             unit="", verdict="FAILED"))
        if not figures and not failed:
            rows.append(dict(name=name, figure="(prints no target figure)", values=[], limit=None, unit="",
                             verdict=""))
        for figure, entry in figures.items():
            values = sorted(entry["values"])
            median = statistics.median(values)
            rows.append(dict(name=name, figure=figure, values=values, median=median, limit=entry["limit"],
                             unit=entry["unit"], verdict="OK" if median <= entry["limit"] else "OVER"))
    return rows


def number(v):
    return f"{v:.2f}"


def spread(row):
    if not row["values"]:
        return ""
    values = row["values"]
    if len(values) == 1:
        return f"{number(values[0])} {row['unit']}".strip()
    return f"{number(row['median'])} {row['unit']} ({number(values[0])}–{number(values[-1])})".strip()


def ratio(row):
    if row["limit"] is None or not row["values"]:
        return ""
    if row["limit"] > 0:
        return f"{row['median'] / row['limit']:.2f}"
    return "0.00" if row["median"] <= 0 else "inf"


def console(rows, runs):
    header = ("benchmark", "figure", f"min / median / max ({runs} run{'s' if runs > 1 else ''})",
              "target (at most)", "median / target", "")
    lines = []
    for r in rows:
        values = " / ".join(number(v) for v in (r["values"][0], r["median"], r["values"][-1])) if r["values"] else ""
        limit = f"{r['limit']:g} {r['unit']}".strip() if r["limit"] is not None else ""
        lines.append((r["name"], r["figure"], f"{values} {r['unit']}".strip() if values else "", limit, ratio(r),
                      r["verdict"]))
    widths = [max(len(str(line[i])) for line in lines + [header]) for i in range(len(header))]
    out = ["", "  ".join(h.ljust(w) for h, w in zip(header, widths)).rstrip(), "  ".join("-" * w for w in widths)]
    out += ["  ".join(str(c).ljust(w) for c, w in zip(line, widths)).rstrip() for line in lines]
    return "\n".join(out)


def cell(text):
    return str(text).replace("|", "\\|")


def markdown(rows, runs, info):
    over = sum(1 for r in rows if r["verdict"] == "OVER")
    failed = sum(1 for r in rows if r["verdict"] == "FAILED")
    each = "one run" if runs == 1 else f"{runs} runs"
    value_head = "Value" if runs == 1 else "Median (min–max)"
    loads = []
    if info.get("load_start"):
        loads.append(f"load average {info['load_start']} at the start")
    if info.get("load_end"):
        loads.append(f"{info['load_end']} at the end")
    machine = f"{info['processors']} processors" if info.get("processors") else ""
    words = [f"Last full run of the benchmarks, {each} each (`./scripts/bench.sh --readme`, Release",
             f", {info['display']}" if info.get("display") else "",
             f") on {info['date']}" if info.get("date") else ")",
             f", commit `{info['commit']}`" if info.get("commit") else "",
             f", {machine}" if machine else "",
             f"; {', '.join(loads)}" if loads else "",
             f". {over} figure{'s' if over != 1 else ''} over {'their' if over != 1 else 'its'} target (OVER)"
             if over else ". Every figure met its target",
             f"; {failed} benchmark{'s' if failed != 1 else ''} failed (FAILED)." if failed else "."]
    out = [BEGIN, "".join(words), "",
           f"| Benchmark | Figure | {value_head} | Target (at most) | |", "|---|---|---|---|---|"]
    for r in rows:
        limit = f"{r['limit']:g} {r['unit']}".strip() if r["limit"] is not None else ""
        out.append(f"| `{cell(r['name'])}` | {cell(r['figure'])} | {cell(spread(r))} | {cell(limit)} | "
                   f"{r['verdict']} |")
    out.append(END)
    return "\n".join(out)


def write_readme(path, block):
    with open(path) as f:
        text = f.read()
    pattern = re.compile(re.escape(BEGIN) + r".*?" + re.escape(END), re.S)
    if not pattern.search(text):
        sys.exit(f"bench-table: {path} has no bench table markers")
    with open(path, "w") as f:
        f.write(pattern.sub(lambda _: block, text, count=1))


def main(argv):
    args = argv[1:]
    readme = None
    if "--readme" in args:
        at = args.index("--readme")
        if at + 1 >= len(args):
            sys.exit("bench-table: --readme needs the README's path")
        readme = args[at + 1]
        del args[at:at + 2]
    if len(args) != 1:
        sys.exit(__doc__)
    logs = args[0]
    info = read_info(logs)
    runs = int(info.get("runs", "1"))
    names = info.get("names", "").split()
    if not names:
        names = sorted({f.split(".")[0] for f in os.listdir(logs) if f.startswith("bench_") and f.endswith(".txt")})
    rows = gather(logs, runs, names)
    print(console(rows, runs))
    if readme:
        every = info.get("every") == "1"
        if not every:
            sys.exit("bench-table: the README's table is written only from a run of every benchmark")
        write_readme(readme, markdown(rows, runs, info))
        print(f"\n{readme}: the table of the last run written")


if __name__ == "__main__":
    main(sys.argv)
