"""The Wayland sessions people log into, started for the real-window tests, each with the program on its
XWayland: GNOME Shell nested on the test's Xvfb, KDE's kwin_wayland in a window on it, and sway headless.

Each runs inside the private mount and network namespace of xsession.run_in_private_tmp where one can be
had: there GNOME Shell cannot see the host's systemd seats, and sway's XWayland, which takes display
numbers below 33 only, finds them free. Without one (a chroot, a container) they take turns with the
other compositor tests, and GNOME Shell's runs only where no /run/systemd/seats exists. What each can and cannot do for a test is in README.md's
"Desktops" table; the differences the tests see are the attributes each session sets on the desktop:

- env: where the program and the X tools go (the XWayland display, its authority, the Wayland socket)
- input_env: where xdotool's input goes: the Xvfb, as a user's hand on the nested compositor's window,
  or the XWayland itself where the session has no pointer of its own (sway headless)
- grab(x, y, w, h): the RGB rows of part of the screen as the compositor shows it
- free_area(): the part of the screen the session's panels and bars leave free"""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from build_time import in_this_build

# How long a session may take to start on a busy machine, before the slowdown.
START_TIMEOUT = 40.0
SESSIONS = ("gnome-shell", "kwin", "sway")
BACKDROP = 0x3B5B78  # the desktop's colour where a test sets it: a quiet blue


class SessionFailure(AssertionError):
    pass


def in_private_namespace():
    return os.environ.get("ZUMBELO_PRIVATE_TMP") == "1"


def _wait(what, probe, timeout, log=None):
    deadline = time.monotonic() + in_this_build(timeout)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            tail = ""
            if log and os.path.exists(log):
                tail = "; its log ends:\n" + "".join(open(log, errors="replace").readlines()[-15:])
            raise SessionFailure(f"timed out waiting for {what}{tail}")
        time.sleep(0.05)


def _said(log, pattern):
    if not os.path.exists(log):
        return None
    m = re.search(pattern, open(log, errors="replace").read())
    return m and m.group(1)


def _x_connects(display_name, env):
    """Whether an X client can open the display with that environment (its authority file)."""
    return subprocess.run(["xdpyinfo", "-display", display_name], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=10).returncode == 0


def _read_ppm(data, w, h):
    """The RGB rows of a binary PPM (P6, 8 bits), as grim writes it."""
    fields = []
    at = 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    if fields[0] != b"P6" or (width, height) != (w, h):
        raise SessionFailure(f"grim gave a {fields[0]!r} picture of {width}x{height}, not {w}x{h}")
    pixels = data[at:]
    return [[tuple(pixels[(row * w + col) * 3:(row * w + col) * 3 + 3]) for col in range(w)]
            for row in range(h)]


def start_gnome_shell(desktop, screen):
    """GNOME Shell 43 nested on the Xvfb, with a system bus of its own: on the machine's it would find
    the host's logind seats and ask for a session that is not there. Leaves the overview it starts in."""
    # Where /run/systemd/seats exists the shell asks logind for its session, over the system bus given or
    # not: only a namespace can hide it.
    if os.path.exists("/run/systemd/seats"):
        if not in_private_namespace():
            raise SessionFailure("GNOME Shell's test needs a private mount namespace to hide "
                                 "/run/systemd/seats, through which it would ask logind for a session")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755", "tmpfs", "/run/systemd"], check=True)
    bus = os.path.join(desktop.runtime_dir, "system_bus_socket")
    desktop.start(["dbus-daemon", "--system", "--nofork", "--nopidfile", f"--address=unix:path={bus}"])
    _wait("the private system bus", lambda: os.path.exists(bus), 10)
    log = os.path.join(desktop.runtime_dir, "gnome-shell.log")
    with open(log, "a") as out:
        desktop.start(["dbus-run-session", "--", "gnome-shell", "--nested", "--wayland",
                       "--wayland-display=zumbelo-gnome"],
                      env={"MUTTER_DEBUG_DUMMY_MODE_SPECS": f"{screen[0]}x{screen[1]}",
                           "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={bus}"},
                      stderr=out, stdout_to=out)
    xwayland = _wait("GNOME Shell's XWayland", lambda: _said(log, r"Using public X11 display (:\d+)"),
                     START_TIMEOUT, log)
    _wait("GNOME Shell's start", lambda: _said(log, r"(GNOME Shell started)"), START_TIMEOUT, log)
    auth = _wait("GNOME Shell's X authority",
                 lambda: glob.glob(os.path.join(desktop.runtime_dir, ".mutter-Xwaylandauth.*")), 10, log)[0]
    env = dict(desktop.env, DISPLAY=xwayland, XAUTHORITY=auth, WAYLAND_DISPLAY="zumbelo-gnome")
    _wait("GNOME Shell's XWayland to take clients", lambda: _x_connects(xwayland, env), 20, log)
    # The shell starts in its overview, as at a login: a user's Escape on its window leaves it.
    subprocess.run(["xdotool", "mousemove", str(screen[0] // 2), str(screen[1] // 2), "key", "Escape"],
                   env=desktop.host_env, check=True, timeout=10)
    time.sleep(in_this_build(1.0))  # the overview's closing animation
    return env


def start_kwin(desktop, screen):
    """kwin_wayland 5.27 in a window on the Xvfb. It names its XWayland display and authority only to
    the programs it starts, so it starts one that writes them down and ends: kwin starts each in a
    session of its own, which the desktop's end would not reach."""
    # The installed binary carries a file capability, with which a process of root's may not start it
    # here; a plain copy has none.
    kwin = os.path.join(desktop.runtime_dir, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), kwin)
    said = os.path.join(desktop.runtime_dir, "kwin-session")
    log = os.path.join(desktop.runtime_dir, "kwin.log")
    reporter = os.path.join(desktop.runtime_dir, "kwin-reporter")
    with open(reporter, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" > {said}.part && mv {said}.part {said}\n')
    os.chmod(reporter, 0o755)
    with open(log, "a") as out:
        desktop.start(["dbus-run-session", "--", kwin, "--x11-display", desktop.host_env["DISPLAY"],
                       "--width", str(screen[0]), "--height", str(screen[1]), "--xwayland",
                       "--socket", "zumbelo-kwin", "--no-lockscreen", reporter],
                      env={"KWIN_COMPOSE": "Q"},  # its software compositor: no GPU here
                      stderr=out, stdout_to=out)
    _wait("kwin_wayland's XWayland", lambda: os.path.exists(said), START_TIMEOUT, log)
    xwayland, auth = (open(said).read().split("\n") + [""])[:2]
    # KWin offers layer-shell, where a build with LayerShellQt runs natively (layer_shell.py tests that):
    # these tests are of its XWayland, which QT_QPA_PLATFORM=xcb asks for.
    env = dict(desktop.env, DISPLAY=xwayland, WAYLAND_DISPLAY="zumbelo-kwin", QT_QPA_PLATFORM="xcb")
    if auth:
        env["XAUTHORITY"] = auth
    _wait("kwin_wayland's XWayland to take clients", lambda: _x_connects(xwayland, env), 20, log)
    return env


class Sway:
    """sway 1.7 headless, with its bar at the bottom, run as an unprivileged user (it refuses root)."""

    USER = ("nobody", "nogroup")

    def __init__(self, desktop, screen):
        self.desktop = desktop
        self.screen = screen
        if not os.stat("/").st_mode & 0o001:
            raise SessionFailure(f"sway runs as {self.USER[0]}, who may not enter / here (mode "
                                 f"{os.stat('/').st_mode & 0o777:o})")
        # Outside a namespace of its own the other tests' X servers may hold the numbers it can take.
        if all(os.path.exists(f"/tmp/.X{n}-lock") for n in range(33)):
            raise SessionFailure("sway's XWayland takes display numbers below 33 only, and all are in use")
        self.home = tempfile.mkdtemp(prefix="zumbelo-sway-")
        self.process = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        desktop, screen = self.desktop, self.screen
        shutil.chown(self.home, *self.USER)
        said = os.path.join(self.home, "session")
        config = os.path.join(self.home, "config")
        with open(config, "w") as out:
            out.write(f"output HEADLESS-1 mode {screen[0]}x{screen[1]} position 0 0\n"
                      "xwayland force\n"
                      f"output * bg #{BACKDROP:06x} solid_color\n"
                      "bar {\n  position bottom\n}\n"
                      f'exec sh -c \'printf "%s\\n%s\\n%s\\n" "$DISPLAY" "$SWAYSOCK" "$WAYLAND_DISPLAY"'
                      f" > {said}.part && mv {said}.part {said}'\n")
        log = os.path.join(self.home, "sway.log")
        user = ["setpriv", f"--reuid={self.USER[0]}", f"--regid={self.USER[1]}", "--clear-groups", "--"]
        with open(log, "a") as out:
            self.process = desktop.start(
                [*user, "sway", "-c", config],
                env={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                     "XDG_RUNTIME_DIR": self.home, "HOME": self.home,
                     "DISPLAY": None, "WAYLAND_DISPLAY": None, "XAUTHORITY": None},
                stderr=out, stdout_to=out)
        _wait("sway's session", lambda: os.path.exists(said), START_TIMEOUT, log)
        xwayland, self.socket, wayland = open(said).read().split("\n")[:3]
        # Where grim and swaymsg reach sway.
        self.wayland_env = dict(os.environ, XDG_RUNTIME_DIR=self.home, WAYLAND_DISPLAY=wayland,
                                SWAYSOCK=self.socket)
        # The program keeps the desktop's runtime folder, its own user's. sway offers layer-shell, where a
        # build with LayerShellQt runs natively (layer_shell.py): these tests are of its XWayland.
        self.env = dict(desktop.env, DISPLAY=xwayland, SWAYSOCK=self.socket,
                        WAYLAND_DISPLAY=os.path.join(self.home, wayland), QT_QPA_PLATFORM="xcb")
        self.env.pop("XAUTHORITY", None)
        # XWayland lets in its own user alone; the tests' tools and the program run as root.
        subprocess.run([*user, "xhost", "+si:localuser:root"], env=dict(self.env, XDG_RUNTIME_DIR=self.home),
                       stdout=subprocess.DEVNULL, check=True, timeout=10)
        _wait("sway's XWayland to take clients", lambda: _x_connects(xwayland, self.env), 20, log)
        _wait("sway's bar", lambda: self.free_area()[3] < screen[1], 20, log)

    def message(self, kind):
        """sway's answer to an IPC request of that kind, as JSON."""
        out = subprocess.run(["swaymsg", "-r", "-t", kind], env=self.wayland_env, capture_output=True,
                             text=True, timeout=10)
        if out.returncode != 0:
            raise SessionFailure(f"swaymsg -t {kind}: {out.stderr.strip()}")
        return json.loads(out.stdout)

    def free_area(self):
        """The focused workspace's area: the output less what the bar reserves."""
        rect = next(w["rect"] for w in self.message("get_workspaces") if w["focused"])
        return (rect["x"], rect["y"], rect["width"], rect["height"])

    def grab(self, x, y, w, h):
        shot = subprocess.run(["grim", "-g", f"{x},{y} {w}x{h}", "-t", "ppm", "-"], env=self.wayland_env,
                              capture_output=True, timeout=20)
        if shot.returncode != 0:
            raise SessionFailure(f"grim: {shot.stderr.decode().strip()}")
        return _read_ppm(shot.stdout, w, h)

    def screenshot(self, path):
        subprocess.run(["grim", "-t", "png", path], env=self.wayland_env, check=True, timeout=20)

    def close(self):
        """Stops sway before the rest of the desktop: sway alone first, since one that sees its XWayland
        end before itself starts another, in a copy of itself that outlives it; then whatever is left of
        its process group."""
        if self.process is not None:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=in_this_build(5))
                except subprocess.TimeoutExpired:
                    pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)
