#!/usr/bin/env bash
# Full screen on an X server with no window manager: F11 must make the game fill the screen
# (letterboxed, centred), a second F11 must bring back the window as it was, and the mode and
# the windowed size must be remembered in config.toml across a restart. What is checked is what
# the X server shows: screenshots of the root window, read pixel by pixel.
#   fullscreen_bare_x.sh GAME     (run inside xvfb-run, with no window manager)
set -uo pipefail
GAME="$1"
WORK="$(mktemp -d)"
GAME_PID=
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- last lines the game printed:"; grep -v '^\[info\] \(asset\|audio\)' "$WORK/game.out" | tail -n 20
  exit 1
}

if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "a window manager runs on this display; this test is for a bare X server"
  exit 1
fi
read -r SW SH < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')

# The design area (320 x 568 units) at the largest scale that fits W x H, centred: x y w h.
letterbox() {
  awk -v W="$1" -v H="$2" 'function round(v) { return int(v + 0.5) } BEGIN {
    s = W / 320; if (H / 568 < s) s = H / 568
    w = round(320 * s); if (w > W) w = W
    h = round(568 * s); if (h > H) h = H
    print int((W - w) / 2), int((H - h) / 2), w, h }'
}
# The X window's place and size: x y w h.
geometry() {
  xdotool getwindowgeometry "$WINDOW" |
    awk '/Position:/ {split($2, p, ",")} /Geometry:/ {split($2, g, "x")} END {print p[1], p[2], g[1], g[2]}'
}

# Reads the root window's pixels and checks that the game is drawn whole in the rectangle
# x y w h and nowhere else: the hub's two full-width banners (its top one, navy, at 35 of 568
# units from the top; its bottom one, dark purple, at 545) span the rectangle's width exactly,
# with black on both sides, and the game's column runs from the rectangle's top to its bottom.
# Prints what it saw; false when something is off.
drawn_in() {
  import -window root -depth 8 "rgb:$WORK/root.rgb" 2>"$WORK/import.err" || {
    cat "$WORK/import.err"; return 1; }
  od -An -v -tu1 -w$((SW * 3)) "$WORK/root.rgb" | awk -v W="$SW" -v X="$1" -v Y="$2" -v w="$3" -v h="$4" '
    function lit(i) { return $(3 * i + 1) + $(3 * i + 2) + $(3 * i + 3) > 30 }
    function near(i, r, g, b) {
      return (($(3*i+1) - r)^2 < 400) && (($(3*i+2) - g)^2 < 400) && (($(3*i+3) - b)^2 < 400) }
    function off(a, b) { return a - b > 3 || b - a > 3 }
    BEGIN { top = Y + int(35 * h / 568); bottom = Y + int(545 * h / 568); mid = X + int(w / 2)
            first = -1; last = -1; bad = 0 }
    {
      y = NR - 1
      if (lit(mid)) { if (first < 0) first = y; last = y }
      if (y == top || y == bottom) {
        l = -1; r = -1; same = 0
        for (i = 0; i < W; i++) if (lit(i)) { if (l < 0) l = i; r = i }
        for (i = X; i < X + w; i++)
          same += (y == top) ? near(i, 28, 42, 108) : near(i, 48, 36, 60)
        name = (y == top) ? "top banner" : "bottom banner"
        printf "  %s row %d: lit from x %d to %d, %d%% banner colour\n", name, y, l, r, 100 * same / w
        if (off(l, X) || off(r, X + w - 1) || same < 0.8 * w) bad = 1
      }
    }
    END {
      printf "  middle column %d: lit from y %d to %d\n", mid, first, last
      if (off(first, Y) || off(last, Y + h - 1)) bad = 1
      exit bad }'
}
# Retries drawn_in for a few seconds: the window and the frame after it follow a key press.
expect_drawn_in() {
  local what="$1" i
  shift
  for i in $(seq 20); do
    drawn_in "$@" > "$WORK/seen" && { echo "$what: drawn in $*"; cat "$WORK/seen"; return 0; }
    sleep 0.25
  done
  echo "$what: not drawn in $* (window at $(geometry)); last look:"; cat "$WORK/seen"
  return 1
}

start_game() {
  : > "$WORK/trace.jsonl"
  SDL_VIDEODRIVER=x11 "$GAME" --data-dir "$WORK/data/" --config "$WORK/config.toml" \
    --api-url http://127.0.0.1:9/ --trace "$WORK/trace.jsonl" "$@" > "$WORK/game.out" 2>&1 &
  GAME_PID=$!
  local i
  for i in $(seq 150); do
    grep -q '"screen":"StartLayer"' "$WORK/trace.jsonl" 2>/dev/null && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped before the hub"
    sleep 0.2
  done
  grep -q '"screen":"StartLayer"' "$WORK/trace.jsonl" || fail "no hub in 30 s"
  WINDOW="$(xdotool search --pid "$GAME_PID" --name '^Embervale$' 2>/dev/null | head -n 1)"
  [ -n "$WINDOW" ] || fail "no window named Embervale"
}
stop_game() {
  kill -TERM "$GAME_PID"
  wait "$GAME_PID"
  local code=$?
  GAME_PID=
  [ "$code" -eq 0 ] || fail "the game exited with $code on SIGTERM"
}
config_says() {
  awk -F' *= *' '/^\[/ {t = $0} t == "[desktop]" && NF == 2 {printf "%s=%s ", $1, $2}' "$WORK/config.toml"
}

read -r FX FY FW FH < <(letterbox "$SW" "$SH")
echo "screen ${SW}x$SH; full screen should show the game at $FX,$FY ${FW}x$FH"

# A window at one pixel a unit, far smaller than the screen, so full screen cannot pass for it.
start_game --scale 1
read -r WX WY WW WH < <(geometry)
[ "$WW" -eq 320 ] && [ "$WH" -eq 568 ] || fail "the window opened at ${WW}x$WH, not 320x568"
expect_drawn_in "windowed" "$WX" "$WY" "$WW" "$WH" || fail "the window does not show the game"

xdotool key --window "$WINDOW" F11
expect_drawn_in "after F11" "$FX" "$FY" "$FW" "$FH" || fail "F11 did not fill the screen"
xdotool key --window "$WINDOW" F11
expect_drawn_in "after a second F11" "$WX" "$WY" "$WW" "$WH" ||
  fail "a second F11 did not bring the window back"
[ "$(geometry)" = "$WX $WY $WW $WH" ] || fail "the window came back at $(geometry), not $WX $WY $WW $WH"

# Closed in full screen: the mode and the windowed size are remembered, and the next run opens
# in full screen and leaves it for that size.
xdotool key --window "$WINDOW" F11
expect_drawn_in "after a third F11" "$FX" "$FY" "$FW" "$FH" || fail "the third F11 did not fill the screen"
stop_game
saved="$(config_says)"
echo "config after closing in full screen: $saved"
[ "$saved" = "window_width=320 window_height=568 fullscreen=true " ] || fail "config.toml holds: $saved"

start_game
expect_drawn_in "opened in full screen" "$FX" "$FY" "$FW" "$FH" || fail "the restart is not full screen"
xdotool key --window "$WINDOW" F11
expect_drawn_in "leaving it" "$(((SW - 320) / 2))" "$(((SH - 568) / 2))" 320 568 ||
  fail "leaving full screen did not come back to a centred 320x568 window"
stop_game
saved="$(config_says)"
echo "config after closing windowed: $saved"
[ "$saved" = "window_width=320 window_height=568 fullscreen=false " ] || fail "config.toml holds: $saved"
echo "full screen without a window manager: filled the screen and came back, twice"
