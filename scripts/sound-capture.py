#!/usr/bin/env python3
"""Captures the game's real sound output and prints its mix table.

    scripts/sound-capture.py [--build build/ci] [--keep DIR] [CAPTURE ...]

CAPTURE is one of garage, highway-hits, circuit (all three when none is given). Each capture
plays its scene in a window (under xvfb-run when there is no display) with SDL's disk audio
driver writing the mixer's output, 44.1 kHz float stereo, three times side by side: the whole
mix, the music alone and the effects with the interface taps alone (BUSLANE_AUDIO_SOLO), so the
music's level can be set against the effects'. The table has, per capture:

  RMS, peak      dBFS of the whole mix, both channels
  full scale     samples at 0.999 or more (the limiter holds them all under -1.2 dBFS)
  start step     the largest sample-to-sample step in the first millisecond after any sound
                 starts out of 10 ms of silence, over all three captures: a sound started without
                 a ramp shows its whole first step there (a click is a step of 0.1 or more),
                 while one under the mixer's ramp rises smoothly
  repeat         the music's repeat period: the first lag at which the music capture repeats
                 itself sample for sample, or "> N s" when it does not within the N seconds
                 searched
  music/effects  the music's RMS against the effects' RMS while they sound (50 ms windows over
                 -50 dBFS), and how far the music sits under them
  L/R            left and right RMS and their difference

With --switch-off it instead plays every scene of the build list for a few seconds, entered
directly with the sound switch stored off, and counts the samples that are not exactly zero
(digital silence is 0).

Captures run in real time: about two minutes each. Pure Python, no numpy.
"""

import argparse
import array
import math
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 44100

# name: (scene, seconds of the long music capture, script lines, extra options)
CAPTURES = {
    # The garage with its music, a tap on the vehicles every few seconds.
    "garage": ("MainMenu", 90, ["0.5 tap PrivacyAccept", "1.0 tap Garage"] +
               [f"{t} tap NextCar" for t in range(3, 75, 4)], []),
    # A run flat out into the traffic: near misses, hits and the game over, then its results.
    "highway-hits": ("HighwayDay", 110, ["0 input throttle 1"], []),
    # A circuit race on the autopilot, from the grid.
    "circuit": ("OvalCircuit", 100, [], ["--autopilot"]),
}
SHORT_SECONDS = 45  # the whole mix and the effects: long enough for the hits and a lap


def db(x):
    return 20.0 * math.log10(x) if x > 1e-9 else -math.inf


def fmt_db(x):
    return "-inf" if x == -math.inf else f"{x:.1f}"


def read(path):
    a = array.array("f")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    if sys.byteorder != "little":
        a.byteswap()
    return a


def levels(a):
    sl = sr = 0.0
    peak = 0.0
    full = 0
    for i in range(0, len(a) - 1, 2):
        l, r = a[i], a[i + 1]
        sl += l * l
        sr += r * r
        m = max(abs(l), abs(r))
        if m > peak:
            peak = m
        if m >= 0.999:
            full += (abs(l) >= 0.999) + (abs(r) >= 0.999)
    n = max(len(a) // 2, 1)
    return {
        "rms": math.sqrt((sl + sr) / (2 * n)),
        "left": math.sqrt(sl / n),
        "right": math.sqrt(sr / n),
        "peak": peak,
        "full": full,
    }


def start_step(a):
    """The largest step within 1 ms of a start out of 10 ms of silence."""
    quiet_needed = RATE // 100
    window = RATE // 1000
    quiet = 0
    worst = 0.0
    i = 0
    frames = len(a) // 2
    while i < frames:
        l, r = a[2 * i], a[2 * i + 1]
        if abs(l) < 1e-4 and abs(r) < 1e-4:
            quiet += 1
            i += 1
            continue
        if quiet >= quiet_needed:
            pl, pr = a[2 * i - 2], a[2 * i - 1]
            for j in range(i, min(i + window, frames)):
                l, r = a[2 * j], a[2 * j + 1]
                worst = max(worst, abs(l - pl), abs(r - pr))
                pl, pr = l, r
            i += window
        else:
            i += 1
        quiet = 0
    return worst


def mono(a):
    return [(a[i] + a[i + 1]) * 0.5 for i in range(0, len(a) - 1, 2)]


def repeat_period(a, skip_seconds=2.0):
    """The first lag (seconds) at which the capture repeats itself sample for sample, and the
    seconds searched. Candidates come from the loudness of 20 ms blocks over 10 s; each is
    confirmed on the samples of a second, tried at a few places (a capture made on a loaded
    machine has the odd jump where the mixer caught the music up)."""
    m = mono(a)[int(skip_seconds * RATE):]
    block = RATE // 50
    env = [sum(abs(x) for x in m[k:k + block]) / block for k in range(0, len(m) - block, block)]
    need = 500  # 10 s of loudness
    if len(env) < 150 + need:
        return None, len(m) / RATE
    mean = sum(env) / len(env) or 1e-9

    def same_second(start, lag):
        for fine in range(lag - block, lag + block + 1):
            if start + fine + RATE >= len(m):
                return False
            worst = 0.0
            for t in range(start, start + RATE, 7):
                worst = max(worst, abs(m[t] - m[t + fine]))
                if worst > 0.01:
                    break
            if worst <= 0.01:
                return True
        return False

    for lag in range(150, len(env) - need):
        d = 0.0
        limit = 0.15 * mean * need
        for k in range(need):
            d += abs(env[k] - env[k + lag])
            if d > limit:
                break
        if d > limit:
            continue
        if any(same_second(start * RATE, lag * block) for start in (1, 3, 5, 7)):
            return lag * block / RATE, len(m) / RATE
    return None, (len(m) - need * block) / RATE


def sounding_rms(a, floor_db=-50.0):
    """RMS over the 50 ms windows where something sounds."""
    w = RATE // 20
    total = 0.0
    count = 0
    floor = 10 ** (floor_db / 20.0)
    for k in range(0, len(a) - 2 * w, 2 * w):
        s = 0.0
        for x in a[k:k + 2 * w]:
            s += x * x
        rms = math.sqrt(s / (2 * w))
        if rms > floor:
            total += s
            count += 2 * w
    return math.sqrt(total / count) if count else 0.0


def run_game(game, scene, seconds, script, extra, out, solo, work, display, save=None):
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = out
    if solo:
        env["BUSLANE_AUDIO_SOLO"] = solo
    else:
        env.pop("BUSLANE_AUDIO_SOLO", None)
    tag = os.path.basename(out)
    save = save or os.path.join(work, tag + ".db")
    script_path = os.path.join(work, tag + ".txt")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    cmd = [game, "--scene", scene, "--save", save, "--seconds", str(seconds), "--script", script_path, "--seed", "1"]
    cmd += extra
    if not display:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + cmd
    log = open(os.path.join(work, tag + ".log"), "w")
    return subprocess.Popen(cmd, env=env, stdout=log, stderr=subprocess.STDOUT)


def switch_off(game, work, display):
    """Every scene entered directly with "MusicON/OFF" stored 0: the samples that are not 0."""
    base = os.path.join(work, "off.db")
    script = os.path.join(work, "off.txt")
    with open(script, "w") as f:
        f.write("0.5 tap PrivacyAccept\n1.0 call SoundController.MusicOFF\n1.5 quit\n")
    subprocess.run([game, "--headless", "--scene", "MainMenu", "--save", base, "--script", script],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    listed = subprocess.run([game, "--list-scenes"], capture_output=True, text=True, check=True).stdout.split()
    scenes = listed[1::2]
    print("| scene | seconds captured | samples not 0 |")
    print("|---|---|---|")
    for start in range(0, len(scenes), 4):
        batch = scenes[start:start + 4]
        procs = []
        for scene in batch:
            save = os.path.join(work, f"off-{scene}.db")
            shutil.copy(base, save)
            out = os.path.join(work, f"off-{scene}.raw")
            procs.append((scene, out, run_game(game, scene, 10, [], ["--autopilot"], out, None, work, display, save)))
        for scene, out, proc in procs:
            proc.wait()
            a = read(out) if os.path.exists(out) else array.array("f")
            loud = sum(1 for x in a if x != 0.0)
            print(f"| {scene} | {len(a) / 2 / RATE:.1f} | {loud} |")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("captures", nargs="*", metavar="CAPTURE", help=", ".join(CAPTURES))
    p.add_argument("--build", default="build/ci")
    p.add_argument("--keep", help="keep the raw captures in this folder")
    p.add_argument("--switch-off", action="store_true", help="check every scene is silent with the switch off")
    args = p.parse_args()
    names = args.captures or list(CAPTURES)
    for name in names:
        if name not in CAPTURES:
            sys.exit(f"sound-capture: no capture '{name}' (there are {', '.join(CAPTURES)})")
    game = os.path.join(args.build, "app", "buslane")
    if not os.access(game, os.X_OK):
        sys.exit(f"sound-capture: no game at {game}; build it first")
    display = bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))
    if not display and not shutil.which("xvfb-run"):
        sys.exit("sound-capture: no display and no xvfb-run")
    work = args.keep or tempfile.mkdtemp(prefix="buslane-sound-")
    os.makedirs(work, exist_ok=True)
    if args.switch_off:
        try:
            switch_off(game, work, display)
        finally:
            if not args.keep:
                shutil.rmtree(work, ignore_errors=True)
        return
    rows = []
    try:
        for name in names:
            scene, long_seconds, script, extra = CAPTURES[name]
            outs = {k: os.path.join(work, f"{name}-{k}.raw") for k in ("mix", "music", "effects")}
            procs = [
                run_game(game, scene, SHORT_SECONDS, script, extra, outs["mix"], None, work, display),
                run_game(game, scene, long_seconds, script, extra, outs["music"], "music", work, display),
                run_game(game, scene, SHORT_SECONDS, script, extra, outs["effects"], "effects,interface", work,
                         display),
            ]
            for proc in procs:
                proc.wait()
            missing = [k for k, v in outs.items() if not os.path.exists(v) or os.path.getsize(v) == 0]
            if missing:
                sys.exit(f"sound-capture: {name}: no sound captured for {', '.join(missing)} (see {work})")
            mix, music, effects = (read(outs[k]) for k in ("mix", "music", "effects"))
            lv = levels(mix)
            step = max(start_step(mix), start_step(music), start_step(effects))
            period, searched = repeat_period(music)
            music_rms = levels(music[2 * 4 * RATE:])["rms"]  # past its fade-in
            effects_rms = sounding_rms(effects)
            rows.append((name, lv, step, period, searched, music_rms, effects_rms))
            print(f"captured {name}", file=sys.stderr)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print("| capture | RMS dBFS | peak dBFS | samples >= 0.999 | start step | music repeats | music dBFS | "
          "effects dBFS | music under effects | L / R dBFS | L-R dB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, lv, step, period, searched, music_rms, effects_rms in rows:
        repeat = f"{period:.1f} s" if period else f"> {searched:.0f} s"
        under = db(effects_rms) - db(music_rms)
        print(f"| {name} | {fmt_db(db(lv['rms']))} | {fmt_db(db(lv['peak']))} | {lv['full']} | {step:.3f} | {repeat} | "
              f"{fmt_db(db(music_rms))} | {fmt_db(db(effects_rms))} | {under:.1f} dB | "
              f"{fmt_db(db(lv['left']))} / {fmt_db(db(lv['right']))} | {db(lv['left']) - db(lv['right']):.2f} |")


if __name__ == "__main__":
    main()
