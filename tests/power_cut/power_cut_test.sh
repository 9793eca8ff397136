#!/usr/bin/env bash
# One case of the power-cut lane (tools/power-cut-lane) on one kernel, or on the PC model: every
# cut point of an installation boots to a DOS prompt and leaves the configuration whole in a
# file on drive C, and the installer run again there ends as the uninterrupted run did or stops
# for CHKDSK /F with drive C as it was. The case's lines and its report rows are printed whatever
# the outcome.
#
#   power_cut_test.sh BUILD KERNEL CASE
#
# What make test runs: on a kernel, one state of each kind booted; the run again on the kernel
# for one state of each kind in the cases config-200, none and reinstall, and in config-200 one
# of them cut at a quarter, a half and three quarters of its writes and run a third time; the
# run again on the model for every state of every case. On the model (KERNEL model): every state
# run again, two of those runs cut at every state of their writes and run a third time.
# RUV_POWER_CUT_BOOT=every boots every distinct state; RUV_POWER_CUT_AGAIN=every (or kinds)
# runs the installer again on the kernel on every state (or one of each kind) of every case;
# RUV_POWER_CUT_DOUBLE=every (or quarters) cuts every run again that writes, at every state of
# its writes (or at the quarters).
set -euo pipefail
build=${1:?usage: power_cut_test.sh BUILD KERNEL CASE}
kernel=${2:?usage: power_cut_test.sh BUILD KERNEL CASE}
case_name=${3:?usage: power_cut_test.sh BUILD KERNEL CASE}
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$kernel" = model ]; then
    options=(--again every --double every --double-sample 2)
else
    again=none double=(--double none)
    case "$case_name" in
    config-200) again=kinds double=(--double quarters --double-sample 1) ;;
    none | reinstall) again=kinds ;;
    esac
    options=(--boot "${RUV_POWER_CUT_BOOT:-kinds}" --again "${RUV_POWER_CUT_AGAIN:-$again}")
    [ "${RUV_POWER_CUT_AGAIN:-$again}" = none ] || options+=("${double[@]}")
fi
[ -z "${RUV_POWER_CUT_DOUBLE:-}" ] || options+=(--double "$RUV_POWER_CUT_DOUBLE" --double-sample 0)
status=0
"$root/tools/power-cut-lane" --build "$build" --kernel "$kernel" --case "$case_name" --details \
    "${options[@]}" || status=$?
case $status in
0) echo "PASS: every cut point boots to a DOS prompt with the configuration whole, and the run again ends right" ;;
1) echo "FAIL: cut points fail (the rows above say which and how)"; exit 1 ;;
*) echo "FAIL: the lane could not run the case (status $status)"; exit 1 ;;
esac
