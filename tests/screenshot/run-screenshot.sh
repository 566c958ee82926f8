#!/bin/bash
# Starts calvetro under xvfb-run with a private home and XDG folders; the program saves a picture of
# its main window to the given path once it is up (CALVETRO_SCREENSHOT) and quits. The picture is
# kept; the check fails when it is missing or nearly one colour.
# With CALVETRO_SCREENSHOT_COMMAND set, the picture is of the window that command opens; with
# CALVETRO_SCREENSHOT_PAGES=<n> that window is a sheet whose pages 1 .. n are saved as
# <picture>-<page>.png, and each of them is checked as well. CALVETRO_SCREENSHOT_SCREEN sets the
# virtual screen (1280x1024x24 by default).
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
pages=${CALVETRO_SCREENSHOT_PAGES:-0}
screen=${CALVETRO_SCREENSHOT_SCREEN:-1280x1024x24}
rm -f "$picture" "${picture%.png}"-*.png

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb CALVETRO_SCREENSHOT="$picture" \
    timeout 90 "$xvfb_run" -a -s "-screen 0 $screen" "$program" "$@"

if [ ! -s "$picture" ]; then
    echo "no picture was saved to $picture" >&2
    exit 1
fi
QT_QPA_PLATFORM=offscreen "$colours" "$picture" 8
for ((page = 1; page <= pages; page++)); do
    page_picture="${picture%.png}-$page.png"
    if [ ! -s "$page_picture" ]; then
        echo "no picture of page $page was saved to $page_picture" >&2
        exit 1
    fi
    QT_QPA_PLATFORM=offscreen "$colours" "$page_picture" 8
done
