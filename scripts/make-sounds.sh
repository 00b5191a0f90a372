#!/usr/bin/env bash
# Makes the game's sound clips in assets/sounds/: effects synthesised with sox,
# voice lines spoken by espeak-ng. Every clip is a short 22050 Hz mono 16-bit
# WAV file; the output is repeatable (sox -R), so re-running changes nothing.
# Usage: scripts/make-sounds.sh [output folder]
set -euo pipefail

OUT="${1:-$(cd "$(dirname "$0")/.." && pwd)/assets/sounds}"
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

FMT=(-r 22050 -c 1 -b 16 -e signed-integer)

# clip NAME LEVEL PIECE... : each piece is a sox effect chain run on silence
# (e.g. 'synth 0.1 sine 440'; 'trim 0 0.05' is a pause); the pieces are joined
# one after another and the result peak-normalised to LEVEL dB.
clip() {
  local name="$1" level="$2"; shift 2
  local parts=() i=0 p
  for p in "$@"; do
    # shellcheck disable=SC2086  # a piece is a word list on purpose
    sox -V1 -R -D -n "${FMT[@]}" "$TMP/p$i.wav" $p
    parts+=("$TMP/p$i.wav"); i=$((i + 1))
  done
  sox -V1 -R -D "${parts[@]}" "${FMT[@]}" "$OUT/$name.wav" norm "$level"
}

# voice NAME VOICE PITCH TEXT : a spoken line, silence trimmed at both ends.
voice() {
  local name="$1" v="$2" pitch="$3" text="$4"
  espeak-ng -v "$v" -p "$pitch" -s 165 -w "$TMP/raw.wav" "$text"
  sox -V1 -R -D "$TMP/raw.wav" "${FMT[@]}" "$OUT/$name.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% fade 0.01 reverse norm -2
}

# --- interface --------------------------------------------------------------
clip click        -6 'synth 0.04 sine 1800 fade 0 0.04 0.035'
clip success      -6 'synth 0.1 sine 660 synth 0.1 sine mix 990' 'synth 0.2 sine 1320 fade 0 0.2 0.15'
clip fail         -8 'synth 0.35 square 220 synth 0.35 square mix 207 lowpass 1500 fade 0 0.35 0.2'
clip cash         -6 'synth 0.06 sine 2637' 'synth 0.25 sine 3520 fade 0 0.25 0.2'
clip pick_up      -6 'synth 0.15 sine 400-900 fade 0 0.15 0.05'
clip human_whistle -4 'synth 0.22 sine 1700-2500 tremolo 30 10 fade 0.02 0.22 0.04' 'trim 0 0.07' \
                     'synth 0.35 sine 2500-1600 tremolo 30 10 fade 0.02 0.35 0.1'
clip lock_unlock  -3 'synth 0.03 whitenoise highpass 2000 fade 0 0.03 0.02' 'trim 0 0.05' \
                     'synth 0.04 whitenoise bandpass 1200 300 fade 0 0.04 0.03'

# --- doors --------------------------------------------------------------------
clip sliding_door      -3 'synth 0.7 brownnoise bandpass 400 200 tremolo 14 30 fade 0.1 0.7 0.3'
clip sliding_door_gate -3 'synth 0.9 pinknoise bandpass 250 120 tremolo 22 60 fade 0.05 0.9 0.4' \
                          'synth 0.12 square 90 lowpass 600 fade 0 0.12 0.1'
clip opening_door      -4 'synth 0.5 sine 300-520 synth 0.5 brownnoise mix tremolo 9 50 lowpass 1800 fade 0.02 0.5 0.25'
clip door_locked       -1 'synth 0.06 brownnoise lowpass 700 fade 0 0.06 0.05' 'trim 0 0.06' \
                          'synth 0.06 brownnoise lowpass 700 fade 0 0.06 0.05'
clip dead_boy_found    -6 'synth 1.0 sine 140 synth 1.0 sine mix 147 synth 1.0 sine mix 210 fade 0.2 1.0 0.5'

# --- steps and breathing --------------------------------------------------------
clip walking           -2 'synth 0.08 brownnoise lowpass 500 fade 0 0.08 0.07' 'trim 0 0.3' \
                          'synth 0.08 brownnoise lowpass 500 fade 0 0.08 0.07'
clip walking_corridor  -2 'synth 0.08 brownnoise lowpass 900 fade 0 0.08 0.07' 'trim 0 0.3' \
                          'synth 0.08 brownnoise lowpass 900 fade 0 0.08 0.07 pad 0 0.2 reverb 40'
clip footstep          -2 'synth 0.09 brownnoise lowpass 450 fade 0 0.09 0.08'
clip light_breathing  -12 'synth 0.7 pinknoise bandpass 900 600 fade 0.25 0.7 0.35'
clip heavy_breathing   -6 'synth 0.5 pinknoise bandpass 700 500 fade 0.1 0.5 0.3' \
                          'synth 0.4 pinknoise bandpass 500 400 fade 0.1 0.4 0.25'
clip jump              -6 'synth 0.18 sine 200-500 fade 0 0.18 0.1'

# --- combat -----------------------------------------------------------------------
clip punch1             -1 'synth 0.12 brownnoise lowpass 300 fade 0 0.12 0.1'
clip punch2             -1 'synth 0.15 brownnoise lowpass 220 overdrive 10 fade 0 0.15 0.12'
clip sword              -4 'synth 0.3 whitenoise sinc 3000-6000 fade 0.05 0.3 0.2'
clip katana_stealth_kill -2 'synth 0.25 whitenoise bandpass 4000 1500 fade 0.02 0.25 0.15' \
                            'synth 0.2 brownnoise lowpass 400 fade 0 0.2 0.15'
clip guillotine         -1 'synth 0.5 whitenoise sinc 600-1500 fade 0.05 0.5 0.1' \
                           'synth 0.25 brownnoise lowpass 250 fade 0 0.25 0.2'
clip handcuffs          -4 'synth 0.04 whitenoise highpass 3000 fade 0 0.04 0.03' 'trim 0 0.05' \
                           'synth 0.04 whitenoise highpass 2500 fade 0 0.04 0.03' 'trim 0 0.03' \
                           'synth 0.05 whitenoise highpass 2800 fade 0 0.05 0.04'
clip rifle_shot         -1 'synth 0.5 whitenoise lowpass 3000 overdrive 20 fade 0 0.5 0.45'
clip crossbow_reload    -6 'synth 0.25 sawtooth 120-260 lowpass 2000 fade 0 0.25 0.05' \
                           'synth 0.05 whitenoise highpass 2000 fade 0 0.05 0.04'
clip crossbow_fire      -4 'synth 0.06 square 140 lowpass 800 fade 0 0.06 0.05' \
                           'synth 0.25 whitenoise sinc 800-2500 fade 0 0.25 0.2'
clip hit                -1 'synth 0.1 brownnoise lowpass 350 overdrive 6 fade 0 0.1 0.09'
clip blood_squirt       -6 'synth 0.2 pinknoise bandpass 1800 900 fade 0.01 0.2 0.15'
clip blood_burst_longer -6 'synth 0.8 pinknoise bandpass 1200 800 tremolo 11 40 fade 0.05 0.8 0.5'

# --- alarm ------------------------------------------------------------------------
clip alert -8 'synth 0.12 square 880 synth 0.12 square mix 1100 lowpass 4000' \
              'synth 0.12 square 1320 lowpass 4000 fade 0 0.12 0.05'

# --- ambience and music (short loops) ------------------------------------------------
clip wind2 -10 'synth 1.5 brownnoise synth 1.5 pinknoise mix lowpass 600 tremolo 0.7 60 fade 0.3 1.5 0.5'
notes() {  # notes NAME LEVEL SECONDS-PER-NOTE NOTE... : a plucked phrase
  local name="$1" level="$2" len="$3"; shift 3
  local pieces=() n
  for n in "$@"; do pieces+=("synth $len pluck $n"); done
  clip "$name" "$level" "${pieces[@]}"
}
notes music_intro -8 0.35 A3 C4 E4 G4
notes music_home -8 0.35 F3 A3 C4 A3
notes music_selection -8 0.35 D3 F3 A3 D4 A3
notes music_skilltree -8 0.35 G3 B3 D4 B3
notes music_story -8 0.35 C4 E4 D4 G3
clip music_mercenaries -10 'synth 0.18 square E2 lowpass 500' 'synth 0.18 square E2 lowpass 500' \
                           'synth 0.18 square G2 lowpass 500' 'synth 0.18 square A2 lowpass 500' \
                           'synth 0.18 square E2 lowpass 500' 'synth 0.18 square E2 lowpass 500' \
                           'synth 0.18 square D2 lowpass 500' 'synth 0.18 square B1 lowpass 500'

# --- voice lines of the player (female voice) ------------------------------------
voice yes               en-us+f3 60 "Yes!"
voice no                en-us+f3 60 "No."
voice shit              en-us+f3 55 "Shit!"
voice fuck              en-us+f3 55 "Fuck!"
voice nice_one          en-us+f3 65 "Nice one."
voice gotcha            en-us+f3 65 "Gotcha!"
voice that_was_too_easy en-us+f3 60 "That was too easy."
voice nice_shot         en-us+f3 65 "Nice shot!"

# --- soldiers' shouts and death cries (male voice) -----------------------------------
voice alert_intruder    en+m3 40 "Intruder!"
voice alert_intruder2   en+m3 35 "Stop right there!"
voice die_ah_1          en+m3 30 "Aaah!"
voice die_1             en+m3 25 "Urgh."
voice die_6             en+m3 35 "Aargh!"
voice die_8             en+m3 20 "Ohhh."
voice die_10            en+m3 45 "Ah!"

echo "make-sounds: $(ls "$OUT"/*.wav | wc -l) clips in $OUT ($(du -sh "$OUT" | cut -f1))"
