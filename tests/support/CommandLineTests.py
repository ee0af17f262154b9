#!/usr/bin/env python3
"""The game's command line, on the real binary: the help lists every option, a wrong option
is named and exits 2, a headless run keeps its terminal to what it is for and writes no file,
and a display with no X server behind it is a failed start (exit 3).

usage: CommandLineTests.py path/to/siren-grid
"""
import os
import subprocess
import sys
import tempfile

GAME = sys.argv[1]
OPTIONS = ["--headless", "--log", "--exit-after", "--play-level", "--seconds", "--help", "-h", "SIREN_GRID_DATA"]
LOG_PREFIXES = ("[debug] ", "[warning] ", "[error] ")
failures = []


def Check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}\n{detail}".rstrip())


def Run(*arguments, home, display=None):
    # A fresh home, so that the run reads no player's store and writes none.
    environment = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
    if display is not None:
        environment["DISPLAY"] = display
        environment.pop("WAYLAND_DISPLAY", None)
    environment.pop("ALSOFT_LOGLEVEL", None)
    return subprocess.run([GAME, *arguments], env=environment, capture_output=True, text=True, timeout=60)


def Shown(result):
    return f"exit {result.returncode}\n--- stdout\n{result.stdout}--- stderr\n{result.stderr}"


def CheckHelp(home):
    for flag in ("--help", "-h"):
        result = Run(flag, home=home)
        Check(f"{flag} exits 0", result.returncode == 0, Shown(result))
        Check(f"{flag} prints the usage on stdout", result.stdout.startswith("usage: "), Shown(result))
        for option in OPTIONS:
            Check(f"{flag} lists {option}", option in result.stdout, Shown(result))


def CheckWrongOptions(home):
    cases = [
        (["--bogus"], "siren-grid: unknown option --bogus"),
        (["--headless", "extra"], "siren-grid: unknown option extra"),
        (["--exit-after", "soon"], "siren-grid: --exit-after needs first-frame or gameplay, got soon"),
        (["--exit-after"], "siren-grid: --exit-after needs first-frame or gameplay, got nothing"),
        (["--play-level", "0", "--seconds", "5"], "siren-grid: --play-level needs a level number of 1 or more"),
        (["--play-level", "2x", "--seconds", "5"], "siren-grid: --play-level needs a level number of 1 or more"),
        (["--play-level"], "siren-grid: --play-level needs a level number of 1 or more"),
        (["--play-level", "3", "--seconds", "-1"], "siren-grid: --seconds needs a number of seconds above 0"),
        (["--play-level", "3"], "siren-grid: --play-level and --seconds go together"),
        (["--headless", "--exit-after", "gameplay"], "siren-grid: --headless cannot be combined"),
    ]
    for arguments, message in cases:
        result = Run(*arguments, home=home)
        what = " ".join(arguments)
        Check(f"{what} exits 2", result.returncode == 2, Shown(result))
        Check(f"{what} says: {message}", result.stderr.startswith(message), Shown(result))
        Check(f"{what} prints the usage after it", "\nusage: " in result.stderr, Shown(result))
        Check(f"{what} prints nothing on stdout", result.stdout == "", Shown(result))


def CheckHeadless(home):
    result = Run("--headless", home=home)
    Check("--headless exits 0", result.returncode == 0, Shown(result))
    out = result.stdout.splitlines()
    Check("--headless prints the states it goes through",
          any(line.startswith("state: ") for line in out), Shown(result))
    Check("--headless prints only its state and analytics lines on stdout",
          all(line.startswith(("state: ", "analytics: ")) for line in out), Shown(result))
    # Info lines are the unmarked ones; by default only warnings and errors reach the terminal.
    Check("--headless prints no info or debug lines",
          all(line.startswith(("[warning] ", "[error] ")) for line in result.stderr.splitlines()), Shown(result))

    verbose = Run("--headless", "--log", home=home)
    err = verbose.stderr.splitlines()
    Check("--headless --log exits 0", verbose.returncode == 0, Shown(verbose))
    Check("--headless --log prints the debug lines", any(line.startswith("[debug] ") for line in err), Shown(verbose))
    Check("--headless --log prints the info lines", any(not line.startswith(LOG_PREFIXES) for line in err),
          Shown(verbose))
    Check("--headless --log prints the log without its markup", "<color=" not in verbose.stderr
          and "</color>" not in verbose.stderr, Shown(verbose))
    Check("--headless --log keeps the log off stdout",
          all(line.startswith(("state: ", "analytics: ")) for line in verbose.stdout.splitlines()), Shown(verbose))


def Files(home):
    return sorted(os.path.relpath(os.path.join(folder, name), home)
                  for folder, _, names in os.walk(home) for name in names)


def CheckNoWindow(home):
    # A display that points at no X server: the game says so, runs headless, exits 3.
    result = Run(home=home, display=":97")
    Check("a dead display exits 3", result.returncode == 3, Shown(result))
    Check("a dead display says the window could not be opened",
          "cannot open a window" in result.stderr and "running headless instead" in result.stderr, Shown(result))


with tempfile.TemporaryDirectory(prefix="sg-command-line-") as home:
    CheckHelp(home)
    CheckWrongOptions(home)
    CheckHeadless(home)
    CheckNoWindow(home)
    # None of those runs may touch the player's folder: no store, no analytics log, no game log.
    Check("headless runs write no file", Files(home) == [], "\n".join(Files(home)))

for failure in failures:
    print(f"FAILED: {failure}\n", file=sys.stderr)
print(f"command line: {len(failures)} failed" if failures else "command line: all passed")
sys.exit(1 if failures else 0)
