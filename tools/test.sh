#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# headless: once in the normal build (and its dialog and start-up tests
# again under a Wayland compositor), the Windows edition and its installer
# under Wine, the Debian package (installed and purged again), once
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz
# harness for a fixed time.
#   REDAR_FUZZ_SECONDS   seconds per fuzz harness (default 45)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh" clang libclang-rt-14-dev g++-mingw-w64-x86-64 wine64 nsis \
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info
start=$SECONDS
export QT_QPA_PLATFORM=offscreen
unset DISPLAY

build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# The same build's dialog and start-up tests under Weston, with Wayland.
bash "$here/tools/test-wayland.sh" "$build"

bash "$here/tools/test-windows.sh"

# The Debian package, installed on this machine and purged again.
if [ "$(id -u)" -eq 0 ]; then
  bash "$here/tools/test-deb.sh"
else
  sudo bash "$here/tools/test-deb.sh"
fi

# The same suite with the sanitizers; any report ends the test with an error.
# (strict_string_checks stays off: libxkbcommon, which is not instrumented,
# hands strndup strings that are not terminated within their length.)
asan="$here/build-asan"
cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DREDAR_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir "$asan" --output-on-failure -j"$(nproc)"

REDAR_FUZZ_BUILD="$here/build-fuzz" bash "$here/tools/fuzz.sh" "${REDAR_FUZZ_SECONDS:-45}"
echo "tools/test.sh: all passed in $((SECONDS - start)) s"
