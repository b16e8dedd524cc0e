# Five minutes at 96 ticks a second: nine held voices with feedback, tremolo and vibrato, each struck anew
# twice a second.
{
  hex 43 54 4D 46 01 01 28 00 38 00 30 00 60 00
  head -c 22 /dev/zero
  hex 01 00 78 00 E1 E1 18 08 F2 F2 24 24 00 00 0A 00 00 00 00 00
  hex 00 90 30 64 00 34 64 00 37 64 00 3C 64 00 40 64 00 43 64 00 48 64 00 4C 64 00 4F 64
  hex 30 30 00 00 30 64 $(for note in 34 37 3C 40 43 48 4C 4F; do echo 00 $note 00 00 $note 64; done) >chord
  for ((beat = 0; beat < 600; beat++)); do cat chord; done
  hex 00 FF 2F 00
} >nine.cmf
report "kazomir, nine voices: times real time" "$(real_time_factor kazomir nine)" at-least 100
