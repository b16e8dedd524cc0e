# chunk ID HEX...: the bytes of a chunk with a body of less than 256 bytes, in hexadecimal.
chunk() { printf '%s' "$1" | od -An -tx1 && printf '00 00 00 %02X ' $(($# - 1)) && echo "${@:2}"; }

# Nine notes, struck anew four times a second, keep every voice busy.
events=()
for key in 24 30 37 3C 40 43 48 4C 4F; do events+=(90 "$key" 64 1D); done
sequence=$(chunk FORM 58 4D 49 44 $(chunk EVNT "${events[@]}" 1E FF 2F 00))
hex $(chunk FORM 58 44 49 52 $(chunk INFO 01 00)) $(chunk "CAT " 58 4D 49 44 $sequence) >chords.xmi
hex 00 00 08 00 00 00 FF FF 0E 00 00 E1 18 F3 56 00 06 E1 00 F2 37 00 >chords.ad

report "glokar, nine voices: times real time" "$(FERNOKS_KEYS=300=esc real_time_factor glokar chords)" at-least 100
