# Shared by scripts/test and .ci/run: an Xvfb of their own where there is no display.

# Starts Xvfb (1280x1024x24) on the first display number from FIRST (default 90) that nobody
# holds, waits until it answers, and sets DISPLAY and xvfb_pid. Returns 1, with a line on
# standard error, when no server could be started.
start_private_xvfb() {
    local first=${1:-90} n
    xvfb_pid=""
    for n in $(seq "$first" $((first + 50))); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        # -noreset: by default Xvfb resets when its last client leaves, and a client connecting
        # meanwhile is dropped; SDL then falls back to its invisible offscreen driver.
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break  # another server took the number meanwhile
            # The lock names its server: ours, not one that won the number meanwhile.
            if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] &&
                DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    echo "no Xvfb could be started (display numbers $first to $((first + 50)) taken, or Xvfb fails: try Xvfb :$first)" >&2
    return 1
}
