#!/bin/bash
# Starts the real program with a private home and XDG folders (runtime folder included) and lets it
# come up and quit by itself (the screenshot hook). A start-up problem of the project would stop
# it at a message box, so a run that ends in time also shows that none was raised.
#  1. First start: a new project in memory only: the projects folder is made and stays empty, and
#     no project is remembered.
#  2. A remembered project that is fine: it is opened as it is, neither rewritten nor forgotten.
# Usage: run-project-start.sh <calvetro>
set -euo pipefail
program=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
projects="$work/data/Tessaro/Calvetro Lite/Projects"
profile="$work/config/Tessaro/Calvetro/Calvetro.ini"

fail() {
    echo "FAILED: $*" >&2
    cat "$work"/run-*.log >&2 2>/dev/null || true
    exit 1
}

run() {
    local log="$work/run-$1.log"
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
        XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
        CALVETRO_SCREENSHOT="$work/window-$1.png" \
        timeout 60 "$program" >"$log" 2>&1 || fail "run $1 did not end by itself (status $?)"
    [ -s "$work/window-$1.png" ] || fail "run $1 did not come up"
}

run first
[ -d "$projects" ] || fail "no projects folder at $projects"
[ -z "$(ls -A "$projects")" ] || fail "a first start wrote into the projects folder: $(ls -A "$projects")"
if [ -f "$profile" ] && grep -q '^CurrentProject=' "$profile"; then
    fail "an unsaved project was remembered: $(grep '^CurrentProject=' "$profile")"
fi

printf 'calvetro-stream 1\nProject {\n  MasterProject s ""\n}\nDAQ {\n  Value i 3\n}\n' >"$projects/site.pproj"
mkdir -p "$(dirname "$profile")"
printf '[General]\nCurrentProject=site\n' >>"$profile"
before=$(sha256sum "$projects/site.pproj")
run remembered
[ "$(sha256sum "$projects/site.pproj")" = "$before" ] || fail "the remembered project was rewritten"
grep -q '^CurrentProject=site$' "$profile" || fail "the remembered project was forgotten"
[ "$(ls -A "$projects")" = "site.pproj" ] || fail "files were added: $(ls -A "$projects")"
echo "passed"
