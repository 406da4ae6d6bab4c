# Sourced by the scripts that run native programs (web/build.sh, web/test.sh,
# scripts/pictures.sh), from the top of the source folder:
#   native_build FALLBACK TARGET...
# builds the TARGETs in a native build of this source and sets $native to its
# folder: $RING_NATIVE_BUILD where given; else build/, scripts/setup.sh's,
# where it was configured from this source and has the TARGETs; else FALLBACK,
# configured here when it is new.

# Whether build folder $1 was configured from this source folder.
native_build_is_ours() {
  local home
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null) || return 1
  [ -n "$home" ] && [ "$(cd "$home" 2>/dev/null && pwd -P)" = "$(pwd -P)" ]
}

# Whether build folder $1 has each target named after it.
native_build_has() {
  local dir=$1 target
  shift
  for target in "$@"; do
    grep -q "/$target\.dir\$" "$dir/CMakeFiles/TargetDirectories.txt" 2>/dev/null || return 1
  done
}

native_build() {
  local fallback=$1 dir
  shift
  if [ -n "${RING_NATIVE_BUILD:-}" ]; then
    dir=$RING_NATIVE_BUILD
  elif native_build_is_ours build && native_build_has build "$@"; then
    dir=build
  else
    dir=$fallback
  fi
  if [ -f "$dir/CMakeCache.txt" ] && ! native_build_is_ours "$dir"; then
    echo "native build: $dir was configured from another source folder; remove it, or name another with RING_NATIVE_BUILD" >&2
    return 1
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DRING_BENCH=OFF >/dev/null
  elif [ "$dir" = "$fallback" ] && ! native_build_has "$dir" "$@"; then
    # The script's own folder, configured earlier without these targets (the
    # window, or the tests before GoogleTest was there).
    cmake -S . -B "$dir" -DRING_WINDOW=ON -DRING_TESTS=AUTO >/dev/null
  fi
  if ! native_build_has "$dir" "$@"; then
    echo "native build: $dir lacks one of the targets $*: configured without the tests (GoogleTest) or the window (SDL2)?" >&2
    return 1
  fi
  cmake --build "$dir" -j"${RING_JOBS:-$(nproc)}" --target "$@" >/dev/null
  native=$dir
}
