"""The zumbelo program without a mouse and without sight: what a screen reader finds of it and does with
it over the accessibility bus (AT-SPI, read and driven through pyatspi), and the keyboard's way to its
menu.

    accessibility.py SCENARIO PROGRAM ARTIFACT_DIR

Each scenario starts its own Xvfb with openbox, a session bus of its own with the accessibility bus
switched on, as a screen reader switches it on, and the program; it stops them all at the end."""

import os
import subprocess
import sys
import time
import traceback

from real_windows import PANEL, Program, expect
from xsession import Desktop, Failure, fail_before_time_limit, in_this_build, wait_for

CATEGORIES = ["運勢", "仕事運", "恋愛運", "金銭運", "健康運"]


class ScreenReader:
    """What a screen reader sees of the desktop: a session bus for the desktop's clients, the
    accessibility bus on it switched on, and pyatspi in this process, its events pumped while waiting."""

    def __init__(self, desktop):
        read_fd, write_fd = os.pipe()
        desktop.start(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as reader:
            address = reader.readline().strip()
        if not address:
            raise Failure("the session bus did not start")
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # pyatspi finds the accessibility bus through these, when it is first used.
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=desktop.name,
                          XDG_RUNTIME_DIR=desktop.runtime_dir)
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=desktop.env, check=True, stdout=subprocess.DEVNULL,
                       timeout=in_this_build(30))
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        self.kinds = ["object:children-changed", "object:state-changed:showing", "object:state-changed:focused",
                      "object:property-change:accessible-name", "focus:"]
        pyatspi.Registry.registerEventListener(self._heard, *self.kinds)

    def _heard(self, event):
        try:
            source = event.source.name if event.source else None
        except Exception:  # gone already
            source = None
        self.events.append((event.type, source, event.detail1, event.source))

    def pump(self):
        while self.context.iteration(False):
            pass

    def wait_for(self, what, probe, timeout=15.0):
        def pumped():
            self.pump()
            return probe()
        return wait_for(what, pumped, timeout=timeout)

    def application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Zumbelo":
                return app
        return None

    def children(self, app):
        """The application's children as they stand now, asked of the program, not of a cache."""
        app.clear_cache()
        found = []
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None:
                found.append(child)
        return found

    def scene_objects(self, app):
        """(role, name) of the application's children that are not Qt's own windows. The role is named
        here from what it is: AT-SPI's own names change between its versions ("push button" is "button"
        in newer ones)."""
        roles = {self.atspi.ROLE_PUSH_BUTTON: "push button", self.atspi.ROLE_NOTIFICATION: "notification"}
        return [(roles[c.getRole()], c.name) for c in self.children(app) if c.getRole() in roles]

    def child(self, app, role, name_start=""):
        for c in self.children(app):
            if c.getRole() == role and c.name.startswith(name_start):
                return c
        return None

    def press(self, accessible):
        """The accessibility action a screen reader's user, voice control or switch access gives."""
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        expect("Press" in names, f"{accessible.name!r} offers {names}, not Press")
        expect(action.doAction(names.index("Press")), f"pressing {accessible.name!r} was refused")

    def heard(self, kind, name_start):
        return [e for e in self.events if e[0].startswith(kind) and (e[1] or "").startswith(name_start)]

    def focused(self, name):
        """The menu item that took the keyboard's focus, from the events a screen reader follows."""
        for kind, source, detail, accessible in reversed(self.events):
            if source == name and (kind.startswith("focus") or (kind.endswith("focused") and detail == 1)):
                return accessible
        return None


def with_program(scenario):
    def run(program_path, artifacts):
        with Desktop("openbox", panel_height=PANEL) as d:
            reader = ScreenReader(d)
            p = Program(d, program_path)
            app = reader.wait_for("the program on the accessibility bus", reader.application)
            scenario(d, reader, p, app, artifacts)
    return run


def slip_window(d):
    return d.window_named("frmDish")


def slip_at_rest(d, reader, app, title):
    """Waits for the draw to end; gives the slip's accessible object, named by its category and result."""
    slip = reader.wait_for(f"the slip named {title} in the accessibility tree",
                           lambda: reader.child(app, reader.atspi.ROLE_NOTIFICATION, title + " "), timeout=30)
    expect(d.viewable(slip_window(d)), "the slip is in the tree but not on the screen")
    result = slip.name[len(title) + 1:]
    expect(result and " " not in result, f"the slip is named {slip.name!r}")
    return slip


@with_program
def charm_and_its_press(d, reader, p, app, artifacts):
    """The charm is a push button named Zumbelo, described by 何を占うの？, where it stands; its press opens
    the menu beside it with the keyboard on its first item; the slip of the draw picked so is named by
    its category and result once it rests, and said (shown with that name); the next press on the charm
    puts it away, out of the tree. The bean and the sparks are never in the tree."""
    charm = reader.wait_for("the charm in the accessibility tree",
                            lambda: reader.child(app, reader.atspi.ROLE_PUSH_BUTTON, "Zumbelo"))
    expect(charm.name == "Zumbelo" and charm.description == "何を占うの？",
           f"the charm is {charm.name!r}, described by {charm.description!r}")
    expect(charm.getState().contains(reader.atspi.STATE_SHOWING), "the charm is not showing")
    box = charm.queryComponent().getExtents(reader.atspi.DESKTOP_COORDS)
    x, y = d.position(p.charm)
    w, h = d.size(p.charm)
    expect((box.x, box.y, box.width, box.height) == (x, y, w, h),
           f"the charm's object lies at {(box.x, box.y, box.width, box.height)}, the charm at {(x, y, w, h)}")
    expect(reader.scene_objects(app) == [("push button", "Zumbelo")], f"the tree holds {reader.scene_objects(app)}")

    reader.press(charm)
    menu = wait_for("the menu", lambda: len(d.popups()) == 1 and d.popups()[0])
    mx, my = d.position(menu)
    expect(abs(mx - (x + w)) <= 2 and my <= y + h, f"the menu opened at {(mx, my)}, not beside the charm at {(x, y)}")
    # The keyboard is in the menu, on its first item, as a screen reader hears; Right opens its submenu.
    reader.wait_for("the focus on the menu's first item", lambda: reader.focused("何を占うの？"))
    p.keys("Right")
    wait_for("the submenu from the keyboard", lambda: len(d.popups()) == 2)
    p.keys("Return")
    wait_for("the menu to close", lambda: not d.popups())

    # Through the whole draw nothing but the charm and, at rest, the slip joins the tree.
    seen = set()
    def rested():
        seen.update(reader.scene_objects(app))
        return reader.child(app, reader.atspi.ROLE_NOTIFICATION, "運勢 ")
    slip = reader.wait_for("the slip at rest in the tree", rested, timeout=30)
    expect({role for role, _ in seen} <= {"push button", "notification"}, f"the tree held {seen}")
    expect(len([s for s in seen if s[0] == "notification"]) == 1, f"the slip joined the tree as {seen}")
    slip = slip_at_rest(d, reader, app, "運勢")
    # Said as it came to rest: it joined the tree showing, under its name.
    reader.wait_for("the slip's showing heard", lambda: reader.heard("object:state-changed:showing", slip.name))
    expect(any(e[2] == 1 for e in reader.heard("object:state-changed:showing", slip.name)), "the slip was not shown")
    d.screenshot(os.path.join(artifacts, "slip-read-out.png"))

    p.press(1)
    wait_for("the slip to hide", lambda: not d.viewable(slip_window(d)))
    reader.wait_for("the slip to leave the tree",
                    lambda: reader.scene_objects(app) == [("push button", "Zumbelo")])
    p.terminate()


def focused_menu_item(reader, p, name):
    """Opens the menu as a keyboard user would after a right press, and gives the item the focus went to."""
    p.open_menu()
    p.keys("Down")
    return reader.wait_for(f"the focus on {name}", lambda: reader.focused(name))


def item_named(menu, name):
    for i in range(menu.childCount):
        item = menu.getChildAtIndex(i)
        if item is not None and item.name == name:
            return item
    raise Failure(f"no item {name} in the menu {menu.name!r}")


@with_program
def menu_items_pressed(d, reader, p, app, artifacts):
    """The accessibility action on a menu item does what a click does: on a category it closes the menu
    and draws; on バージョン情報 it closes the menu and opens the version dialog."""
    first = focused_menu_item(reader, p, "何を占うの？")
    submenu = first.getChildAtIndex(0)
    expect(submenu is not None and submenu.childCount == 5, "the first item has no submenu of five")
    reader.press(item_named(submenu, "仕事運"))
    wait_for("the menu to close after the press", lambda: not d.popups())
    slip_at_rest(d, reader, app, "仕事運")

    first = focused_menu_item(reader, p, "何を占うの？")
    reader.press(item_named(first.parent, "バージョン情報"))
    wait_for("the menu to close after the press", lambda: not d.popups())

    wait_for("the version dialog", lambda: version_dialog(d))
    p.terminate()


def version_dialog(d):
    for w in d.client_windows():
        name = d.property(w, "_NET_WM_NAME")
        if name is not None and name.decode() == "バージョン情報" and d.viewable(w):
            return w
    return None


def dialog_escape(program_path, artifacts):
    """Escape closes the version dialog as OK does: the dialog goes, the charm takes presses again, and
    the next opening shows it afresh."""
    with Desktop("openbox", panel_height=PANEL) as d:
        p = Program(d, program_path)
        for _ in range(2):
            p.open_menu()
            p.keys("Down", "Down", "Return")
            wait_for("the version dialog", lambda: version_dialog(d))
            time.sleep(0.3)
            p.keys("Escape")
            wait_for("Escape to close the version dialog", lambda: version_dialog(d) is None, timeout=5)
        p.open_menu()
        p.keys("Escape")
        wait_for("the menu to close", lambda: not d.popups())
        p.terminate()


def menu_option(program_path, artifacts):
    """`zumbelo --menu` opens the running one's menu beside its charm with the keyboard in it, and ends
    with status 0, saying nothing; with none running it starts one that opens its menu."""
    with Desktop("openbox", panel_height=PANEL) as d:
        p = Program(d, program_path)
        x, y = d.position(p.charm)
        asking = d.start([program_path, "--menu"], stderr=subprocess.PIPE)
        try:
            returned = asking.wait(timeout=in_this_build(10))
        except subprocess.TimeoutExpired:
            raise Failure("zumbelo --menu did not end")
        said = asking.stderr.read().decode()
        expect(returned == 0 and said == "", f"zumbelo --menu ended with {returned}, saying {said!r}")
        menu = wait_for("the running one's menu", lambda: len(d.popups()) == 1 and d.popups()[0])
        mx, my = d.position(menu)
        expect(abs(mx - (x + d.size(p.charm)[0])) <= 2, f"the menu opened at {(mx, my)}, the charm is at {(x, y)}")
        p.keys("Right")
        wait_for("the submenu from the keyboard", lambda: len(d.popups()) == 2)
        p.keys("Escape", "Escape")
        wait_for("the menu to close", lambda: not d.popups())
        expect(p.process.poll() is None, "the running one ended")
        p.terminate()

    with Desktop("openbox", panel_height=PANEL) as d:
        p = Program(d, program_path, args=("--menu",))
        wait_for("the new one's menu", lambda: len(d.popups()) == 1)
        p.keys("Right")
        wait_for("the submenu from the keyboard", lambda: len(d.popups()) == 2)
        p.keys("Left", "Down", "Down", "Return")  # 終了
        p.ends_with(0)


SCENARIOS = {
    "charm_and_its_press": charm_and_its_press,
    "menu_items_pressed": menu_items_pressed,
    "menu_option": menu_option,
    "dialog_escape": dialog_escape,
}

if __name__ == "__main__":
    name, program, artifact_dir = sys.argv[1:4]
    fail_before_time_limit()
    try:
        SCENARIOS[name](program, os.path.join(artifact_dir, name))
    except Failure as failure:
        steps = [f"{s.lineno}: {s.line}" for s in traceback.extract_tb(failure.__traceback__)[1:-1]]
        print(f"{name}: {failure}\n  " + "\n  ".join(steps), file=sys.stderr)
        sys.exit(1)
    print(f"{name}: ok")
