sox -n -r 44100 -b 16 -c 2 streamed.wav synth 300 pinknoise
sox -n -r 8000 -b 8 loaded.wav synth 75 pinknoise
report "zirpon, streamed 44.1 kHz stereo: times real time" "$(real_time_factor zirpon streamed)" at-least 150
report "zirpon, loaded 8 kHz: times real time" "$(real_time_factor zirpon loaded)" at-least 150
