#!/usr/bin/env bash
# Builds assets/music_bg.ogg: the looping background tune for the quiz screens.
# Everything is synthesised with sox, so the track can be rebuilt (and tweaked)
# from this script alone. Run it from anywhere: paths come from the script's own location.
# KUIS_MUSIC_OUT and KUIS_MUSIC_QUALITY (Vorbis quality, default 4) make other encodings,
# e.g. the browser build's lighter one; KUIS_MUSIC_CHANNELS (1 or 2, default 2) and
# KUIS_MUSIC_RATE (default 44100) set the encoded channels and sample rate.
set -euo pipefail

if ! command -v sox >/dev/null 2>&1; then
    echo "error: sox is not installed." >&2
    echo "       Install it with: apt-get install sox libsox-fmt-all" >&2
    exit 1
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${KUIS_MUSIC_OUT:-$ROOT/assets/music_bg.ogg}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

RATE=44100
# 120 bpm: an eighth note is exactly 11025 samples, so every note and the whole
# loop land on whole samples and the loop length never drifts.
EIGHTH=11025
BARS=16
LOOP_SAMPLES=$((BARS * 8 * EIGHTH))

# -R seeds sox's random generators (pluck excitation, dither) with a fixed value,
# so each run renders exactly the same audio.
SOX=(sox -R -V1)
FLOAT=(-e floating-point -b 32)

# Note name (e.g. C4, F#3, Bb5) -> semitones relative to A4, the form sox's synth takes as %N.
semi() {
    local name=$1 letter acc oct base
    letter=${name:0:1}
    acc=${name:1:1}
    case $acc in
        '#'|b) oct=${name:2} ;;
        *) acc='' ; oct=${name:1} ;;
    esac
    case $letter in
        C) base=-9 ;; D) base=-7 ;; E) base=-5 ;; F) base=-4 ;;
        G) base=-2 ;; A) base=0 ;; B) base=2 ;;
        *) echo "bad note: $name" >&2; exit 1 ;;
    esac
    [[ $acc == '#' ]] && base=$((base + 1))
    [[ $acc == b ]] && base=$((base - 1))
    echo $((base + 12 * (oct - 4)))
}

# Seconds as text for sox, from a sample count.
secs() { awk -v s="$1" -v r="$RATE" 'BEGIN { printf "%.5f", s / r }'; }

# Renders one note (cached) and prints its file name.
# Each envelope ends at exactly zero on the note's last sample: no clicks between
# notes, and none where the loop wraps around.
note() {
    local voice=$1 name=$2 len=$3
    local n=$((len * EIGHTH))
    local f="$TMP/${voice}_${name//#/s}_${len}.wav"
    if [[ ! -f $f ]]; then
        if [[ $name == r ]]; then
            "${SOX[@]}" -r $RATE -c 1 -n "${FLOAT[@]}" "$f" trim 0 "${n}s"
        else
            local s out
            s=$(semi "$name")
            case $voice in
                lead)
                    # Triangle with a quiet octave sine on top: soft, flute-like.
                    # A long log fade gives each note a gentle decay instead of an organ hold.
                    out=$(secs $((n * 6 / 10)))
                    "${SOX[@]}" -r $RATE -c 2 -n "${FLOAT[@]}" "$f" \
                        synth "${n}s" triangle "%$s" sine "%$((s + 12))" \
                        remix 1v0.8,2v0.2 fade h 0.015 fade l 0 "${n}s" "$out"
                    ;;
                arp)
                    # Plucked string, low-passed so it stays in the background.
                    "${SOX[@]}" -r $RATE -c 1 -n "${FLOAT[@]}" "$f" \
                        synth "${n}s" pluck "%$s" lowpass 3000 \
                        fade h 0.012 "${n}s" 0.06
                    ;;
                bass)
                    # Slow-ish attack: a round, soft bass (and a quiet start of the loop).
                    out=$(secs $((n / 3)))
                    "${SOX[@]}" -r $RATE -c 1 -n "${FLOAT[@]}" "$f" \
                        synth "${n}s" triangle "%$s" lowpass 900 \
                        fade h 0.05 "${n}s" "$out"
                    ;;
                *) echo "unknown voice $voice" >&2; exit 1 ;;
            esac
        fi
    fi
    echo "$f"
}

# Soft sine chord held for one bar, swelling in and out.
pad() {
    local f="$TMP/pad_$1_$2_$3.wav"
    if [[ ! -f $f ]]; then
        "${SOX[@]}" -r $RATE -c 3 -n "${FLOAT[@]}" "$f" \
            synth "$((8 * EIGHTH))s" sine "%$(semi "$1")" sine "%$(semi "$2")" sine "%$(semi "$3")" \
            remix - fade h 0.3 "$((8 * EIGHTH))s" 0.6
    fi
    echo "$f"
}

# One chord per bar: bass root, then the three chord tones used by arp and pad.
# I-vi-IV-V in C major, then a brighter second half whose last bar (G) leads back to bar 1.
CHORDS=(
    "C3 C4 E4 G4"  "A2 A3 C4 E4"  "F2 F3 A3 C4"  "G2 G3 B3 D4"
    "C3 C4 E4 G4"  "A2 A3 C4 E4"  "D3 D4 F4 A4"  "G2 G3 B3 D4"
    "F2 F3 A3 C4"  "G2 G3 B3 D4"  "E3 E4 G4 B4"  "A2 A3 C4 E4"
    "D3 D4 F4 A4"  "G2 G3 B3 D4"  "C3 C4 E4 G4"  "G2 G3 B3 F4"
)

# Melody, one bar per line, as note:eighths (r = rest). Each line adds up to 8.
# Bar 1 opens with a short rest so the loop point is soft.
MELODY=(
    "r:1 C5:1 E5:2 D5:1 C5:1 E5:2"
    "A4:1 C5:1 E5:2 A5:3 r:1"
    "A5:1 G5:1 F5:2 C5:1 A4:1 F5:2"
    "G5:2 F5:1 E5:1 D5:3 r:1"
    "G4:1 C5:1 E5:2 D5:1 C5:1 G5:2"
    "A5:1 G5:1 E5:2 C5:3 r:1"
    "D5:1 E5:1 F5:2 A5:1 G5:1 F5:1 D5:1"
    "B4:2 D5:2 G5:3 r:1"
    "A5:2 C6:1 A5:1 G5:2 F5:2"
    "G5:2 B5:1 G5:1 F5:2 D5:2"
    "E5:1 G5:1 B5:2 G5:1 E5:1 B4:2"
    "C5:1 E5:1 A5:3 r:1 G5:2"
    "F5:2 E5:1 D5:1 A5:2 F5:2"
    "G5:1 F5:1 E5:1 D5:1 B4:2 D5:2"
    "C5:2 E5:1 G5:1 C6:3 r:1"
    "B5:1 A5:1 G5:1 F5:1 D5:1 F5:1 B4:2"
)

lead_files=() arp_files=() bass_files=() pad_files=()
for ((bar = 0; bar < BARS; bar++)); do
    read -r root t1 t2 t3 <<<"${CHORDS[bar]}"
    # Arp: up through the chord, touch the octave, and come back down.
    up=$(awk -v n="$t1" 'BEGIN { print substr(n, 1, length(n) - 1) (substr(n, length(n)) + 1) }')
    # It skips the very first eighth of the loop, like the melody, so the seam is soft.
    first_arp=$t1
    ((bar == 0)) && first_arp=r
    for t in "$first_arp" "$t2" "$t3" "$up" "$t3" "$t2" "$t3" "$t2"; do
        arp_files+=("$(note arp "$t" 1)")
    done
    # Bass: root, a pickup on the root, then the fifth (the chord's third tone).
    fifth=$(awk -v n="$t3" 'BEGIN { print substr(n, 1, length(n) - 1) (substr(n, length(n)) - 1) }')
    bass_files+=("$(note bass "$root" 3)" "$(note bass "$root" 1)" "$(note bass "$fifth" 4)")
    pad_files+=("$(pad "$t1" "$t2" "$t3")")
    total=0
    for tok in ${MELODY[bar]}; do
        lead_files+=("$(note lead "${tok%%:*}" "${tok##*:}")")
        total=$((total + ${tok##*:}))
    done
    if ((total != 8)); then
        echo "error: melody bar $((bar + 1)) has $total eighths, expected 8" >&2
        exit 1
    fi
done

# Join each voice's notes end to end, then place it in the stereo field.
"${SOX[@]}" "${lead_files[@]}" "$TMP/lead.wav" remix 1v0.95 1v0.85
"${SOX[@]}" "${arp_files[@]}"  "$TMP/arp.wav"  remix 1v0.55 1v0.30
"${SOX[@]}" "${bass_files[@]}" "$TMP/bass.wav" remix 1v1 1v1
"${SOX[@]}" "${pad_files[@]}"  "$TMP/pad.wav"  remix 1v0.25 1v0.40

# Every voice must be exactly the loop length, or the layers drift and the loop jumps.
for v in lead arp bass pad; do
    got=$(soxi -s "$TMP/$v.wav")
    if ((got != LOOP_SAMPLES)); then
        echo "error: $v is $got samples, expected $LOOP_SAMPLES" >&2
        exit 1
    fi
done

"${SOX[@]}" -m -v 1.0 "$TMP/lead.wav" -v 0.55 "$TMP/arp.wav" -v 0.45 "$TMP/bass.wav" \
    -v 0.6 "$TMP/pad.wav" "${FLOAT[@]}" "$TMP/mix.wav"

encode() {
    local gain=$1
    # The game doubles the samples at playback, so keep plenty of headroom.
    "${SOX[@]}" "$TMP/mix.wav" -b 16 -c "${KUIS_MUSIC_CHANNELS:-2}" -r "${KUIS_MUSIC_RATE:-$RATE}" "$TMP/final.wav" gain -n "$gain"
    mkdir -p "$(dirname "$OUT")"
    if command -v oggenc >/dev/null 2>&1; then
        # Fixed stream serial so the file is byte-identical between runs.
        oggenc -Q -q "${KUIS_MUSIC_QUALITY:-4}" --serial 4242 -o "$OUT" "$TMP/final.wav"
    else
        "${SOX[@]}" "$TMP/final.wav" -C "${KUIS_MUSIC_QUALITY:-4}" "$OUT"
    fi
}

# Peak of the decoded OGG (Vorbis can overshoot the level it was fed).
peak_db() { "${SOX[@]}" "$OUT" -n "$@" stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }

gain=-8
while :; do
    encode "$gain"
    peak=$(peak_db)
    if awk -v p="$peak" 'BEGIN { exit !(p <= -7.0) }'; then break; fi
    echo "decoded peak $peak dBFS is above -7 dBFS, re-encoding quieter" >&2
    gain=$(awk -v g="$gain" 'BEGIN { print g - 0.5 }')
    if awk -v g="$gain" 'BEGIN { exit !(g < -14) }'; then
        echo "error: could not bring the decoded peak under -7 dBFS" >&2
        exit 1
    fi
done

len_samples=$(soxi -s "$OUT")
out_samples=$((LOOP_SAMPLES * ${KUIS_MUSIC_RATE:-$RATE} / RATE))
if ((len_samples != out_samples)); then
    echo "error: decoded length is $len_samples samples, expected $out_samples" >&2
    exit 1
fi

# Loop seam: the first and last 10 ms should be quiet, and the two samples that
# meet when the track wraps around should both be close to zero.
head_db=$(peak_db trim 0 0.01)
tail_db=$(peak_db trim -0.01)
first=$("${SOX[@]}" "$OUT" -t dat - trim 0 1s | awk '!/^;/ { a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3; print (a > b ? a : b) }')
last=$("${SOX[@]}" "$OUT" -t dat - trim -1s | awk '!/^;/ { a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3; print (a > b ? a : b) }')
seam_ok=$(awk -v h="$head_db" -v t="$tail_db" -v f="$first" -v l="$last" \
    'BEGIN { print (h <= -20 && t <= -20 && f < 0.01 && l < 0.01) ? "ok" : "FAIL" }')

printf 'wrote %s\n' "$OUT"
printf 'length: %s s (%d samples, %d bars at 120 bpm)\n' "$(RATE=${KUIS_MUSIC_RATE:-$RATE} secs "$len_samples")" "$len_samples" "$BARS"
printf 'size: %d bytes\n' "$(stat -c %s "$OUT")"
printf 'decoded peak: %s dBFS (normalised to %s dBFS before encoding)\n' "$peak" "$gain"
printf 'loop seam: first 10 ms peak %s dBFS, last 10 ms peak %s dBFS, first/last sample %s / %s -> %s\n' \
    "$head_db" "$tail_db" "$first" "$last" "$seam_ok"
[[ $seam_ok == ok ]]
