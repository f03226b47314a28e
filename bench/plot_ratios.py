#!/usr/bin/python3
"""Draws the speed ratios of a bench/compare.sh run as an SVG bar chart.

    bench/plot_ratios.py COMPARE_OUTPUT SVG

Reads the whole-process lines (A vs B, the median ratio and its range) and
the in-process table ("ours vs OpenSSL, same run"). Each bar is how many
times as fast as the peer our call is: right of 1 we are faster, left of it
the peer. The processor's name, as the machine reported it, is the title.
Needs Debian's python3-matplotlib; run with /usr/bin/python3.
"""
import re
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402

WHOLE = re.compile(
    r"^(?P<label>\S.*?)\s+(?P<a>[\d.]+) s\s+[\d.]+ MB/s\s+(?P<b>[\d.]+) s\s+[\d.]+ MB/s\s+"
    r"(?P<ratio>[\d.]+)x \((?P<lo>[\d.]+) to (?P<hi>[\d.]+)\)\s+target (?P<target>\S+ ?\S*)$")
IN_PROCESS = re.compile(
    r"^(?P<label>\S.*?)\s+(?P<ours>[\d.]+) us\s+(?P<theirs>[\d.]+) us\s+(?P<ratio>[\d.]+)x"
    r" \((?P<lo>[\d.]+) to (?P<hi>[\d.]+)\), cpu [\d.]+x\s+\(target (?P<target>[^)]*)\)$")
PROCESSOR = re.compile(r"^\d+ processors for the processes, (?P<name>.+)$")
TARGET = re.compile(r">= ([\d.]+)x")


def parse(lines):
    """The processor's name and the bars: (label, ratio, low, high, target)."""
    processor = "unknown processor"
    bars = []
    in_process = False
    for line in lines:
        line = line.rstrip("\n")
        found = PROCESSOR.match(line)
        if found:
            processor = found["name"]
        if line.startswith("ours vs OpenSSL, same run"):
            in_process = True
            continue
        found = IN_PROCESS.match(line) if in_process else WHOLE.match(line)
        if not found:
            continue
        # The copy line sets our time over a copy's, the tool's lines the
        # tool's over the library's or over base64's and cat's, and the
        # replacing line replacing over a new name: none is beside a peer.
        label = found["label"]
        if label.startswith(("dd ", "base64 ", "cat ")) or " vs corvanel " in label or " vs replacing" in label:
            continue
        wanted = TARGET.match(found["target"])
        target = float(wanted[1]) if wanted else None
        ratio = float(found["ratio"])
        where = " (in process)" if in_process else " (whole process)"
        bars.append((found["label"].strip() + where, ratio, float(found["lo"]), float(found["hi"]), target))
    return processor, bars


def draw(processor, bars, path):
    plt.rcParams["svg.hashsalt"] = "corvanel"
    rows = list(range(len(bars)))
    ratios = [bar[1] for bar in bars]
    colours = ["#2a7f62" if ratio >= 1 else "#b8423a" for ratio in ratios]
    figure, axes = plt.subplots(figsize=(10, 0.42 * len(bars) + 1.6))
    # Bars grow from 1, where both are as fast: right for us, left for the peer.
    axes.barh(rows, [ratio - 1 for ratio in ratios], left=1, color=colours)
    for row, (label, ratio, low, high, target) in zip(rows, bars):
        if low != high:
            axes.errorbar([ratio], [row], xerr=[[ratio - low], [high - ratio]], color="black", capsize=3)
        if target is not None:
            axes.plot([target], [row], marker="D", markersize=5, color="#333333")
        axes.text(max(ratio, 1) * 1.06, row, f"{ratio:.2f}x", va="center", fontsize=8)
    axes.axvline(1, color="grey", linewidth=1)
    axes.set_xscale("log")
    ticks = [0.5, 1, 2, 5, 10, 20, 50]
    axes.set_xticks(ticks, [f"{tick:g}x" for tick in ticks])
    axes.set_xlim(0.5, 50)
    axes.set_yticks(rows, [bar[0] for bar in bars], fontsize=8)
    axes.invert_yaxis()
    axes.set_xlabel("times as fast as the peer (right of 1x we are faster, left of it the peer; "
                    "diamond: target, whiskers: range of the pairs)", fontsize=8)
    axes.set_title(f"CorvanelEncrypt beside OpenSSL, one run of bench/compare.sh\n{processor}",
                   fontsize=10)
    figure.tight_layout()
    figure.savefig(path, format="svg", metadata={"Date": None})


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as output:
        processor, bars = parse(output)
    if not bars:
        sys.exit(f"{sys.argv[1]}: no ratios found")
    draw(processor, bars, sys.argv[2])


if __name__ == "__main__":
    main()
