#!/bin/sh
# Runs the keyring tests of a test binary on a private session bus with an unlocked keyring, in a
# private home, and checks afterwards that no file there (the keyring's file included) holds the
# test password's marker in clear text.
# Usage: run-keyring-tests.sh <test binary> <gtest filter>
set -eu
if [ -z "${CALVETRO_KEYRING_INNER:-}" ]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/runtime" "$home/data" "$home/config"
    chmod 700 "$home/runtime"
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        CALVETRO_KEYRING_INNER=1 timeout 120 dbus-run-session -- "$0" "$@"
    # The keyring keeps secrets encrypted: no clear-text marker anywhere in the home.
    if grep -r -a -l -E "unusual (stream|mail) secret" "$home"; then
        echo "a clear-text password was written" >&2
        exit 1
    fi
    exit 0
fi
printf '%s' "keyring-test-unlock" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
CALVETRO_KEYRING_TEST=1 exec "$1" --gtest_filter="$2"
