#!/bin/bash
# Installs the build into a fresh prefix, checks that every installed file is there and says what it
# must, then starts the installed program (through run-screenshot.sh) from a copy of the sample
# image outside the source tree.
# Usage: check-install.sh <cmake> <build folder> <run-screenshot.sh> <xvfb-run> <screenshot_colours>
#                         <picture.png> <sample image>
set -euo pipefail
cmake=$1
build=$2
run_screenshot=$3
xvfb_run=$4
colours=$5
picture=$6
sample=$7

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > /dev/null

fail() {
    echo "$*" >&2
    exit 1
}
for file in bin/calvetro share/calvetro/cameras.csv share/calvetro/cmrcl.bmp \
            share/applications/calvetro.desktop share/mime/packages/calvetro.xml \
            share/icons/hicolor/scalable/apps/calvetro.svg share/dbus-1/services/org.calvetro.Calvetro.service; do
    [ -s "$prefix/$file" ] || fail "cmake --install left out $file"
done
grep -q "^Icon=calvetro$" "$prefix/share/applications/calvetro.desktop" || fail "the desktop entry names no installed icon"
grep -q "^Exec=.*/bin/calvetro.* %f$" "$prefix/share/applications/calvetro.desktop" || fail "the desktop entry does not start the program"
grep -q "^Name=org.calvetro.Calvetro$" "$prefix/share/dbus-1/services/org.calvetro.Calvetro.service" ||
    fail "the D-Bus service file names another service"
grep -q "^Exec=.*/bin/calvetro' --Automation$" "$prefix/share/dbus-1/services/org.calvetro.Calvetro.service" ||
    fail "the D-Bus service file does not start the program for automation"

cp "$sample" "$prefix/sample.irt"
cd "$prefix"
"$run_screenshot" "$xvfb_run" "$prefix/bin/calvetro" "$colours" "$picture" "$prefix/sample.irt"
