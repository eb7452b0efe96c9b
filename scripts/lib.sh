# Shared by the scripts (sourced, never run): configuring a build folder the
# way the test command does, and timing its phases.

# The generator of a build folder: the one it was made with, else Ninja.
isp_generator() {
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ]; then
    sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache"
  else
    echo Ninja
  fi
}

# isp_configure DIR [CMAKE ARGS...]: configures DIR from this tree. Sources are
# compiled in unity batches (cmake/UnityBuild.cmake), which roughly halves a
# cold build; a native build links with lld.
isp_configure() {
  local dir="$1"
  shift
  local fast=(-DCMAKE_UNITY_BUILD=ON)
  case " $* " in
    *CMAKE_TOOLCHAIN_FILE*) ;;
    *) fast+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld) ;;
  esac
  cmake -G "$(isp_generator "$dir")" -S . -B "$dir" "${fast[@]}" "$@"
}

# isp_phase NAME COMMAND...: runs the command and notes how long it took in
# $ISP_PHASE_LOG (when set), one "NAME SECONDS" line per phase; returns the
# command's exit status. (Called as "isp_phase ... || fail", the shell's -e
# does not act inside it, so the status is passed on explicitly.)
isp_phase() {
  local name="$1"
  shift
  local start=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - start))
  printf 'phase: %s took %d s\n' "$name" "$took"
  if [ -n "${ISP_PHASE_LOG:-}" ]; then printf '%s %d\n' "$name" "$took" >>"$ISP_PHASE_LOG"; fi
  return "$status"
}

# isp_checks NAME LOG: the step and failure lines of the check NAME, whose
# details go to LOG. `step TEXT` says what is done; `fail TEXT` says what
# failed and where to read more, and ends the script.
isp_checks() {
  ISP_CHECK_NAME=$1
  ISP_CHECK_LOG=${2:-}
}
step() { printf '%s: %s\n' "$ISP_CHECK_NAME" "$*"; }
fail() {
  if [ -n "$ISP_CHECK_LOG" ]; then
    printf '%s: FAILED: %s (details in %s)\n' "$ISP_CHECK_NAME" "$*" "$ISP_CHECK_LOG" >&2
  else
    printf '%s: FAILED: %s\n' "$ISP_CHECK_NAME" "$*" >&2
  fi
  exit 1
}

# isp_wait_until CONDITION [TENTHS]: evaluates the shell condition every
# 0.1 s until it holds, for at most TENTHS tries (600: a minute); fails the
# check when it never does.
isp_wait_until() {
  local tries=${2:-600} _
  for _ in $(seq "$tries"); do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "gave up waiting for: $1"
}

# isp_start_device PID_VAR LINK LOG PROGRAM [ARGS...]: starts the device
# simulator PROGRAM serving the pseudo-terminal LINK (which it makes), its
# output appended to LOG, and waits until the link is there. The process id
# lands in the variable PID_VAR. Returns non-zero when no link comes within
# 10 s.
isp_start_device() {
  local pid_var=$1 link=$2 log=$3 _
  shift 3
  rm -f "$link"
  "$@" --link "$link" >>"$log" 2>&1 &
  printf -v "$pid_var" '%s' "$!"
  for _ in $(seq 100); do
    [ -e "$link" ] && return 0
    sleep 0.1
  done
  return 1
}

# isp_stop_process PID: asks the process to end as Ctrl+C does and waits for
# it (a device simulator writes its flash dump on the way out). An empty PID
# does nothing.
isp_stop_process() {
  [ -n "${1:-}" ] || return 0
  kill -INT "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# isp_wine_prefix DIR LOG: a Wine prefix of our own in DIR, made on first use:
# no Mono or Gecko dialogs, no menu entries in the home folder, no USB driver
# host (whose idle polling costs CPU). Exports what the wine commands read.
isp_wine_prefix() {
  mkdir -p "$1"
  export WINEPREFIX
  WINEPREFIX="$(cd "$1" && pwd)"
  export WINEDEBUG=-all
  # Wine stores Windows file names on the disk in the locale's encoding: in
  # a bare machine's C locale a name with Polish letters cannot be made.
  export LC_ALL=C.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "making the Wine prefix $WINEPREFIX"
    wineboot -i >>"$2" 2>&1 || fail "wineboot"
    wineserver -w
  fi
}

# isp_wine_server LOG [--fresh]: one Wine server for the prefix while the
# check runs, which saves its start at every program; its services are
# started by one program first, since two programs starting them at once can
# leave one hanging. The server reports a closed pseudo-terminal with a dump,
# so its output goes to LOG. A server already running serves as well, unless
# --fresh asks for one of this shell's own (one started without the display
# that a window needs draws nowhere).
isp_wine_server() {
  if [ "${2:-}" = --fresh ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w
  fi
  wineserver -p >>"$1" 2>&1 || true
  wine cmd /c exit >>"$1" 2>&1 || fail "starting Wine"
}

# isp_window_titled PATTERN: the id of the visible window whose title
# matches, once it is there.
isp_window_titled() {
  local id=""
  isp_wait_until "id=\$(xdotool search --onlyvisible --name '$1' 2>/dev/null | head -1); [ -n \"\$id\" ]"
  echo "$id"
}

# isp_wait_title_idle WINDOW: waits until the window's title has been the
# caption alone ("ISP") for two seconds: during a run it names the current
# step, except for moments between steps. Fails after two minutes.
isp_wait_title_idle() {
  local idle=0 _
  for _ in $(seq 1200); do
    if [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "ISP" ]; then idle=$((idle + 1)); else idle=0; fi
    [ "$idle" -ge 20 ] && return 0
    sleep 0.1
  done
  fail "the run in the window did not end"
}

# isp_shoot FILE [WINDOW]: a picture of the whole display cut to the windows
# on it, or of WINDOW alone, framed, saved as FILE (PNG).
isp_shoot() {
  sleep 0.7  # the last paint reaches the display
  if [ -n "${2:-}" ]; then
    import -window "$2" png:- | convert - -bordercolor gray40 -border 1 "$1"
  else
    import -window root png:- | convert - -trim +repage "$1"
  fi
}
