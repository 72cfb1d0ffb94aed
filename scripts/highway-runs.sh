#!/usr/bin/env bash
# The built-in driver's highway runs from the command line, as a player's save would start them:
# for each mode, a save with that mode chosen in the garage, then seeded headless runs of up to
# ten minutes, and the median length of a run and its points a minute from the reports.
#
#     ./scripts/highway-runs.sh [BUSLANE] [SEEDS]
#
# BUSLANE defaults to build/ci/app/buslane, SEEDS to 20. Runs four at a time.
set -euo pipefail

game=${1:-build/ci/app/buslane}
seeds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for mode in 0 1; do
    name=$([ "$mode" = 0 ] && echo "one way" || echo "two way")
    # The garage stores the mode as a player's tap would.
    printf '0.5 call Quelm_MainMenuHandler.SelectModehere %s\n1 quit\n' "$mode" >"$work/mode.txt"
    "$game" --headless --scene MainMenu --save "$work/mode$mode.db" --script "$work/mode.txt" --seconds 2 >/dev/null 2>&1
    seq 1 "$seeds" | xargs -P 4 -I{} sh -c \
        "cp '$work/mode$mode.db' '$work/run$mode-{}.db' &&
         '$game' --headless --scene HighwayDay --autopilot --seconds 600 --seed {} \
             --save '$work/run$mode-{}.db' --report '$work/r$mode-{}.json' >/dev/null 2>&1"
    python3 - "$work" "$mode" "$seeds" "$name" <<'EOF'
import json, statistics, sys
work, mode, seeds, name = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
lengths, scores = [], []
for seed in range(1, seeds + 1):
    r = json.load(open(f"{work}/r{mode}-{seed}.json"))
    run = r["trafficRuns"][0]
    length = run.get("gameOverAt") or r["gameTime"]
    lengths.append(length)
    scores.append(run["score"] / max(1.0, length - 4.0) * 60.0)
print(f"{name}: median run {statistics.median(lengths):.0f} s (shortest {min(lengths):.0f}, "
      f"{sum(1 for l in lengths if l >= 180)} of {seeds} at least 3 min), "
      f"median {statistics.median(scores):.0f} points a minute")
EOF
done
