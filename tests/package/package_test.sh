#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR VERSION CPACK
set -euo pipefail
build="$1" source="$2" version="$3" cpack="$4"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$scratch/out/planwerk_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in qt6-qpa-plugins libqt6widgets6 libqt6core6 libc6; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in usr/lib/planwerk/planwerk usr/lib/planwerk/planwerk-sim usr/lib/planwerk/installed \
  usr/lib/planwerk/saves/basic.pwf usr/lib/planwerk/vorlagen/basic.pwf usr/lib/planwerk/mfx/alert.wav \
  usr/share/applications/invalid.planwerk.PlanWerk.desktop \
  usr/share/metainfo/invalid.planwerk.PlanWerk.metainfo.xml \
  usr/share/man/man1/planwerk.1.gz usr/share/man/man1/planwerk-sim.1.gz \
  usr/share/doc/planwerk/copyright usr/share/doc/planwerk/changelog.gz; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
# The starter plan the menu opens again is shipped read-only.
[ "$(stat -c %a "$root/usr/lib/planwerk/vorlagen/basic.pwf")" = 444 ] || fail "the menu's starter plan is writable"
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/planwerk.png" ] || fail "no ${size}px icon"
done
for program in planwerk planwerk-sim; do
  [ "$(readlink "$root/usr/bin/$program")" = "../lib/planwerk/$program" ] || fail "/usr/bin/$program is no link"
done

# The unpacked program, started through its link on the PATH, reports the starter plan exactly
# as the build tree's program does.
PATH="$root/usr/bin:$PATH" planwerk-sim --tsv "$root/usr/lib/planwerk/saves/basic.pwf" >"$scratch/installed.tsv" ||
  fail "planwerk-sim from the package failed"
"$build/planwerk/planwerk-sim" --tsv "$source/assets/saves/basic.pwf" >"$scratch/built.tsv"
cmp -s "$scratch/installed.tsv" "$scratch/built.tsv" || fail "the packaged planwerk-sim reports differently"
grep -q $'^B\t' "$scratch/installed.tsv" || fail "no schedule lines"

desktop-file-validate "$root/usr/share/applications/invalid.planwerk.PlanWerk.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.planwerk.PlanWerk.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli found errors"; }
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 ||
  { grep -v 'root privileges' "$scratch/lintian.log" >&2; fail "lintian found errors"; }
echo "package_test: $deb passes"
