#!/usr/bin/env bash
# Rebuilds the damaged Ogg samples of fuzz/corpus/ogg_decoder_fuzz from a tiny tone encoded
# with libvorbisenc. The samples are committed; run this only to remake them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -I"$here/tests" \
    "$here/fuzz/corpus_maker/make_ogg_corpus.cpp" "$here/tests/audio/ogg_writer.cpp" \
    $(pkg-config --cflags --libs vorbisenc vorbis ogg) -o "$work/make_ogg_corpus"
out="$here/fuzz/corpus/ogg_decoder_fuzz"
mkdir -p "$out"
rm -f "$out"/*.ogg
"$work/make_ogg_corpus" "$out"
ls -l "$out"
