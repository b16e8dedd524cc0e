require fluidsynth openttd-openmsx

cp /usr/share/games/openttd/baseset/openmsx/tttheme2.mid song.mid
font=/usr/share/sounds/sf2/default-GM.sf2

ours=$(FERNOKS_SOUNDFONT=$font real_time_factor orgalin song)
took=$(tries=3 seconds fluidsynth -ni -r 48000 -F theirs.wav "$font" song.mid)
theirs=$(ratio "$(soxi -D theirs.wav)" "$took")
report "orgalin, recording: speed / fluidsynth -F" "$(ratio "$ours" "$theirs")" at-least 0.8
report "  times real time" "$ours"
report "  with FERNOKS_AUDIO=none" \
  "$(ratio "$(soxi -D recording.wav)" "$(FERNOKS_AUDIO=none seconds orgalin song)")"
