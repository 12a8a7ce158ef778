"""A private X desktop for the real-window tests: Xvfb on a free display, optionally a window manager and a
panel, the program under test, and ways to look at its windows. Everything started here is stopped here."""

import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from Xlib import X, Xatom, Xutil, display, ext
from Xlib import protocol
from Xlib.ext import shape

import wayland_sessions
from build_time import in_this_build

# python3-xlib cannot take in XWayland's RandR event numbers, and nothing here needs RandR.
ext.__extensions__ = [e for e in ext.__extensions__ if e[0] != "RANDR"]

SCREEN = (1024, 768)


TIMEOUT = in_this_build(15.0)


class Failure(AssertionError):
    pass


# The display numbers the tests' X servers may take, as LOW-HIGH (both included): on a machine shared with
# other people's servers, a range of the tests' own. Unset, each server takes the lowest free number.
DISPLAYS_VARIABLE = "ZUMBELO_TEST_DISPLAYS"


def test_displays():
    """The range ZUMBELO_TEST_DISPLAYS gives, or None when it is unset or empty."""
    value = os.environ.get(DISPLAYS_VARIABLE, "")
    if not value:
        return None
    match = re.fullmatch(r"(\d+)-(\d+)", value)
    if not match or int(match[1]) > int(match[2]) or int(match[2]) > 59535:
        raise Failure(f"{DISPLAYS_VARIABLE}={value!r}: want LOW-HIGH, two display numbers, LOW not above HIGH")
    return range(int(match[1]), int(match[2]) + 1)


def start_x_server(argv, **popen_args):
    """Starts the X server of argv (a server that takes -displayfd, given no display) on a free display:
    one of ZUMBELO_TEST_DISPLAYS's range where it is set, else the lowest free one, which the server picks
    itself. Gives the process and its display number once it takes connections. A number of the range
    that another server holds makes the new one end at once, and the next number is tried; each test
    starts at a place of its own in the range, so that tests side by side seldom try the same one. While
    every number of the range is taken (more tests at once than numbers), it waits for one to be free,
    a minute at most."""
    numbers = test_displays()
    if numbers is None:
        tries = [None]
    else:
        first = os.getpid() % len(numbers)
        tries = [numbers[(first + i) % len(numbers)] for i in range(len(numbers))]
    deadline = time.monotonic() + in_this_build(60)
    while True:
        for number in tries:
            read_fd, write_fd = os.pipe()
            full = [argv[0], *([f":{number}"] if number is not None else []), "-displayfd", str(write_fd),
                    *argv[1:]]
            process = subprocess.Popen(full, pass_fds=(write_fd,), **popen_args)
            os.close(write_fd)
            with os.fdopen(read_fd) as reader:
                said = reader.readline().strip()
            if said:
                return process, said
            process.wait()
        if numbers is None or time.monotonic() > deadline:
            break
        time.sleep(0.5)
    where = f"on any display of {DISPLAYS_VARIABLE}={os.environ.get(DISPLAYS_VARIABLE)}" if numbers else ""
    raise Failure(f"{argv[0]} did not start {where}".rstrip())


def fail_before_time_limit(margin=15):
    """Where the test runner gives its time limit (ZUMBELO_TIME_LIMIT, in seconds), makes a test still
    running `margin` seconds before it fail where it stands, naming that place: a call that never returns
    (a server that stopped answering, a turn never given) then says what it was, and the desktop is
    still stopped as the test ends."""
    limit = float(os.environ.get("ZUMBELO_TIME_LIMIT", "0"))
    if limit <= margin:
        return

    def stuck(signum, frame):
        # Said at once too, in case a probe that takes any error for "not yet" swallows the failure.
        message = f"still running after {limit - margin:.0f} s, at\n" + "".join(traceback.format_stack(frame))
        print(message, file=sys.stderr, flush=True)
        raise Failure(message)

    signal.signal(signal.SIGALRM, stuck)
    signal.alarm(int(limit - margin))


def wait_for(what, probe, timeout=15.0, interval=0.05, state=None):
    """Polls probe() until it gives something true; fails with `what` after the timeout (seconds of a
    plain build, in_this_build()), and with what state() then tells of the desktop, when given."""
    deadline = time.monotonic() + in_this_build(timeout)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}" + (f": {state()}" if state else ""))
        time.sleep(interval)


# How each window manager is started, in its default configuration; each sets _NET_WORKAREA once it
# manages windows, unless it is one of those below.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    # icewm's own taskbar would be a second panel: the tests bring their own.
    "icewm": ["icewm", "--replace"],
    "fvwm3": ["fvwm3"],
    "awesome": ["awesome"],
    "bspwm": ["bspwm"],
    "herbstluftwm": ["herbstluftwm"],
    "i3": ["i3"],  # with a configuration of its own: i3bar at the bottom (_start_i3)
}
# Those that publish no work area: ready once they name themselves on the root window and, where they
# come with a bar (awesome's, i3's), the bar shows.
WITHOUT_WORK_AREA = {"awesome", "bspwm", "herbstluftwm", "i3"}
I3_CONFIG = """# i3 config file (v4)
bar {
    position bottom
    status_command true
}
"""


# Wayland compositors, nested on the private Xvfb; their XWayland serves the program. Each gets a socket
# name of its own; their XWayland picks the display number itself, so they run in a private /tmp
# (run_in_private_tmp).
COMPOSITORS = {
    "weston": ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
               f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", "--socket=zumbelo-weston", "--idle-time=0"],
    "mutter": ["dbus-run-session", "--", "mutter", "--wayland", "--nested", "--wayland-display=zumbelo-mutter"],
}
WAYLAND_SOCKETS = {"weston": "zumbelo-weston", "mutter": "zumbelo-mutter"}


def needs_private_tmp(window_manager):
    """Whether the desktop runs a compositor, whose XWayland needs a /tmp/.X11-unix of its own."""
    return window_manager in COMPOSITORS or window_manager in wayland_sessions.SESSIONS


def run_in_private_tmp(argv):
    """Runs argv again in a mount and network namespace of its own, with a fresh /tmp/.X11-unix, unless
    this is that run: a compositor's XWayland then cannot take a socket another test's server wants.
    The rest of /tmp stays shared (the build tree may lie there), and so do the servers' lock files,
    which keep the display numbers apart across the namespaces. Where no namespace can be had, gives a
    lock to hold while the test runs."""
    if os.environ.get("ZUMBELO_PRIVATE_TMP") == "1":
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp/.X11-unix"], check=True)
        return None
    namespace = ["unshare", "--mount", "--net", "--"]
    if subprocess.run([*namespace, "true"], stderr=subprocess.DEVNULL).returncode != 0:
        # Inside a chroot or a container no private namespace can be had; the servers' lock files in
        # /tmp then keep the display numbers apart on their own, and the compositors take turns (held
        # until this process ends), since two nested ones at once under the sanitizers lose their
        # XWayland on a busy machine.
        turn = open(os.path.join(tempfile.gettempdir(), "zumbelo-compositor-tests.lock"), "w")
        fcntl.flock(turn, fcntl.LOCK_EX)
        return turn
    env = dict(os.environ, ZUMBELO_PRIVATE_TMP="1")
    signal.alarm(0)  # the run in the namespace keeps the time itself, and stops its desktop
    sys.exit(subprocess.run([*namespace, sys.executable, *argv], env=env).returncode)


class Desktop:
    def __init__(self, window_manager="openbox", panel_height=0, panel_edge="bottom", monitors=None, screen=SCREEN,
                 depth=24):
        """window_manager: a name from WINDOW_MANAGERS, True for openbox, or None/False for none.
        depth: the Xvfb screen's colour depth (15, 16 or 24).
        monitors: (width, height, x, y) of each RandR monitor, the first the primary; the default is one
        monitor of `screen` (SCREEN unless given; the panel and the compositors keep to SCREEN). Several
        monitors run on Xvnc, which can split its screen into them."""
        self.screen_size = screen
        self.depth = depth
        self.processes = []
        self.session = None  # the Wayland session that shows the desktop, when it is not the Xvfb
        self.runtime_dir = tempfile.mkdtemp(prefix="zumbelo-xdg-")  # 0700, as Qt wants it
        try:
            self._open(window_manager, panel_height, panel_edge, monitors)
        except BaseException:
            self.close()
            raise

    def _open(self, window_manager, panel_height, panel_edge, monitors):
        if monitors:
            width = max(w + x for (w, h, x, y) in monitors)
            height = max(h + y for (w, h, x, y) in monitors)
            # No VNC port: its one listener is a socket only this user may open (newer Xvnc wants one).
            argv = ["Xvnc", "-geometry", f"{width}x{height}", "-depth", "24",
                    "-SecurityTypes", "None", "-rfbport", "-1", "-rfbunixpath", os.path.join(self.runtime_dir, "vnc"),
                    "-rfbunixmode", "0600", "-nolisten", "tcp"]
        else:
            argv = ["Xvfb", "-screen", "0", f"{self.screen_size[0]}x{self.screen_size[1]}x{self.depth}",
                    "-nolisten", "tcp", "-noreset"]
        xvfb, number = start_x_server(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      start_new_session=True)
        self.processes.append(xvfb)
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime_dir)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.host_env = self.env  # where pictures come from
        self.input_env = self.env  # where input is made
        self.x = display.Display(self.name)
        self.screen_x = self.x
        if window_manager in COMPOSITORS:
            self._start_compositor(window_manager)
            window_manager = None
        elif window_manager in wayland_sessions.SESSIONS:
            self._start_session(window_manager)
            window_manager = None
        self.root = self.x.screen().root
        for i, (w, h, x, y) in enumerate(monitors or ()):
            # The primary takes over Xvnc's one output, so that it is the only monitor besides these.
            output = subprocess.run(["xrandr", "--listmonitors"], env=self.env, capture_output=True,
                                    text=True, check=True).stdout.split()[-1] if i == 0 else "none"
            subprocess.run(["xrandr", "--setmonitor", f"monitor{i}", f"{w}/{w // 4}x{h}/{h // 4}+{x}+{y}",
                            output], env=self.env, check=True, stdout=subprocess.DEVNULL, timeout=TIMEOUT)
        self.window_manager = window_manager if window_manager is not True else "openbox"
        if self.window_manager:
            self._start_window_manager(self.window_manager)
        self.panel = None
        if panel_height:
            self.panel = self.make_panel(panel_height, panel_edge)

    def _start_window_manager(self, name):
        argv = WINDOW_MANAGERS[name]
        if name == "i3":
            config = os.path.join(self.runtime_dir, "i3.config")
            with open(config, "w") as out:
                out.write(I3_CONFIG)
            argv = argv + ["-c", config]
        self.start(argv)
        if name not in WITHOUT_WORK_AREA:
            # The work area comes last in the window manager's start: from then on it manages windows.
            wait_for("the window manager", lambda: self.property(self.root, "_NET_WORKAREA") is not None)
            return
        wait_for("the window manager", lambda: self.property(self.root, "_NET_SUPPORTING_WM_CHECK") is not None)
        if name in ("i3", "awesome"):
            wait_for(f"{name}'s bar", self.bar)

    def bar(self):
        """The bar that came with the window manager (i3bar, awesome's wibar), mapped, or None."""
        for w in self.all_windows():
            try:
                wm_class = w.get_wm_class()
                if wm_class and wm_class[1] in ("i3bar", "awesome") and self.viewable(w) and \
                        "_NET_WM_WINDOW_TYPE_DOCK" in self.atom_names(w, "_NET_WM_WINDOW_TYPE"):
                    return w
            except Exception:  # a window that went while it was looked at
                continue
        return None

    def all_windows(self, window=None):
        try:
            children = (window or self.root).query_tree().children
        except Exception:
            return []
        return [w for child in children for w in [child, *self.all_windows(child)]]

    def _start_compositor(self, name):
        """Starts the compositor in a window filling the Xvfb screen; from then on the program and the
        X state are on its XWayland, input and pictures still on the Xvfb."""
        log = os.path.join(self.runtime_dir, f"{name}.log")
        env = {"MUTTER_DEBUG_DUMMY_MODE_SPECS": f"{SCREEN[0]}x{SCREEN[1]}"} if name == "mutter" else {}
        argv = COMPOSITORS[name] + ([f"--log={log}"] if name == "weston" else [])
        with open(log, "a") as out:
            self.start(argv, env=env, stderr=out, stdout_to=out)

        # Each says which display it took: a new socket alone could be another test's server, where the
        # tests share /tmp/.X11-unix (a chroot).
        said = {"weston": r"xserver listening on display (:\d+)", "mutter": r"Using public X11 display (:\d+)"}

        def xwayland():
            m = re.search(said[name], open(log, errors="replace").read())
            if name == "mutter" and not glob.glob(os.path.join(self.runtime_dir, ".mutter-Xwaylandauth.*")):
                return None
            return m and m.group(1)

        xwayland_display = wait_for(f"{name}'s XWayland", xwayland, timeout=30)
        auth = glob.glob(os.path.join(self.runtime_dir, ".mutter-Xwaylandauth.*"))
        self.env = dict(self.env, DISPLAY=xwayland_display, WAYLAND_DISPLAY=WAYLAND_SOCKETS[name])
        # Input made on the Xvfb reaches mutter through its window, as a user's would; weston's X11
        # window does not follow a pointer moved that way, so its XWayland takes the input directly.
        if name == "weston":
            self.input_env = self.env
        if auth:
            self.env["XAUTHORITY"] = os.environ["XAUTHORITY"] = auth[0]

        def connect():
            try:
                return display.Display(xwayland_display)
            except Exception:
                return None

        self.x = wait_for(f"{name}'s XWayland to take clients", connect, timeout=30)
        self.name = xwayland_display

    def _start_session(self, name):
        """Starts a Wayland session people log into (wayland_sessions.py); from then on the program and
        the X state are on its XWayland."""
        try:
            if name == "sway":
                self.session = wayland_sessions.Sway(self, SCREEN)
                env = self.session.env
                self.input_env = env  # no pointer of its own: input goes to X clients directly
            else:
                env = (wayland_sessions.start_gnome_shell if name == "gnome-shell" else
                       wayland_sessions.start_kwin)(self, SCREEN)
        except wayland_sessions.SessionFailure as failure:
            raise Failure(str(failure)) from None
        self.env = env
        if "XAUTHORITY" in env:
            os.environ["XAUTHORITY"] = env["XAUTHORITY"]  # for python3-xlib's connection
        self.name = env["DISPLAY"]
        self.x = display.Display(self.name)

    def start(self, argv, env=None, **kwargs):
        """Starts a client of this desktop; env adds to (or, with None values, takes from) its environment."""
        environment = dict(self.env)
        for key, value in (env or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        # Each client leads a process group of its own, so that what it starts (the session bus that
        # dbus-run-session starts for mutter) goes with it.
        process = subprocess.Popen(argv, env=environment, stdout=kwargs.pop("stdout_to", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL), start_new_session=True,
                                   **kwargs)
        self.processes.append(process)
        return process

    @staticmethod
    def _signal_group(process, sig):
        try:
            os.killpg(process.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass

    def close(self):
        if self.session is not None:  # before the servers it needs to end in order
            self.session.close()
        for process in reversed(self.processes):
            self._signal_group(process, signal.SIGTERM)
            try:
                process.wait(timeout=in_this_build(5))
            except subprocess.TimeoutExpired:
                self._signal_group(process, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # X state

    def atom(self, name):
        return self.x.intern_atom(name)

    def property(self, window, name):
        reply = window.get_full_property(self.atom(name), X.AnyPropertyType)
        return reply.value if reply else None

    def atom_names(self, window, name):
        value = self.property(window, name)
        return {self.x.get_atom_name(a) for a in value} if value is not None else set()

    def icon_sizes(self, window):
        """The sizes of the icons in the window's _NET_WM_ICON: width, height, then the pixels, repeated."""
        value = self.property(window, "_NET_WM_ICON")
        sizes = []
        i = 0
        while value is not None and i + 2 <= len(value):
            w, h = value[i], value[i + 1]
            sizes.append((w, h))
            i += 2 + w * h
        return sizes

    def icon_pixels(self, window, size):
        """The ARGB pixels of the window's icon of that size, row by row, or None."""
        value = self.property(window, "_NET_WM_ICON")
        i = 0
        while value is not None and i + 2 <= len(value):
            w, h = value[i], value[i + 1]
            if (w, h) == (size, size):
                data = value[i + 2:i + 2 + w * h]
                return [list(data[row * w:(row + 1) * w]) for row in range(h)]
            i += 2 + w * h
        return None

    def workarea(self):
        """The area the desktop's panels leave free, as the desktop shows it: its work area, or where it
        publishes none, the screen less its bar or the test's panel."""
        if self.session is not None:  # its XWayland publishes none
            return self.session.free_area()
        value = self.property(self.root, "_NET_WORKAREA")
        if value is not None and len(value) >= 4:  # fvwm3 1.1 publishes it empty
            return tuple(value[:4])
        width, height = self.screen_size
        top, bottom = 0, height
        for dock in (self.bar(), self.panel if self.panel is not None and self.viewable(self.panel) else None):
            if dock is None:
                continue
            x, y = self.position(dock)
            w, h = self.size(dock)
            if y + h >= height:
                bottom = min(bottom, y)
            elif y == 0:
                top = max(top, h)
        return (0, top, width, bottom - top)

    def paint_background(self, rgb=0x3B5B78):
        """Gives the desktop a colour of its own (a quiet blue) in place of the X server's black."""
        self.root.change_attributes(background_pixel=rgb)
        self.root.clear_area(0, 0, 0, 0)
        self.x.sync()

    def make_panel(self, height, edge="bottom"):
        """A dock along the bottom (or top) edge that reserves its height, as a desktop's taskbar does."""
        self.panel = None  # workarea() leaves it out until it is there
        top = SCREEN[1] - height if edge == "bottom" else 0
        panel = self.root.create_window(0, top, SCREEN[0], height, 0, X.CopyFromParent,
                                        X.InputOutput, X.CopyFromParent, background_pixel=0x404040)
        panel.change_property(self.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                              [self.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        # Where it asks to be, as panels do; a window manager places a window without this hint itself.
        panel.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition | Xutil.PSize,
                                  x=0, y=top, width=SCREEN[0], height=height)
        # left, right, top, bottom, then the start and end of each of those four edges
        strut = [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, SCREEN[0] - 1] if edge == "bottom" else \
            [0, 0, height, 0, 0, 0, 0, 0, 0, SCREEN[0] - 1, 0, 0]
        panel.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32, strut)
        if self.window_manager in WITHOUT_WORK_AREA:
            # Nothing says the space is reserved: the dock shows, and reserves it for those who read its
            # strut.
            panel.map()
            self.x.sync()
            wait_for("the panel", lambda: self.viewable(panel))
            return panel
        free = lambda: self.workarea()[3] <= SCREEN[1] - height and (
            edge == "bottom" or self.workarea()[1] >= height)
        # A window manager that has only just started may overlook the first map: map again until it
        # has reserved the space, waiting longer each time for one that is slow to start (a nested
        # compositor under the sanitizers, on a busy machine).
        for attempt in range(5):
            panel.map()
            self.x.sync()
            try:
                wait_for("the panel's reserved space", free, timeout=2 * (attempt + 1))
                return panel
            except Failure:
                panel.unmap()
                self.x.sync()
        raise Failure("the window manager reserves no space for a panel")

    def client_windows(self, window=None):
        """Every window whose WM_CLASS names the program, found anywhere under the root."""
        found = []
        try:
            children = (window or self.root).query_tree().children
        except Exception:  # a window that went while it was looked at (a window manager's starting up)
            return found
        for child in children:
            try:
                wm_class = child.get_wm_class()
            except Exception:
                continue
            if wm_class and wm_class[-1] == "Zumbelo":
                found.append(child)
            found.extend(self.client_windows(child))
        return found

    def window_named(self, role):
        """The program's window of that name (its WM_WINDOW_ROLE)."""
        for w in self.client_windows():
            value = self.property(w, "WM_WINDOW_ROLE")
            if value is not None and value.decode() == role:
                return w
        return None

    def viewable(self, window):
        return window.get_attributes().map_state == X.IsViewable

    def shown_roles(self):
        """The names of the program's windows that show on the screen: mapped themselves, or in a frame
        the window manager left mapped."""
        shown = set()
        for top in self.root.query_tree().children:
            try:
                if not self.viewable(top):
                    continue
                for w in self.client_windows(top) if top.get_wm_class() is None else [top]:
                    role = self.property(w, "WM_WINDOW_ROLE")
                    if role is not None:
                        shown.add(role.decode())
            except Exception:  # a window that went while it was looked at
                continue
        return shown

    def popups(self):
        """The program's mapped override-redirect windows without a name of the program's: its menus."""
        return [w for w in self.client_windows()
                if w.get_attributes().override_redirect and self.viewable(w)
                and self.property(w, "WM_WINDOW_ROLE") is None]

    def position(self, window):
        at = window.translate_coords(self.root, 0, 0)
        return (-at.x, -at.y)

    def size(self, window):
        g = window.get_geometry()
        return (g.width, g.height)

    def shape_pixels(self, window):
        reply = window.shape_get_rectangles(shape.SK.Bounding)
        return {(x, y) for r in reply.rectangles
                for y in range(r.y, r.y + r.height) for x in range(r.x, r.x + r.width)}

    def ask_to_close(self, window):
        """What a window manager sends when the user closes a window or the session ends."""
        event = protocol.event.ClientMessage(
            window=window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.sync()

    def ask_to_minimise(self, window):
        """What a window manager's minimise button or shortcut asks for."""
        iconic = 3
        event = protocol.event.ClientMessage(window=window, client_type=self.atom("WM_CHANGE_STATE"),
                                             data=(32, [iconic, 0, 0, 0, 0]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def input_grabbed(self):
        """Whether another client holds the pointer or the keyboard, as a move or a menu does."""
        held = []
        for grab, ungrab in ((lambda: self.root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync,
                                                              X.NONE, X.NONE, X.CurrentTime),
                              self.x.ungrab_pointer),
                             (lambda: self.root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync,
                                                              X.CurrentTime),
                              self.x.ungrab_keyboard)):
            status = grab()
            if status == X.GrabSuccess:
                ungrab(X.CurrentTime)
            held.append(status == X.AlreadyGrabbed)
        self.x.sync()
        return any(held)

    # Input and pictures

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.input_env, check=True, timeout=TIMEOUT)

    def screenshot(self, path, crop=None, scale=1):
        """Saves the desktop, or the crop (x, y, w, h) of it enlarged `scale` times, as a PNG."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = path + ".full.png"
        if self.session is not None:
            self.session.screenshot(raw)
        else:
            subprocess.run(["import", "-window", "root", raw], env=self.host_env, check=True, timeout=TIMEOUT)
        argv = ["convert", raw]
        if crop:
            x, y, w, h = crop
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        if scale != 1:
            argv += ["-filter", "point", "-resize", f"{scale * 100}%"]
        subprocess.run(argv + [path], check=True, timeout=TIMEOUT)
        os.remove(raw)
        return path

    def pixels(self, x, y, w, h):
        """The RGB values of a part of the screen, row by row."""
        if self.session is not None:
            return self.session.grab(x, y, w, h)
        image = self.screen_x.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        if image.depth in (15, 16):
            # Two bytes a pixel, rows padded to four; each channel's bits widened to eight as they are shown.
            stride = (w * 2 + 3) // 4 * 4
            green_bits = 6 if image.depth == 16 else 5
            widen = lambda v, bits: (v << (8 - bits)) | (v >> (2 * bits - 8))
            def rgb(v):
                return (widen(v >> (5 + green_bits), 5), widen((v >> 5) & ((1 << green_bits) - 1), green_bits),
                        widen(v & 0x1f, 5))
            return [[rgb(data[row * stride + col * 2] | data[row * stride + col * 2 + 1] << 8)
                     for col in range(w)] for row in range(h)]
        return [[(data[(row * w + col) * 4 + 2], data[(row * w + col) * 4 + 1], data[(row * w + col) * 4])
                 for col in range(w)] for row in range(h)]
