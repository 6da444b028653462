#!/usr/bin/env bash
# Writes the demo modification's sounds below its folder with Debian's
# tools: sox synthesises the sirens, the water jet and the fire, espeak-ng
# speaks the voice lines, and sox turns each into 16-bit mono PCM at 22050 Hz
# ("*.wav") and into Ogg Vorbis ("*.ogg"). sox runs with -R, so every run
# writes the same bytes. Nothing is recorded or fetched.
#   Audio/Sirens/    siren_fire, siren_ambulance, siren_police (.ogg, .wav)
#   Audio/Effects/   water, fire (.ogg, .wav)
#   Audio/Voices/    demo_start, demo_house, unit_yes, unit_move (.wav, .ogg)
# Usage: make_demo_sounds.sh <sox> <espeak-ng> <demo mod folder> <stamp file>
set -euo pipefail
sox=$1
espeak=$2
out=$3
stamp=$4

fail() { echo "make_demo_sounds: $*" >&2; exit 1; }

mkdir -p "$out/Audio/Sirens" "$out/Audio/Effects" "$out/Audio/Voices" ||
  fail "cannot make the folders below $out"

pcm=(-R -r 22050 -c 1 -b 16)

# A synthesised sound: name, folder, then sox's synth effect chain.
synth() {
  local name=$1 folder=$2
  shift 2
  "$sox" "${pcm[@]}" -n "$out/$folder/$name.wav" "$@" || fail "cannot write $folder/$name.wav"
  "$sox" -R "$out/$folder/$name.wav" "$out/$folder/$name.ogg" || fail "cannot write $folder/$name.ogg"
}

# The fire engine's two tones, the ambulance's rising wail, the police's
# faster yelp; each two seconds.
synth siren_fire Audio/Sirens synth 0.5 sine 440 vol 0.6 : synth 0.5 sine 585 vol 0.6 : synth 0.5 sine 440 vol 0.6 : synth 0.5 sine 585 vol 0.6
synth siren_ambulance Audio/Sirens synth 2 sine 500-1100 vol 0.6
synth siren_police Audio/Sirens synth 2 square 700-1400 tremolo 4 90 vol 0.4
# Water from the hose: filtered noise; the fire: low noise that flickers.
synth water Audio/Effects synth 2 pinknoise highpass 500 lowpass 4000 vol 0.5
synth fire Audio/Effects synth 2 brownnoise tremolo 7 60 lowpass 1500 vol 0.6

# A voice line: name, text.
voice() {
  local name=$1 text=$2
  local raw="$out/Audio/Voices/$name.raw.wav"
  "$espeak" -v en -s 150 -w "$raw" "$text" || fail "cannot speak $name"
  "$sox" -R "$raw" "${pcm[@]}" "$out/Audio/Voices/$name.wav" gain -1 || fail "cannot write Voices/$name.wav"
  "$sox" -R "$out/Audio/Voices/$name.wav" "$out/Audio/Voices/$name.ogg" ||
    fail "cannot write Voices/$name.ogg"
  rm -f "$raw"
}

voice demo_start "Fire at the junction. Two persons are trapped in the house."
voice demo_house "We are at the house. Two persons on the ground floor."
voice unit_yes "Yes, sir."
voice unit_move "On our way."

: >"$stamp" || fail "cannot write $stamp"
