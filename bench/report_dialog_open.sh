#!/usr/bin/env bash
# The time from "calvetro -p <image>" to the shown "Report Generator" window, for a first opening
# (empty preview cache) and a second one (a new start of the program with the cache the first
# left), and how long the first preview took to be made. The program runs on a private X server
# (xvfb-run) with its own XDG folders; the window is found with xdotool.
#   bench/report_dialog_open.sh [program] [image] [runs]
# program defaults to build/main/calvetro, image to data/samples/circuit-board.irt, runs (pairs
# of openings) to 3. Prints one line per opening and the machine's load average.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/main/calvetro}")
image=$(realpath "${2:-$root/data/samples/circuit-board.irt}")
runs=${3:-3}

if [[ -z "${CALVETRO_BENCH_INNER:-}" ]]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps)" >&2; exit 2; }
    done
    CALVETRO_BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program" "$image" "$runs"
fi

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# Waits until the dialog's window is shown (polled every 20 ms, at most 300 s); prints its id.
wait_for_dialog() {
    local deadline=$((SECONDS + 300)) window
    while ((SECONDS < deadline)); do
        if window=$(xdotool search --onlyvisible --name 'Report Generator' 2>/dev/null | head -n 1) &&
            [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        sleep 0.02
    done
    return 1
}

# Waits until a preview is in the cache folder (at most 120 s; a program that caches no previews
# never gets one).
wait_for_preview() {
    local deadline=$((SECONDS + 120))
    while ((SECONDS < deadline)); do
        [[ -n "$(find "$XDG_CACHE_HOME" -path '*report-previews/*.png' 2>/dev/null | head -n 1)" ]] && return 0
        sleep 0.05
    done
    return 1
}

stop_program() {
    kill "$1" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

for run in $(seq "$runs"); do
    home=$(mktemp -d)
    export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
    export XDG_RUNTIME_DIR=$home/runtime HOME=$home/home
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    for opening in first second; do
        start=$(now)
        "$program" -p "$image" >"$home/$opening.log" 2>&1 &
        pid=$!
        if ! wait_for_dialog >/dev/null; then
            echo "run $run, $opening opening: no dialog (see $home/$opening.log)" >&2
            stop_program "$pid"
            exit 1
        fi
        shown=$(now)
        line="run $run, $opening opening: dialog shown after $(elapsed "$start" "$shown") s"
        if [[ $opening == first ]]; then
            if wait_for_preview; then
                line+=", preview cached after $(elapsed "$start" "$(now)") s"
            else
                line+=", no preview in the cache folder"
            fi
        fi
        echo "$line"
        stop_program "$pid"
    done
    rm -rf "$home"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
