# Sourced by the project's scripts: installs what is missing and builds. Everything goes to standard error.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Not in the release preset, so that a build/ made by a plain `cmake -B build` keeps working.
export CMAKE_GENERATOR=Ninja

# With the build program of build/, which is added below. The tests configure with Ninja, whatever build/ uses.
build_packages=(g++ cmake pkgconf libsdl2-dev libspeexdsp-dev libfluidsynth-dev timgm6mb-soundfont)
test_packages=(libgtest-dev libgmock-dev sox ffmpeg zsh strace e2fsprogs ninja-build locales)
# The converters' tests hold them to the order in which a shell sorts names in these.
test_locales=(de_DE.UTF-8 en_US.UTF-8)

# Where there is no dpkg, a package counts as installed when the thing that we need of it is there.
is_provided() {
  case $1 in
    g++) command -v c++ ;;
    clang | libclang-rt-dev) command -v clang++ ;;
    ninja-build) command -v ninja ;;
    pkgconf) command -v pkg-config ;;
    sndfile-programs) command -v sndfile-convert ;;
    e2fsprogs) command -v chattr ;;
    locales) command -v locale-gen ;;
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
  claim_build_directory && exec 8>"$root/build/.install-lock"
  flock --nonblock 8 || { say_waiting && flock 8; }
  missing_packages "$@" && install_packages
  exec 8>&-
}

# missing_packages PACKAGE...: true when some are not installed, which are then in the array "missing".
missing_packages() {
  local package
  missing=()
  for package; do
    [[ " ${missing[*]} " == *" $package "* ]] || is_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]}))
}

install_packages() {
  local wanted=("${missing[@]}") lists status=0
  echo "Installing ${wanted[*]}" >&2
  # A sudo that asks for a password asks here, on the terminal; its answer is then kept for apt-get.
  if ((EUID != 0)) && ! sudo true; then
    echo "Could not install ${wanted[*]}: sudo did not let us act as root." >&2
    exit 1
  fi
  # apt-get finishes the step that it is in before it heeds Ctrl+C, and set-up stops after it.
  interrupted=
  trap 'interrupted=yes' INT
  apt_get update || status=$?
  end_if_interrupted
  ((status == 0)) || { echo "$apt_output" >&2 && echo "Could not read the package lists." >&2 && exit 1; }
  lists=$apt_output
  apt_get install --yes --no-install-recommends "${wanted[@]}" || status=$?
  end_if_interrupted
  trap - INT
  if ((status == 0)); then
    # An apt-get that a signal cut short may still end with 0.
    missing_packages "${wanted[@]}" || return 0
    echo "$apt_output" >&2
    local them=them
    ((${#missing[@]} > 1)) || them=it
    echo "Could not install ${missing[*]}: apt-get ended without an error, but did not install $them." \
      "Run the command again; where that does not help, install $them with apt-get yourself, which says why" \
      "not." >&2
    exit 1
  fi
  missing=("${wanted[@]}")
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

# end_if_interrupted: after a Ctrl+C during the install of "wanted", says what it left, and ends by the signal.
end_if_interrupted() {
  [[ -n $interrupted ]] || return 0
  trap - INT
  if missing_packages "${wanted[@]}"; then
    echo "Stopped. Not installed yet: ${missing[*]} (the next run installs what is missing)." >&2
  else
    echo "Stopped, with everything installed: ${wanted[*]}." >&2
  fi
  kill -INT $BASHPID
}

# apt_get ARGUMENT...: runs apt-get as root, its output into "apt_output". While another program holds one of
# the package manager's locks, it waits for that program, for ten minutes at most: apt-get itself waits only
# for dpkg's lock, and fails at once on the package lists' lock and on the downloads'.
apt_get() {
  local as_root=() deadline=$((SECONDS + package_lock_wait)) timeout status_fd=()
  ((EUID == 0)) || as_root=(sudo)
  # apt's progress, "pmstatus:sox:42.8571:Unpacking sox (amd64)", on its standard error beside its warnings.
  [[ ! -t 2 ]] || status_fd=(-o APT::Status-Fd=2)
  while :; do
    while package_manager_is_busy; do
      ((SECONDS < deadline)) || give_up_waiting
      say_waiting
      sleep 1
      [[ -z ${interrupted:-} ]] || return 1
    done
    timeout=$((deadline > SECONDS ? deadline - SECONDS : 1))
    # A sudo that asks for a password asks on the terminal, past the captured output. apt's lines are read
    # here, so they are in English. A service that a package starts must not keep the install lock. The
    # subshell outlives a Ctrl+C, so that apt-get's output is kept.
    apt_output=$(
      trap : INT
      { "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$timeout" \
        "${status_fd[@]}" "$@" 2>&1 >&3 3>&- </dev/null 8>&- | follow_apt; } 3>&1
    ) && return 0
    [[ -z ${interrupted:-} && $apt_output =~ $apt_held_lock ]] || return 1
    held_lock=${BASH_REMATCH[1]} holder=${BASH_REMATCH[3]:-another program}
    ((SECONDS < deadline)) || give_up_waiting
    say_waiting
    sleep 1
  done
}

stopping="Stopping once apt-get has finished the step that it is in."

# follow_apt: passes apt-get's lines through, but shows its progress on the terminal, and says at once what
# a Ctrl+C does.
follow_apt() {
  local line fields said=
  trap '[[ -n $said ]] || { end_progress && echo "$stopping" >&2 && said=yes; }' INT
  while IFS= read -r line || [[ -n $line ]]; do
    case $line in
      dlstatus:* | pmstatus:*)
        IFS=: read -r _ _ fields <<<"$line"
        show_progress "${fields%%[.:]*}% ${fields#*:}"
        ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
  end_progress
}

# follow_build: passes a build's lines through, and shows on the terminal how many of its steps are done, as
# Ninja counts them ("[12/340] Building ...") or make ("[ 40%] Building ...").
follow_build() {
  local line
  while IFS= read -r line || [[ -n $line ]]; do
    printf '%s\n' "$line"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      show_progress "Building: ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps done"
    elif [[ $line =~ ^\[\ *([0-9]+%)\] ]]; then
      show_progress "Building: ${BASH_REMATCH[1]} done"
    fi
  done
  end_progress
}

# show_progress TEXT: puts TEXT on the terminal's last line in place of the one before. Only a terminal is
# given progress, which would flood a log.
show_progress() {
  if [[ -z ${columns:-} ]]; then
    columns=$(stty size <&2 2>/dev/null) || true
    columns=${columns#* }
    # A terminal that does not know its size says 0.
    [[ $columns =~ ^[0-9]+$ ]] && ((columns > 1)) || columns=80
  fi
  printf '\r\e[K%s' "${1:0:columns-1}" >&2
  progress_shown=yes
}

end_progress() {
  [[ -z ${progress_shown:-} ]] || printf '\r\e[K' >&2
  progress_shown=
}

# How long apt_get waits for another program's lock, in seconds.
package_lock_wait=600

# apt's words for a lock that another program holds, "E: Could not get lock /var/lib/apt/lists/lock. It is held
# by process 99 (apt-get)", in older versions without the holder: the lock is BASH_REMATCH[1], the holder [3].
apt_held_lock=$'E: Could not get lock ([^ \n]*[^. \n])(\\. It is held by ([^\n]+))?'

say_waiting() {
  [[ -n ${said_waiting:-} ]] && return
  echo "Waiting for another package installation to finish." >&2
  said_waiting=yes
}

give_up_waiting() {
  echo "Could not install ${missing[*]}: after ten minutes, $held_lock is still held by $holder." >&2
  exit 1
}

package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# package_manager_is_busy: true while another program holds one of the package manager's locks: "held_lock", by
# "holder", whom it names as apt does: "process 99 (apt-get)".
package_manager_is_busy() {
  local lock file_id pid program
  for lock in "${package_locks[@]}"; do
    # A lock file that is not there is held by nobody: removing the package lists removes theirs too.
    file_id=$(stat -c '%Hd %Ld %i' -- "$lock" 2>/dev/null | awk '{ printf "%02x:%02x:%s", $1, $2, $3 }')
    [[ -n $file_id ]] || continue
    # The kernel lists each held lock with the process that took it and the device and inode of its file,
    # "1: POSIX  ADVISORY  WRITE 4242 fe:00:408225 0 EOF", and a waiting one with "->" after the number.
    pid=$(awk -v file_id="$file_id" '$2 != "->" { for (i = 3; i <= NF; i++) if ($i == file_id) print $(i - 1) }' \
      /proc/locks 2>/dev/null | head -n 1)
    [[ -n $pid ]] || continue
    # An open file description's lock has no process (-1), and the one that took a lock may have ended.
    held_lock=$lock holder="another program"
    ((pid > 0)) || return 0
    holder="process $pid"
    program=$(cat "/proc/$pid/comm" 2>/dev/null) && holder+=" ($program)"
    return 0
  done
  return 1
}

# Runs a command and shows its output only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1 </dev/null) || { echo "$output" >&2 && return 1; }
}

# Makes the test locales that the system lacks. Only root can; elsewhere the tests that need them are skipped.
make_test_locales() {
  local locale wanted=()
  for locale in "${test_locales[@]}"; do
    locale -a 2>/dev/null | grep -qixF "${locale%.UTF-8}.utf8" || wanted+=("$locale")
  done
  ((${#wanted[@]})) && ((EUID == 0)) && command -v locale-gen >/dev/null || return 0
  echo "Making the locales ${wanted[*]}" >&2
  for locale in "${wanted[@]}"; do
    grep -qxF "$locale UTF-8" /etc/locale.gen 2>/dev/null || echo "$locale UTF-8" >>/etc/locale.gen
  done
  quietly locale-gen || echo "Could not make ${wanted[*]}: the tests that need them are skipped." >&2
}

# lock_build: waits for any other of the project's scripts that configures or builds, and holds the lock on
# file descriptor 9 until the shell closes it or ends. Several ./run may stand in one pipeline.
lock_build() {
  claim_build_directory && exec 9>"$root/build/.lock" && flock 9
}

# claim_build_directory: makes build/, or ends with the line that gives it back where another user made it
# (root, in an earlier `sudo ./run`) and we cannot write there.
claim_build_directory() {
  local build=$root/build unwritable
  [[ -d $build ]] || make_build_directory
  if on_read_only_file_system "$build"; then
    echo "Cannot write to $build, which is on a read-only file system. Clone the project where you can" \
      "write, and run it there." >&2
    exit 1
  fi
  # Folders, and the locks and build logs that are written in place; another's file in our own folder is
  # replaced all the same.
  unwritable=$(find "$build" \( -type d -o -name '.*' \) ! -writable -print -quit 2>/dev/null)
  [[ -n $unwritable ]] || return 0
  if lsattr -d -- "$unwritable" 2>/dev/null | cut -d' ' -f1 | grep -q '[ia]'; then
    echo "Cannot write to $unwritable, which is immutable or append-only. Make build/ writable again with:" >&2
    echo "  chattr -R -i -a $(printf %q "$build")" >&2
  elif [[ $(stat -c %u -- "$unwritable") == "$EUID" ]]; then
    echo "Cannot write to $unwritable. Make build/ writable again with:" >&2
    echo "  chmod -R u+w $(printf %q "$build")" >&2
  else
    say_give_back "Cannot write to $unwritable, which is $(owner_of "$unwritable")'s. Make build/ yours again" \
      "$build"
  fi
  exit 1
}

# make_build_directory: makes build/, or ends with what keeps it from being made there and what to do.
make_build_directory() {
  local error
  if error=$(LC_ALL=C mkdir -- "$root/build" 2>&1) || [[ -d $root/build ]]; then return 0; fi
  local cannot="Cannot make build/ in $root" elsewhere="Clone the project where you can write"
  if on_read_only_file_system "$root"; then
    echo "$cannot, which is on a read-only file system. $elsewhere, and run it there." >&2
  elif [[ -e $root/build || -L $root/build ]]; then
    echo "$cannot: a file of that name is in the way. Move it aside, such as with:" >&2
    echo "  mv $(printf %q "$root/build") $(printf %q "$root/build.old")" >&2
  elif [[ $error != *"Permission denied" ]]; then
    echo "$cannot: ${error##*: }." >&2
  elif [[ $(stat -c %u -- "$root") == "$EUID" ]]; then
    echo "$cannot, which is not writable. $elsewhere, or make that folder writable with:" >&2
    echo "  chmod u+w $(printf %q "$root")" >&2
  else
    say_give_back "$cannot, which is $(owner_of "$root")'s. $elsewhere, or make the clone yours" "$root"
  fi
  exit 1
}

# say_give_back TEXT FOLDER: ends TEXT with the line that makes FOLDER and all in it ours.
say_give_back() {
  local user group give_back
  # Where the system has no name for an id, id prints the number and fails.
  user=$(id -un 2>/dev/null) || user=$(id -u)
  group=$(id -gn 2>/dev/null) || group=$(id -g)
  user+=:$group
  give_back="chown -R $(printf %q "$user") $(printf %q "$2")"
  if command -v sudo >/dev/null; then
    echo "$1 with:" >&2
    echo "  sudo $give_back" >&2
  else
    echo "$1, as root, with:" >&2
    echo "  $give_back" >&2
  fi
}

# owner_of FILE: the name of its owner, or "user 1234" where the system has none for it.
owner_of() {
  local owner
  owner=$(stat -c %U -- "$1")
  [[ $owner != UNKNOWN ]] || owner="user $(stat -c %u -- "$1")"
  echo "$owner"
}

on_read_only_file_system() {
  [[ ,$(findmnt --noheadings --output OPTIONS --target "$1" 2>/dev/null), == *,ro,* ]]
}

# configure PRESET [CMAKE_OPTION...]: a build directory that an earlier configure left half made, a plain
# `cmake -B build` that found no build program perhaps, is configured afresh.
configure() {
  local directory=$root/build
  [[ $1 == release ]] || directory=$root/build/$1
  local fresh=()
  [[ ! -f $directory/CMakeCache.txt ]] || is_configured "$directory" || fresh=(--fresh)
  (cd "$root" && quietly cmake --preset "$1" "${fresh[@]}" "${@:2}")
}

# is_configured DIRECTORY: a configure ran there to its end, so its cache names the build program for good.
is_configured() {
  [[ -f $1/CMakeCache.txt && -f $1/cmake_install.cmake ]]
}

# build TARGET...: brings those optimised programs up to date; the target "programs" stands for all 43.
build() (
  lock_build
  # A first configure cut short, by Ctrl+C during its generate step perhaps, leaves no build file.
  if [[ ! -f $root/build/build.ninja && ! -f $root/build/Makefile ]]; then
    echo "Building; the first time takes a moment." >&2
    configure release
  fi
  showing_steps cmake --build "$root/build" --parallel "$(nproc)" --target "$@"
)

# showing_steps COMMAND...: runs a build as quietly does, and shows on the terminal how far it is.
showing_steps() {
  if [[ ! -t 2 ]]; then
    quietly "$@"
    return
  fi
  local output
  output=$("$@" 2>&1 </dev/null | follow_build) || { echo "$output" >&2 && return 1; }
}

# The release preset leaves the generator to CMAKE_GENERATOR, Ninja, so that a build/ made by a plain `cmake -B
# build` keeps the one that it chose, Unix Makefiles.
if is_configured "$root/build" &&
  grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$root/build/CMakeCache.txt"; then
  build_packages+=(make)
else
  build_packages+=(ninja-build)
fi
