#!/bin/sh
# Runs the reader's desktop-keychain tests against a keyring of their own: a
# private session bus, and gnome-keyring unlocked in a temporary data folder,
# so the user's keyrings are never touched. Argument: the test binary.
set -eu
binary="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" FOLIVO_KEYCHAIN_TEST=1 \
  dbus-run-session -- sh -c '
    printf folivo | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    "$1" --gtest_filter="SystemKeychain.*" --gtest_color=no' sh "$binary"
