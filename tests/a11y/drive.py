"""Drives the running editor through AT-SPI alone, as a screen reader user
would: every control is found by its role and its spoken name, and one full
edit is made (Load, units chosen through their own action and the list's
row selection, a class radio toggled and the Replace list read, a refused
value, a changed value, another unit, Save, Exit). Then the saved
game on disk must hold the typed experience.

Run by run.sh with Debian's /usr/bin/python3 (python3-pyatspi):
  drive.py --pid PID --game PATH/game1.sv1 --orig PATH/copy-of-game1.sv1
           --eqp PATH/ZEVOZIDI.EQP
Exits 0 when everything was found and the file holds the edit, 1 otherwise.
"""
import argparse
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

STEP_SECONDS = 15  # every wait below gives up after this long

# Names of the main dialog's controls, read as a screen reader reads them.
EDIT_BOXES = ["Experience", "Strenght", "Fuel", "Ammo", "Ent", "Move",
              "X-Coord", "Y-Coord", "Prestige"]
LISTS = ["Units", "Replace Unit  with"]
BUTTONS = ["Load", "Save", "Exit", "Options", "Allies >>", "Max", "Max all",
           "Delete", "Replace", "Change", "Info", "View"]
# The class radios of the main dialog, by class code.
CLASS_RADIOS = ["Infantry", "Tank", "Recon", "Anti-tank", "Artillery",
                "Anti-aircraft", "Air-defense", "Fortification", "Fighter",
                "Tact. Bomber", "Level bomber"]


class Failure(Exception):
    pass


def log(text):
    print("drive.py: " + text, flush=True)


def wait_for(what, probe, seconds=STEP_SECONDS):
    """Polls probe() until it returns something true; fails naming what."""
    end = time.monotonic() + seconds
    last_error = None
    while time.monotonic() < end:
        try:
            got = probe()
            if got:
                return got
        except Failure:
            raise
        except Exception as e:  # an object gone while being read
            last_error = e
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what
                  + (" (last error: %s)" % last_error if last_error else ""))


def children(acc):
    acc.clear_cache()
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c]


def descendants(acc):
    out = []
    for c in children(acc):
        out.append(c)
        out.extend(descendants(c))
    return out


SEEN_APPS = set()


def find_app(pid):
    if process_ended(pid):
        raise Failure("the program ended before it showed a window")
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            SEEN_APPS.add((app.name, app.get_process_id()))
            if app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def windows(app):
    return [w for w in children(app)
            if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME,
                               pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER)
            and w.getState().contains(pyatspi.STATE_SHOWING)]


def find(window, role, name):
    hits = [d for d in descendants(window) if d.getRole() == role and d.name == name]
    return hits[0] if len(hits) == 1 else None


def need(window, role, name):
    hit = find(window, role, name)
    if not hit:
        seen = sorted({"%s %r" % (d.getRoleName(), d.name) for d in descendants(window)})
        raise Failure("no single %s named %r in %r; it has: %s"
                      % (Atspi.role_get_name(role), name, window.name, ", ".join(seen)))
    return hit


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def set_text(acc, value):
    acc.queryEditableText().setTextContents(value)
    wait_for("%r to show %r" % (acc.name, value), lambda: text_of(acc) == value)


def press(button):
    if not button.getState().contains(pyatspi.STATE_ENABLED):
        raise Failure("button %r is disabled" % button.name)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        raise Failure("button %r has no action" % button.name)
    action.doAction(0)


def act(acc, name):
    """Does the action of that name ("Press", "Toggle") of acc."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise Failure("%r offers no %r action, only %r" % (acc.name, name, names))
    action.doAction(names.index(name))


def click(item):
    """Clicks the middle of item on the screen: a Qt 6.4 list offers no
    Selection interface, so a list is used with the mouse, as a sighted
    user would."""
    box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure("list item %r has no extents on screen" % item.name)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"],
                   check=True, timeout=STEP_SECONDS)


def selected(item):
    return item.getState().contains(pyatspi.STATE_SELECTED)


def items(lst):
    return [c for c in children(lst) if c.getRole() == pyatspi.ROLE_LIST_ITEM]


def other_window(app, owner):
    """The one shown window besides owner: the chooser or a message box."""
    others = [w for w in windows(app) if w != owner]
    return others[0] if len(others) == 1 else None


def read_message(box):
    """What a screen reader says for a message box: caption and text."""
    labels = [d for d in descendants(box) if d.getRole() == pyatspi.ROLE_LABEL and d.name]
    return box.name, [l.name for l in labels]


def axis_experiences(path):
    """The experience of each Axis unit, in the order of the unit list: the
    unit table lies 24005 bytes before the end of the file, 98 bytes a slot;
    a slot whose first byte is not zero is used; experience is byte 40 * 100
    + byte 39 of the record."""
    data = open(path, "rb").read()
    base = len(data) - 24005
    return [data[rec + 40] * 100 + data[rec + 39]
            for rec in (base + 98 * slot for slot in range(172)) if data[rec] != 0]


def experience_in_file(path):
    """The experience of the first Axis unit, and the file's length."""
    exps = axis_experiences(path)
    if not exps:
        raise Failure("%s has no Axis unit" % path)
    return exps[0], len(open(path, "rb").read())


def catalogue(path):
    """(name, class) of the 424 entries of the equipment file: a 52-byte
    header, then 50 bytes a record; the name is the record's first 19 bytes
    up to a zero, the class its byte 20."""
    data = open(path, "rb").read()
    out = []
    for i in range(424):
        rec = data[52 + 50 * i:52 + 50 * i + 21]
        if len(rec) < 21:
            raise Failure("%s is too short for entry %d" % (path, i))
        out.append((rec[:19].split(b"\0")[0].decode("cp1252"), rec[20]))
    return out


def item_names(lst):
    return [i.name for i in items(lst)]


def process_ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def drive(pid, game, orig, eqp):
    try:
        app = wait_for("the program on the accessibility bus", lambda: find_app(pid))
    except Failure as e:
        raise Failure("%s; applications seen: %r" % (e, sorted(SEEN_APPS)))
    log("found application %r" % app.name)
    main = wait_for("the main dialog with its Load button",
                    lambda: next((w for w in windows(app)
                                  if find(w, pyatspi.ROLE_PUSH_BUTTON, "Load")), None))
    log("main dialog %r (%s)" % (main.name, main.getRoleName()))

    boxes = {n: need(main, pyatspi.ROLE_TEXT, n) for n in EDIT_BOXES}
    for n, b in boxes.items():
        if "EditableText" not in b.get_interfaces():
            raise Failure("edit box %r cannot be typed into through AT-SPI" % n)
    lists = {n: need(main, pyatspi.ROLE_LIST, n) for n in LISTS}
    buttons = {n: need(main, pyatspi.ROLE_PUSH_BUTTON, n) for n in BUTTONS}
    log("found %d edit boxes, %d lists, %d buttons by name"
        % (len(boxes), len(lists), len(buttons)))

    # Load: the chooser's file name box takes the full path.
    press(buttons["Load"])
    chooser = wait_for("the file chooser", lambda: other_window(app, main))
    log("chooser %r (%s)" % (chooser.name, chooser.getRoleName()))
    name_box = wait_for("the chooser's file name box", lambda: next(
        (d for d in descendants(chooser) if d.getRole() == pyatspi.ROLE_TEXT
         and "EditableText" in d.get_interfaces()
         and d.getState().contains(pyatspi.STATE_EDITABLE)
         and "name" in d.name.lower()), None))
    set_text(name_box, game)
    press(wait_for("the chooser's Open button",
                   lambda: find(chooser, pyatspi.ROLE_PUSH_BUTTON, "Open")))
    wait_for("the chooser to close", lambda: other_window(app, main) is None)

    units = lists["Units"]
    listed = wait_for("the loaded units in \"Units\"", lambda: len(items(units)) >= 2 and items(units))
    wait_for("the first unit selected", lambda: selected(items(units)[0]))
    exp_box = boxes["Experience"]
    shown = wait_for("an experience shown", lambda: text_of(exp_box))
    log("loaded %d units; caption %r; first unit %r has experience %s"
        % (len(listed), main.name, listed[0].name, shown))
    on_disk, size = experience_in_file(orig)
    if int(shown) != on_disk:
        raise Failure("\"Experience\" reads %s, the file holds %d" % (shown, on_disk))

    # A unit chosen without the pointer, as switch access or voice control
    # chooses it: through the entry's own "Toggle" action, and through the
    # list's row selection (Table addRowSelection). The boxes follow each
    # choice, as they follow a click.
    exps = axis_experiences(orig)
    if len(exps) < 3 or len(set(exps[:3])) < 3:
        raise Failure("the first three units of %s do not differ in experience: %r" % (orig, exps))
    if "Table" not in units.get_interfaces():
        raise Failure("\"Units\" offers no Table interface, only %r" % units.get_interfaces())
    def choose(row, how):
        if how == "Toggle":
            act(items(units)[row], "Toggle")
        else:
            units.queryTable().addRowSelection(row)
        wait_for("unit %d selected by %s" % (row, how), lambda: selected(items(units)[row]))
        wait_for("\"Experience\" to show unit %d's %d after %s (it shows %s)"
                 % (row, exps[row], how, text_of(exp_box)),
                 lambda: text_of(exp_box) == str(exps[row]))
        log("chose unit %d (%r) by %s: \"Experience\" shows %s"
            % (row, items(units)[row].name, how, text_of(exp_box)))
    choose(2, "Toggle")
    choose(1, "addRowSelection")
    choose(0, "Toggle")

    # A class radio toggled through its action lists its class in the
    # Replace list at once, as a click does. The class taken is the first
    # one whose list differs from the one shown now (Infantry's).
    entries = catalogue(eqp)
    def of_class(code):
        return [n for n, c in entries if c == code]
    replace = lists["Replace Unit  with"]
    radios = {n: need(main, pyatspi.ROLE_RADIO_BUTTON, n) for n in CLASS_RADIOS}
    if not radios["Infantry"].getState().contains(pyatspi.STATE_CHECKED):
        raise Failure("\"Infantry\" is not checked at the start")
    wait_for("the Infantry entries in the Replace list",
             lambda: item_names(replace) == of_class(0))
    code = next((c for c in range(1, len(CLASS_RADIOS))
                 if of_class(c) and of_class(c) != of_class(0)), None)
    if code is None:
        raise Failure("every class of %s lists what Infantry lists" % eqp)
    radio = radios[CLASS_RADIOS[code]]
    act(radio, "Toggle")
    wait_for("%r checked" % radio.name,
             lambda: radio.getState().contains(pyatspi.STATE_CHECKED))
    wait_for("the %s entries in the Replace list" % radio.name,
             lambda: item_names(replace) == of_class(code))
    wait_for("the first Replace entry selected", lambda: selected(items(replace)[0]))
    if radios["Infantry"].getState().contains(pyatspi.STATE_CHECKED):
        raise Failure("\"Infantry\" stays checked beside %r" % radio.name)
    log("toggled %r: the Replace list shows its %d entries, from %r"
        % (radio.name, len(of_class(code)), of_class(code)[0]))

    # A value above the limit is refused when another unit is chosen; the
    # message box is read out and answered.
    set_text(exp_box, "600")
    click(items(units)[1])
    box = wait_for("the message box for 600", lambda: other_window(app, main))
    caption, lines = read_message(box)
    log("message box: caption %r, text %r" % (caption, lines))
    if caption != "Error" or "Illegal Value!" not in lines:
        raise Failure("expected \"Error\" / \"Illegal Value!\", read %r / %r" % (caption, lines))
    press(need(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    wait_for("the message box to close", lambda: other_window(app, main) is None)
    wait_for("the first unit to stay selected", lambda: selected(items(units)[0]))

    # The edit itself: a new experience, then another unit takes it over.
    # That unit is not the one just clicked: a second press on the same item
    # this soon would be a double click.
    new = (on_disk + 101) % 600
    set_text(exp_box, str(new))
    click(items(units)[2])
    wait_for("the third unit selected", lambda: selected(items(units)[2]))
    log("typed experience %d, selected %r, which shows %s"
        % (new, items(units)[2].name, text_of(exp_box)))
    if other_window(app, main):
        raise Failure("unexpected message box: %r" % (read_message(other_window(app, main)),))

    if experience_in_file(game)[0] != on_disk:
        raise Failure("the file changed before Save was pressed")
    press(buttons["Save"])
    def saved():
        try:  # a file being written may be short for a moment
            return experience_in_file(game) == (new, size)
        except Failure:
            return False
    wait_for("the saved experience %d in %s" % (new, game), saved)
    log("saved: the file holds experience %d" % new)
    if other_window(app, main):
        raise Failure("Save answered: %r" % (read_message(other_window(app, main)),))

    press(buttons["Exit"])
    outcome = wait_for("the program to end after Exit",
                       lambda: "ended" if process_ended(pid) else other_window(app, main))
    if outcome != "ended":
        raise Failure("Exit asked instead of ending: %r" % (read_message(outcome),))
    log("the program ended")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pid", type=int, required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--orig", required=True)
    p.add_argument("--eqp", required=True)
    a = p.parse_args()
    try:
        drive(a.pid, a.game, a.orig, a.eqp)
    except Failure as e:
        log("FAIL: %s" % e)
        return 1
    except Exception as e:  # a broken bus or a lost object fails the test too
        log("FAIL: %s: %s" % (type(e).__name__, e))
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
