#!/usr/bin/env bash
# The installed tools work from anywhere, without the source or the build tree: the tree that
# `cmake --install` writes into a fresh prefix (TREE prefix), or the Debian package unpacked with
# dpkg-deb -x (TREE deb), is run from an unrelated folder with PATH set to its bin, the source
# tree, the build tree and the kernels' folder beside the project hidden under empty tmpfs mounts
# in a mount namespace of the test's own; every run must give what the same run from the build
# gives (standard output and error, exit status, the files it writes).
#
#   installed_tree_test.sh tools|runners|dosbox prefix|deb BUILD SOURCE CONVERT
#
#   tools    --version, ruvdist logo, check (folder and image), floppy, install-sim on the sample
#            floppy; the manual pages; a missing part said in one line (no emulator)
#   runners  where the boot floppies are found (MS-DOS's in P/share/ruv/kernels, FreeDOS's in
#            XDG_DATA_HOME/ruv/kernels), ruvdist check --dos and dos-run on the sample floppy
#   dosbox   dosbox-run on the sample floppy
#
# Exit status 77 (skipped) where no mount namespace can be had, or no kernel's floppy is there.
set -euo pipefail
# Inside the namespace (this script run again from a copy): --inside, then the same arguments
# and the scratch folder.
inside=""
[ "${1:-}" != --inside ] || { inside=1; shift; }
mode=${1:?usage: installed_tree_test.sh MODE TREE BUILD SOURCE CONVERT}
tree_kind=${2:?} build=$(realpath "${3:?}") source=$(realpath "${4:?}") convert=${5:?}
work=${6:-}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# run NAME COMMAND...: its standard output, standard error and exit status into NAME.out,
# NAME.err and NAME.status in the current folder.
run() {
    local name=$1 status=0
    shift
    "$@" >"$name.out" 2>"$name.err" || status=$?
    echo "$status" >"$name.status"
}
# expect NAME STATUS ERR: the recorded run ended with STATUS, this standard error, no output.
expect() {
    [ "$(cat "$1.status")" = "$2" ] || fail "$1: status $(cat "$1.status"), not $2: $(cat "$1.err")"
    [ "$(cat "$1.err")" = "$3" ] || fail "$1: its standard error is
$(cat "$1.err")
and not
$3"
}

# The runs that are compared, in the current folder, with the tools named by ruvdist,
# install_sim, dos_run and dosbox_run, on the installed sample distribution ($sample).
compared_runs() {
    case $mode in
    tools)
        run version-ruvdist "$ruvdist" --version
        run version-install-sim "$install_sim" --version
        run logo "$ruvdist" logo "$work/inputs/drawing.png" RUVLOGO.BMP --preview preview.png
        run check-folder "$ruvdist" check "$sample/dist"
        run check-image "$ruvdist" check --json "$sample/ruvdisk.img"
        run floppy "$ruvdist" floppy "$sample/dist" disk.img
        mkdir c
        run install-sim "$install_sim" --drive-c c --dist "$sample/ruvdisk.img" --screenshot screen.png
        ;;
    runners)
        run check-dos "$ruvdist" check --dos "$sample/ruvdisk.img"
        mkdir c
        run dos-run "$dos_run" --drive-c c --dist "$sample/ruvdisk.img" --out out.txt
        ;;
    dosbox)
        mkdir c
        run dosbox-run "$dosbox_run" --drive-c c --dist "$sample/ruvdisk.img" --out out.txt
        ;;
    esac
}

if [ -z "$inside" ]; then
    work=$(mktemp -d)
    trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
    case "$work/" in "$source"/* | "$build"/*) fail "the scratch folder $work lies in the trees to hide" ;; esac
    if [ "$tree_kind" = prefix ]; then
        cmake --install "$build" --prefix "$work/tree" >/dev/null
        tree=$work/tree
    else
        dpkg-deb -x "$build"/packages/ruv_*.deb "$work/deb"
        tree=$work/deb/usr
    fi
    sample=$tree/share/ruv/sample
    diff -r "$build/dist" "$sample/dist" || fail "the installed sample distribution is not the build's"
    cmp "$build/ruvdisk.img" "$sample/ruvdisk.img" || fail "the installed sample floppy is not the build's"
    mkdir "$work/inputs" "$work/build-runs" "$work/installed-runs" "$work/xdg" "$work/home"
    "$convert" -size 320x96 xc:'#0000AA' -fill '#FFFF55' -draw 'rectangle 16,16 303,79' \
        "$work/inputs/drawing.png"

    # The kernels' floppies where the build's dos-run finds them go to the installed places:
    # MS-DOS's into P/share/ruv/kernels, FreeDOS's into the user's XDG_DATA_HOME/ruv/kernels.
    kernels=""
    if [ "$mode" = runners ]; then
        for kernel in msdos freedos; do
            found=$("$source/tools/dos-run" --kernel $kernel --check 2>/dev/null) || continue
            floppy=${found##* boot floppy is }
            if [ $kernel = msdos ]; then place=$tree/share/ruv/kernels; else place=$work/xdg/ruv/kernels; fi
            mkdir -p "$place"
            cp "$floppy" "$place/"
            kernels+=" $kernel"
        done
        [ -n "$kernels" ] || { echo "SKIP: no kernel's boot floppy is here"; exit 77; }
    fi

    # The same runs from the build: the source tree's runners, the build's programs.
    ruvdist=$build/ruvdist install_sim=$build/install-sim
    dos_run=$source/tools/dos-run dosbox_run=$source/tools/dosbox-run
    (cd "$work/build-runs" && compared_runs)

    # The installed runs, in a mount namespace of their own (as root, or else in a user
    # namespace), from a copy of this script.
    cp "$0" "$work/test.sh"
    namespace=(unshare --mount --propagation private)
    "${namespace[@]}" true 2>/dev/null ||
        namespace=(unshare --user --map-root-user --mount --propagation private)
    "${namespace[@]}" true 2>/dev/null ||
        { echo "SKIP: no mount namespace can be made here"; exit 77; }
    status=0
    env -u RUV_MSDOS_FLOPPY -u RUV_FREEDOS_FLOPPY HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
        PATH="$tree/bin:/usr/sbin:/usr/bin:/sbin:/bin" RUV_KERNELS="$kernels" \
        "${namespace[@]}" bash "$work/test.sh" --inside "$mode" "$tree_kind" "$build" "$source" \
        "$convert" "$work" || status=$?
    [ $status = 0 ] || exit $status

    diff -r "$work/build-runs" "$work/installed-runs" ||
        fail "the installed tools' runs differ from the build's (above)"
    echo "PASS: the installed tree ($tree_kind) runs as the build does: $(cd "$work/build-runs" && ls *.status | sed 's/\.status$//' | tr '\n' ' ')"
    exit 0
fi

# ---- Inside the namespace: the trees out of reach ----
hide() {
    [ -d "$1" ] && mount -t tmpfs -o ro,size=4k hidden "$1"
}
hide "$source" || fail "cannot hide $source"
[ ! -e "$build/ruvdist" ] || hide "$build" || fail "cannot hide $build"
[ ! -d "$source/../shared" ] || hide "$(realpath "$source/../shared")"
[ ! -e "$source/tools" ] && [ ! -e "$build/ruvdist" ] || fail "the trees are still in reach"

if [ "$tree_kind" = prefix ]; then tree=$work/tree; else tree=$work/deb/usr; fi
sample=$tree/share/ruv/sample
cd "$work/installed-runs"
[ "$(command -v ruvdist)" = "$tree/bin/ruvdist" ] || fail "ruvdist on PATH is $(command -v ruvdist)"
ruvdist=ruvdist install_sim=install-sim dos_run=dos-run dosbox_run=dosbox-run
compared_runs

mkdir "$work/checks" && cd "$work/checks"
case $mode in
tools)
    # The manual pages: found through MANPATH, rendered without a warning, and naming every
    # option that the tool's --help (and each command's) names.
    for tool in ruvdist install-sim dos-run dosbox-run; do
        page=$tree/share/man/man1/$tool.1.gz
        [ "$(MANPATH=$tree/share/man man -w $tool)" = "$page" ] || fail "man -w $tool: $(MANPATH=$tree/share/man man -w $tool 2>&1)"
        warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
        text=$(MANWIDTH=200 man --nh --nj -l "$page" 2>/dev/null)
        helps=$($tool --help)
        [ $tool != ruvdist ] || for command in logo check floppy; do helps+=$'\n'$($tool $command --help); done
        for option in $(printf '%s\n' "$helps" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
            grep -q -- "$option" <<<"$text" || fail "$tool's manual page does not name $option, which its --help names"
        done
    done

    # A part missing: one line naming it and where it was looked for, status 2 (or 1 for
    # --check, which answers whether the kernel can run).
    run no-floppy dos-run --check
    expect no-floppy 1 "dos-run: the MS-DOS 4.00 boot floppy is missing: put msdos4-boot-1440.img in $tree/share/ruv/kernels or $work/xdg/ruv/kernels (or name it in RUV_MSDOS_FLOPPY)"
    echo "a floppy" >"$work/fake.img"
    mv "$tree/lib/ruv/QEMUEXIT.COM" "$work/"
    mkdir c
    run no-program env RUV_MSDOS_FLOPPY="$work/fake.img" dos-run --drive-c c --dist "$sample/ruvdisk.img"
    expect no-program 2 "dos-run: QEMUEXIT.COM is missing: looked in $tree/lib/ruv"
    mv "$tree/bin/dos-run" "$work/"
    run no-dos-run ruvdist check --dos "$sample/ruvdisk.img"
    expect no-dos-run 2 "ruvdist: check --dos: no DOS kernel to run on: dos-run is missing: looked for $tree/bin/dos-run"
    mv "$tree/lib/ruv/runner.sh" "$work/"
    run no-runner-parts dosbox-run --help
    expect no-runner-parts 2 "dosbox-run: runner.sh is missing: looked in $tree/bin/dos and $tree/lib/ruv"
    ;;
runners)
    # Each kernel's floppy is found where it was put.
    for kernel in $RUV_KERNELS; do
        run check-$kernel dos-run --kernel $kernel --check
        expect check-$kernel 0 ""
        if [ $kernel = msdos ]; then
            expected="dos-run: the MS-DOS 4.00 boot floppy is $tree/share/ruv/kernels/msdos4-boot-1440.img"
        else
            expected="dos-run: the FreeDOS boot floppy is $work/xdg/ruv/kernels/freedos-boot-1440.img"
        fi
        [ "$(cat check-$kernel.out)" = "$expected" ] || fail "dos-run --kernel $kernel --check: $(cat check-$kernel.out)"
    done
    ;;
esac
