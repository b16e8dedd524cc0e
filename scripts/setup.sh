# Sourced by the project's scripts: installs what is missing and builds. Everything goes to standard error.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Not in the release preset, so that a build/ made by a plain `cmake -B build` keeps working.
export CMAKE_GENERATOR=Ninja

build_packages=(g++ cmake ninja-build pkgconf libsdl2-dev libspeexdsp-dev libfluidsynth-dev timgm6mb-soundfont)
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
  local package missing=() as_root=()
  for package; do is_installed "$package" || missing+=("$package"); done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  if ! command -v apt-get >/dev/null || { ((EUID != 0)) && ! command -v sudo >/dev/null; }; then
    echo "Please install these first (the names are Debian's): ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  # A sudo that asks for a password asks on the terminal, past the captured output. The lock timeout lets
  # a second install, or the system's own updates, finish first.
  local apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  quietly "${apt_get[@]}" update || { echo "Could not read the package lists." >&2 && exit 1; }
  quietly "${apt_get[@]}" install --yes --no-install-recommends "${missing[@]}" ||
    { echo "Could not install ${missing[*]}." >&2 && exit 1; }
}

# Runs a command and shows its output only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1 </dev/null) || { echo "$output" >&2 && return 1; }
}

# build TARGET...: brings those optimised programs up to date; the target "programs" stands for all 43.
build() (
  cd "$root"
  if [[ ! -f build/cmake_install.cmake ]]; then
    echo "Building; the first time takes a moment." >&2
    quietly cmake --preset release
  fi
  mkdir -p build && exec 9>build/.lock && flock 9 # Several ./run may stand in one pipeline.
  quietly cmake --build build --parallel "$(nproc)" --target "$@"
)
