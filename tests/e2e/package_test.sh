#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it holds and declares, unpacks it
# into a scratch root and exports the sample report with the unpacked tarvexprint.
# Arguments: the build folder, the source folder.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d /tmp/tarvex-package.XXXXXX)
prefix="pkg$$_"
cleanup() {
  TARVEX_SHM_PREFIX=$prefix "$build/bin/tarvex-host" clear >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# A package directory of its own, so parallel runs and the user's own cpack never meet.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/tarvexprint_*.deb)
[ -f "${debs[0]}" ] || fail "no tarvexprint_*.deb in $scratch/out"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tarvexprint ./usr/bin/report-render ./usr/bin/tarvex-host \
            ./usr/share/tarvexprint/templates/CommonReport.fr3 \
            ./usr/share/tarvexprint/translations/translation-list.tsv \
            ./usr/share/applications/tarvexprint-editor.desktop \
            ./usr/share/icons/hicolor/scalable/apps/tarvexprint.svg \
            ./usr/share/icons/hicolor/48x48/apps/tarvexprint.png \
            ./usr/share/doc/tarvexprint/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
if [ -x "$build/bin/tarvex-designer" ]; then
  grep -q ' ./usr/bin/tarvex-designer$' <<<"$contents" || fail "tarvex-designer is not in the package"
fi
grep -Eq '^-rwxr-xr-x .* \./usr/bin/tarvexprint$' <<<"$contents" || fail "tarvexprint is not executable"

info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/ *| */\n/g; s/, */\n/g' <<<"$depends")
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-liberation2; do
  grep -qxF "$dep" <<<"$names" || fail "Depends does not name $dep"
done
grep -q '^ Package: tarvexprint$' <<<"$info" || fail "wrong package name"

# The desktop entry starts the program installed in the package.
dpkg-deb -x "$deb" "$scratch/root"
entry="$scratch/root/usr/share/applications/tarvexprint-editor.desktop"
grep -qx 'Exec=tarvexprint' "$entry" || fail "desktop entry does not start tarvexprint"
grep -qx 'Icon=tarvexprint' "$entry" || fail "desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

# The unpacked program exports the sample job as the host would start it.
pdf="$scratch/sample.pdf"
export TARVEX_SHM_PREFIX=$prefix XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY TARVEX_CONFIRM
"$build/bin/tarvex-host" publish "$source/examples/natural-gas.json" \
  --set printSettings.bExport_Format=6 --set "printSettings.szExport_File=$pdf" >/dev/null
"$scratch/root/usr/bin/tarvexprint" 8193 2>"$scratch/stderr.txt" || { cat "$scratch/stderr.txt" >&2; fail "tarvexprint 8193 failed"; }
if grep -q 'tarvexprint: error' "$scratch/stderr.txt"; then cat "$scratch/stderr.txt" >&2; fail "errors during export"; fi
[ -s "$pdf" ] || fail "no PDF was written"
text=$(pdftotext -layout "$pdf" -)
grep -q 'Иванова Е.П.' <<<"$text" || fail "the PDF lacks the sample's operator"
grep -q '1044.270' <<<"$text" || fail "the PDF lacks the sample's peak sum"
echo "package test: $(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') page(s) exported by the unpacked tarvexprint"
