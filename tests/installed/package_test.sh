#!/usr/bin/env bash
# The Debian package and the .tar.gz that the build makes (build/packages):
#
#   package_test.sh contents BUILD   the .deb holds exactly the files meant, the .tar.gz and a
#                                    fresh `cmake --install` the same tree; its fields (version
#                                    as --version says, Depends on every library the programs
#                                    link, Recommends and Suggests)
#   package_test.sh lintian BUILD    lintian reports neither an error nor a warning (skipped,
#                                    status 77, where lintian is not installed)
set -euo pipefail
mode=${1:?usage: package_test.sh contents|lintian BUILD}
build=$(realpath "${2:?usage: package_test.sh contents|lintian BUILD}")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
version=$("$build/ruvdist" --version | sed -n '1s/^ruvdist //p')
arch=$(dpkg --print-architecture)
deb=$build/packages/ruv_${version}_$arch.deb
tgz=$build/packages/ruv-$version-$arch.tar.gz
[ -f "$deb" ] || fail "no package of version $version: $deb"
[ -f "$tgz" ] || fail "no .tar.gz of version $version: $tgz"

if [ "$mode" = lintian ]; then
    command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
    status=0
    lintian --fail-on error,warning "$deb" || status=$?
    [ $status = 0 ] || fail "lintian found errors or warnings in $deb (above)"
    echo "PASS: lintian finds neither an error nor a warning in $deb"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What is meant to be installed, under the prefix.
cat >"$work/meant" <<'EOF'
bin/
bin/dos-run
bin/dosbox-run
bin/install-sim
bin/ruvdist
lib/
lib/ruv/
lib/ruv/DOSVER.COM
lib/ruv/FAILWRIT.COM
lib/ruv/INT13LOG.COM
lib/ruv/QEMUEXIT.COM
lib/ruv/SCRSAVE.COM
lib/ruv/WPROTECT.COM
lib/ruv/disk.sh
lib/ruv/fat-image
lib/ruv/freedos.sh
lib/ruv/msdos.sh
lib/ruv/output-file
lib/ruv/runner.sh
share/
share/doc/
share/doc/ruv/
share/doc/ruv/README.md
share/doc/ruv/changelog.gz
share/doc/ruv/copyright
share/man/
share/man/man1/
share/man/man1/dos-run.1.gz
share/man/man1/dosbox-run.1.gz
share/man/man1/install-sim.1.gz
share/man/man1/ruvdist.1.gz
share/ruv/
share/ruv/kernels/
share/ruv/kernels/README
share/ruv/sample/
share/ruv/sample/dist/
share/ruv/sample/dist/INSTALL.COM
share/ruv/sample/dist/QZ2O120A.SYS
share/ruv/sample/dist/QZ5M120A.SYS
share/ruv/sample/dist/QZ6D120A.SYS
share/ruv/sample/dist/RUVIN120.COM
share/ruv/sample/dist/RUVLOGO.BMP
share/ruv/sample/ruvdisk.img
EOF
# The .deb: the tree under /usr, every file root's, programs 0755 and the rest 0644.
dpkg-deb -c "$deb" >"$work/listing"
awk '{print $6}' "$work/listing" | sed 's|^\./||' | grep -v '^usr/$' | sed 's|^usr/||' | sort >"$work/deb"
diff "$work/meant" "$work/deb" || fail "the package's files (right) are not the ones meant (left)"
awk '$2 != "root/root" {print "owner " $2 ": " $6}
     $1 ~ /^d/ && $1 != "drwxr-xr-x" {print "mode " $1 ": " $6}
     $1 ~ /^-/ && $6 ~ /\/bin\/|fat-image$|output-file$/ && $1 != "-rwxr-xr-x" {print "mode " $1 ": " $6}
     $1 ~ /^-/ && $6 !~ /\/bin\/|fat-image$|output-file$/ && $1 != "-rw-r--r--" {print "mode " $1 ": " $6}' \
    "$work/listing" >"$work/wrong"
[ ! -s "$work/wrong" ] || fail "owners or modes wrong in the package: $(cat "$work/wrong")"

# The .tar.gz: the same tree under ruv-VERSION-ARCH/.
tar -tzf "$tgz" | sed "s|^ruv-$version-$arch/||" | grep -v '^$' | sort >"$work/tgz"
diff "$work/meant" "$work/tgz" || fail "the .tar.gz's files (right) are not the ones meant (left)"

# cmake --install into a fresh prefix: the same tree.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \) | sort) >"$work/prefix.list"
diff "$work/meant" "$work/prefix.list" || fail "cmake --install's files (right) are not the ones meant (left)"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ruv ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), --version says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Recommends)" = "qemu-system-x86, mtools, dosfstools" ] || fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = "dosbox" ] || fail "Suggests: $(field Suggests)"
[ -n "$(field Description)" ] || fail "no Description"
# Depends names the package of every library that a program of the package links.
depends=" $(field Depends | sed 's/ *([^)]*)//g; s/,/ /g') "
multiarch=$(gcc -print-multiarch)
dpkg-deb -x "$deb" "$work/deb-tree"
for program in usr/bin/ruvdist usr/bin/install-sim usr/lib/ruv/fat-image usr/lib/ruv/output-file; do
    for library in $(objdump -p "$work/deb-tree/$program" | awk '$1 == "NEEDED" {print $2}'); do
        package=$(dpkg -S "/usr/lib/$multiarch/$library" 2>/dev/null || dpkg -S "/lib/$multiarch/$library")
        package=${package%%:*}
        [[ "$depends" == *" $package "* ]] || fail "Depends ($(field Depends)) lacks $package, whose $library $program links"
    done
done
echo "PASS: the package and the .tar.gz hold the tree meant; Depends: $(field Depends)"
