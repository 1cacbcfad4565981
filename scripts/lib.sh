# Shared by the project's scripts.

# Runs a build step, showing its output only when it fails.
quiet() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || cat "$log"
    rm -f "$log"
    return "$status"
}

# Starts a virtual X display when there is none, exports DISPLAY, and sets
# XVFB_PID (empty when a display was already there) for the caller to stop.
start_virtual_display() {
    XVFB_PID=
    [ -z "${DISPLAY:-}" ] || return 0
    local n
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}

# Saves the top-level window WINDOW (an X window id) as the screen shows it,
# cropped to the window, to PNG. The corners that the window's region cuts
# off show the black root window; they become transparent, so the picture has
# the window's own shape on any page. A corner pixel that is not black stays.
window_screenshot() { # WINDOW PNG
    # shellcheck disable=SC2034 # set by the eval, as are the others
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    local right=$((WIDTH - 1)) bottom=$((HEIGHT - 1)) corner fills=()
    for corner in +0+0 "+$right+0" "+0+$bottom" "+$right+$bottom"; do
        fills+=(-floodfill "$corner" black)
    done
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage png:- |
        convert - -alpha set -fill none -fuzz 0 "${fills[@]}" "$2"
}
