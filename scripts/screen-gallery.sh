#!/usr/bin/env bash
# Shots of every screen of the game in English and German at 800 x 600, for review:
#   scripts/screen-gallery.sh [OUTDIR]     (default build/gallery; needs `make game` first)
# The screens and how they are reached are listed in scripts/screens.txt. Each shot NAME.png
# comes with NAME.png.texts: the texts drawn in that frame and the boxes they belong to.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out=${1:-$repo/build/gallery}
game=${BILGEWIND_GAME:-$repo/build/captain-bilgewind}
root=${BILGEWIND_ROOT_DIR:-$repo/build/root}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }
run=0
while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    IFS='|' read -r args script shots <<<"$line"
    args=$(trim "$args")
    script=$(trim "$script")
    for language in english deutsch; do
        run=$((run + 1))
        data="$work/data$run"
        mkdir -p "$data"
        tr ';' '\n' <<<"$script" >"$work/script$run.txt"
        shotArgs=()
        last=0
        for shot in $shots; do
            name=${shot%%:*}
            frame=${shot##*:}
            shotArgs+=(--shot "$frame:$out/$language-$name.png")
            ((frame > last)) && last=$frame
        done
        # shellcheck disable=SC2086  # the arguments of the table are words
        "$game" --root "$root" --data-dir "$data" --headless --seed 7 --language "$language" \
            --texts --frames $((last + 1)) --script "$work/script$run.txt" "${shotArgs[@]}" $args
    done
done <"$here/screens.txt"
echo "screen-gallery: $(ls "$out"/*.png | wc -l) shots in $out"
