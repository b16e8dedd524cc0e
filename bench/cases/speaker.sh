for rate in 11025 22050; do
  sox -R -n -r "$rate" -b 8 -c 1 "noise$rate.wav" synth 25 pinknoise
  report "piepril, timer, $rate Hz: times real time" "$(real_time_factor piepril "noise$rate.wav")" at-least 40
done
report "piepril -1, 22050 Hz: times real time" "$(real_time_factor piepril noise22050.wav -1)"
report "piepril -2, 22050 Hz: times real time" "$(real_time_factor piepril noise22050.wav -2)"
report "piepril12, 22050 Hz: times real time" "$(real_time_factor piepril12 noise22050.wav 22050)"
