#!/usr/bin/env bash
# scripts/install-deps over stand-ins for dpkg-query, apt-get, sudo and id: a package whose
# triggers are pending is installed; the front end reaches apt-get through sudo; apt-get update
# waits while another apt holds the lock; without sudo it says what to run as root.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
make_folder
bin="$scene/bin"
mkdir "$bin"
cat >"$bin/dpkg-query" <<'SH'
#!/bin/sh
for package; do :; done
case $package in
    cmake) echo triggers-pending ;;
    xvfb) echo not-installed ;;
    *) echo installed ;;
esac
SH
cat >"$bin/apt-get" <<'SH'
#!/bin/sh
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >>"$LOG"
case " $* " in
    *" update "*)
        locked=$(cat "$LOCKED")
        if [ "$locked" -gt 0 ]; then
            echo $((locked - 1)) >"$LOCKED"
            echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
            exit 100
        fi ;;
esac
SH
# sudo resets the environment, as its default policy does.
cat >"$bin/sudo" <<'SH'
#!/bin/sh
exec env -i PATH="$PATH" LOG="$LOG" LOCKED="$LOCKED" "$@"
SH
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
printf '#!/bin/sh\n:\n' >"$bin/sleep"
chmod +x "$bin"/*
export LOG="$scene/apt.log" LOCKED="$scene/locked"
echo 2 >"$LOCKED"

out=$(DEBIAN_FRONTEND=dialog PATH="$bin:$PATH" "$PLEXARA_SOURCE_DIR/scripts/install-deps" 2>&1) ||
    fail "install-deps failed: $out"
[[ "$out" == *"Installing: xvfb"* ]] || fail "not only the missing package: $out"
[[ "$out" == *"Waiting for another apt"* ]] || fail "no wait for the lock: $out"
[ "$(grep -c ' update' "$LOG")" = 3 ] || fail "update not tried again after the lock: $(cat "$LOG")"
grep -q '^DEBIAN_FRONTEND=noninteractive apt-get .*install -y -qq --no-install-recommends xvfb$' "$LOG" ||
    fail "the front end did not reach apt-get through sudo: $(cat "$LOG")"

# No sudo: one message that says what to do, and nothing run.
nosudo="$scene/nosudo"
mkdir "$nosudo"
cp "$bin/dpkg-query" "$bin/apt-get" "$bin/id" "$nosudo/"
for tool in bash env cat grep mktemp rm dirname; do ln -s "$(command -v "$tool")" "$nosudo/$tool"; done
: >"$LOG"
status=0
out=$(PATH="$nosudo" "$PLEXARA_SOURCE_DIR/scripts/install-deps" 2>&1) || status=$?
[ "$status" = 1 ] || fail "without sudo: status $status, not 1"
[[ "$out" == *"As root, run:  apt-get install --no-install-recommends xvfb"* ]] || fail "without sudo: $out"
[ ! -s "$LOG" ] || fail "apt-get ran without root: $(cat "$LOG")"
echo "PASS"
