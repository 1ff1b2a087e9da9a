# Shared by the end-to-end test, scripts/screenshots and scripts/monkey:
# a throw-away home, a copy of the example, a URL handler that opens
# nothing and a virtual X screen of a fixed size. Source it, then call
# xsession_start; everything goes away when the script exits.
#
# After xsession_start:
#   XSESSION_ROOT     the temporary folder holding all of the below
#   XSESSION_EXAMPLE  the copied example project (shapes.vwb inside)
#   XSESSION_URLS     the file the URL handler appends every opened URL to
#   XSESSION_REPORT   where a program built with the test hooks reports its
#                     widgets' positions (VELTRANE_WIDGET_REPORT)
#   DISPLAY           the virtual screen
# XSESSION_KEEP=1 keeps the temporary folder afterwards, for a look at it.

XSESSION_SCREEN_WIDTH=1600
XSESSION_SCREEN_HEIGHT=1000
XSESSION_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

xsession_fail() {
    echo "xsession: $*" >&2
    exit 1
}

# xsession_wait_until DEADLINE_SECONDS COMMAND...: polls the command every
# 50 ms until it succeeds; fails when the deadline passes.
xsession_wait_until() {
    local seconds="$1"
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            return 1
        fi
        sleep 0.05
    done
}

xsession_cleanup() {
    local pid
    for pid in ${XSESSION_PIDS:-}; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in ${XSESSION_PIDS:-}; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "${XSESSION_ROOT:-}" ] && [ -z "${XSESSION_KEEP:-}" ]; then
        rm -rf "$XSESSION_ROOT"
    fi
}

# Remembers a background process so that the session ends it on exit.
xsession_track() {
    XSESSION_PIDS="${XSESSION_PIDS:-} $1"
}

xsession_prepare_home() {
    XSESSION_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/veltrane-xsession.XXXXXX")"
    trap xsession_cleanup EXIT
    export HOME="$XSESSION_ROOT/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$XSESSION_ROOT/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
        "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"

    # Every way a link could leave the machine ends in this recorder.
    XSESSION_URLS="$XSESSION_ROOT/opened-urls"
    local stubs="$XSESSION_ROOT/bin"
    mkdir -p "$stubs"
    local name
    for name in xdg-open x-www-browser www-browser sensible-browser gio kde-open kde-open5 \
        gnome-open; do
        printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\nexit 0\n' "$XSESSION_URLS" \
            > "$stubs/$name"
        chmod +x "$stubs/$name"
    done
    export PATH="$stubs:$PATH"
    export BROWSER="$stubs/xdg-open"

    # No desktop around the program: Qt's own dialogs and theme, light
    # colours unless a script overrides them, no session bus to reach.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE DESKTOP_SESSION \
        XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
        DBUS_SESSION_BUS_ADDRESS QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
    export QT_QPA_PLATFORM=xcb
    # The program draws its windows without OpenGL. Left to itself, Qt's
    # X platform still picks each window's visual through GLX, which loads
    # the system's GL driver; Mesa's driver keeps an allocation of its own
    # in a global (on some processors) and is unloaded when Qt closes the
    # display at exit, so the leak check then reports that allocation
    # from an unloaded module that no suppression can name.
    export QT_XCB_GL_INTEGRATION=none
    export QT_ACCESSIBILITY=0
    export LC_ALL=C.UTF-8
    export LANG=C.UTF-8

    XSESSION_REPORT="$XSESSION_ROOT/widgets"
    export VELTRANE_WIDGET_REPORT="$XSESSION_REPORT"

    XSESSION_EXAMPLE="$XSESSION_ROOT/shapes"
    cp -r "$XSESSION_SOURCE_DIR/examples/shapes" "$XSESSION_EXAMPLE"
}

# A screen of its own, at the resolution that Qt scales by 1: Xvfb picks a free display number and reports it, so
# sessions running side by side never race for one.
xsession_start_display() {
    local numberFile="$XSESSION_ROOT/display"
    Xvfb -displayfd 3 -screen 0 "${XSESSION_SCREEN_WIDTH}x${XSESSION_SCREEN_HEIGHT}x24" \
        -dpi 96 -nolisten tcp -noreset 3>"$numberFile" 2>"$XSESSION_ROOT/xvfb.log" &
    xsession_track $!
    xsession_wait_until 30 test -s "$numberFile" \
        || xsession_fail "the virtual screen did not start: $(cat "$XSESSION_ROOT/xvfb.log")"
    export DISPLAY=":$(head -n1 "$numberFile")"
    xsession_wait_until 30 xdotool getmouselocation >/dev/null 2>&1 \
        || xsession_fail "the virtual screen $DISPLAY does not answer"
}

# A session bus of its own, so that the program's questions to the desktop
# (colour scheme, tray, portals) get a plain "nobody here" instead of a
# failed connection.
xsession_start_bus() {
    local addressFile="$XSESSION_ROOT/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$addressFile" \
        2>"$XSESSION_ROOT/bus.log" &
    xsession_track $!
    xsession_wait_until 30 test -s "$addressFile" \
        || xsession_fail "the session bus did not start: $(cat "$XSESSION_ROOT/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$addressFile")"
}

xsession_start() {
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null \
        || xsession_fail "Xvfb and xdotool are missing: run scripts/install-deps"
    xsession_prepare_home
    xsession_start_bus
    xsession_start_display
}

# xsession_windows PID: the ids of the visible windows of that process.
xsession_windows() {
    xdotool search --all --onlyvisible --pid "$1" 2>/dev/null || true
}

# xsession_launch LOG PROGRAM ARGUMENTS...: starts the program in the
# background, its output into LOG; its id is then in XSESSION_PID.
xsession_launch() {
    local log="$1"
    shift
    rm -f "$XSESSION_REPORT"
    "$@" >"$log" 2>&1 &
    XSESSION_PID=$!
    xsession_track "$XSESSION_PID"
}

# xsession_first_window PID SECONDS: waits for the process's first visible
# window and prints its id.
xsession_first_window() {
    local window=""
    local end=$((SECONDS + $2))
    while [ -z "$window" ]; do
        window="$(xsession_windows "$1" | head -n1)"
        [ -n "$window" ] && break
        if [ "$SECONDS" -ge "$end" ] || ! kill -0 "$1" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
    echo "$window"
}

# The report's lines of one kind whose given field equals a text:
# xsession_report_where KIND FIELD TEXT
xsession_report_where() {
    awk -F'\t' -v kind="$1" -v column="$2" -v text="$3" \
        '$1 == kind && $column == text' "$XSESSION_REPORT" 2>/dev/null
}

# The centre of the first widget with that object name.
xsession_widget_centre() {
    xsession_report_where widget 3 "$1" \
        | awk -F'\t' 'NR == 1 { print int($4 + $6 / 2), int($5 + $7 / 2) }'
}

# The centre of the first button showing that text.
xsession_button_centre() {
    xsession_report_where widget 8 "$1" \
        | awk -F'\t' '$2 ~ /Button/ { print int($4 + $6 / 2), int($5 + $7 / 2); exit }'
}

# The centre of the first menu or menu-bar entry with that text, "&" left out.
xsession_action_centre() {
    xsession_report_where action 2 "$1" \
        | awk -F'\t' 'NR == 1 { print int($3 + $5 / 2), int($4 + $6 / 2) }'
}

# The centre of the first list row showing that text.
xsession_row_centre() {
    xsession_report_where row 3 "$1" \
        | awk -F'\t' 'NR == 1 { print int($4 + $6 / 2), int($5 + $7 / 2) }'
}

xsession_has_row() { [ -n "$(xsession_row_centre "$1")" ]; }
xsession_has_widget() { [ -n "$(xsession_widget_centre "$1")" ]; }
xsession_has_action() { [ -n "$(xsession_action_centre "$1")" ]; }
xsession_window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
xsession_window_gone() { ! xsession_window_shown "$1"; }

xsession_click_at() {
    xdotool mousemove --sync "$1" "$2" click 1
}

# xsession_capture WINDOW FILE: a PNG of the window once its drawing has
# settled, that is two pictures in a row are the same.
xsession_capture() {
    local previous="$XSESSION_ROOT/capture-previous.png"
    local current="$XSESSION_ROOT/capture-current.png"
    local end=$((SECONDS + 30))
    import -window "$1" "$previous"
    while :; do
        import -window "$1" "$current"
        if cmp -s "$previous" "$current" || [ "$SECONDS" -ge "$end" ]; then
            break
        fi
        mv "$current" "$previous"
    done
    mv "$current" "$2"
}
