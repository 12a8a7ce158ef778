"""The zumbelo program on a real X server: what a user sees and does, checked through the X server itself.

    real_windows.py SCENARIO PROGRAM ARTIFACT_DIR [WINDOW_MANAGER]

Each scenario starts its own Xvfb (on a free display), a window manager where it needs one (openbox
unless WINDOW_MANAGER names another; a Wayland compositor, weston or mutter, runs nested on the Xvfb with
the program on its XWayland), and the program, and stops them all at the end. Screenshots are kept
in ARTIFACT_DIR."""

import os
import signal
import struct
import subprocess
import sys
import threading
import time
import traceback

from Xlib import X, Xatom, Xutil
from Xlib.error import XError

import wayland_sessions
from x_count import XCount
from xsession import (SCREEN, TIMEOUT, Desktop, Failure, fail_before_time_limit,
                      in_this_build, needs_private_tmp, run_in_private_tmp, test_displays, wait_for)

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOW_MANAGER = "openbox"  # the one the scenarios run under; set from the command line

TWIPS_PER_PIXEL = 15  # Xvfb's 96 dpi
PANEL = 40
ICON_SIZES = [(16, 16), (32, 32), (48, 48)]

# The charm's and the slip's outlines, in pixels of their windows.
CHARM_OUTLINE = [(8, 1, 25, 2), (6, 2, 27, 3), (4, 3, 29, 4), (2, 4, 31, 57), (5, 57, 28, 58)]
SLIP_OUTLINE = [(1, 2, 41, 111)]
CHARM_TWIPS = (495, 915)
SLIP_TWIPS = (630, 1680)


def pixel_set(rects):
    return {(x, y) for (l, t, r, b) in rects for y in range(t, b) for x in range(l, r)}


def floor_line(desktop):
    """The floor in twips: the bottom edge of the area that panels leave free, from the screen's top."""
    x, y, w, h = desktop.workarea()
    return round(TWIPS_PER_PIXEL * (y + h))


def centred_left(width_twips):
    return int(round(SCREEN[0] * TWIPS_PER_PIXEL - width_twips) / 2)


def to_pixels(twips):
    return round(twips / TWIPS_PER_PIXEL)


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Program:
    def __init__(self, desktop, path, env=None, args=(), at_home=True):
        self.desktop = desktop
        self.process = desktop.start([path, *args], env=env, stderr=subprocess.PIPE)
        self.charm = wait_for("the charm to be mapped", self._charm)
        # The windows it has not shown yet get their X windows once the charm is on its way.
        wait_for("the slip's window", lambda: desktop.window_named("frmDish"))
        if not at_home:
            return
        expected = self.charm_home()

        def at_home():
            # Found again each time: where the window manager did not keep the charm as asked, the
            # program makes it anew, unmanaged.
            self.charm = self._charm() or self.charm
            try:
                return desktop.position(self.charm) == expected
            except XError:  # the first charm, gone
                return False

        wait_for(f"the charm at {expected}", at_home, timeout=5, state=self._where)

    def _where(self):
        try:
            managed = "unmanaged" if self.charm.get_attributes().override_redirect else "managed"
            return f"it is at {self.desktop.position(self.charm)}, {managed}"
        except XError:
            return "it is gone"

    def _charm(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended at startup: {self.process.stderr.read().decode()}")
        try:
            w = self.desktop.window_named("frmHand")
            return w if w is not None and self.desktop.viewable(w) else None
        except XError:  # a window that went while it was looked at
            return None

    def charm_home(self):
        return Program.home_on(self.desktop)

    @staticmethod
    def home_on(desktop):
        """Where the charm starts: centred, three of its heights above the floor."""
        top = floor_line(desktop) - 3 * CHARM_TWIPS[1]
        return (to_pixels(centred_left(CHARM_TWIPS[0])), to_pixels(top))

    def charm_centre(self):
        x, y = self.desktop.position(self.charm)
        w, h = self.desktop.size(self.charm)
        return (x + w // 2, y + h // 2)

    def press(self, button):
        self.desktop.xdotool("mousemove", *self.charm_centre(), "click", button)

    def drag(self, dx, dy, steps=6):
        x, y = self.charm_centre()
        d = self.desktop
        d.xdotool("mousemove", x, y, "mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.05)
            d.xdotool("mousemove", x + dx * i // steps, y + dy * i // steps)
        time.sleep(0.1)
        d.xdotool("mouseup", 1)

    def pick_with_the_mouse(self):
        """Picks the first category, pointing and clicking, as no keyboard reaches a menu on every
        compositor."""
        d = self.desktop
        menu = self.open_menu()[0]
        mx, my = d.position(menu)
        # A busy program reads a glide's steps as one jump (Qt folds the moves queued together): glide
        # again, as a hand would, while no submenu came.
        for attempt in range(4):
            self.glide(mx + 30 - 4 * (attempt % 2), my + 12)
            try:
                both = wait_for("the submenu", lambda: len(d.popups()) == 2 and d.popups(),
                                timeout=3 if attempt < 3 else 15)
                break
            except Failure:
                if attempt == 3:
                    raise
        sx, sy = next(d.position(w) for w in both if d.position(w) != (mx, my))
        self.glide(sx + 30, sy + 12)
        d.xdotool("click", 1)

    def glide(self, x, y, steps=8):
        """Moves the pointer to (x, y) in steps, as a hand does: a menu opens a submenu only for a pointer
        that moves over it, not for one that lands there in a single jump."""
        d = self.desktop
        d.xdotool("mousemove", x - steps, y)
        for i in range(1, steps + 1):
            time.sleep(0.03)
            d.xdotool("mousemove", x - steps + i, y)

    def open_menu(self, count=1):
        # A press in the last moments of a draw (its slip already at rest) is ignored, as a hand's would
        # be; a loaded machine stretches those moments, so press again, as a hand would, when no menu came.
        for attempt in range(3):
            self.press(3)
            try:
                return wait_for("the popup menu",
                                lambda: len(self.desktop.popups()) == count and self.desktop.popups(), timeout=5)
            except Failure:
                if attempt == 2 or self.desktop.popups():
                    raise

    def keys(self, *names):
        self.desktop.xdotool("key", "--delay", 80, *names)

    def pick_category(self, index=0):
        self.open_menu()
        self.keys("Down", "Right")
        wait_for("the submenu", lambda: len(self.desktop.popups()) == 2)
        self.keys(*["Down"] * index, "Return")

    def ends_with(self, code, within=10):
        try:
            returned = self.process.wait(timeout=in_this_build(within))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        errors = self.process.stderr.read().decode()
        expect(returned == code, f"the program ended with {returned}, not {code}: {errors}")
        return errors

    def terminate(self):
        self.process.send_signal(signal.SIGTERM)
        self.ends_with(0)


def bounding_box(desktop, windows):
    boxes = [desktop.position(w) + desktop.size(w) for w in windows]
    left = min(b[0] for b in boxes)
    top = min(b[1] for b in boxes)
    right = max(b[0] + b[2] for b in boxes)
    bottom = max(b[1] + b[3] for b in boxes)
    return (left, top, right - left, bottom - top)


def dark(rgb, below=100):
    return sum(rgb) / 3 < below


def scene(program_path, artifacts):
    """The charm stands topmost above the floor line, cut to its outline; the slip and the beans wait
    hidden; SIGTERM runs the shutdown."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        p = Program(d, program_path)
        # The beans were shown and hidden while loading: nothing but the charm may be left on the screen.
        time.sleep(0.5)
        expect(d.shown_roles() == {"frmHand"}, f"windows on the screen: {d.shown_roles()}")
        states = d.atom_names(p.charm, "_NET_WM_STATE")
        for state in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"):
            expect(state in states, f"the charm lacks {state}: {states}")
        # The manager keeps it above, unframed: the program leaves it managed.
        expect(not p.charm.get_attributes().override_redirect, "the program took the charm from its manager")
        expect(d.size(p.charm) == (33, 61), f"the charm is {d.size(p.charm)}")
        expect(d.shape_pixels(p.charm) == pixel_set(CHARM_OUTLINE), "the charm's X shape is not its outline")
        # Nothing composites this desktop: the shape alone cuts the charm, which needs no alpha channel.
        expect(p.charm.get_geometry().depth == 24, f"the charm has {p.charm.get_geometry().depth} bits")

        slip = d.window_named("frmDish")
        expect(slip is not None and not d.viewable(slip), "the slip should exist, hidden")
        expect(d.shape_pixels(slip) == pixel_set(SLIP_OUTLINE), "the slip's X shape is not its outline")
        for bean in ("frmBean", "Beans(1)"):
            w = d.window_named(bean)
            expect(w is not None and not d.viewable(w), f"{bean} should exist, hidden")

        # Every window a desktop could show carries the program's icon, its corners see-through.
        for role in ("frmHand", "frmDish", "frmBean", "Beans(1)"):
            w = d.window_named(role)
            expect(set(ICON_SIZES) <= set(d.icon_sizes(w)), f"{role} has icons {d.icon_sizes(w)}")
        icon = d.icon_pixels(p.charm, 32)
        expect(icon[0][0] >> 24 == 0 and icon[16][16] >> 24 == 255, "the window icon is not masked")

        # The picture lies unscaled at the top-left: the border's dark red, the white highlight column.
        x, y = d.position(p.charm)
        rows = d.pixels(x, y, 33, 61)
        expect(rows[30][2] == (128, 0, 0), f"border pixel is {rows[30][2]}")
        expect(rows[30][7] == (255, 255, 255), f"highlight pixel is {rows[30][7]}")
        d.screenshot(os.path.join(artifacts, "charm.png"), crop=(x - 4, y - 4, 41, 69), scale=8)
        d.screenshot(os.path.join(artifacts, "desktop.png"))

        p.terminate()
        expect(not [w for w in d.client_windows() if d.viewable(w)], "windows left behind")


def menu(program_path, artifacts):
    """Right and middle presses open the menu with its submenu; the version dialog opens modal and Enter
    closes it; 終了 ends the program."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        p = Program(d, program_path)
        p.open_menu()
        p.keys("Down", "Right")
        menus = wait_for("the submenu", lambda: len(d.popups()) == 2 and d.popups())
        time.sleep(0.2)
        box = bounding_box(d, menus)
        d.screenshot(os.path.join(artifacts, "menu.png"), crop=box, scale=2)
        for w in menus:
            x, y = d.position(w)
            width, height = d.size(w)
            text = sum(dark(px) for row in d.pixels(x, y, width, height) for px in row)
            expect(text > 100, f"a menu of {width}x{height} shows almost no text")
        p.keys("Escape", "Escape")
        wait_for("the menu to close", lambda: not d.popups())

        p.open_menu()  # the middle button does the same
        p.keys("Escape")
        wait_for("the menu to close", lambda: not d.popups())

        p.open_menu()
        p.keys("Down", "Down", "Return")

        def dialog():
            for w in d.client_windows():
                name = d.property(w, "_NET_WM_NAME")
                if name is not None and name.decode() == "バージョン情報" and d.viewable(w):
                    return w
            return None

        box = wait_for("the version dialog", dialog)
        states = d.atom_names(box, "_NET_WM_STATE")
        expect("_NET_WM_STATE_MODAL" in states and "_NET_WM_STATE_SKIP_TASKBAR" in states,
               f"the dialog's states are {states}")
        actions = d.atom_names(box, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"):
            expect(action not in actions, f"the window manager offers {action} on the dialog")
        expect(set(ICON_SIZES) <= set(d.icon_sizes(box)), f"the dialog has icons {d.icon_sizes(box)}")
        x, y = d.position(box)
        w, h = d.size(box)
        expect((w, h) == (263, 75), f"the dialog's client area is {w}x{h}")
        # Centred on the whole screen, frame and all, as a dialog is, whatever panels take.
        left, right, top, bottom = d.property(box, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        frame = (x - left, y - top, w + left + right, h + top + bottom)
        expect(abs(frame[0] + frame[2] / 2 - SCREEN[0] / 2) <= 1 and abs(frame[1] + frame[3] / 2 - SCREEN[1] / 2) <= 1,
               f"the dialog's frame {frame} is not centred on the screen")
        time.sleep(0.3)
        rows = d.pixels(x, y, w, h)
        # The icon (12, 14 px into the dialog) is masked: its corner shows the dialog's own face.
        expect(rows[14][12] == rows[5][5], f"the icon's corner is {rows[14][12]}, the dialog is {rows[5][5]}")
        # The notice's descenders (p, j, y) stay inside: its lowest ink lies on the dialog.
        notice = [sum(dark(px) for px in row[52:237]) for row in rows[60:75]]
        expect(notice[-1] > 0 or notice[-2] > 0, f"the notice ends above the dialog's last rows: {notice}")
        d.screenshot(os.path.join(artifacts, "version-dialog.png"), crop=(x - 6, y - 30, w + 12, h + 36), scale=2)

        p.press(3)  # the charm takes no input while the dialog is open
        time.sleep(0.5)
        expect(not d.popups(), "a menu opened under the modal dialog")

        # Without a taskbar entry a minimised dialog could never come back: it does not stay minimised.
        d.ask_to_minimise(box)
        time.sleep(0.5)
        expect(d.viewable(box), "the dialog stayed minimised")

        p.keys("Return")
        wait_for("the dialog to close", lambda: dialog() is None)

        p.open_menu()
        p.keys("Up", "Return")
        p.ends_with(0)


def drag(program_path, artifacts, window_manager=True):
    """A left drag moves the charm by the mouse's distance, and the program knows where it went."""
    if window_manager is True:
        window_manager = WINDOW_MANAGER
    with Desktop(window_manager=window_manager, panel_height=PANEL if window_manager else 0) as d:
        p = Program(d, program_path)
        start = d.position(p.charm)
        for dx, dy in ((100, 80), (-60, -130)):
            before = d.position(p.charm)
            p.drag(dx, dy)
            target = (before[0] + dx, before[1] + dy)
            wait_for(f"the charm at {target}, not {d.position(p.charm)}", lambda: d.position(p.charm) == target,
                     timeout=5)
            time.sleep(0.3)  # a hand takes this long at least before it presses again
        # A press at the new place reaches the charm.
        p.open_menu()
        p.keys("Escape")
        wait_for("the menu to close", lambda: not d.popups())
        # The shake of a draw starts and ends where the charm now stands.
        moved_to = (start[0] + 100 - 60, start[1] + 80 - 130)
        p.pick_category()
        time.sleep(1.0)
        expect(d.position(p.charm) == moved_to, f"after the shake the charm is at {d.position(p.charm)}")
        p.terminate()


def click_before_the_window_manager_moves(program_path, artifacts):
    """A left click whose release comes before a busy window manager takes up the charm's move leaves
    no move behind: the charm stays, the pointer and keyboard are free, and a right press opens the menu."""
    with Desktop(None) as d:
        # Openbox without its mouse bindings: a binding's passive grab would hold the press back from the
        # program for as long as openbox is stopped, and the program must hear it.
        config = os.path.join(d.runtime_dir, "rc.xml")
        with open(config, "w") as out:
            out.write('<openbox_config xmlns="http://openbox.org/3.4/rc"><mouse/></openbox_config>\n')
        window_manager = d.start(["openbox", "--sm-disable", "--config-file", config])
        wait_for("the window manager", lambda: d.property(d.root, "_NET_WORKAREA") is not None)
        p = Program(d, program_path)
        home = d.position(p.charm)
        d.xdotool("mousemove", *p.charm_centre())
        # The program hears the press and asks for the move while the window manager cannot answer;
        # the button is up again before it can.
        window_manager.send_signal(signal.SIGSTOP)
        try:
            d.xdotool("mousedown", 1)
            time.sleep(in_this_build(0.5))
            d.xdotool("mouseup", 1)
            time.sleep(in_this_build(0.3))
        finally:
            window_manager.send_signal(signal.SIGCONT)
        time.sleep(in_this_build(1.5))
        expect(not d.input_grabbed(), "the window manager took the pointer or the keyboard and kept it")
        expect(d.position(p.charm) == home, f"the charm went from {home} to {d.position(p.charm)}")
        p.press(3)
        wait_for("the popup menu", lambda: len(d.popups()) == 1)
        p.keys("Escape")
        wait_for("the menu to close", lambda: not d.popups())
        p.terminate()


def slip(program_path, artifacts, panel_edge="bottom"):
    """A draw ends with the slip risen onto the floor line, its title and result in vertical text; closing
    the slip ends the program."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL, panel_edge=panel_edge) as d:
        p = Program(d, program_path)
        p.pick_category()
        floor_px = to_pixels(floor_line(d))
        slip_window = d.window_named("frmDish")

        def risen():
            if not d.viewable(slip_window):
                return False
            x, y = d.position(slip_window)
            return y + 112 == floor_px

        wait_for("the slip to rise onto the floor line", risen, timeout=30)
        time.sleep(0.3)
        x, y = d.position(slip_window)
        d.screenshot(os.path.join(artifacts, "slip.png"), crop=(x - 4, y - 4, 50, 120), scale=6)
        rows = d.pixels(x, y, 42, 112)
        title = sum(dark(px) for row in rows[8:22] for px in row[2:40])
        rule = sum(dark(px) for px in rows[22][1:41])
        column = [sum(dark(px) for px in row[14:28]) for row in rows[32:110]]
        beside = sum(dark(px) for row in rows[24:110] for px in row[2:12] + row[30:40])
        expect(title > 10, "no title above the rule")
        expect(rule == 40, f"the rule covers {rule} of 40 pixels")
        expect(sum(column[:13]) > 10, "no first character in the column")
        expect(beside == 0, "ink outside the column")
        # The bean burst into sparks and every spark went out: only the charm and the slip are left.
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        # Closing the slip, as the desktop does at the end of the session, ends the program.
        d.ask_to_close(slip_window)
        p.ends_with(0)


def draw_without_reply_waits(program_path, artifacts):
    """Through a draw, from the charm's first shake move to the slip at rest, the program never waits for
    a reply of the X server: each move, map and picture is sent on and the animation goes on at once.
    The waits are counted inside the program, over the span the benchmark counts them (x_count.py)."""
    counter = XCount(os.path.dirname(os.path.abspath(program_path)))
    try:
        with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
            p = Program(d, program_path, env=counter.env())
            floor_px = to_pixels(floor_line(d))
            slip_window = d.window_named("frmDish")
            home = d.position(p.charm)
            p.pick_category()
            wait_for("the charm to shake", lambda: d.position(p.charm) != home, timeout=10, interval=0.001)
            shaken = time.monotonic()

            def at_rest():
                return d.viewable(slip_window) and d.position(slip_window)[1] + 112 == floor_px

            wait_for("the slip to rise onto the floor line", at_rest, timeout=30, interval=0.002)
            rest = time.monotonic()
            expect(counter.between(0, shaken, XCount.REPLY) > 0,
                   "the counter saw no reply wait at all, not even the program's start")
            waits = counter.between(shaken, rest, XCount.REPLY)
            expect(waits == 0, f"the program waited for {waits} X replies between the first shake move and "
                   "the slip at rest")
            p.terminate()
    finally:
        counter.remove()


def slip_titles(program_path, artifacts):
    """Each of the five categories writes its title inside the title's box, centred, each different from
    the others; the five slips are kept side by side, as they are and three times as large."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        d.paint_background()  # the slips are kept as a desktop shows them
        p = Program(d, program_path)
        slip_window = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        shots = []
        titles = []
        for index in range(5):
            p.pick_category(index)
            wait_for("the slip to rise", lambda: d.viewable(slip_window) and
                     d.position(slip_window)[1] + 112 == floor_px, timeout=30)
            wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
            x, y = d.position(slip_window)
            shots.append(d.screenshot(os.path.join(artifacts, f"slip-{index}.png"), crop=(x - 3, y - 3, 48, 118)))
            rows = d.pixels(x, y, 42, 112)
            # Ink is anything clearly darker than the paper, antialiased edges included.
            ink = [[sum(px) / 3 < 190 for px in row[2:40]] for row in rows]
            above = sum(sum(row) for row in ink[4:8])  # rows 2 and 3 are the paper's border
            inside = [(r, c) for r in range(8, 21) for c, on in enumerate(ink[r]) if on]
            expect(above == 0, f"category {index}: the title reaches above its box")
            expect(len(inside) > 30, f"category {index}: hardly any title ({len(inside)} pixels)")
            left = min(c for _, c in inside)
            right = max(c for _, c in inside)
            expect(abs((left + right) - 37) <= 3, f"category {index}: the title spans {left}..{right}, not centred")
            titles.append(tuple(tuple(row) for row in ink[8:21]))
            p.press(1)  # puts the slip away
            wait_for("the slip to hide", lambda: not d.viewable(slip_window))
        expect(len(set(titles)) == 5, "two categories wrote the same title")
        side_by_side = os.path.join(artifacts, "five-slips.png")
        subprocess.run(["convert", *shots, "+append", side_by_side], check=True, timeout=in_this_build(30))
        subprocess.run(["convert", side_by_side, "-filter", "point", "-resize", "300%",
                        os.path.join(artifacts, "five-slips-x3.png")], check=True, timeout=in_this_build(30))
        p.terminate()


def second_instance(program_path, artifacts):
    """A second start while one runs says so and ends with status 0; the first runs on untouched."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        p = Program(d, program_path)
        home = d.position(p.charm)
        second = d.start([program_path], stderr=subprocess.PIPE)
        try:
            returned = second.wait(timeout=in_this_build(10))
        except subprocess.TimeoutExpired:
            raise Failure("the second start did not end")
        errors = second.stderr.read().decode()
        expect(returned == 0, f"the second start ended with {returned}: {errors}")
        expect(errors.count("\n") == 1 and "already running" in errors, f"the second start said: {errors!r}")
        expect(d.viewable(p.charm) and d.position(p.charm) == home, "the first charm was disturbed")
        expect(d.shown_roles() == {"frmHand"}, f"windows on the screen: {d.shown_roles()}")
        p.open_menu()  # the first still answers
        p.keys("Escape")
        p.terminate()


def window_class(program_path, artifacts):
    """Every window of the program, its menus and dialog among them, gives the window manager one class
    pair, "Zumbelo" the class; -name sets the instance name of them all."""
    for args, instance in (((), "zumbelo"), (("-name", "pocket"), "pocket")):
        with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
            p = Program(d, program_path, args=args)

            def classes():
                """WM_CLASS of each window the program made, found by its process, named by role."""
                found = {}
                def walk(window):
                    for child in window.query_tree().children:
                        pid = d.property(child, "_NET_WM_PID")
                        wm_class = child.get_wm_class()
                        if pid is not None and pid[0] == p.process.pid and wm_class is not None:
                            role = d.property(child, "WM_WINDOW_ROLE")
                            title = d.property(child, "_NET_WM_NAME")
                            name = role.decode() if role else title.decode() if title else f"window {child.id:#x}"
                            found[name + ("" if name not in found else f" {child.id:#x}")] = tuple(wm_class)
                        walk(child)
                walk(d.root)
                return found

            p.open_menu()
            p.keys("Down", "Right")
            wait_for("the submenu", lambda: len(d.popups()) == 2)
            with_menus = classes()
            p.keys("Escape", "Escape")
            wait_for("the menu to close", lambda: not d.popups())
            p.open_menu()
            p.keys("Down", "Down", "Return")
            with_dialog = wait_for("the version dialog", lambda: "frm_Version" in classes() and classes())
            p.keys("Return")
            wait_for("the dialog to close", lambda: "frm_Version" not in classes())
            # The sparks' windows are made at their first burst.
            p.pick_category()
            with_sparks = wait_for("the sparks", lambda: "Dots(1)" in classes() and classes(), timeout=30)
            for role in ("frmHand", "frmDish", "frmBean", "Beans(1)", "Dots(1)", "frm_Version"):
                expect(role in {**with_menus, **with_dialog, **with_sparks}, f"no window {role} was seen")
            menus = [name for name in with_menus if name.startswith("Zumbelo")]
            expect(len(menus) == 2, f"the two menus are not among {sorted(with_menus)}")
            for name, wm_class in {**with_menus, **with_dialog, **with_sparks}.items():
                expect(wm_class == (instance, "Zumbelo"), f"{name} has the class {wm_class}, not {(instance, 'Zumbelo')}")
            p.terminate()


def display_range(program_path, artifacts):
    """With ZUMBELO_TEST_DISPLAYS a test's X servers take numbers of that range alone, each a free one: a
    second desktop while the first runs takes another, and the program runs on them."""
    numbers = test_displays()
    expect(numbers is not None, "run with ZUMBELO_TEST_DISPLAYS=LOW-HIGH")
    with Desktop(WINDOW_MANAGER) as first, Desktop(None) as second:
        taken = [int(d.name[1:]) for d in (first, second)]
        expect(all(n in numbers for n in taken) and taken[0] != taken[1],
               f"the desktops took {taken}, not two numbers of {numbers.start}-{numbers.stop - 1}")
        Program(first, program_path).terminate()


def platform_choice(program_path, artifacts):
    """A session or command line that asks Qt for Wayland still gets the program on X11, told once why;
    with no X display at all the program ends with status 1 and one line."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        wayland = {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "no-such-display"}
        for env, args, said in ((wayland, (), "QT_QPA_PLATFORM='wayland'"),
                                ({}, ("-platform", "wayland"), "-platform 'wayland'")):
            p = Program(d, program_path, env=env, args=args)
            expect(d.shape_pixels(p.charm) == pixel_set(CHARM_OUTLINE), "the charm is not shaped")
            p.process.send_signal(signal.SIGTERM)
            errors = p.ends_with(0)
            expect(errors.count("\n") == 1 and said in errors, f"the program said: {errors!r}")
        for env in ({"DISPLAY": None}, {"DISPLAY": ":65000"}):
            alone = d.start([program_path], env=env, stderr=subprocess.PIPE)
            returned = alone.wait(timeout=in_this_build(10))
            errors = alone.stderr.read().decode()
            expect(returned == 1, f"with {env} the program ended with {returned}: {errors}")
            expect(errors.count("\n") == 1 and "needs an X11 or XWayland display" in errors,
                   f"with {env} the program said: {errors!r}")


def no_japanese_font(program_path, artifacts):
    """With no font that has the Japanese glyphs the program runs all the same and says in one line which
    packages bring them."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        conf = os.path.join(HERE, "fonts", "dejavu-only.conf")
        p = Program(d, program_path, env={"FONTCONFIG_FILE": conf})
        p.open_menu()
        p.keys("Escape")
        wait_for("the menu to close", lambda: not d.popups())
        p.process.send_signal(signal.SIGTERM)
        errors = p.ends_with(0)
        expect(errors.count("\n") == 1 and "fonts-ipafont-gothic" in errors and "fonts-noto-cjk" in errors,
               f"the program said: {errors!r}")


def colours(desktop, window):
    """The colours inside the window's outline."""
    x, y = desktop.position(window)
    w, h = desktop.size(window)
    rows = desktop.pixels(x, y, w, h)
    return {rows[py][px] for (px, py) in desktop.shape_pixels(window) if px < w and py < h}


def nearest_scaled(rows, factor, w, h):
    """The picture `rows` at the factor as the program scales it: each device pixel shows the pixel
    under its centre."""
    pick = lambda v, size: min(size - 1, int((v + 0.5) / factor))
    return [[rows[pick(y, len(rows))][pick(x, len(rows[0]))] for x in range(w)] for y in range(h)]


def scaled_outline(rects, factor):
    """The device pixels of an outline at the factor: those whose centre lies in it."""
    inside = pixel_set(rects)
    right = max(r for (l, t, r, b) in rects)
    bottom = max(b for (l, t, r, b) in rects)
    return {(x, y) for y in range(round(bottom * factor) + 1) for x in range(round(right * factor) + 1)
            if (int((x + 0.5) / factor), int((y + 0.5) / factor)) in inside}


def start_settings_manager(desktop, dpi):
    """An XSETTINGS manager that gives the desktop's DPI, as a desktop's settings daemon does."""
    conf = os.path.join(desktop.runtime_dir, "xsettingsd.conf")
    with open(conf, "w") as out:
        out.write(f"Xft/DPI {round(dpi * 1024)}\n")
    desktop.start(["xsettingsd", "-c", conf])
    selection = desktop.atom("_XSETTINGS_S0")
    wait_for("the settings manager", lambda: desktop.x.get_selection_owner(selection) != X.NONE)


def scaled(program_path, artifacts, dpi, qt_scale, way="resources"):
    """On a scaled screen (the DPI through X resources or a settings manager, QT_SCALE_FACTOR or
    QT_SCREEN_SCALE_FACTORS) the
    whole scene grows or shrinks by the same factor: the charm and the slip keep their proportions and
    place, the charm's outline and its picture are its own at that scale, nearest-neighbour (only its own
    colours, no blend of two, nothing cut off), the slip's text stays inside it and the slip rests on the
    floor."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:  # the picture at 100 %, to compare with
        p = Program(d, program_path)
        palette = colours(d, p.charm)
        full = d.pixels(*d.position(p.charm), 33, 61)
        p.terminate()
    factor = qt_scale * dpi / 96
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        if way == "settings":
            start_settings_manager(d, dpi)
        elif dpi != 96:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=d.env, check=True,
                           timeout=TIMEOUT)
        env = {"QT_SCREEN_SCALE_FACTORS": str(qt_scale)} if way == "screens" else {"QT_SCALE_FACTOR": str(qt_scale)}
        p = Program(d, program_path, env=env, at_home=False)
        time.sleep(0.5)
        near = lambda actual, expected, what: expect(abs(actual - expected) <= 1.5,
                                                     f"{what} is {actual}, not {expected:.1f}")
        w, h = d.size(p.charm)
        near(w, 33 * factor, "the charm's width")
        near(h, 61 * factor, "the charm's height")
        x, y = d.position(p.charm)
        floor = sum(d.workarea()[1::2])
        near(x + w / 2, SCREEN[0] / 2, "the charm's centre")
        # Three charm heights above the floor, as at 100 %, within the rounding of each.
        expect(abs(y - (floor - 3 * h)) <= 3, f"the charm's top is {y}, the floor {floor}")
        d.screenshot(os.path.join(artifacts, "charm.png"), crop=(x - 4, y - 4, w + 8, h + 8), scale=4)
        outline = d.shape_pixels(p.charm)
        expect(outline == scaled_outline(CHARM_OUTLINE, factor),
               f"the charm's X shape is not its outline at {factor:.3f}")
        blends = colours(d, p.charm) - palette
        expect(not blends, f"{len(blends)} colours of the scaled charm are not in its picture: {sorted(blends)[:5]}")
        rows = d.pixels(x, y, w, h)
        want = nearest_scaled(full, factor, w, h)
        odd = sorted((px, py) for (px, py) in outline if rows[py][px] != want[py][px])
        expect(not odd, f"{len(odd)} pixels of the charm are not its picture at {factor:.3f}, as {odd[:4]}")
        expect(d.shown_roles() == {"frmHand"}, f"windows on the screen: {d.shown_roles()}")

        p.pick_category()
        slip_window = d.window_named("frmDish")
        sw, sh = d.size(slip_window)
        near(sw, 42 * factor, "the slip's width")
        near(sh, 112 * factor, "the slip's height")
        wait_for("the slip on the floor", lambda: d.viewable(slip_window) and
                 d.position(slip_window)[1] + sh == floor, timeout=30,
                 state=lambda: f"the slip's bottom at {d.position(slip_window)[1] + sh}, the floor at {floor}")
        time.sleep(0.3)
        sx, sy = d.position(slip_window)
        d.screenshot(os.path.join(artifacts, "slip.png"), crop=(sx - 4, sy - 4, sw + 8, sh + 8), scale=3)
        # The slip stands where the bean burst, which may be by the screen's right edge.
        on_screen = min(sw, SCREEN[0] - sx)
        rows = d.pixels(sx, sy, on_screen, sh)
        body = rows[round(24 * factor):sh - 2]
        ink = [col for row in body for col, rgb in enumerate(row) if dark(rgb)]
        expect(ink, "no result on the slip")
        centre = (min(ink) + max(ink)) / 2
        if on_screen == sw:
            expect(abs(centre - sw / 2) <= 2 * factor, f"the result's centre is at {centre} of {sw}")
        title = [col for row in rows[round(4 * factor):round(20 * factor)] for col, rgb in enumerate(row[2:-2]) if dark(rgb)]
        expect(title, "no title on the slip")
        p.terminate()


def few_colours(program_path, artifacts, depth):
    """On a screen of 15 or 16 bits the scene shows its pictures as on 24 bits, each colour to the
    screen's own precision: the charm's picture where it stands, and after a draw the slip's result."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        p = Program(d, program_path)
        full = d.pixels(*d.position(p.charm), 33, 61)
        p.terminate()
    green_bits = 6 if depth == 16 else 5
    widen = lambda v, bits: (v << (8 - bits)) | (v >> (2 * bits - 8))
    reduced = lambda rgb: (widen(rgb[0] >> 3, 5), widen(rgb[1] >> (8 - green_bits), green_bits),
                           widen(rgb[2] >> 3, 5))
    with Desktop(WINDOW_MANAGER, panel_height=PANEL, depth=depth) as d:
        p = Program(d, program_path)
        time.sleep(0.3)
        x, y = d.position(p.charm)
        d.screenshot(os.path.join(artifacts, "charm.png"), crop=(x - 4, y - 4, 41, 69), scale=8)
        rows = d.pixels(x, y, 33, 61)
        odd = sorted((px, py) for (px, py) in pixel_set(CHARM_OUTLINE) if rows[py][px] != reduced(full[py][px]))
        expect(not odd, f"{len(odd)} pixels of the charm are not its picture at {depth} bits, as "
                        f"{[(at, rows[at[1]][at[0]]) for at in odd[:3]]}")
        p.pick_category()
        slip_window = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        wait_for("the slip on the floor", lambda: d.viewable(slip_window) and
                 d.position(slip_window)[1] + 112 == floor_px, timeout=30)
        time.sleep(0.3)
        sx, sy = d.position(slip_window)
        slip = d.pixels(sx, sy, min(42, SCREEN[0] - sx), 112)
        expect(sum(dark(px) for row in slip[32:110] for px in row) > 10, "no result shows on the slip")
        paper = [px for row in slip[32:110] for px in row]
        expect(sum(not dark(px, 200) for px in paper) > len(paper) / 2, "the slip's paper is not white")
        d.screenshot(os.path.join(artifacts, "slip.png"), crop=(sx - 4, sy - 4, 50, 120), scale=4)
        p.terminate()


CONFIGURE_WINDOW = 12  # the core request's opcode


class RecordedMoves:
    """The ConfigureWindow requests of every client, with the server's time of each, recorded through
    the RECORD extension on a connection of its own while the block runs: what the X server was asked,
    request by request."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.moves = []  # (server time in ms, window, value mask)

    def __enter__(self):
        from Xlib import display
        from Xlib.ext import record
        self.control = display.Display(self.desktop.name)
        self.reader = display.Display(self.desktop.name)
        request = (CONFIGURE_WINDOW, CONFIGURE_WINDOW)
        self.context = self.control.record_create_context(record.FromClientTime, [record.AllClients], [{
            "core_requests": request, "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
            "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0),
            "errors": (0, 0), "client_started": False, "client_died": False}])
        self.control.sync()
        self.thread = threading.Thread(target=lambda: self.reader.record_enable_context(self.context, self._take))
        self.thread.start()
        time.sleep(0.2)
        return self

    def _take(self, reply):
        from Xlib.ext import record
        if reply.category != record.FromClient:
            return
        data = bytes(reply.data)
        order = ">" if reply.client_swapped else "<"
        while len(data) >= 12:
            server_time, opcode, length = struct.unpack(order + "IBxH", data[:8])
            if opcode == CONFIGURE_WINDOW:
                window, mask = struct.unpack(order + "IH", data[8:14])
                self.moves.append((server_time, window, mask))
            data = data[4 + 4 * max(1, length):]

    def __exit__(self, *exc):
        self.control.record_disable_context(self.context)
        self.control.sync()
        self.thread.join(timeout=TIMEOUT)
        self.control.record_free_context(self.context)
        self.control.close()


def moves_in_one_request(program_path, artifacts):
    """Through a whole draw each window's move of a frame reaches the X server as one request: no move
    is sent as its left and then its top, where a compositor could show the window half-way."""
    xy = 1 | 2  # ConfigureWindow's x and y
    with Desktop(WINDOW_MANAGER, panel_height=PANEL) as d:
        p = Program(d, program_path)
        names = {w.id: d.property(w, "WM_WINDOW_ROLE").decode() for w in d.client_windows()
                 if d.property(w, "WM_WINDOW_ROLE") is not None}
        slip_window = d.window_named("frmDish")
        with RecordedMoves(d) as recorded:
            p.pick_category()
            wait_for("the slip on the floor", slip_risen(d, slip_window), timeout=30)
            wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        moves = [(t, w, m) for (t, w, m) in recorded.moves if w in names and m & xy]
        by_window = {}
        for t, w, m in moves:
            by_window.setdefault(w, []).append((t, m))
        halves = []
        for w, sent in by_window.items():
            for (t0, m0), (t1, m1) in zip(sent, sent[1:]):
                # A move split in two: requests for the two halves at the same moment.
                if t1 - t0 <= 1 and not m0 & m1 & xy and (m0 | m1) & xy == xy:
                    halves.append((names[w], t0, m0, m1))
        bean_moves = len(by_window.get(d.window_named("Beans(1)").id, []))
        expect(bean_moves > 20, f"the bean moved {bean_moves} times in a draw")
        expect(not halves, f"{len(halves)} of the draw's {len(moves)} moves were sent in two requests, "
                           f"as {halves[:3]}")
        p.terminate()


def compositor(program_path, artifacts):
    """On a Wayland compositor, through its XWayland: the charm stands where it should with nothing else
    left on the screen from the start, a right press reaches it, a draw picked from the menu ends with the
    slip on the floor, and the next press puts the slip away."""
    with Desktop(WINDOW_MANAGER, panel_height=PANEL if WINDOW_MANAGER == "mutter" else 0) as d:
        p = Program(d, program_path)
        time.sleep(0.5)
        expect(d.shown_roles() == {"frmHand"}, f"windows on the screen: {d.shown_roles()}")
        if WINDOW_MANAGER == "mutter":  # weston keeps no window state; there the charm goes unmanaged
            states = d.atom_names(p.charm, "_NET_WM_STATE")
            expect({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= states, f"the charm's states: {states}")
        expect(d.shape_pixels(p.charm) == pixel_set(CHARM_OUTLINE), "the charm's X shape is not its outline")
        x, y = d.position(p.charm)
        # weston's output window on the Xvfb shows colours a few levels off.
        close = lambda rgb, want: all(abs(a - b) <= 4 for a, b in zip(rgb, want))

        def picture_shows():
            row = d.pixels(x, y + 30, 33, 1)[0]
            return close(row[2], (128, 0, 0)) and close(row[7], (255, 255, 255))

        wait_for("the charm's picture on the screen where the charm is", picture_shows, timeout=5)
        if WINDOW_MANAGER == "weston":  # it shows X windows whole: outside the outline they must be clear
            expect(not dark(d.pixels(x, y, 1, 1)[0][0], below=40), "the charm's corner is black")
        d.screenshot(os.path.join(artifacts, "desktop.png"))
        p.pick_with_the_mouse()
        slip_window = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        wait_for("the slip on the floor", lambda: d.viewable(slip_window) and
                 d.position(slip_window)[1] + 112 == floor_px, timeout=30,
                 state=lambda: f"the slip {'shown' if d.viewable(slip_window) else 'hidden'} at "
                               f"{d.position(slip_window)}, the floor at {floor_px}, showing {d.shown_roles()}")
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        sx, sy = d.position(slip_window)

        def result_shows():
            rows = d.pixels(sx, sy, min(42, SCREEN[0] - sx), 112)
            return sum(dark(px) for row in rows[32:110] for px in row) > 10

        # The compositor shows the slip's new picture at its next frame, later on a loaded machine.
        wait_for("the result to show on the slip", result_shows, timeout=5)
        if WINDOW_MANAGER == "weston":
            expect(not dark(d.pixels(sx, sy, 1, 1)[0][0], below=40), "the slip's corner is black")
        d.screenshot(os.path.join(artifacts, "after-the-draw.png"))
        p.press(1)
        wait_for("the slip to go", lambda: not d.viewable(slip_window))
        p.terminate()


SECONDARY = (800, 600, SCREEN[0], 0)  # right of the primary, smaller: a gap below it


def drag_onto_second_monitor(d, p):
    """Drags the charm to the middle of the SECONDARY monitor; gives where it stands there."""
    w, h, left, top = SECONDARY
    x, y = d.position(p.charm)
    target = (left + w // 2 - 16, top + h // 2 - 30)
    p.drag(target[0] - x, target[1] - y)
    wait_for(f"the charm at {target}", lambda: d.position(p.charm) == target, timeout=5,
             state=lambda: f"it is at {d.position(p.charm)}, dragged from {(x, y)}")
    return target


def two_monitors(program_path, artifacts, scale=1):
    """Dragged onto a smaller second monitor, the charm draws there: the bean's walls and floor and the
    slip follow that monitor, whose free area has no panel. With that monitor at its own scale (`scale`
    times the primary's), the charm and the slip grow by it there, their pictures crisp."""
    primary = SCREEN + (0, 0)
    with Desktop(WINDOW_MANAGER, panel_height=PANEL, monitors=[primary, SECONDARY]) as d:
        env = {"QT_SCREEN_SCALE_FACTORS": f"1;{scale}"} if scale != 1 else None
        p = Program(d, program_path, env=env)
        palette = colours(d, p.charm)
        w, h, left, top = SECONDARY
        target = drag_onto_second_monitor(d, p)
        time.sleep(0.3)
        cw, ch = d.size(p.charm)
        expect((cw, ch) == (round(33 * scale), round(61 * scale)), f"the charm is {cw} x {ch} there")
        if scale != 1:
            expect(d.shape_pixels(p.charm) == {(px * scale + i, py * scale + j) for (px, py) in
                                               pixel_set(CHARM_OUTLINE) for i in range(scale) for j in range(scale)},
                   "the charm's X shape is not its outline at the monitor's scale")
            blends = colours(d, p.charm) - palette
            expect(not blends, f"{len(blends)} colours of the charm there are not in its picture")
            # Its picture grew nearest-neighbour: each pixel of it is a whole block of the scale.
            rows = d.pixels(*target, cw, ch)
            odd = sum(rows[y][x] != rows[y - y % scale][x - x % scale] for (x, y) in d.shape_pixels(p.charm))
            expect(odd == 0, f"{odd} pixels of the charm differ from their block's")
        p.pick_category()
        slip_window = d.window_named("frmDish")
        floor = top + h
        sh = 112 * scale
        wait_for("the slip on the second monitor's floor",
                 lambda: d.viewable(slip_window) and d.position(slip_window)[1] + sh == floor, timeout=30,
                 state=lambda: f"the slip {'shown' if d.viewable(slip_window) else 'hidden'} at "
                               f"{d.position(slip_window)}, the charm at {d.position(p.charm)}")
        sx, sy = d.position(slip_window)
        # The slip stands where the bean burst, and the bean stayed between the second monitor's edges.
        expect(left <= sx <= left + w - 20 * scale, f"the slip at {sx} is not over the second monitor")
        expect(d.size(slip_window) == (42 * scale, sh), f"the slip is {d.size(slip_window)} there")
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        # The program knew where the user had put the charm: the shake left it there.
        expect(d.position(p.charm) == target, f"after the draw the charm is at {d.position(p.charm)}")
        d.screenshot(os.path.join(artifacts, "second-monitor.png"), crop=(left, top, w, h))
        p.press(1)  # the next press puts the slip away
        wait_for("the slip to go", lambda: not d.viewable(slip_window))
        p.terminate()


def two_monitors_below_100(program_path, artifacts):
    """With the first monitor at 50 % and the second at 100 % (`QT_SCREEN_SCALE_FACTORS`), the charm is
    half its size on the first and its own size once dragged onto the second."""
    primary = SCREEN + (0, 0)
    with Desktop(WINDOW_MANAGER, panel_height=PANEL, monitors=[primary, SECONDARY]) as d:
        p = Program(d, program_path, env={"QT_SCREEN_SCALE_FACTORS": "0.5;1"}, at_home=False)
        cw, ch = d.size(p.charm)
        expect(abs(cw - 16.5) <= 1 and abs(ch - 30.5) <= 1, f"the charm is {cw} x {ch} on the first monitor")
        drag_onto_second_monitor(d, p)
        wait_for("the charm at its own size", lambda: d.size(p.charm) == (33, 61), timeout=5,
                 state=lambda: f"it is {d.size(p.charm)} on the second monitor")
        p.terminate()


def monitor_goes(program_path, artifacts):
    """Dragged onto a second monitor, the charm comes back onto the first when that monitor is
    unplugged and the screen shrinks to the first alone: wholly on it, three of its heights above the
    floor as at the start, where a press reaches it; the next draw falls and rises there. A charm that
    stays wholly on a monitor stays where it is."""
    primary = SCREEN + (0, 0)
    with Desktop(WINDOW_MANAGER, panel_height=PANEL, monitors=[primary, SECONDARY]) as d:
        p = Program(d, program_path)
        drag_onto_second_monitor(d, p)
        xrandr = lambda *args: subprocess.run(["xrandr", *args], env=d.env, check=True, timeout=TIMEOUT,
                                              stdout=subprocess.DEVNULL)
        query = subprocess.run(["xrandr", "--query"], env=d.env, capture_output=True, text=True, check=True,
                               timeout=TIMEOUT).stdout
        output = next(line.split()[0] for line in query.splitlines() if " connected" in line)
        xrandr("--delmonitor", "monitor1")
        xrandr("--output", output, "--mode", f"{SCREEN[0]}x{SCREEN[1]}")
        floor = sum(d.workarea()[1::2])
        home = (SCREEN[0] - 33, floor - 3 * 61)

        def back():
            cx, cy = d.position(p.charm)
            return 0 <= cx <= SCREEN[0] - 33 and (cx, cy) == (home[0], home[1])

        wait_for(f"the charm back at {home}", back, timeout=5,
                 state=lambda: f"it is at {d.position(p.charm)} on a {d.root.get_geometry().width} x "
                               f"{d.root.get_geometry().height} screen")
        time.sleep(0.3)
        expect(d.position(p.charm) == home, f"the charm went on to {d.position(p.charm)}")
        d.screenshot(os.path.join(artifacts, "charm-back.png"))
        p.pick_category()
        slip_window = d.window_named("frmDish")
        wait_for("the slip on the first monitor's floor",
                 lambda: d.viewable(slip_window) and d.position(slip_window)[1] + 112 == floor, timeout=30,
                 state=lambda: f"the slip {'shown' if d.viewable(slip_window) else 'hidden'} at "
                               f"{d.position(slip_window)}")
        sx, sy = d.position(slip_window)
        expect(0 <= sx <= SCREEN[0] - 20, f"the slip at {sx} is not on the screen")
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        expect(d.position(p.charm) == home, f"after the draw the charm is at {d.position(p.charm)}")
        # A change that leaves the charm wholly on a monitor leaves it where it is.
        xrandr("--output", output, "--mode", "1280x1024")
        time.sleep(0.5)
        expect(d.position(p.charm) == home, f"a change that left it whole moved the charm to {d.position(p.charm)}")
        p.press(1)
        wait_for("the slip to go", lambda: not d.viewable(slip_window))
        p.terminate()


# The Wayland sessions people log into (wayland_sessions.py), each a scenario of its own.

def near(rgb, want, tolerance=6):
    """Whether a pixel shows that colour, within what a compositor's drawing changes."""
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def backdrop_close(rgb):
    return near(rgb, wayland_sessions.BACKDROP.to_bytes(3, "big"))


def charm_picture_shows(desktop, at):
    """Whether the charm at `at` shows its picture on the screen: its border's dark red."""
    return near(desktop.pixels(at[0] + 2, at[1] + 30, 1, 1)[0][0], (128, 0, 0))


def outside_not_backdrop(desktop, window, margin=0, shows=lambda rgb: not backdrop_close(rgb)):
    """The pixels of the window's box (grown by `margin`) that lie outside its outline and do not show
    the backdrop (or that `shows` picks): what a compositor drew there of the window (a black
    rectangle, a leftover strip)."""
    x, y = desktop.position(window)
    w, h = desktop.size(window)
    inside = desktop.shape_pixels(window)
    # Only over the free area: a panel or bar has colours of its own.
    fx, fy, fw, fh = desktop.workarea()
    left, top = max(fx, x - margin), max(fy, y - margin)
    right, bottom = min(fx + fw, x + w + margin), min(fy + fh, y + h + margin)
    if right <= left or bottom <= top:
        return []
    rows = desktop.pixels(left, top, right - left, bottom - top)
    return [(left + c, top + r) for r, row in enumerate(rows) for c, rgb in enumerate(row)
            if (left + c - x, top + r - y) not in inside and shows(rgb)]


def watch_charm(desktop, charm, until, timeout=30):
    """The charm's places, read every few tens of milliseconds until `until()` holds."""
    places = []
    deadline = time.monotonic() + in_this_build(timeout)
    while not until():
        if time.monotonic() > deadline:
            raise Failure(f"timed out watching the charm, which stood at {sorted(set(places))}")
        places.append(desktop.position(charm))
        time.sleep(0.03)
    return places


def slip_risen(desktop, slip_window):
    floor_px = to_pixels(floor_line(desktop))
    return lambda: desktop.viewable(slip_window) and desktop.position(slip_window)[1] + 112 == floor_px


def gnome_shell_drag_then_draw(program_path, artifacts):
    """Under GNOME Shell on Wayland, whose moves run on the compositor's side: the charm stays where it
    was dropped, and the next draw, pressed with the pointer still on it as a hand's stays, shakes it
    there and ends with the slip on the floor."""
    with Desktop("gnome-shell") as d:
        p = Program(d, program_path)
        home = d.position(p.charm)
        expect(not p.charm.get_attributes().override_redirect, "the program took the charm from the shell")
        # A hand reaches for the charm once it shows, and the shell's opening animation is over.
        wait_for("the charm's picture", lambda: charm_picture_shows(d, home),
                 timeout=5)
        time.sleep(in_this_build(0.5))
        dx, dy = 150, -220
        p.drag(dx, dy)
        target = (home[0] + dx, home[1] + dy)
        wait_for(f"the charm at {target}", lambda: d.position(p.charm) == target, timeout=5,
                 state=lambda: f"it is at {d.position(p.charm)}")
        time.sleep(0.5)
        expect(d.position(p.charm) == target, f"the charm went on to {d.position(p.charm)}")
        # The pointer is still on the charm: the menu's press comes where the drop was.
        p.pick_with_the_mouse()
        slip_window = d.window_named("frmDish")
        places = watch_charm(d, p.charm, slip_risen(d, slip_window))
        strays = [at for at in places if abs(at[0] - target[0]) > 8 or abs(at[1] - target[1]) > 8]
        expect(not strays, f"during the draw the charm stood at {sorted(set(strays))}, dropped at {target}")
        expect(len(set(places)) > 1, "the charm did not shake")
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        expect(d.position(p.charm) == target, f"after the draw the charm is at {d.position(p.charm)}")
        d.screenshot(os.path.join(artifacts, "after-the-draw.png"))
        p.terminate()


def show_backdrop(desktop):
    """A desktop window of the backdrop's colour behind everything, as a desktop's wallpaper is: what
    shows through wherever the program's windows are transparent."""
    window = desktop.root.create_window(0, 0, SCREEN[0], SCREEN[1], 0, X.CopyFromParent, X.InputOutput,
                                        X.CopyFromParent, background_pixel=wayland_sessions.BACKDROP)
    window.change_property(desktop.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                           [desktop.atom("_NET_WM_WINDOW_TYPE_DESKTOP")])
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition, x=0, y=0)
    window.map()
    desktop.x.sync()
    wait_for("the backdrop on the screen", lambda: backdrop_close(desktop.pixels(SCREEN[0] // 2, 10, 1, 1)[0][0]))


def kwin_move_and_draw(program_path, artifacts):
    """Under KDE's kwin_wayland the charm keeps its outline after a move: nothing of it shows outside
    the outline, and nothing is left where it stood; a draw ends with the slip on the floor, its
    outside clear too."""
    with Desktop("kwin") as d:
        show_backdrop(d)
        p = Program(d, program_path)
        x, y = d.position(p.charm)
        expect(p.charm.get_geometry().depth == 32, "the charm has no alpha channel under a compositor")
        expect(not p.charm.get_attributes().override_redirect, "the program took the charm from kwin")
        wait_for("the charm's picture", lambda: charm_picture_shows(d, (x, y)), timeout=5)
        expect(not outside_not_backdrop(d, p.charm, margin=6), "the charm shows outside its outline")
        p.drag(120, -160)
        target = (x + 120, y - 160)
        wait_for(f"the charm at {target}", lambda: d.position(p.charm) == target, timeout=5,
                 state=lambda: f"it is at {d.position(p.charm)}")
        d.xdotool("mousemove", 40, 40)  # the pointer leaves, as a hand's does, and so may a highlight
        time.sleep(0.5)
        nx, ny = target
        d.screenshot(os.path.join(artifacts, "charm-moved.png"), crop=(nx - 8, ny - 8, 49, 77), scale=6)
        outside = outside_not_backdrop(d, p.charm, margin=6)
        expect(not outside, f"after the move {len(outside)} pixels show outside the charm's outline, "
                            f"the first at {outside[:3]}")
        left_behind = [(c, r) for r, row in enumerate(d.pixels(x, y, 33, 61)) for c, rgb in enumerate(row)
                       if not backdrop_close(rgb)]
        expect(not left_behind, f"{len(left_behind)} pixels are left where the charm stood")
        p.pick_with_the_mouse()
        slip_window = d.window_named("frmDish")
        wait_for("the slip on the floor", slip_risen(d, slip_window), timeout=30)
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        time.sleep(0.3)
        expect(not outside_not_backdrop(d, slip_window), "the slip shows outside its outline")
        expect(d.position(p.charm) == target, f"after the draw the charm is at {d.position(p.charm)}")
        d.screenshot(os.path.join(artifacts, "after-the-draw.png"))
        p.terminate()


def sway_scene_and_draw(program_path, artifacts):
    """Under sway, through XWayland: the charm stands where it should, its own size, cut to its outline
    (the program places it, since sway would centre and widen it), and moves where it is dragged; a
    draw shakes it there, and its bean and sparks show no black squares; the slip rises onto the top of
    sway's bar, which X is not told of."""
    with Desktop("sway") as d:
        p = Program(d, program_path)  # at home: three charms above the bar's top
        expect(floor_line(d) < SCREEN[1] * TWIPS_PER_PIXEL, f"sway's bar reserves nothing: {d.workarea()}")
        expect(d.size(p.charm) == (33, 61), f"the charm is {d.size(p.charm)}")
        expect(d.shape_pixels(p.charm) == pixel_set(CHARM_OUTLINE), "the charm's X shape is not its outline")
        expect(p.charm.get_attributes().override_redirect, "sway manages the charm")
        expect(p.charm.get_geometry().depth == 32, "the charm has no alpha channel under a compositor")
        home = d.position(p.charm)
        wait_for("the charm's picture", lambda: charm_picture_shows(d, home),
                 timeout=5)
        expect(not outside_not_backdrop(d, p.charm, margin=4), "the charm shows outside its outline")
        d.screenshot(os.path.join(artifacts, "desktop.png"))
        # sway moves no window it does not manage: the program's own move follows the pointer, here
        # XWayland's (the headless seat has no pointer of its own to drag with).
        p.drag(-140, -90)
        home = (home[0] - 140, home[1] - 90)
        wait_for(f"the charm at {home}", lambda: d.position(p.charm) == home, timeout=5,
                 state=lambda: f"it is at {d.position(p.charm)}")
        time.sleep(0.3)
        p.pick_with_the_mouse()
        slip_window = d.window_named("frmDish")
        shaken = set()
        squares = []
        frames = 0
        deadline = time.monotonic() + in_this_build(30)
        while not slip_risen(d, slip_window)():
            expect(time.monotonic() < deadline, "timed out waiting for the slip to rise")
            shaken.add(d.position(p.charm))
            for role in d.shown_roles() - {"frmHand", "frmDish"}:
                window = d.window_named(role)
                try:
                    # Black: a moving bean's own colours may show beside where X last had it.
                    squares += [(role, at) for at in outside_not_backdrop(d, window, shows=lambda rgb: dark(rgb, 30))]
                except Exception:  # a spark that went out while it was looked at
                    continue
                frames += 1
        expect(len(shaken) > 1, "the charm did not shake")
        expect(frames > 0, "no bean or spark was seen during the draw")
        expect(not squares, f"{len(squares)} pixels of black squares around the bean and sparks, as {squares[:3]}")
        wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
        sx, sy = d.position(slip_window)
        expect(not outside_not_backdrop(d, slip_window), "the slip shows outside its outline")
        expect(d.position(p.charm) == home, f"after the draw the charm is at {d.position(p.charm)}")
        d.screenshot(os.path.join(artifacts, "after-the-draw.png"))
        p.press(1)
        wait_for("the slip to go", lambda: not d.viewable(slip_window))
        p.terminate()


# Window managers that publish no work area, each as it comes.

def draw_onto_the_floor(desktop, program, what):
    """A draw picked with the mouse ends with the slip at rest on the floor of the free area."""
    slip_window = desktop.window_named("frmDish")
    program.pick_with_the_mouse()
    floor_px = to_pixels(floor_line(desktop))
    wait_for(f"the slip on the floor at {floor_px} {what}", slip_risen(desktop, slip_window), timeout=30,
             state=lambda: f"the slip {'shown' if desktop.viewable(slip_window) else 'hidden'} at "
                           f"{desktop.position(slip_window)}, the free area {desktop.workarea()}")
    wait_for("the sparks to go out", lambda: desktop.shown_roles() == {"frmHand", "frmDish"}, timeout=5)


def floor_without_a_work_area(program_path, artifacts):
    """Under a window manager that publishes no work area, the charm starts above the bar (i3's) or the
    dock (a panel's strut) and the slip rests on it; where the dock goes, comes back and grows, the next
    draw follows it."""
    with Desktop(WINDOW_MANAGER) as d:
        expect(d.property(d.root, "_NET_WORKAREA") is None, f"{WINDOW_MANAGER} publishes a work area")
        if WINDOW_MANAGER != "i3":
            d.panel = d.make_panel(24)  # as a bar's
        floor = floor_line(d)
        expect(floor < SCREEN[1] * TWIPS_PER_PIXEL, f"nothing reserves space at the bottom: {d.workarea()}")
        p = Program(d, program_path)  # at home: three charms above the bar
        d.screenshot(os.path.join(artifacts, "desktop.png"))
        draw_onto_the_floor(d, p, "of the bar")
        if d.panel is not None:
            d.panel.unmap()
            d.x.sync()
            wait_for("the dock to go", lambda: not d.viewable(d.panel))
            draw_onto_the_floor(d, p, "of the whole screen, the dock gone")
            d.panel.map()
            d.x.sync()
            wait_for("the dock to come back", lambda: d.viewable(d.panel))
            # It grows: its strut first, then its window, as a panel resizes itself.
            d.panel.change_property(d.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                                    [0, 0, 0, PANEL, 0, 0, 0, 0, 0, 0, 0, SCREEN[0] - 1])
            d.panel.configure(y=SCREEN[1] - PANEL, height=PANEL)
            d.x.sync()
            wait_for("the dock to grow", lambda: d.size(d.panel)[1] == PANEL)
            draw_onto_the_floor(d, p, "of the grown dock")
        d.screenshot(os.path.join(artifacts, "after-the-draws.png"))
        p.terminate()


def cover_with_a_window(desktop, rect):
    """A managed window of another client's over `rect` (x, y, w, h), raised and activated, as a window
    the user clicks on is."""
    x, y, w, h = rect
    window = desktop.root.create_window(x, y, w, h, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                                        background_pixel=0x20A040)
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition | Xutil.USSize | Xutil.PSize,
                               x=x, y=y, width=w, height=h)
    window.set_wm_name("cover")
    window.map()
    desktop.x.sync()
    wait_for("the covering window", lambda: desktop.viewable(window))
    time.sleep(0.3)
    window.configure(x=x, y=y, width=w, height=h, stack_mode=X.Above)
    desktop.x.sync()
    desktop.xdotool("windowactivate", window.id)
    return window


def kept_above_without_a_frame(program_path, artifacts):
    """Under a window manager that frames, borders or sinks a window it was asked to keep above the
    others undecorated (fvwm's title bar, awesome's and bspwm's borders): the charm stands where it
    should with nothing round its outline, stays above a window raised over it, and keeps its place
    through a draw, after the start and after a drag."""
    with Desktop(WINDOW_MANAGER) as d:
        d.paint_background()
        time.sleep(0.5)
        # Where the charm will stand, with a margin, before it does.
        home = Program.home_on(d)
        margin = 3
        box = (home[0] - margin, home[1] - margin, 33 + 2 * margin, 61 + 2 * margin)
        before = d.pixels(*box)
        p = Program(d, program_path)
        top = p.charm
        while top.query_tree().parent != d.root:
            top = top.query_tree().parent
        expect(top == p.charm and p.charm.get_geometry().border_width == 0,
               f"the charm sits in a frame or border of {d.size(top)} with a {top.get_geometry().border_width} px border")
        wait_for("the charm's picture", lambda: charm_picture_shows(d, home), timeout=5)
        inside = d.shape_pixels(p.charm)
        after = d.pixels(*box)
        strays = [(c - margin, r - margin) for r, row in enumerate(after) for c, rgb in enumerate(row)
                  if (c - margin, r - margin) not in inside and rgb != before[r][c]]
        d.screenshot(os.path.join(artifacts, "charm.png"), crop=box, scale=6)
        expect(not strays, f"{len(strays)} pixels round the charm's outline changed, as {strays[:4]}")

        cover = cover_with_a_window(d, (home[0] - 60, home[1] - 60, 200, 200))
        time.sleep(0.5)
        d.screenshot(os.path.join(artifacts, "covered.png"))
        expect(charm_picture_shows(d, home), "the charm fell behind a window raised over it")
        cover.destroy()
        d.x.sync()

        for dx, dy in ((0, 0), (90, -120)):
            if (dx, dy) != (0, 0):
                p.drag(dx, dy)
            at = (home[0] + dx, home[1] + dy)
            wait_for(f"the charm at {at}", lambda: d.position(p.charm) == at, timeout=5,
                     state=lambda: f"it is at {d.position(p.charm)}")
            time.sleep(0.3)
            slip_window = d.window_named("frmDish")
            p.pick_with_the_mouse()
            places = watch_charm(d, p.charm, slip_risen(d, slip_window))
            strays = [place for place in places if abs(place[0] - at[0]) > 8 or abs(place[1] - at[1]) > 8]
            expect(not strays, f"during the draw the charm stood at {sorted(set(strays))}, put at {at}")
            wait_for("the sparks to go out", lambda: d.shown_roles() == {"frmHand", "frmDish"}, timeout=5)
            expect(d.position(p.charm) == at, f"after the draw the charm is at {d.position(p.charm)}, not {at}")
        p.terminate()


def every_workspace(program_path, artifacts):
    """The charm shows on every workspace: on the second one, and on the first again."""
    with Desktop(WINDOW_MANAGER) as d:
        p = Program(d, program_path)
        home = d.position(p.charm)
        for desktop in (1, 0):
            on = lambda: list(d.property(d.root, "_NET_CURRENT_DESKTOP") or []) == [desktop]
            d.xdotool("set_desktop", desktop)  # as a pager asks
            try:
                wait_for(f"workspace {desktop + 1}", on, timeout=2 if WINDOW_MANAGER == "fvwm3" else 15)
            except Failure:
                if WINDOW_MANAGER != "fvwm3":
                    raise
                # fvwm3 1.1 in its default configuration ignores a pager's request: its own command.
                subprocess.run(["FvwmCommand", f"GotoDesk 0 {desktop}"], env=d.env, check=True, timeout=TIMEOUT,
                               stdout=subprocess.DEVNULL)
                wait_for(f"workspace {desktop + 1}", on)
            time.sleep(0.3)
            expect(d.viewable(p.charm), f"the charm is not on workspace {desktop + 1}")
            expect(charm_picture_shows(d, home), f"the charm's picture is not on workspace {desktop + 1}")
        p.terminate()


SCENARIOS = {
    "scene": scene,
    "menu": menu,
    "drag": drag,
    "drag_without_window_manager": lambda program, artifacts: drag(program, artifacts, window_manager=False),
    "slip": slip,
    "slip_under_a_top_panel": lambda program, artifacts: slip(program, artifacts, panel_edge="top"),
    "slip_titles": slip_titles,
    "draw_without_reply_waits": draw_without_reply_waits,
    "click_before_the_window_manager_moves": click_before_the_window_manager_moves,
    "second_instance": second_instance,
    "window_class": window_class,
    "display_range": display_range,
    "platform_choice": platform_choice,
    "no_japanese_font": no_japanese_font,
    "two_monitors": two_monitors,
    "moves_in_one_request": moves_in_one_request,
    "monitor_goes": monitor_goes,
    "screen_of_15_bits": lambda program, artifacts: few_colours(program, artifacts, 15),
    "screen_of_16_bits": lambda program, artifacts: few_colours(program, artifacts, 16),
    "two_monitors_of_two_scales": lambda program, artifacts: two_monitors(program, artifacts, scale=2),
    "two_monitors_below_100": two_monitors_below_100,
    "compositor": compositor,
    "gnome_shell_drag_then_draw": gnome_shell_drag_then_draw,
    "kwin_move_and_draw": kwin_move_and_draw,
    "sway_scene_and_draw": sway_scene_and_draw,
    "floor_without_a_work_area": floor_without_a_work_area,
    "every_workspace": every_workspace,
    "kept_above_without_a_frame": kept_above_without_a_frame,
}
for _percent in (125, 150, 200):
    SCENARIOS[f"scale_{_percent}_xft_dpi"] = \
        lambda program, artifacts, p=_percent: scaled(program, artifacts, 96 * p // 100, 1)
    SCENARIOS[f"scale_{_percent}_qt_scale_factor"] = \
        lambda program, artifacts, p=_percent: scaled(program, artifacts, 96, p / 100)
# Below 100 %, as a settings manager gives it (Enlightenment's) and as X resources do.
SCENARIOS["dpi_75_settings_manager"] = lambda program, artifacts: scaled(program, artifacts, 75, 1, "settings")
SCENARIOS["dpi_75_xft_dpi"] = lambda program, artifacts: scaled(program, artifacts, 75, 1)
SCENARIOS["scale_75_qt_scale_factor"] = lambda program, artifacts: scaled(program, artifacts, 96, 0.78125)
SCENARIOS["scale_75_qt_screen_scale_factors"] = \
    lambda program, artifacts: scaled(program, artifacts, 96, 0.78125, "screens")

if __name__ == "__main__":
    name, program, artifact_dir = sys.argv[1:4]
    if len(sys.argv) > 4:
        WINDOW_MANAGER = sys.argv[4]
    fail_before_time_limit()
    # Held until the test ends.
    turn = run_in_private_tmp(sys.argv) if needs_private_tmp(WINDOW_MANAGER) else None
    try:
        suffix = "" if WINDOW_MANAGER == "openbox" else f"-{WINDOW_MANAGER}"
        SCENARIOS[name](program, os.path.join(artifact_dir, name + suffix))
    except Failure as failure:
        steps = [f"{s.lineno}: {s.line}" for s in traceback.extract_tb(failure.__traceback__)[1:-1]]
        print(f"{name}: {failure}\n  " + "\n  ".join(steps), file=sys.stderr)
        sys.exit(1)
    print(f"{name}: ok")
