head -c 128M /dev/urandom >big.raw
sox -t u8 -r 22050 -c 1 big.raw big.wav

# compare INPUT OUTPUT COMMAND...: against dd on the larger of the two files, made by a first run.
compare() {
  local input=$1 output=$2 larger
  shift 2
  "$@" </dev/null >/dev/null 2>&1
  larger=$(ls -S "$input" "$output" | head -n 1)
  report "$*: time / dd" "$(time_ratio "$@" -- dd if="$larger" of=copy bs=65520 conv=fsync)" at-most 1.25
  report "  peak MiB" "$(peak_mib "$@")" at-most 8
  rm "$output" copy
}

# with_head FILE BYTE...: the samples behind those bytes. 128 MB are 08000000h.
with_head() { { hex "${@:2}" && cat big.raw; } >"$1"; }
zeros() { printf '00 %.0s' $(seq "$1"); }

compare big.wav big.vmf sorbek big
compare big.wav big.sam dravin big
compare big.raw out.wav bolvek big.raw out
compare big.raw out.wav wimbrel big.raw out
compare big.raw big.sgn quabel big.raw
compare big.raw big.snd pelvor big.raw -r8000
compare big.raw big.snd frelox big.raw
compare big.raw out.raw dormek big.raw out -s

with_head in 08
compare in in.wav fenrow in.
compare in in.wav fenrow2 in.
compare in in.wav fenrow2 in. -i
with_head in $(zeros 32) 40 1F $(zeros 7) 08 $(zeros 22)
compare in in.snd karnel in.
with_head in 00 00 00 08 $(zeros 11) 40 00 00 00 40 1F 00 00 40 $(zeros 7)
compare in in.wav grendal in.
with_head in 00 00 08 00 00 00 1F 40
compare in in.VOC bremix in

echo big >list.txt
lumbrek list big >/dev/null
compare big.wav out.syn lumbrek list out
compare big.syn 0001.WAV ostrap big
