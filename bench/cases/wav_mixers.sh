for name in a b c d; do head -c 128M /dev/urandom | sox -t u8 -r 22050 -c 1 - "$name.wav"; done

sox_mix=$(tries=3 seconds sox -D -m a.wav b.wav c.wav d.wav out.wav)
for method in 1 2 3 4 5; do
  report "pardux -m$method, 4 x 128 MB: times as fast as sox -m" \
    "$(ratio "$sox_mix" "$(tries=3 seconds pardux a b c d out "-m$method")")" at-least $((method == 1 ? 8 : 2))
done
report "pardux: peak MiB" "$(peak_mib pardux a b c d out)" at-most 8

sox_mix=$(tries=3 seconds sox -D -m a.wav b.wav out.wav)
report "verwol, 2 x 128 MB: times as fast as sox -m" \
  "$(ratio "$sox_mix" "$(tries=3 seconds verwol a b out)")" at-least 1
report "verwol: peak MiB" "$(peak_mib verwol a b out)" at-most 8
