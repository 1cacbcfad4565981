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

# Writes the Windows Installer package OUT_MSI (wixl) that installs nothing:
# what a test needs is the product's name, version and, unless empty, its
# manufacturer in the Property table, which the packer brands from.
empty_package() { # OUT_MSI NAME VERSION MANUFACTURER
    local wxs="${1%.msi}.wxs" manufacturer=
    [ -z "$4" ] || manufacturer="Manufacturer=\"$4\" "
    cat >"$wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="$2" Language="1033" Version="$3"
           ${manufacturer}UpgradeCode="3C4D5E6F-7A8B-4C9D-8E0F-1A2B3C4D5E6F">
    <Package InstallerVersion="200" Compressed="yes" />
    <Directory Id="TARGETDIR" Name="SourceDir" />
    <Feature Id="Main" Level="1" />
  </Product>
</Wix>
WXS
    wixl -o "$1" "$wxs"
}
