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
