#!/usr/bin/env bash
# Prints docs/levels.md: the figures of every level of both islands by level index, from
# `bilgewind-tool level stats --json` (make levels-table writes the file).
set -euo pipefail
tool=${1:-build/bilgewind-tool}
here=$(cd "$(dirname "$0")/.." && pwd)

cat <<'HEAD'
# The campaign's curve

Made by `make levels-table` from `bilgewind-tool level stats --json` (1000 random playouts per
level, seed 1); do not edit by hand. Columns: par (fewest moves); pieces / kinds / shapes;
positions the proving search expanded; first moves keeping par of all legal first moves;
optimal move sequences (≥ 1000 means capped); random play completing the level within 2 × par;
the features the optimal answer touches; the bar is the par.
HEAD

for island in default nellharlow; do
    source="$here/content/levels/$island.txt"
    name=$(sed -n 's/^island //p' "$source" | head -1)
    titles=$(sed -n 's/^level *//p' "$source")
    printf '\n## %s\n\n' "$name"
    echo '| # | level | par | pieces/kinds/shapes | positions | openings keeping par | optimal sequences | random success | answer touches | |'
    echo '|---:|---|---:|---|---:|---:|---:|---:|---|---|'
    "$tool" level stats "$source" --json |
        jq -r --arg titles "$titles" '
            ($titles | split("\n")) as $t |
            "| \(.level) | \($t[.level]) | \(.par // "?") | \(.pieces)/\(.kinds)/\(.shapes) | " +
            "\(.positions) | \(.firstMovesKeepingPar // "?")/\(.firstMoves) | " +
            "\(if .optimalSolutionsCapped then "≥ 1000" else (.optimalSolutions // "?") end) | " +
            "\(.randomSuccess * 1000 | round / 10) % | \(.touched | join(", ")) | " +
            "\("█" * (.par // 0)) |"'
done
