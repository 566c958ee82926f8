#!/bin/bash
# Starts calvetro under xvfb-run with a private home and XDG folders; the program saves a picture of
# its main window to the given path once it is up (CALVETRO_SCREENSHOT) and quits. The picture is
# kept; the check fails when it is missing or nearly one colour.
# Usage: run-screenshot.sh <xvfb-run> <calvetro> <screenshot_colours> <picture.png> [file to open]
set -euo pipefail
xvfb_run=$1
program=$2
colours=$3
picture=$4
shift 4

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
rm -f "$picture"

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb CALVETRO_SCREENSHOT="$picture" \
    timeout 90 "$xvfb_run" -a -s "-screen 0 1280x1024x24" "$program" "$@"

if [ ! -s "$picture" ]; then
    echo "no picture was saved to $picture" >&2
    exit 1
fi
QT_QPA_PLATFORM=offscreen "$colours" "$picture" 8
