#!/usr/bin/env bash
# INSTALL.COM under DOSBox (DOS 5.0): the standard output and exit status of a completed run and
# of a run without a driver file, and what the completed run leaves on drive C, byte for byte as
# the PC model (install-sim, the same sources) gives them for the same distribution and drive C.
#   installer_dosbox_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: installer_dosbox_test.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check_bytes WHAT ACTUAL_FILE EXPECTED_TEXT (printf format)
check_bytes() {
    printf "%b" "$3" >"$work/expected"
    if ! cmp -s "$2" "$work/expected"; then
        fail "$1 differs; expected, then actual:"
        od -c "$work/expected" >&2
        od -c "$2" >&2
    fi
}

# run NAME: INSTALL.COM with drive C $work/NAME-c and distribution $work/NAME-dist; leaves the
# exit status in $status and the output in $work/NAME.out. The same run on the model: its
# status in $model_status, its output in $work/NAME-model.out, its drive C $work/NAME-model-c.
run() {
    if ! status=$("$source_dir/tools/dosbox-run" --drive-c "$work/$1-c" --dist "$work/$1-dist" \
        --dos-version 5.0 --out "$work/$1.out" | tail -n 1); then
        echo "FAIL: dosbox-run could not run INSTALL.COM" >&2
        exit 1
    fi
    mkdir "$work/$1-model-c"
    model_status=0
    (cd "$work/$1-dist" && "$build/install-sim" --drive-c "$work/$1-model-c" --dos-version 5.0) \
        >"$work/$1-model.out" || model_status=$?
}

# check_as_model NAME: the run's status and output are the model's.
check_as_model() {
    [ "$status" = "$model_status" ] || fail "$1: exit status $status, on the model $model_status"
    if ! cmp -s "$work/$1.out" "$work/$1-model.out"; then
        fail "$1: standard output differs from the model's; the model's, then DOSBox's:"
        od -c "$work/$1-model.out" >&2
        od -c "$work/$1.out" >&2
    fi
}

mkdir "$work/completed-c" "$work/completed-dist"
cp "$build/INSTALL.COM" "$build/RUVIN120.COM" "$build/dist/QZ5M120A.SYS" "$work/completed-dist/"
run completed
[ "$status" = 0 ] || fail "completed run: exit status $status, expected 0"
check_as_model completed
if [ -f "$work/completed-c/CONFIG.SYS" ]; then
    cmp -s "$work/completed-c/CONFIG.SYS" "$work/completed-model-c/CONFIG.SYS" ||
        fail "completed run: C:\\CONFIG.SYS is not the model's"
else
    fail "completed run: no C:\\CONFIG.SYS"
fi
for f in QZ5M120A.SYS RUVIN120.COM; do
    cmp -s "$work/completed-dist/$f" "$work/completed-c/RUV/$f" || fail "completed run: C:\\RUV\\$f is not a copy"
done
[ "$(cd "$work/completed-c" && find . | sort)" = "$(cd "$work/completed-model-c" && find . | sort)" ] ||
    fail "completed run: drive C holds other files than the model's"

# The installed companion program runs from C:\RUV and prints its line: the copy is whole.
mkdir "$work/companion-c"
if companion_status=$("$source_dir/tools/dosbox-run" --drive-c "$work/companion-c" \
    --dist "$work/completed-c/RUV" --program RUVIN120.COM --out "$work/companion.out" | tail -n 1); then
    [ "$companion_status" = 0 ] || fail "installed RUVIN120.COM: exit status $companion_status"
    check_bytes "installed RUVIN120.COM: standard output" "$work/companion.out" \
        'Ruv companion program 120\r\n'
else
    fail "dosbox-run could not run the installed RUVIN120.COM"
fi

mkdir "$work/missing-c" "$work/missing-dist"
cp "$build/INSTALL.COM" "$build/RUVIN120.COM" "$work/missing-dist/"
run missing
[ "$status" = 1 ] || fail "run without a driver: exit status $status, expected 1"
check_as_model missing
[ -z "$(ls -A "$work/missing-c")" ] || fail "run without a driver: drive C was changed"

[ "$failures" = 0 ] || exit 1
echo "PASS"
