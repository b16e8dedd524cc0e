require midicsv

# One track of 2^21 notes: 16 MiB and four million lines.
hex 00 90 3C 40 60 80 3C 00 >notes
for _ in {1..21}; do cat notes notes >twice && mv twice notes; done
{
  printf MThd && hex 00 00 00 06 00 00 00 01 00 60
  printf MTrk && hex 01 00 00 04 && cat notes && hex 00 FF 2F 00
} >big.mid

report "notarix -all, 16 MB: time / midicsv" \
  "$(ratio "$(tries=5 seconds notarix big -all)" "$(tries=5 seconds midicsv big.mid)")" at-most 1
report "notarix -all, 16 MB: peak MiB" "$(peak_mib notarix big -all)" at-most 8
