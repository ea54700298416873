#!/usr/bin/env bash
# Plays a fresh install's first session in a real window with the keyboard alone, the way a
# player would: every input is an X key event sent by xdotool, read back from the run trace.
#   keyboard_first_session.sh GAME SERVER     (run inside xvfb-run)
set -uo pipefail
GAME="$1"
SERVER="$2"
WORK="$(mktemp -d)"
TRACE="$WORK/trace.jsonl"
trap 'kill "$GAME_PID" "$SERVER_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- last trace lines:"; tail -n 15 "$TRACE" 2>/dev/null
  echo "--- last lines the game printed:"; grep -v '^\[info\]' "$WORK/game.out" | tail -n 30
  exit 1
}
# Waits up to $2 seconds for a trace line matching the extended regex $1.
wait_for() {
  local deadline=$((SECONDS + $2))
  until grep -Eq "$1" "$TRACE" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped while waiting for $1"
    sleep 0.2
  done
}
key() { xdotool key --window "$WINDOW" "$@"; }
# Presses key $1 every $3 seconds until the trace matches $2, at most $4 times.
press_until() {
  local i
  for ((i = 0; i < $4; i++)); do
    grep -Eq "$2" "$TRACE" && return 0
    key "$1"
    sleep "$3"
  done
  grep -Eq "$2" "$TRACE"
}
tutorial() { echo "\"name\":\"Tutorial\",[^}]*\"value\":$1[,}]"; }

"$SERVER" --port 0 --port-file "$WORK/port" --db "$WORK/server.db" > "$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 50); do [ -s "$WORK/port" ] && break; sleep 0.1; done
[ -s "$WORK/port" ] || fail "the API server did not start: $(cat "$WORK/server.log")"

# A real X window, whatever the test run's environment says (the suite runs with offscreen).
SDL_VIDEODRIVER=x11 "$GAME" --data-dir "$WORK/data/" --config "$WORK/config.toml" \
  --api-url "http://127.0.0.1:$(cat "$WORK/port")/" --trace "$TRACE" --log "$WORK/game.log" \
  > "$WORK/game.out" 2>&1 &
GAME_PID=$!
wait_for '"screen":"StartLayer"' 60 || fail "no hub"
for _ in $(seq 50); do
  WINDOW="$(xdotool search --name '^Embervale$' 2>/dev/null | head -n 1)"
  [ -n "$WINDOW" ] && break
  sleep 0.2
done
[ -n "$WINDOW" ] || fail "no window named Embervale"
echo "window $WINDOW: $(xdotool getwindowgeometry "$WINDOW" | tr '\n' ' ')"

# The veiled start button is the one thing to press.
press_until Return '"class":"MainScene"' 3 5 || fail "START did not start the battle"
# The tutorial's left swipe, then its right swipe (the arrows appear after the fade).
press_until Left "$(tutorial 2)" 1 15 || fail "Left did not do the tutorial's left swipe"
press_until Right "$(tutorial 3)" 1 5 || fail "Right did not do the tutorial's right swipe"
wait_for '"ev":"alert"' 20 || fail "no skill alert"
sleep 0.5
key Return
press_until Up '"ev":"skill"' 1 10 || fail "Up did not fire the skill"
wait_for "$(tutorial 4)" 20 || fail "no alert after the skill"
sleep 0.5
key Return

# The battle: the hero sidesteps left and right until the run ends (a defeat), or at most
# about two minutes, then ends it from the pause screen (P, then its End button).
deadline=$((SECONDS + 120))
while ! grep -q '"ev":"defeat"' "$TRACE" && [ $SECONDS -lt $deadline ]; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped in battle"
  if ((RANDOM % 2)); then key Left; else key Right; fi
  sleep 0.6
done
if ! grep -q '"ev":"defeat"' "$TRACE"; then
  key p; sleep 1; key Down; sleep 0.3; key Left; sleep 0.3; key Return
fi
# The result screen (and its quest alert, when it shows one), then back in the hub the weapon
# tutorial's alerts, free level-up and free combine, each pressed with Return.
press_until Return '"screen":"ArmLayer"' 2 20 || fail "Return did not lead from the result to the weapons"
press_until Return "$(tutorial 7)" 2 15 || fail "the weapon tutorial did not finish on Return"
sleep 1
key Return  # the last alert's OK

# Every input came from the keyboard.
inputs=$(grep -c '"ev":"input"' "$TRACE")
keyed=$(grep '"ev":"input"' "$TRACE" | grep -c '"source":"key"')
[ "$inputs" -gt 5 ] && [ "$inputs" -eq "$keyed" ] || fail "$keyed of $inputs inputs were keys"

# Escape asks to quit; the ring starts on CANCEL, Right goes to OK.
sleep 1
key Escape; sleep 1; key Right; sleep 0.3; key Return
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.2; done
kill -0 "$GAME_PID" 2>/dev/null && fail "OK on the quit prompt did not close the game"
wait "$GAME_PID"; code=$?
[ "$code" -eq 0 ] || fail "the game exited with $code"
echo "first session played with $inputs key gestures; $(grep -c '"ev":"kill"' "$TRACE") monsters beaten"
