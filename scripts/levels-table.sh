#!/usr/bin/env bash
# Prints docs/levels.md: the figures of every level of both islands by level index, from
# `bilgewind-tool level stats --json` (make levels-table writes the file). The levels are
# measured one process each, JOBS at a time (default 2), deepest first, so one long proof
# does not hold the others up.
set -euo pipefail
tool=${1:-build/bilgewind-tool}
jobs=${JOBS:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

islands=(default nellharlow)
for island in "${islands[@]}"; do
    count=$(grep -c '^level' "$here/content/levels/$island.txt")
    for ((n = count - 1; n >= 0; n--)); do
        echo "$island $n"
    done
done |
    # The later levels of each island are the deep ones: start them first.
    sort -k2,2nr -s |
    xargs -P "$jobs" -L 1 sh -c \
        '"$0" level stats "$1/content/levels/$3.txt" "$4" --json > "$2/$3.$4.json"
         code=$?  # 3 to 5: unsolvable, unknown or a par off, which the table shows
         [ "$code" -eq 0 ] || [ "$code" -ge 3 ]' \
        "$tool" "$here" "$work" ||
    {
        echo "levels-table: level stats failed" >&2
        exit 1
    }

cat <<'HEAD'
# The campaign's curve

Made by `make levels-table` from `bilgewind-tool level stats --json` (1000 random playouts per
level, seed 1); do not edit by hand. Columns: par (fewest moves); pieces / kinds / shapes;
positions the proving search expanded; first moves keeping par of all legal first moves
(with items, every drop of a stopper or hammer counts; "slides" then gives the slides alone);
optimal move sequences, and the same with the orders of independent moves as one (≥ 1000
means capped); first moves that leave the level unsolvable (how many of them tempt with a
match or a coin, and "+ N?" for openings the search could not decide); random play
completing the level within 2 × par; the features the optimal answer touches; the bar is the
par.
HEAD

for island in "${islands[@]}"; do
    source="$here/content/levels/$island.txt"
    name=$(sed -n 's/^island //p' "$source" | head -1)
    titles=$(sed -n 's/^level *//p' "$source")
    count=$(grep -c '^level' "$source")
    printf '\n## %s\n\n' "$name"
    echo '| # | level | par | pieces/kinds/shapes | positions | openings keeping par | optimal sequences | distinct | dead-end openings (tempting) | random success | answer touches | |'
    echo '|---:|---|---:|---|---:|---:|---:|---:|---:|---:|---|---|'
    for ((n = 0; n < count; n++)); do
        cat "$work/$island.$n.json"
    done |
        jq -r --arg titles "$titles" '
            ($titles | split("\n")) as $t |
            def capped(n; c): if c then "≥ 1000" else (n // "?") end;
            "| \(.level) | \($t[.level]) | \(.par // "?") | \(.pieces)/\(.kinds)/\(.shapes) | " +
            "\(.positions) | \(.firstMovesKeepingPar // "?")/\(.firstMoves)" +
            "\(if .firstSlides != .firstMoves then " (slides \(.firstSlidesKeepingPar // "?")/\(.firstSlides))" else "" end) | " +
            "\(capped(.optimalSolutions; .optimalSolutionsCapped)) | " +
            "\(capped(.distinctSolutions; .distinctSolutionsCapped)) | " +
            "\(.openingsDeadEnd // "?") (\(.openingsTempting // "?"))" +
            "\(if (.openingsUndecided // 0) > 0 then " + \(.openingsUndecided)?" else "" end) | " +
            "\(.randomSuccess * 1000 | round / 10) % | \(.touched | join(", ")) | " +
            "\("█" * (.par // 0)) |"'
done
