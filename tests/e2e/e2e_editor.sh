#!/usr/bin/env bash
# The editor as a user drives it: the real program on a virtual X screen,
# real key and mouse events. On a copy of the example it adds a body from
# an image through the file dialog, gives it a polygon, adds a vertex and
# drags it, changes a body parameter, undoes and redoes that change, saves
# and publishes; a typed anchor left in its field makes quitting ask about
# the unsaved change. Then it reads the saved project back and checks the
# published file, and publishes the saved project from the command line,
# which must write the same bytes.
#   e2e_editor.sh PROGRAM PROJECTCHECK
set -euo pipefail

program="$1"
projectcheck="$2"
source "$(dirname "$0")/../../scripts/lib/xsession.sh"

# Each step waits for what it caused, never for a fixed time; a step that
# does not happen within this many seconds fails the test.
stepSeconds=60
body=wheel
parameterLabel="Linear damping"
parameterKey=linearDamping
parameterValue=2.5

xsession_start
project="$XSESSION_EXAMPLE/shapes.vwb"
published="$XSESSION_EXAMPLE/shapes.json"
cp "$XSESSION_EXAMPLE/ball.png" "$XSESSION_EXAMPLE/$body.png"
report="$XSESSION_REPORT"
log="$XSESSION_ROOT/program.log"

step() {
    echo "e2e: $*"
}

fail() {
    echo "e2e: FAILED: $*" >&2
    if command -v import >/dev/null; then
        import -window root "$PWD/e2e_editor-failure.png" 2>/dev/null \
            && echo "e2e: the screen at the failure is in $PWD/e2e_editor-failure.png" >&2
    fi
    if [ -f "$report" ]; then
        echo "--- last widget report" >&2
        cat "$report" >&2
    fi
    if [ -f "$log" ]; then
        echo "--- program output" >&2
        cat "$log" >&2
    fi
    exit 1
}

# wait_for DESCRIPTION COMMAND...
wait_for() {
    local description="$1"
    shift
    xsession_wait_until "$stepSeconds" "$@" || fail "no $description within ${stepSeconds}s"
}

# The input on the same line as the label, right of it: its centre and text.
input_beside_label() {
    awk -F'\t' -v text="$1" '
        $1 == "widget" && $2 == "QLabel" && $8 == text && !found {
            found = 1; top = $5; bottom = $5 + $7; left = $4 + $6
        }
        $1 == "widget" && $2 ~ /(SpinBox|LineEdit|Edit)$/ { inputs[++count] = $0 }
        END {
            if (!found) exit 1
            best = -1
            for (i = 1; i <= count; ++i) {
                split(inputs[i], f, "\t")
                middle = f[5] + f[7] / 2
                if (middle >= top && middle <= bottom && f[4] >= left && (best < 0 || f[4] < bestX)) {
                    best = i; bestX = f[4]
                    answer = int(f[4] + f[6] / 2) " " int(f[5] + f[7] / 2) "\t" f[8]
                }
            }
            if (best < 0) exit 1
            print answer
        }' "$report"
}

shows_body() { [ -n "$(xsession_report_where shown 2 "$1")" ]; }
polygon_has() {
    xsession_report_where polygon 2 "$1" | awk -F'\t' -v n="$2" '$3 == n && $4 == n { ok = 1 } END { exit !ok }'
}
vertex() { xsession_report_where vertex 2 "$1" | head -n1; }
input_shows() { [ "$(input_beside_label "$1" | cut -f2)" = "$2" ]; }
file_changed() { ! cmp -s "$1" "$2"; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

focus_window() {
    local window
    window="$(xdotool search --onlyvisible --name "$1" | head -n1)"
    [ -n "$window" ] || fail "no window named $1"
    xdotool windowfocus --sync "$window"
}

step "starting $program on $project"
cp "$project" "$XSESSION_ROOT/project-before.vwb"
xsession_launch "$log" "$program" --gui "$project"
pid="$XSESSION_PID"
wait_for "body list with the example's bodies" xsession_has_row crate
wait_for "shape editor" xsession_has_widget graphicsView
mainWindow="$(xsession_first_window "$pid" "$stepSeconds")" || fail "the program shows no window"
xdotool windowfocus --sync "$mainWindow"

step "adding the body $body through Add sprites and the file dialog"
read -r x y <<<"$(xsession_button_centre "Add sprites")"
[ -n "${x:-}" ] || fail "no Add sprites button"
xsession_click_at "$x" "$y"
wait_for "Open Image dialog" xsession_window_shown "^Open Image$"
focus_window "^Open Image$"
xdotool type --delay 20 "$XSESSION_EXAMPLE/$body.png"
# The completer may take the first Return for itself; another one goes
# only to a dialog that is still open after a while.
accept_dialog() {
    local dialog
    dialog="$(xdotool search --onlyvisible --name "^Open Image$" 2>/dev/null | head -n1)"
    [ -n "$dialog" ] || return 0
    xdotool windowfocus --sync "$dialog" 2>/dev/null || return 0
    xdotool key Return
    xsession_wait_until 10 xsession_window_gone "^Open Image$"
}
wait_for "accepted file dialog" accept_dialog
wait_for "row of the new body" xsession_has_row "$body"
xdotool windowfocus --sync "$mainWindow"
read -r x y <<<"$(xsession_row_centre "$body")"
xsession_click_at "$x" "$y"
wait_for "shape editor showing $body" shows_body "$body"

step "adding a polygon"
read -r x y <<<"$(xsession_widget_centre addPolygonButton)"
xsession_click_at "$x" "$y"
wait_for "triangle of $body" polygon_has "$body" 3

step "zooming to fit"
screen_vertex() { vertex "$1" | cut -f3,4; }
before="$(screen_vertex 1)"
# One step, so that the view has settled once the vertices have moved.
xdotool key ctrl+0
zoomed() { [ "$(screen_vertex 1)" != "$before" ]; }
wait_for "larger view" zoomed

step "adding a vertex on the first edge"
IFS=$'\t' read -r _ _ x0 y0 _ _ <<<"$(vertex 0)"
IFS=$'\t' read -r _ _ x1 y1 _ _ <<<"$(vertex 1)"
IFS=$'\t' read -r _ _ x2 y2 _ _ <<<"$(vertex 2)"
# A quarter along the edge: its middle is where the new triangle's anchor
# point sits, which would take the click.
onEdgeX=$(((3 * x0 + x1) / 4))
onEdgeY=$(((3 * y0 + y1) / 4))
xdotool mousemove --sync "$onEdgeX" "$onEdgeY" click --repeat 2 --delay 60 1
wait_for "fourth vertex" polygon_has "$body" 4

step "dragging the new vertex away from the triangle"
IFS=$'\t' read -r _ _ vx vy before_x before_y <<<"$(vertex 1)"
# Outwards: along the edge's normal that points away from the third vertex.
read -r dx dy <<<"$(awk -v ax="$x0" -v ay="$y0" -v bx="$x1" -v by="$y1" -v cx="$x2" -v cy="$y2" 'BEGIN {
    nx = ay - by; ny = bx - ax; length_ = sqrt(nx * nx + ny * ny)
    if ((cx - ax) * nx + (cy - ay) * ny > 0) { nx = -nx; ny = -ny }
    print int(60 * nx / length_), int(60 * ny / length_) }')"
xdotool mousemove --sync "$vx" "$vy" mousedown 1
for fraction in 1 2 3 4 5; do
    xdotool mousemove --sync $((vx + dx * fraction / 5)) $((vy + dy * fraction / 5))
done
xdotool mouseup 1
vertex_moved() {
    IFS=$'\t' read -r _ _ _ _ now_x now_y <<<"$(vertex 1)"
    [ "$now_x $now_y" != "$before_x $before_y" ] && polygon_has "$body" 4
}
wait_for "moved vertex in the document" vertex_moved
IFS=$'\t' read -r _ _ _ _ vertex_x vertex_y <<<"$(vertex 1)"
step "the vertex is now at $vertex_x,$vertex_y"

step "setting $parameterLabel to $parameterValue"
input_ready() { [ -n "$(input_beside_label "$parameterLabel")" ]; }
wait_for "$parameterLabel input" input_ready
read -r x y <<<"$(input_beside_label "$parameterLabel" | cut -f1)"
xdotool mousemove --sync "$x" "$y" click --repeat 3 --delay 60 1
xdotool key ctrl+a
xdotool type --delay 20 "$parameterValue"
xdotool key Return
wait_for "$parameterLabel showing $parameterValue" input_shows "$parameterLabel" "$parameterValue"

step "undoing and redoing the change"
# Away from the input, whose own undo would take the keys.
read -r x y <<<"$(xsession_row_centre "$body")"
xsession_click_at "$x" "$y"
xdotool key ctrl+z
input_reverted() { ! input_shows "$parameterLabel" "$parameterValue" && input_ready; }
wait_for "$parameterLabel undone" input_reverted
xdotool key ctrl+shift+z
wait_for "$parameterLabel redone" input_shows "$parameterLabel" "$parameterValue"

step "saving"
xdotool key ctrl+s
wait_for "saved project" file_changed "$project" "$XSESSION_ROOT/project-before.vwb"

step "publishing"
xdotool key ctrl+p
published_body() { grep -q "\"$body\"" "$published" 2>/dev/null; }
wait_for "published $body" published_body

step "typing into the anchor's Pixel x field and quitting: the save question comes"
wait_for "Pixel input" input_beside_label "Pixel"
read -r x y <<<"$(input_beside_label "Pixel" | cut -f1)"
xdotool mousemove --sync "$x" "$y" click --repeat 3 --delay 60 1
xdotool key ctrl+a
xdotool type --delay 20 "7"
wait_for "Pixel x showing 7" input_shows "Pixel" "7"
xdotool key ctrl+q
save_question() { [ -n "$(xsession_report_where widget 8 "The document has been modified.")" ]; }
wait_for "save question" save_question
# The platform theme may mark a shortcut letter in the button's text.
discard_centre() { xsession_button_centre "Discard"; xsession_button_centre "&Discard"; }
discard_ready() { [ -n "$(discard_centre)" ]; }
wait_for "Discard button" discard_ready
read -r x y <<<"$(discard_centre | head -n1)"
xsession_click_at "$x" "$y"
wait_for "the program's end" program_ended
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status"
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
    fail "a sanitizer reported a fault"
fi

step "reading back the saved project and the published file"
"$projectcheck" "$project" "$published" "$body" "$parameterKey" "$parameterValue" 4 \
    "$vertex_x" "$vertex_y" || fail "the saved or published data differ from what was done"

step "publishing the saved project from the command line"
cp "$published" "$XSESSION_ROOT/published-by-window.json"
rm "$published"
"$program" --process "$project" >"$XSESSION_ROOT/process.log" 2>&1 \
    || fail "--process failed: $(cat "$XSESSION_ROOT/process.log")"
cmp "$published" "$XSESSION_ROOT/published-by-window.json" \
    || fail "--process of the saved project writes other bytes than the window published"

step "passed"
