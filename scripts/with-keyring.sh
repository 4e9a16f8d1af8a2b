#!/usr/bin/env bash
# Runs a command with a working Secret Service: meant to be started inside a
# private session bus,
#   dbus-run-session -- scripts/with-keyring.sh <command> [args...]
# It starts gnome-keyring-daemon on that bus with a fresh keyring in a
# temporary directory, unlocked with a random password, then runs the command
# and exits with its status. Nothing is written to the user's own keyrings.
set -euo pipefail

if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  echo "with-keyring.sh: no session bus; run it under dbus-run-session" >&2
  exit 1
fi

keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/yard-keyring.XXXXXX")
cleanup() { rm -rf "$keyring_home"; }
trap cleanup EXIT
mkdir -m 700 "$keyring_home/data" "$keyring_home/run"

password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
daemon_env=$(printf '%s' "$password" |
  XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" \
  gnome-keyring-daemon --unlock --components=secrets --daemonize)
while IFS= read -r line; do
  case $line in
    GNOME_KEYRING_*=*) export "${line?}" ;;
  esac
done <<<"$daemon_env"
# The daemon prints its control directory only when it is not the default one.
export GNOME_KEYRING_CONTROL="${GNOME_KEYRING_CONTROL:-$keyring_home/run/keyring}"

# Wait until the daemon owns the Secret Service name on the bus: asking
# before that makes the bus start a second, locked daemon of its own.
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done

# Fail early and plainly when the store does not work, rather than in a test.
probe=$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
if ! printf 'probe' | secret-tool store --label="yard keyring probe" yard-probe "$probe" 2>/dev/null ||
   [[ $(secret-tool lookup yard-probe "$probe" 2>/dev/null) != probe ]]; then
  echo "with-keyring.sh: the Secret Service does not work on this session bus" >&2
  exit 1
fi
secret-tool clear yard-probe "$probe" 2>/dev/null || true

status=0
"$@" || status=$?
exit "$status"
