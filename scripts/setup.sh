# Sourced by the project's scripts: installs what is missing and builds. Everything goes to standard error.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Not in the release preset, so that a build/ made by a plain `cmake -B build` keeps working.
export CMAKE_GENERATOR=Ninja

# make is for a plain `cmake -B build`, which chooses Unix Makefiles.
build_packages=(g++ cmake make ninja-build pkgconf libsdl2-dev libspeexdsp-dev libfluidsynth-dev
  timgm6mb-soundfont)
test_packages=(libgtest-dev libgmock-dev sox ffmpeg zsh)

# Where there is no dpkg, a package counts as installed when the thing that we need of it is there.
is_provided() {
  case $1 in
    g++) command -v c++ ;;
    clang | libclang-rt-dev) command -v clang++ ;;
    ninja-build) command -v ninja ;;
    pkgconf) command -v pkg-config ;;
    sndfile-programs) command -v sndfile-convert ;;
    time) test -x /usr/bin/time ;;
    lib*-dev) local name=${1#lib} && pkg-config --exists "${name%-dev}" ;;
    *-soundfont | openttd-openmsx) true ;; # Data files: whoever needs one says so.
    *) command -v "$1" ;;
  esac >/dev/null 2>&1
}

is_installed() {
  if command -v apt-get >/dev/null; then
    [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$1" 2>/dev/null) == installed* ]]
  else
    is_provided "$1"
  fi
}

# require PACKAGE...
require() {
  local missing
  missing_packages "$@" || return 0
  if ! command -v apt-get >/dev/null || { ((EUID != 0)) && ! command -v sudo >/dev/null; }; then
    echo "Please install these first (the names are Debian's): ${missing[*]}" >&2
    exit 1
  fi
  # One install at a time from this tree: a second script waits here and then finds the packages there.
  mkdir -p "$root/build" && exec 8>"$root/build/.install-lock"
  flock --nonblock 8 || { say_waiting && flock 8; }
  missing_packages "$@" && install_packages
  exec 8>&-
}

# missing_packages PACKAGE...: true when some are not installed, which are then in the array "missing".
missing_packages() {
  local package
  missing=()
  for package; do is_installed "$package" || missing+=("$package"); done
  ((${#missing[@]}))
}

install_packages() {
  echo "Installing ${missing[*]}" >&2
  # A sudo that asks for a password asks here, on the terminal; its answer is then kept for apt-get.
  if ((EUID != 0)) && ! sudo true; then
    echo "Could not install ${missing[*]}: sudo did not let us act as root." >&2
    exit 1
  fi
  local lists
  apt_get update || { echo "$apt_output" >&2 && echo "Could not read the package lists." >&2 && exit 1; }
  lists=$apt_output
  apt_get install --yes --no-install-recommends "${missing[@]}" && return 0
  local failed count
  if failed=$(grep '^E: Failed to fetch' <<<"$apt_output"); then
    # A line a package, and each gives the same reason when the mirror cannot be reached.
    count=$(wc -l <<<"$failed")
    head -n 3 <<<"$failed" >&2
    ((count <= 3)) || echo "... and $((count - 3)) more like these" >&2
    if ((count == 1)); then count="1 package"; else count="$count packages"; fi
    echo "Could not install ${missing[*]}: $count could not be downloaded." >&2
  # apt-get update only warns of a source that it cannot reach, and install then finds none of the packages.
  elif failed=$(grep -E '^[WE]: Failed to fetch' <<<"$lists"); then
    echo "$failed" >&2
    echo "Could not install ${missing[*]}: the package lists could not be read." >&2
  else
    echo "$apt_output" >&2
    echo "Could not install ${missing[*]}." >&2
  fi
  exit 1
}

# apt_get ARGUMENT...: runs apt-get as root, its output into "apt_output". While another program holds one of
# the package manager's locks, it waits for that program, for ten minutes at most: apt-get itself waits only
# for dpkg's lock, and fails at once on the package lists' lock and on the downloads'.
apt_get() {
  local as_root=() deadline=$((SECONDS + 600)) timeout
  ((EUID == 0)) || as_root=(sudo)
  while :; do
    while is_package_manager_busy && ((SECONDS < deadline)); do
      say_waiting
      sleep 1
    done
    timeout=$((deadline > SECONDS ? deadline - SECONDS : 1))
    # A sudo that asks for a password asks on the terminal, past the captured output. apt's lines are read
    # here, so they are in English. A service that a package starts must not keep the install lock.
    apt_output=$("${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$timeout" "$@" 2>&1 </dev/null 8>&-) && return 0
    grep -q '^E: Could not get lock ' <<<"$apt_output" && ((SECONDS < deadline)) || return 1
    say_waiting
    sleep 1
  done
}

say_waiting() {
  [[ -n ${said_waiting:-} ]] && return
  echo "Waiting for another package installation to finish." >&2
  said_waiting=yes
}

package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

is_package_manager_busy() {
  local lock
  for lock in "${package_locks[@]}"; do
    # The kernel lists each held lock with the device and inode of its file: "fe:00:408225".
    grep -q " $(stat -c '%Hd %Ld %i' "$lock" | awk '{ printf "%02x:%02x:%s", $1, $2, $3 }') " /proc/locks &&
      return 0
  done 2>/dev/null
  return 1
}

# Runs a command and shows its output only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1 </dev/null) || { echo "$output" >&2 && return 1; }
}

# lock_build: waits for any other of the project's scripts that configures or builds, and holds the lock on
# file descriptor 9 until the shell closes it or ends. Several ./run may stand in one pipeline.
lock_build() {
  mkdir -p "$root/build" && exec 9>"$root/build/.lock" && flock 9
}

# configure PRESET [CMAKE_OPTION...]: a build directory that an earlier configure left half made, a plain
# `cmake -B build` that found no build program perhaps, is configured afresh.
configure() {
  local directory=$root/build
  [[ $1 == release ]] || directory=$root/build/$1
  local fresh=()
  [[ -f $directory/CMakeCache.txt && ! -f $directory/cmake_install.cmake ]] && fresh=(--fresh)
  (cd "$root" && quietly cmake --preset "$1" "${fresh[@]}" "${@:2}")
}

# build TARGET...: brings those optimised programs up to date; the target "programs" stands for all 43.
build() (
  lock_build
  if [[ ! -f $root/build/cmake_install.cmake ]]; then
    echo "Building; the first time takes a moment." >&2
    configure release
  fi
  quietly cmake --build "$root/build" --parallel "$(nproc)" --target "$@"
)
