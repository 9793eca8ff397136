#!/usr/bin/env bash
# Runs the logo fuzz target over its seeds for a fixed number of inputs.
#   run-logo-fuzz.sh FUZZ_BINARY SEED_WRITER WORK_FOLDER RUNS
# Fails when the target was not built (clang++ with libFuzzer is needed) or finds a fault; the
# input that found it is left in WORK_FOLDER as crash-*.
set -euo pipefail
fuzzer=$1 seed_writer=$2 work=$3 runs=$4
if [ ! -x "$fuzzer" ]; then
    echo "run-logo-fuzz: $fuzzer was not built: clang++ and libFuzzer (libclang-rt-14-dev) are needed" >&2
    exit 1
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/seeds"
"$seed_writer" "$work/seeds"
# New inputs go to the first folder; the seeds stay as they are.
exec "$fuzzer" -runs="$runs" -seed=1 -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$work/seeds"
