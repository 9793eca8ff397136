#!/usr/bin/env bash
# The startup's memory check under DOSBox: INSTALL.COM started by LOWMEM.COM with 48 KB free
# ends at once with the startup's own line (platform/dos/crt0.S) and status 1; with 68 KB free it
# runs, and, without a driver file, reports the missing driver as the PC model does.
#   low_memory_dosbox_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: low_memory_dosbox_test.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/dist"
cp "$build/INSTALL.COM" "$build/LOWMEM.COM" "$work/dist/"
failures=0

# check PARAGRAPHS EXPECTED_STATUS EXPECTED_OUTPUT (printf %b text)
check() {
    local status
    if ! status=$("$source_dir/tools/dosbox-run" --drive-c "$work/c" --dist "$work/dist" \
        --program LOWMEM.COM --out "$work/out" -- "$1" | tail -n 1); then
        echo "FAIL: dosbox-run could not run LOWMEM.COM" >&2
        exit 1
    fi
    printf '%b' "$3" >"$work/expected"
    if [ "$status" != "$2" ] || ! cmp -s "$work/out" "$work/expected"; then
        echo "FAIL: $1 paragraphs free: status $status (expected $2), output then expected:" >&2
        od -c "$work/out" >&2
        od -c "$work/expected" >&2
        failures=$((failures + 1))
    fi
}

# The startup's line, as msg_no_memory in platform/dos/crt0.S holds it (a $-terminated string).
startup_line=$(awk '/^msg_no_memory:/ { getline; sub(/^[^"]*"/, ""); sub(/\$"$/, ""); print }' \
    "$source_dir/platform/dos/crt0.S")
[ -n "$startup_line" ] || { echo "FAIL: no msg_no_memory in platform/dos/crt0.S" >&2; exit 1; }
check 0C00 1 "$startup_line"
mkdir "$work/model-c"
# The model's output as printf %b text, every byte as \xHH.
model_out=$(cd "$work/dist" && "$build/install-sim" --drive-c "$work/model-c" --dos-version 5.0 |
    od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g') || true
check 1100 1 "$model_out"
[ -z "$(ls -A "$work/c")" ] || { echo "FAIL: drive C was changed" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || exit 1
echo "PASS"
