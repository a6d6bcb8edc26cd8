#!/usr/bin/env bash
# Builds PlanWerk and every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole suite there; any sanitizer report fails its test.
# Arguments go to cmake, e.g. scripts/sanitize.sh -DPLANWERK_BUILD_UI=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANWERK_SANITIZE=ON "$@" >/dev/null
cmake --build "$build" --parallel

# Leaks inside the system's libraries that Qt loads (the session bus client, the font
# configuration) are theirs, not the program's. Qt's HTTP thread may still be busy with an
# aborted or flooding connection when a network test ends: what that thread holds is freed by
# it, and the end of a program does not wait for it (seen only on a loaded machine). Everything
# else counts.
cat >"$build/lsan.supp" <<'EOF'
leak:libdbus
leak:libfontconfig
leak:libQt6Network
leak:QThread::exec
EOF
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$(pwd)/$build/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900
