#!/usr/bin/env bash
# The window's cost: the show in its window for 30 virtual seconds under Xvfb with SDL's dummy
# audio at --scale 3, as share of one core (user + system time over wall time), and its pacing
# from the present log: presents per second, distinct frames shown, and the sound on its way
# to the speaker (mean and largest).
#   bench/window_cpu.sh [BUILD_DIR] [extra intro options...]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
shift || true
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

# Xvfb picks a free display and writes its number to the descriptor given.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
display=:$(cat "$work/display")

DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/bin/time -f '%U %S %e' -o "$work/time" \
    "$build/host/intro" --seconds 30 --scale 3 --present-log "$work/presents" "$@" >/dev/null
read -r user sys wall <"$work/time"
awk -v user="$user" -v sys="$sys" -v wall="$wall" '
    { n++; if (!($2 in seen)) { seen[$2] = 1; frames++ }
      if (n == 1) first = $1; last = $1; ahead += $4; if ($4 > most) most = $4 }
    END {
        printf "cpu %.1f %% of a core (user %.2f s, system %.2f s, wall %.2f s)\n",
               100 * (user + sys) / wall, user, sys, wall
        printf "presents %d (%.1f a second), distinct frames %d\n", n, (n - 1) / (last - first), frames
        printf "sound on its way: mean %.1f ms, largest %.1f ms\n", 1000 * ahead / n, 1000 * most
    }' "$work/presents"
