#!/usr/bin/env bash
# One case of the power-cut lane (tools/power-cut-lane) on one kernel: every cut point of an
# installation boots to a DOS prompt and leaves the configuration whole in a file on drive C.
# The case's lines and its report row are printed whatever the outcome.
#
#   power_cut_test.sh BUILD KERNEL CASE
#
# RUV_POWER_CUT_BOOT=every boots every distinct state of drive C; the default, kinds, boots the
# first state of each kind (what CONFIG.SYS and the driver hold). RUV_POWER_CUT_AGAIN=every or
# kinds runs the installer again on the cut states (tools/power-cut-lane's --again; the default
# here is none), RUV_POWER_CUT_DOUBLE=every or quarters cuts those runs in their turn.
set -euo pipefail
build=${1:?usage: power_cut_test.sh BUILD KERNEL CASE}
kernel=${2:?usage: power_cut_test.sh BUILD KERNEL CASE}
case_name=${3:?usage: power_cut_test.sh BUILD KERNEL CASE}
root=$(cd "$(dirname "$0")/../.." && pwd)

status=0
"$root/tools/power-cut-lane" --build "$build" --kernel "$kernel" --case "$case_name" --details \
    --boot "${RUV_POWER_CUT_BOOT:-kinds}" --again "${RUV_POWER_CUT_AGAIN:-none}" \
    --double "${RUV_POWER_CUT_DOUBLE:-none}" || status=$?
case $status in
0) echo "PASS: every cut point boots to a DOS prompt with the configuration whole" ;;
1) echo "FAIL: cut points fail (the row above says which and how)"; exit 1 ;;
*) echo "FAIL: the lane could not run the case (status $status)"; exit 1 ;;
esac
