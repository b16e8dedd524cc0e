require sndfile-programs

head -c 128M /dev/urandom | sox -t s16 -r 22050 -c 1 - -t wav big.w16
copy=$(seconds dd if=big.w16 of=copy bs=65520 conv=fsync)
report "tirvan, 128 MB: time / dd" \
  "$(time_ratio tirvan big out -- dd if=big.w16 of=copy bs=65520 conv=fsync)" at-most 1.25
report "  sox: time / dd" "$(ratio "$(tries=3 seconds sox -D -t wav big.w16 -b 8 out.wav)" "$copy")"
report "  sndfile-convert: time / dd" "$(ratio "$(tries=3 seconds sndfile-convert -pcmu8 big.w16 out.wav)" "$copy")"
report "tirvan, 128 MB: peak MiB" "$(peak_mib tirvan big out)" at-most 8

sox -t u8 -r 22050 -c 2 big.w16 -t wav big.wst
report "gaspel, 128 MB: time / dd" \
  "$(time_ratio gaspel big out -- dd if=big.wst of=copy bs=65520 conv=fsync)" at-most 1.25
