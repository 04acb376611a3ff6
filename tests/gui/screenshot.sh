#!/usr/bin/env bash
# Starts the real program in an X server, takes a screenshot of its window and checks that the
# window painted and that start-up wrote the settings file. Usage: screenshot.sh QUILLORY OUT.png
set -euo pipefail
program=$1
shot=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# xvfb-run -a now and then hands out a display whose server is not there to connect to (the
# program then ends at once): such a run is tried again, up to three times.
shoot() {
    HOME=$home XDG_CONFIG_HOME= QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x700x24" bash -c '
        "$0" &
        pid=$!
        until xwininfo -root -tree 2>/dev/null | grep -q "\"Quillory\""; do
            kill -0 "$pid" 2>/dev/null || exit 3
            sleep 0.2
        done
        # Shot again until the window has painted: more colours than a blank screen has.
        until import -window root "$1" && [ "$(convert "$1" -format %k info:)" -gt 20 ]; do
            sleep 0.2
        done
        xwininfo -root -tree | grep "\"Quillory\"" > "$1.window"
        kill "$pid"
    ' "$program" "$shot"
}
for attempt in 1 2 3; do
    status=0
    shoot || status=$?
    [ "$status" -ne 3 ] && break
    echo "the program found no X server (attempt $attempt)"
done
[ "$status" -eq 0 ]

conf=$home/.config/Halvorn/Halvorn.conf
echo "--- $conf"
cat "$conf"
grep -qx '\[Quillory\]' "$conf"
for key in Option=2 Option1=3 'Text1=\*' Snapshot=; do
    grep -q "^$key" "$conf" || { echo "missing $key"; exit 1; }
done
echo "--- window"
cat "$shot.window"
# The form's 536x603 client area under the menu bar.
grep -Eq ' 536x(6[1-9][0-9])\+' "$shot.window"
colours=$(convert "$shot" -format %k info:)
echo "colours in the screenshot: $colours"
[ "$colours" -gt 20 ]
