# What the emulator tools (dos-run, dosbox-run, boot-drive-c, system-disk, power-cut-lane) do
# alike, sourced by each: their messages, the scratch folder, the emulator's run under a time
# limit, interrupts, and what a distribution is. The tool sets runner_name first.

# A message is one line whatever the paths in it hold: bytes below 20h and from 7Fh are shown as
# \xNN, as ruvdist shows names.
say() {
    printf '%s: %s\n' "$runner_name" "$*" |
        LC_ALL=C perl -0777 -pe 's/\n\z//; s/([\x00-\x1f\x7f-\xff])/sprintf("\\x%02X", ord($1))/ge; $_ .= "\n"' >&2
}
die() {
    say "$@"
    exit 2
}
unfinished() {
    say "$@"
    exit 3
}
# DOS did not run the program: COMMAND.COM found none to run.
not_run() {
    say "$@"
    exit 5
}

# The comment at the top of the runner, from its second line to the first line that is none.
usage() {
    sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//;p}' "$0"
}

# take_value WHAT OPTION ARGS...: `value` becomes the argument after OPTION, or the runner ends
# with one line saying that OPTION needs WHAT.
take_value() {
    [ $# -ge 3 ] && [ -n "$3" ] || die "$2 needs $1 (see --help)"
    value=$3
}

# failures_give_2: from here on, whatever else fails (a command of the tool's own that it did not
# foresee failing) ends the tool with one line and status 2, so that it exits only with the
# statuses its help lists; in a subshell or a command substitution it only ends that, and the
# tool's own line follows.
runner_failed() {
    local status=$1 command=$2
    [ "$BASHPID" = "$$" ] || exit "$status"
    trap - ERR
    say "$command failed (status $status)$(scratch_room_said)"
    exit 2
}
failures_give_2() {
    set -E
    trap 'runner_failed $? "$BASH_COMMAND"' ERR
}

# ---- The scratch folder, the emulator, interrupts ----
#
# SIGINT, SIGTERM and SIGHUP, to the runner alone or to its process group, end the emulator and
# remove the scratch folder; the runner then exits with 128 plus the signal's number (130, 143,
# 129), as shells expect. The emulator runs under timeout, which puts itself into a process group
# of its own, so a signal to the runner's group never reaches it: the runner kills that group
# (DOSBox takes its time over a SIGTERM, and nothing of the run is kept anyway).
scratch="" emulator=""
runner_cleanup() {
    if [ -n "$emulator" ]; then
        # Before timeout has made its group, the process itself.
        kill -KILL -- "-$emulator" 2>/dev/null || kill -KILL "$emulator" 2>/dev/null || true
        wait "$emulator" 2>/dev/null || true
        emulator=""
    fi
    if [ -n "$scratch" ]; then
        chmod -R u+w "$scratch" 2>/dev/null || true
        rm -rf "$scratch"
        scratch=""
    fi
}
runner_interrupted() {
    trap - INT TERM HUP
    runner_cleanup
    exit "$1"
}
trap runner_cleanup EXIT
trap 'runner_interrupted 130' INT
trap 'runner_interrupted 143' TERM
trap 'runner_interrupted 129' HUP

# A scratch folder of this run's own under TMPDIR (/tmp without it), with room for KB kilobytes
# (and some to spare), or the runner ends with one line that names the place and how little it
# has: a run whose disks fill up under it would fail for want of room.
make_scratch() {
    local need=${1:-0} base=${TMPDIR:-/tmp}
    local free
    free=$(df -Pk "$base" 2>/dev/null | awk 'NR == 2 { print $4 }') || free=""
    if [ -n "$free" ] && [ "$free" -lt $((need + 128)) ]; then
        die "$base: $free KB free, the run needs about $((need + 128)) KB (TMPDIR names another place)"
    fi
    scratch=$(mktemp -d "$base/$runner_name-XXXXXX" 2>/dev/null) ||
        die "no scratch folder can be made in $base"
}

# What the scratch folder's file system has left, for a line about a failure: "; /tmp has 12 KB
# free" when it is nearly full, else nothing.
scratch_room_said() {
    [ -n "$scratch" ] && [ -d "$scratch" ] || return 0
    local free
    free=$(df -Pk "$scratch" 2>/dev/null | awk 'NR == 2 { print $4 }') || return 0
    [ -n "$free" ] && [ "$free" -lt 1024 ] || return 0
    printf '; %s has %s KB free (TMPDIR names another place)' "${TMPDIR:-/tmp}" "$free"
}

# ---- Outputs ----
#
# The runner's outputs go through output-file (tools/output-file; a part in the build folder or,
# installed, in P/lib/ruv), the host tools' one writer: each must be a regular file or a new name
# in a folder that exists, looked at before the run; each is written under a temporary name
# beside it and renamed over it once whole (a symbolic link keeps pointing at the new file), and
# what cannot be written is one line, status 2, the file there before as it was.
output_writer=""
# need_output_writer BUILD: the writer among the parts in BUILD, or the runner ends saying where
# it looked.
need_output_writer() {
    find_part output-file "$1" ||
        die "output-file is missing: looked in $part_places${runner_project:+ (build it, or name the build folder with --build)}"
    output_writer=$part
}
# check_output OPTION PATH: PATH may be an output, or the runner ends with one line.
check_output() {
    [ -n "$2" ] || return 0
    local problem
    problem=$("$output_writer" check "$2" 2>&1) || die "$1 ${problem#output-file: }"
}
# write_output OPTION FROM PATH: PATH replaced whole by FROM's bytes.
write_output() {
    local problem
    problem=$("$output_writer" copy "$2" "$3" 2>&1) || die "$1 ${problem#output-file: }"
}

# run_emulator SECONDS LOG COMMAND...: COMMAND with no input and its output in LOG, ended after
# SECONDS (and killed 5 s later if it is still there); emulator_status is its exit status, 124
# or 137 when the time ran out. It runs in the background so that the runner's traps are heard
# while it runs.
run_emulator() {
    local limit=$1 log=$2
    shift 2
    timeout --kill-after=5 "$limit" "$@" </dev/null >"$log" 2>&1 &
    emulator=$!
    emulator_status=0
    wait "$emulator" || emulator_status=$?
    emulator=""
}

# ---- The distribution ----

# The characters that DOS allows in a short name.
name_chars="A-Z0-9!#\$%&'()@^_\`{}~-"
# dos_name NAME: status 0 when NAME (in any case) is a DOS 8.3 name, as a program's.
dos_name() {
    [[ "${1^^}" =~ ^[$name_chars]{1,8}(\.[$name_chars]{1,3})?$ ]]
}

# dist_kind PATH: dist_is becomes "folder" or "image" (a FAT floppy image, known by its content:
# any name, case or extension), or the runner ends with one line saying what PATH is instead.
dist_kind() {
    if [ -d "$1" ]; then
        dist_is=folder
    elif [ ! -e "$1" ]; then
        die "distribution not found: $1"
    elif [ ! -f "$1" ]; then
        die "--dist must be a folder or a floppy image file: $1"
    elif MTOOLS_SKIP_CHECK=1 mdir -i "$1" :: >/dev/null 2>&1; then
        dist_is=image
    else
        die "--dist: $1 is no folder and no FAT floppy image"
    fi
}

# The default DOS version of every runner, as install-sim's.
default_dos_version=5.0

# ---- Where the runners' parts are ----
#
# A runner runs from the source tree (tools/NAME, with this file in tools/dos) or installed
# under a prefix P (P/bin/NAME, by cmake --install or the Debian package, with this file in
# P/lib/ruv). Its parts:
# - the DOS programs that it puts on a boot floppy, and fat-image: in the build folder, build
#   beside tools/ (or --build DIR); installed, in P/lib/ruv (or --build DIR);
# - a kernel's boot floppy: the file that the kernel's variable names (RUV_MSDOS_FLOPPY,
#   RUV_FREEDOS_FLOPPY) when it is set; else in the kernel's folder beside the project
#   (../shared/msdos, ../shared/freedos) or, installed, in P/share/ruv/kernels; then in the
#   user's own, $XDG_DATA_HOME/ruv/kernels (~/.local/share/ruv/kernels without it).
runner_parts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${runner_parts%/tools/dos}" != "$runner_parts" ]; then
    runner_project=${runner_parts%/tools/dos}
    runner_build=$runner_project/build
else
    runner_project=""
    runner_build=$runner_parts
fi

# find_part NAME PLACE...: part becomes the first PLACE/NAME that is a file (status 0); without
# one, part is empty and part_places names every place looked in, "A, B or C" (status 1).
find_part() {
    local name=$1 place places=() n
    shift
    part=""
    for place in "$@"; do
        place=$(realpath -m "$place")
        [ -f "$place/$name" ] && { part=$place/$name; return 0; }
        places+=("$place")
    done
    part_places=${places[0]}
    for ((n = 1; n < ${#places[@]}; n++)); do
        if ((n == ${#places[@]} - 1)); then part_places+=" or "; else part_places+=", "; fi
        part_places+=${places[n]}
    done
    return 1
}

# use_kernel NAME: the kernel's file (NAME.sh) is sourced, and its boot floppy looked for:
# kernel_floppy becomes its path, or kernel_floppy_missing the line that says where it goes.
use_kernel() {
    # shellcheck source=msdos.sh
    source "$runner_parts/$1.sh"
    local variable=$kernel_floppy_variable places=()
    kernel_floppy="" kernel_floppy_missing=""
    if [ -n "${!variable:-}" ]; then
        # The variable names the file, under any name, and no other place is looked in.
        [ -f "${!variable}" ] && { kernel_floppy=$(realpath "${!variable}"); return 0; }
        kernel_floppy_missing="the $kernel_title boot floppy is missing: put $kernel_floppy_name at $(realpath -m "${!variable}") (or name it in $variable)"
        return 0
    fi
    if [ -n "$runner_project" ]; then
        places+=("$runner_project/$kernel_floppy_beside_project")
    else
        places+=("$runner_parts/../../share/ruv/kernels")
    fi
    local data=${XDG_DATA_HOME:-}
    [[ "$data" == /* ]] || data=${HOME:+$HOME/.local/share}
    [ -z "$data" ] || places+=("$data/ruv/kernels")
    if find_part "$kernel_floppy_name" "${places[@]}"; then
        kernel_floppy=$part
    else
        kernel_floppy_missing="the $kernel_title boot floppy is missing: put $kernel_floppy_name in $part_places (or name it in $variable)"
    fi
}
