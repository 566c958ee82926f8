#!/bin/bash
# Starts the real program on a private session bus (dbus-run-session) with a private home and XDG
# folders, and drives it as another program would, with gdbus: images are opened, frames stepped,
# collections saved and loaded, bad requests answered with D-Bus errors. Then the program is ended
# and a last call starts it again through the D-Bus service file that its registration installed.
# Usage: run-automation-session.sh <calvetro> <samples folder>
set -euo pipefail

if [ -z "${CALVETRO_AUTOMATION_WORK:-}" ]; then
    work=$(mktemp -d)
    [ -n "${CALVETRO_AUTOMATION_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/data" "$work/config" "$work/cache" "$work/runtime"
    chmod 700 "$work/runtime"
    # The bus daemon reads the service folders below XDG_DATA_HOME when it starts: the private one
    # is set before it.
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
        XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
        CALVETRO_AUTOMATION_WORK="$work" \
        timeout 150 dbus-run-session -- "$0" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- program output" >&2
        cat "$work"/program*.log >&2 2>/dev/null || true
    fi
    exit "$status"
fi

program=$1
samples=$2
work=$CALVETRO_AUTOMATION_WORK
name=org.calvetro.Calvetro
app=/org/calvetro/Application
sequence=/org/calvetro/Sequence
framework=/org/calvetro/FrameWork

cp "$samples/circuit-board.irt" "$work/board.irt"
cp "$samples/house-wall.irt" "$work/wall.irt"
cp "$samples/circuit-board-measured.irt" "$work/measured.irt"
cp "$samples/heating-process.irs" "$work/heating.irs"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# call <object path> <interface.method> [arguments...]: prints gdbus's answer.
call() {
    gdbus call --session --timeout 30 --dest "$name" --object-path "$1" --method "$2" "${@:3}"
}

property() {
    call "$1" org.freedesktop.DBus.Properties.Get "$2" "$3"
}

expect() {
    local want=$1
    shift
    local got
    got=$("$@") || fail "$* failed"
    [ "$got" = "$want" ] || fail "$*: expected '$want', got '$got'"
}

# expect_error <error name> <command...>: the call fails with that D-Bus error.
expect_error() {
    local error=$1
    shift
    local got
    if got=$("$@" 2>&1); then
        fail "$*: expected the error $error, got '$got'"
    fi
    grep -qF "$error" <<<"$got" || fail "$*: expected the error $error, got '$got'"
}

# The number of analysis objects in a collection file: each object's block starts with its index.
objects_in() {
    grep -c '^      index i ' "$1" || true
}

# The first start registers the program for the user and serves on the bus.
"$program" --Automation --Install >"$work/program.log" 2>&1 &
pids+=($!)
gdbus wait --session --timeout 60 "$name" || fail "the program did not take its bus name"
[ -f "$work/data/dbus-1/services/$name.service" ] || fail "no D-Bus service file was installed"

expect "(7, 6, 25)" call $app org.calvetro.IApplication.GetVersion
expect "(<objectpath '$sequence'>,)" property $app org.calvetro.IApplication Sequence
expect "(<false>,)" property $framework org.calvetro.IFrameWork Available
expect "(0,)" call $sequence org.calvetro.ISequence.Length
expect_error org.calvetro.Error.NoDocument call $sequence org.calvetro.ISequence.ActiveFrame
expect_error org.calvetro.Error.NoDocument call $framework org.calvetro.IFrameWork.Path
expect "('%U%',)" call $framework org.calvetro.IFrameWork.ReplaceTag "%U%"

# An image with its analysis objects opens at once; its collection is saved.
expect "()" call $sequence org.calvetro.ISequence.LoadFrameByPath "$work/measured.irt"
expect "(1,)" call $sequence org.calvetro.ISequence.Length
expect "('$work/measured.irt',)" call $framework org.calvetro.IFrameWork.Path
expect "()" call $framework org.calvetro.IFrameWork.SaveCollection "$work/measured.clt"
grep -q ostrine_collection "$work/measured.clt" || fail "the saved collection has no collection record"
measured_objects=$(objects_in "$work/measured.clt")
[ "$measured_objects" -gt 0 ] || fail "the measured image's collection holds no objects"

# Clear closes it; two images open within the call and their frames are stepped.
expect "()" call $sequence org.calvetro.ISequence.Clear
expect "(<false>,)" property $framework org.calvetro.IFrameWork Available
expect "()" call $sequence org.calvetro.ISequence.OpenFrames "['$work/board.irt\nnote', '$work/wall.irt']"
expect "(2,)" call $sequence org.calvetro.ISequence.Length
expect "(0,)" call $sequence org.calvetro.ISequence.ActiveFrame
expect "()" call $sequence org.calvetro.ISequence.LoadFrameByIndex 1
expect "(1,)" call $sequence org.calvetro.ISequence.ActiveFrame
expect "('$work/wall.irt',)" call $framework org.calvetro.IFrameWork.Path
expect "()" call $sequence org.calvetro.ISequence.LoadFrameByPath "$work/board.irt"
expect "(0,)" call $sequence org.calvetro.ISequence.ActiveFrame

# The measured layout loads onto the open image and is saved again; an empty path empties it.
expect "()" call $framework org.calvetro.IFrameWork.LoadCollection "$work/measured.clt"
expect "()" call $framework org.calvetro.IFrameWork.SaveCollection "$work/again.clt"
[ "$(objects_in "$work/again.clt")" -eq "$measured_objects" ] || fail "the loaded collection lost objects"
expect "()" call $framework org.calvetro.IFrameWork.LoadCollection ""
expect "()" call $framework org.calvetro.IFrameWork.SaveCollection "$work/again.clt"
[ "$(objects_in "$work/again.clt")" -eq 0 ] || fail "an empty path did not empty the collection"

# Bad requests are answered with errors and change nothing.
printf 'not a collection\n' >"$work/broken.clt"
mkdir -p "$work/folder"
expect_error org.calvetro.Error.IndexOutOfRange call $sequence org.calvetro.ISequence.LoadFrameByIndex 2
expect_error org.calvetro.Error.BadPath call $sequence org.calvetro.ISequence.LoadFrameByPath "wall.irt"
expect_error org.calvetro.Error.BadPath call $sequence org.calvetro.ISequence.OpenSequence "$work/missing.irs"
expect_error org.calvetro.Error.BadPath call $sequence org.calvetro.ISequence.OpenFrames "['$work/board.irt', 'wall.irt']"
expect_error org.calvetro.Error.BadPath call $framework org.calvetro.IFrameWork.SaveCollection "again.clt"
expect_error org.calvetro.Error.BadPath call $framework org.calvetro.IFrameWork.SaveCollection "$work/folder"
expect_error org.calvetro.Error.LoadFailed call $framework org.calvetro.IFrameWork.LoadCollection "$work/broken.clt"
# Report placeholders: a known tag gets the open image's value, any other text comes back as sent.
expect "('[Date]',)" call $framework org.calvetro.IFrameWork.ReplaceTag "[Date]"
expect "('%NO_SUCH_TAG%',)" call $framework org.calvetro.IFrameWork.ReplaceTag "%NO_SUCH_TAG%"
expect "('°C',)" call $framework org.calvetro.IFrameWork.ReplaceTag "% u %"
expect "('',)" call $framework org.calvetro.IFrameWork.ReplaceTag "%NOTE%"
expect_error org.calvetro.Error.NotAvailable call $framework org.calvetro.IFrameWork.Collection
expect "(2,)" call $sequence org.calvetro.ISequence.Length

# Files that cannot be read: the call answers with the reason, no message box waits for a user,
# and the open images stay.
head -c 3000 "$work/heating.irs" >"$work/truncated.irs"
head -c 3000 "$work/board.irt" >"$work/truncated.irt"
expect_error org.calvetro.Error.LoadFailed call $sequence org.calvetro.ISequence.OpenSequence "$work/truncated.irs"
expect_error org.calvetro.Error.LoadFailed call $sequence org.calvetro.ISequence.OpenFrames "['$work/truncated.irt']"
expect "(2,)" call $sequence org.calvetro.ISequence.Length
expect "('$work/board.irt',)" call $framework org.calvetro.IFrameWork.Path

# A sequence file replaces the images within the call.
expect "()" call $sequence org.calvetro.ISequence.OpenSequence "$work/heating.irs"
expect "('$work/heating.irs',)" call $framework org.calvetro.IFrameWork.Path
length=$(call $sequence org.calvetro.ISequence.Length)
[ "$length" != "(2,)" ] && [ "$length" != "(1,)" ] || fail "the sequence did not open: $length"

# A sequence with a damaged frame 1 (its record start overwritten; the trailer's index says where it
# is): stepping onto it fails and the sequence keeps every frame.
cp "$work/heating.irs" "$work/damaged.irs"
size=$(stat -c %s "$work/damaged.irs")
index=$(od -An -t u8 -j $((size - 24)) -N 8 "$work/damaged.irs" | tr -d ' ')
frame=$(od -An -t u8 -j $((index + 24)) -N 8 "$work/damaged.irs" | tr -d ' ')
head -c 16 /dev/zero | tr '\0' '\377' | dd of="$work/damaged.irs" bs=1 seek="$frame" conv=notrunc status=none
expect "()" call $sequence org.calvetro.ISequence.OpenSequence "$work/damaged.irs"
expect "$length" call $sequence org.calvetro.ISequence.Length
expect_error org.calvetro.Error.LoadFailed call $sequence org.calvetro.ISequence.LoadFrameByIndex 1
expect "$length" call $sequence org.calvetro.ISequence.Length
expect "(0,)" call $sequence org.calvetro.ISequence.ActiveFrame
expect "()" call $sequence org.calvetro.ISequence.LoadFrameByIndex 2
expect "(2,)" call $sequence org.calvetro.ISequence.ActiveFrame
expect "$length" call $sequence org.calvetro.ISequence.Length

# The main window of a start by automation is hidden until a client shows it.
expect "(<false>,)" property $app org.calvetro.IApplication Visible
expect "()" call $app org.calvetro.IApplication.SetVisible true
expect "(<true>,)" property $app org.calvetro.IApplication Visible
call $app org.calvetro.IApplication.MainWnd | grep -q '^(uint64 [1-9]' || fail "the main window has no window id"

# Without the program running, a call starts it through the installed service file.
kill "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
pids=()
for ((i = 0; i < 100; i++)); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$name" | grep -q false && break
    sleep 0.1
done
expect "(7, 6, 25)" call $app org.calvetro.IApplication.GetVersion
started=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
[ -n "$started" ] || fail "the started program is not known to the bus"
pids+=("$started")
expect "(<false>,)" property $framework org.calvetro.IFrameWork Available
echo "the program was driven over the session bus"
