"""Plays the first start of the installed editor through AT-SPI, as a player
would: it was started with a saved game; the New Installation dialog asks
for the equipment file (Browse, the chooser's file name box, Open, Ok), then
the main dialog shows the game given, and Exit ends the editor.

Run by run-installed.sh with Debian's /usr/bin/python3 (python3-pyatspi):
  installed.py --pid PID --game PATH/game1.sv1 --eqp PATH/ZEVOZIDI.EQP
Exits 0 when the game was shown and the editor ended, 1 otherwise.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import pyatspi  # noqa: E402
import drive  # noqa: E402  (the screen-reader test's helpers)
from drive import Failure, find, need, press, set_text, wait_for  # noqa: E402


def first_start(pid, game, eqp):
    try:
        app = wait_for("the editor on the accessibility bus", lambda: drive.find_app(pid))
    except Failure as e:
        raise Failure("%s; applications seen: %r" % (e, sorted(drive.SEEN_APPS)))
    setup = wait_for("the New Installation dialog", lambda: next(
        (w for w in drive.windows(app) if find(w, pyatspi.ROLE_PUSH_BUTTON, "Browse")), None))
    drive.log("setup dialog %r" % setup.name)
    press(need(setup, pyatspi.ROLE_PUSH_BUTTON, "Browse"))
    chooser = wait_for("the file chooser", lambda: drive.other_window(app, setup))
    name_box = wait_for("the chooser's file name box", lambda: next(
        (d for d in drive.descendants(chooser) if d.getRole() == pyatspi.ROLE_TEXT
         and "EditableText" in d.get_interfaces()
         and d.getState().contains(pyatspi.STATE_EDITABLE)
         and "name" in d.name.lower()), None))
    set_text(name_box, eqp)
    press(wait_for("the chooser's Open button",
                   lambda: find(chooser, pyatspi.ROLE_PUSH_BUTTON, "Open")))
    wait_for("the chooser to close", lambda: drive.other_window(app, setup) is None)
    press(need(setup, pyatspi.ROLE_PUSH_BUTTON, "Ok"))

    main = wait_for("the main dialog with the game given", lambda: next(
        (w for w in drive.windows(app)
         if find(w, pyatspi.ROLE_PUSH_BUTTON, "Load") and w.name.endswith(" - Axis")), None))
    units = need(main, pyatspi.ROLE_LIST, "Units")
    listed = wait_for("the game's units in \"Units\"", lambda: len(drive.items(units)) >= 2 and drive.items(units))
    shown = wait_for("an experience shown", lambda: drive.text_of(need(main, pyatspi.ROLE_TEXT, "Experience")))
    on_disk, _ = drive.experience_in_file(game)
    if int(shown) != on_disk:
        raise Failure("\"Experience\" reads %s, the game holds %d" % (shown, on_disk))
    drive.log("the game given is shown: caption %r, %d units" % (main.name, len(listed)))

    press(need(main, pyatspi.ROLE_PUSH_BUTTON, "Exit"))
    wait_for("the editor to end", lambda: drive.process_ended(pid))
    drive.log("the editor ended")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pid", type=int, required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--eqp", required=True)
    a = p.parse_args()
    try:
        first_start(a.pid, a.game, a.eqp)
    except Failure as e:
        drive.log("FAIL: %s" % e)
        return 1
    except Exception as e:  # a broken bus or a lost object fails the test too
        drive.log("FAIL: %s: %s" % (type(e).__name__, e))
        return 1
    drive.log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
