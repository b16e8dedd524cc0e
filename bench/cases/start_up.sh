many_times() { for ((run = 0; run < 100; run++)); do "$@"; done; }

sox -n -r 8000 -b 8 small.wav synth 0.1 sine 440
report "brisel, small file: time / true" \
  "$(ratio "$(seconds many_times brisel small)" "$(seconds many_times /bin/true)")" at-most 1.5
