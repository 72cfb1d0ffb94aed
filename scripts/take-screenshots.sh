#!/bin/sh
# Remakes README's screenshots from the game's own --screenshot, in an offscreen window:
#   scripts/take-screenshots.sh [BUILD_DIR]   (default build/ci)
set -eu
build=${1:-build/ci}
game="$build/app/buslane"
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
mkdir -p "$out"

# The garage, once the privacy notice is accepted.
printf '0.5 tap PrivacyAccept\n' >"$work/garage.txt"
"$game" --scene MainMenu --save "$work/garage.db" --script "$work/garage.txt" \
    --screenshot "$out/garage.png" --screenshot-at 2.5 >/dev/null 2>&1
# The vehicle page on a vehicle for sale, the shop with a paint tried on, and a wheel put on.
printf '0.5 tap PrivacyAccept\n1.0 tap Garage\n1.2 tap NextCar\n' >"$work/vehicle.txt"
"$game" --scene MainMenu --save "$work/vehicle.db" --script "$work/vehicle.txt" \
    --screenshot "$out/vehicle.png" --screenshot-at 2.5 >/dev/null 2>&1
printf '0.5 tap PrivacyAccept\n1.0 tap Garage\n1.2 tap UpgradeCarButton\n1.4 tap PaintRed\n' >"$work/shop.txt"
"$game" --scene MainMenu --save "$work/shop.db" --script "$work/shop.txt" \
    --screenshot "$out/shop.png" --screenshot-at 2.5 >/dev/null 2>&1
printf '0.5 tap PrivacyAccept\n1.0 tap Garage\n1.2 tap UpgradeCarButton\n1.4 tap RimTab\n1.6 tap Wheel2Item\n1.8 tap ConfirmYes\n' >"$work/wheels.txt"
"$game" --scene MainMenu --save "$work/wheels.db" --script "$work/wheels.txt" \
    --screenshot "$out/shop-wheels.png" --screenshot-at 2.5 >/dev/null 2>&1
# The level page: fifteen races named with their pay, the first one bought.
printf '0.5 tap PrivacyAccept\n1.0 tap Select\n1.3 tap OneWayMode\n1.6 tap BuyLevel1\n1.8 tap ConfirmYes\n2.0 tap LevelBoughtPopupClose\n' \
    >"$work/levels.txt"
"$game" --scene MainMenu --save "$work/levels.db" --script "$work/levels.txt" \
    --screenshot "$out/levels.png" --screenshot-at 3 >/dev/null 2>&1
# The highway by day and by night, a few seconds into the run.
"$game" --scene HighwayDay --save "$work/day.db" --screenshot "$out/highway.png" --screenshot-at 8 >/dev/null 2>&1
"$game" --scene HighwayNight --save "$work/night.db" --screenshot "$out/highway-night.png" --screenshot-at 8 \
    >/dev/null 2>&1
# A bomb run on a 20:9 phone, its gauge up: the mode is chosen in the garage first.
printf '0.5 tap PrivacyAccept\n1 call Quelm_MainMenuHandler.SelectModehere 3\n1.5 quit\n' >"$work/bomb-mode.txt"
"$game" --headless --scene MainMenu --save "$work/bomb.db" --script "$work/bomb-mode.txt" >/dev/null 2>&1
"$game" --scene HighwayDay --save "$work/bomb.db" --window 1600x720 --autopilot --screenshot "$out/highway-bomb.png" \
    --screenshot-at 12 >/dev/null 2>&1
# The results of a two-way night run driven flat out, a tap left into the oncoming traffic every
# three seconds (the traffic makes room for a vehicle that only holds the throttle, and a hit
# puts it back on the median), until the third crash.
{
    printf '0 input throttle 1\n'
    for t in 5 8 11 14 17 20 23 26 29 32; do printf '%s input steer -1\n%s.5 input steer 0\n' "$t" "$t"; done
} >"$work/flat-out.txt"
"$game" --scene HighwayNight --store SelectedModeIndex=1 --save "$work/results.db" --script "$work/flat-out.txt" \
    --screenshot "$out/results.png" --screenshot-at 36 >/dev/null 2>&1
# The bus showroom, a lap knockout on the hairpin circuit and the lap race, on the autopilot.
"$game" --scene BusShowroom --save "$work/showroom.db" --screenshot "$out/bus-showroom.png" --screenshot-at 3 \
    >/dev/null 2>&1
"$game" --scene HairpinKnockout --save "$work/race.db" --autopilot --screenshot "$out/race.png" --screenshot-at 16 \
    >/dev/null 2>&1
"$game" --scene LapRace --save "$work/lap.db" --autopilot --screenshot "$out/lap-race.png" --screenshot-at 16 \
    >/dev/null 2>&1
# A circuit race on the oval under way.
"$game" --scene OvalCircuit --save "$work/oval.db" --autopilot --screenshot "$out/race-hud.png" --screenshot-at 30 \
    >/dev/null 2>&1
# The results of the first level (a time trial, reversed, on the oval) bought with the starting
# money and won by the autopilot: what it paid, and RESTART free from the bought level.
printf '0.5 tap PrivacyAccept\n1.0 tap Select\n1.3 tap OneWayMode\n1.6 tap BuyLevel1\n1.8 tap ConfirmYes\n4.0 tap PlayLevel1\n163 tap ExitReplay\n' \
    >"$work/race-results.txt"
"$game" --scene MainMenu --save "$work/oval-results.db" --autopilot --script "$work/race-results.txt" \
    --screenshot "$out/race-results.png" --screenshot-at 167 >/dev/null 2>&1
# A time trial against the ghost of the best lap: a lap driven headless first keeps the ghost.
"$game" --headless --autopilot --scene OvalReverseTimeTrial --save "$work/ghost.db" --seconds 150 >/dev/null 2>&1
"$game" --scene OvalReverseTimeTrial --save "$work/ghost.db" --autopilot --screenshot "$out/ghost.png" \
    --screenshot-at 22 >/dev/null 2>&1
# A friend's challenge beaten: a time-attack run's code made headless, then played in the window
# (whose frame times differ, so the score does too) and its code shown once the time is up.
"$game" --headless --autopilot --scene HighwayDay --store SelectedModeIndex=2 --save "$work/maker.db" --seconds 200 \
    --report "$work/maker.json" >/dev/null 2>&1
code=$(sed -n 's/.*"code": "\([0-9A-Z-]*\)".*/\1/p' "$work/maker.json" | head -n 1)
printf '107 tap Challenge\n' >"$work/challenge.txt"
"$game" --autopilot --save "$work/friend.db" --challenge "$code" --script "$work/challenge.txt" \
    --screenshot "$out/challenge.png" --screenshot-at 108 >/dev/null 2>&1
# The garage's CHALLENGES page on a 20:9 phone, a day's best kept; and a friend's code half typed
# on its keypad, refused.
printf '0.5 tap PrivacyAccept\n1.0 tap Challenges\n' >"$work/challenges.txt"
"$game" --scene MainMenu --save "$work/challenges.db" --window 1600x720 --store DailyChallengeDay="$(($(date -u +%s) / 86400))" \
    --store DailyChallengeBest=2480 --script "$work/challenges.txt" --screenshot "$out/challenges.png" \
    --screenshot-at 2 >/dev/null 2>&1
printf '0.5 tap PrivacyAccept\n1.0 tap Challenges\n1.2 tap EnterCode\n' >"$work/code.txt"
for key in 2 1 4 0 0 1 Z Z 7 T H 7; do printf '1.4 tap Key%s\n' "$key"; done >>"$work/code.txt"
printf '1.6 tap CodeOK\n' >>"$work/code.txt"
"$game" --scene MainMenu --save "$work/code.db" --script "$work/code.txt" --screenshot "$out/challenge-code.png" \
    --screenshot-at 2.2 >/dev/null 2>&1
echo "screenshots written to $out"
