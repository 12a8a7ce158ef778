"""The zumbelo program as a native Wayland client, on a compositor with layer-shell: sway headless with
XWayland turned off and its bar at the bottom (a panel with an exclusive zone), the program's windows
layer surfaces. What it shows is read from sway's screenshots (grim), where it stands from sway's IPC.

    layer_shell.py SCENARIO PROGRAM ARTIFACT_DIR POINTER

POINTER is the tests' virtual pointer (wayland_pointer.cpp): the headless seat has no input device.

sway refuses to run as root: it runs as an unprivileged user, with a runtime folder of its own."""

import faulthandler
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from build_time import in_this_build  # noqa: E402

SCREEN = (1024, 768)
BACKDROP = (0x3B, 0x5B, 0x78)
USER = ("nobody", "nogroup")
# The charm's window and its outline, in its own pixels, at 100 %.
CHARM_SIZE = (33, 61)
CHARM_OUTLINE = [(8, 1, 25, 2), (6, 2, 27, 3), (4, 3, 29, 4), (2, 4, 31, 57), (5, 57, 28, 58)]


class Failure(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=15.0, log=None):
    deadline = time.monotonic() + in_this_build(timeout)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            tail = ""
            if log and os.path.exists(log):
                tail = "; its log ends:\n" + "".join(open(log, errors="replace").readlines()[-15:])
            raise Failure(f"timed out waiting for {what}{tail}")
        time.sleep(0.05)


def pixel_set(rects):
    return {(x, y) for (l, t, r, b) in rects for y in range(t, b) for x in range(l, r)}


def read_ppm(data):
    """Width, height and the RGB rows of a binary PPM (P6, 8 bits), as grim writes it."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at:]
    return width, height, [[tuple(pixels[(row * width + col) * 3:(row * width + col) * 3 + 3])
                            for col in range(width)] for row in range(height)]


def said(process):
    process.errors.seek(0)
    return process.errors.read().decode(errors="replace")


class Sway:
    """sway headless without XWayland, its bar at the bottom."""

    def __init__(self, artifacts, scale=1, second=None):
        """`second`: the scale of a second output of the same logical size, right of the first."""
        self.scale = scale
        self.second = second
        if not os.stat("/").st_mode & 0o001:
            raise Failure(f"sway runs as {USER[0]}, who may not enter / here")
        self.artifacts = artifacts
        self.home = tempfile.mkdtemp(prefix="zumbelo-sway-native-")
        self.process = None
        self.programs = []
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        shutil.chown(self.home, *USER)
        said = os.path.join(self.home, "session")
        config = os.path.join(self.home, "config")
        with open(config, "w") as out:
            # The same logical screen at every scale.
            mode = f"{round(SCREEN[0] * self.scale)}x{round(SCREEN[1] * self.scale)}"
            if self.second is not None:
                out.write(f"output HEADLESS-2 mode {round(SCREEN[0] * self.second)}x{round(SCREEN[1] * self.second)}"
                          f" position {SCREEN[0]} 0 scale {self.second}\n")
            out.write(f"output HEADLESS-1 mode {mode} position 0 0 scale {self.scale}\n"
                      "xwayland disable\n"
                      "output * bg #%02x%02x%02x solid_color\n" % BACKDROP +
                      "bar {\n  position bottom\n}\n"
                      f"exec sh -c 'echo \"$WAYLAND_DISPLAY\" > {said}.part && mv {said}.part {said}'\n")
        self.log = os.path.join(self.home, "sway.log")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                   WLR_HEADLESS_OUTPUTS="1" if self.second is None else "2",
                   XDG_RUNTIME_DIR=self.home, HOME=self.home)
        with open(self.log, "a") as out:
            self.process = subprocess.Popen(
                ["setpriv", f"--reuid={USER[0]}", f"--regid={USER[1]}", "--clear-groups", "--", "sway", "-c", config],
                env=env, stdout=out, stderr=out, start_new_session=True)
        wait_for("sway's session", lambda: os.path.exists(said), 40, self.log)
        socket = open(said).read().strip()
        ipc = wait_for("sway's IPC socket", lambda: next(
            (os.path.join(self.home, n) for n in os.listdir(self.home) if n.startswith("sway-ipc.")), None))
        self.tools_env = dict(env, WAYLAND_DISPLAY=socket, SWAYSOCK=ipc)
        # The program runs as this test's user, with a runtime folder of its own.
        self.runtime = tempfile.mkdtemp(prefix="zumbelo-runtime-")
        self.program_env = {k: v for k, v in os.environ.items()
                            if k not in ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        self.program_env.update(WAYLAND_DISPLAY=os.path.join(self.home, socket), XDG_RUNTIME_DIR=self.runtime)
        wait_for("sway's bar", lambda: self.free_area()[3] < SCREEN[1], 20, self.log)

    def swaymsg(self, *args):
        """sway's answer to a message: ("-t", KIND) for a request of that kind, else a command."""
        options = list(args[:2]) if args[:1] == ("-t",) else ["--", *args]
        out = subprocess.run(["swaymsg", "-r", *options], env=self.tools_env,
                             capture_output=True, text=True, timeout=10)
        if out.returncode != 0:
            raise Failure(f"swaymsg {' '.join(args)}: {(out.stderr or out.stdout).strip()}")
        return out.stdout

    def free_area(self, output=1):
        import json
        rect = next(w["rect"] for w in json.loads(self.swaymsg("-t", "get_workspaces"))
                    if w["output"] == f"HEADLESS-{output}" and w["visible"])
        return (rect["x"], rect["y"], rect["width"], rect["height"])

    def shot(self, output=1):
        """The output's pixels, at its scale."""
        scale = self.scale if output == 1 else self.second
        out = subprocess.run(["grim", "-o", f"HEADLESS-{output}", "-t", "ppm", "-"], env=self.tools_env,
                             capture_output=True, timeout=20)
        if out.returncode != 0:
            raise Failure(f"grim: {out.stderr.decode().strip()}")
        width, height, rows = read_ppm(out.stdout)
        expect((width, height) == (round(SCREEN[0] * scale), round(SCREEN[1] * scale)),
               f"grim gave {width}x{height}")
        return rows

    def save(self, name):
        subprocess.run(["grim", "-t", "png", os.path.join(self.artifacts, name)], env=self.tools_env, timeout=20)

    def start_program(self, path, args=()):
        """The program, its standard error kept in a file: what it said is read with said()."""
        errors = tempfile.TemporaryFile()
        process = subprocess.Popen([path, *args], env=self.program_env, stdout=subprocess.DEVNULL,
                                   stderr=errors, start_new_session=True)
        process.errors = errors
        self.programs.append(process)
        return process

    def close(self):
        for process in self.programs:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=in_this_build(5))
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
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
        if hasattr(self, "runtime"):
            shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Pointer:
    """The tests' virtual pointer on sway's seat: moves and presses as a hand's."""

    def __init__(self, sway, path):
        width = SCREEN[0] * (1 if sway.second is None else 2)
        self.process = subprocess.Popen([path, str(width), str(SCREEN[1])], env=sway.tools_env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        sway.programs.append(self.process)
        self.at = None
        # The seat gains a pointer with it: clients bind theirs once they hear so.
        self.say("move 0 0")
        time.sleep(in_this_build(0.3))

    def say(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        expect(answer == "ok", f"the virtual pointer answered {answer!r} to {line!r}")

    def move(self, x, y):
        self.at = (x, y)
        self.say(f"move {x} {y}")

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.1)
        self.say(f"press {button}")
        self.say(f"release {button}")

    def drag(self, start, dx, dy, steps=6):
        x, y = start
        self.move(x, y)
        time.sleep(0.1)
        self.say("press 1")
        for i in range(1, steps + 1):
            time.sleep(0.05)
            self.move(x + dx * i // steps, y + dy * i // steps)
        time.sleep(0.1)
        self.say("release 1")


class KWin:
    """KWin 6 on a virtual framebuffer (no Plasma, no XWayland), with a session bus of its own and a panel
    of the tests' own at the bottom. Its virtual framebuffer draws without OpenGL, and so offers no
    screenshots: what KWin tells the program, and what the program asks of it, is read from the
    program's Wayland log (WAYLAND_DEBUG)."""

    PANEL = 40

    def __init__(self, artifacts, panel_path):
        self.artifacts = artifacts
        self.home = tempfile.mkdtemp(prefix="zumbelo-kwin-")
        os.chmod(self.home, 0o700)
        self.programs = []
        self.process = None
        try:
            self._start(panel_path)
        except BaseException:
            self.close()
            raise

    def _start(self, panel_path):
        bus_file = os.path.join(self.home, "bus")
        self.log = os.path.join(self.home, "kwin.log")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.home, HOME=self.home, QT_QPA_PLATFORM="offscreen")
        with open(self.log, "a") as out:
            self.process = subprocess.Popen(
                ["dbus-run-session", "--", "sh", "-c",
                 f'echo "$DBUS_SESSION_BUS_ADDRESS" > {bus_file}.part && mv {bus_file}.part {bus_file} && exec kwin_wayland '
                 f"--virtual --no-lockscreen --socket zumbelo-kwin --width {SCREEN[0]} --height {SCREEN[1]}"],
                env=env, stdout=out, stderr=out, start_new_session=True)
        socket = os.path.join(self.home, "zumbelo-kwin")
        wait_for("KWin's socket", lambda: os.path.exists(socket) and os.path.exists(bus_file), 40, self.log)
        self.tools_env = dict(env, WAYLAND_DISPLAY="zumbelo-kwin")
        self.tools_env.pop("QT_QPA_PLATFORM")
        self.runtime = tempfile.mkdtemp(prefix="zumbelo-runtime-")
        self.program_env = {k: v for k, v in os.environ.items()
                            if k not in ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        self.program_env.update(WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DEBUG="client")
        panel_env, self.program_env = self.program_env, dict(self.program_env, WAYLAND_DEBUG="0")
        panel = self.start_program(panel_path, [str(self.PANEL)])
        self.program_env = panel_env
        time.sleep(in_this_build(1))
        expect(panel.poll() is None, f"the panel ended: {said(panel)!r}")

    def free_area(self):
        return (0, 0, SCREEN[0], SCREEN[1] - self.PANEL)

    start_program = Sway.start_program
    close = Sway.close
    __enter__ = Sway.__enter__
    __exit__ = Sway.__exit__


def layer_conversation(log):
    """From a client's Wayland log: each layer surface's scope with the sizes the compositor configured
    it to and the margins the client asked for, in order."""
    surfaces = {}
    for line in log.splitlines():
        made = re.search(r"get_layer_surface\(new id zwlr_layer_surface_v1#(\d+), .*, \d+, \"([^\"]*)\"\)", line)
        if made:
            surfaces[made.group(1)] = {"scope": made.group(2), "sizes": [], "margins": []}
            continue
        told = re.search(r"zwlr_layer_surface_v1#(\d+)\.configure\(\d+, (\d+), (\d+)\)", line)
        if told and told.group(1) in surfaces:
            surfaces[told.group(1)]["sizes"].append((int(told.group(2)), int(told.group(3))))
        asked = re.search(r"zwlr_layer_surface_v1#(\d+)\.set_margin\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\)", line)
        if asked and asked.group(1) in surfaces:
            surfaces[asked.group(1)]["margins"].append(tuple(int(asked.group(i)) for i in range(2, 6)))
    return list(surfaces.values())


def charm_home(free_area):
    """The charm's window at its start: centred on the screen, three of its heights above the floor."""
    x, y, w, h = free_area
    return (round(int((SCREEN[0] * 15 - CHARM_SIZE[0] * 15) / 2) / 15), y + h - 3 * CHARM_SIZE[1])


def charm_shown_at(rows, at, backdrop=BACKDROP):
    """Whether the charm's window at `at` shows its picture inside its outline and the backdrop outside."""
    inside = pixel_set(CHARM_OUTLINE)
    wrong = []
    for row in range(-2, CHARM_SIZE[1] + 2):
        for col in range(-2, CHARM_SIZE[0] + 2):
            rgb = rows[at[1] + row][at[0] + col]
            if ((col, row) in inside) == (rgb == backdrop):
                wrong.append((col, row, rgb))
    return wrong


def scene(program_path, artifacts):
    """Without any X server: the charm is a layer surface of its own size, centred three of its heights
    above the top of sway's bar (which only the compositor knows of), cut to its outline with nothing
    shown outside it, and the program says nothing."""
    with Sway(artifacts) as sway:
        program = sway.start_program(program_path)
        home = charm_home(sway.free_area())
        wrong = []

        def shown():
            expect(program.poll() is None, f"the program ended: {said(program)!r}")
            nonlocal wrong
            wrong = charm_shown_at(sway.shot(), home)
            return not wrong
        try:
            wait_for(f"the charm at {home}", shown, 10)
        except Failure:
            sway.save("layer-shell-scene.png")
            raise Failure(f"the charm is not shown at {home}: {len(wrong)} pixels differ, as {wrong[:4]}")
        sway.save("layer-shell-scene.png")
        program.terminate()
        expect(program.wait(timeout=in_this_build(10)) == 0, "the program did not end with status 0")
        expect(said(program) == "", f"the program said: {said(program)!r}")


def wait_for_charm(sway, program, at, timeout=10, picture="layer-shell.png"):
    wrong = []

    def shown():
        expect(program.poll() is None, f"the program ended: {said(program)!r}")
        nonlocal wrong
        wrong = charm_shown_at(sway.shot(), at)
        return not wrong
    try:
        wait_for(f"the charm at {at}", shown, timeout)
    except Failure:
        sway.save(picture)
        raise Failure(f"the charm is not shown at {at}: {len(wrong)} pixels differ, as {wrong[:4]}")


def drag_and_draw(program_path, artifacts, pointer_path):
    """The program's own move: the charm follows the pointer while the left button is down and stays
    where it was dropped, over a window that covers it; the menu opens at the pointer as a popup of the
    charm, and a draw picked from it ends with the slip on the top of sway's bar and only the charm and
    the slip left."""
    with Sway(artifacts) as sway:
        program = sway.start_program(program_path)
        pointer = Pointer(sway, pointer_path)
        floor = sum(sway.free_area()[1::2])
        home = charm_home(sway.free_area())
        wait_for_charm(sway, program, home)
        dx, dy = -140, -90
        pointer.drag((home[0] + 16, home[1] + 30), dx, dy)
        moved = (home[0] + dx, home[1] + dy)
        wait_for_charm(sway, program, moved, 5, "layer-shell-drag.png")
        before = sway.shot()
        # A window over the whole workspace: the charm stays above it.
        cover = subprocess.Popen(["weston-simple-shm"], env=sway.tools_env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        sway.programs.append(cover)
        shots = []

        def covering():
            shots[:] = [sway.shot()]
            return any(shots[0][r][c] != BACKDROP for r in range(0, 400, 10) for c in range(0, 300, 10))
        wait_for("the window over the workspace", covering, 10)
        time.sleep(in_this_build(0.3))
        rows = sway.shot()
        # Inside its outline the charm as it was; the window is behind.
        wrong = [(c, r) for (c, r) in pixel_set(CHARM_OUTLINE)
                 if rows[moved[1] + r][moved[0] + c] != before[moved[1] + r][moved[0] + c]]
        if wrong:
            sway.save("layer-shell-topmost.png")
        expect(not wrong, f"the charm is not above the window: {len(wrong)} of its pixels differ, as {wrong[:4]}")
        cover.terminate()
        cover.wait(timeout=10)
        wait_for_charm(sway, program, moved, 5, "layer-shell-uncovered.png")
        # The menu at the pointer; its first item opens the categories beside it.
        press_at = (moved[0] + 16, moved[1] + 45)
        pointer.click(*press_at, button=3)
        first = (press_at[0] + 30, press_at[1] + 12)
        wait_for("the menu", lambda: sway.shot()[first[1]][first[0]] != BACKDROP, 5)
        # In steps, as a hand moves: a menu takes the pointer's entering it for no choice.
        for step in range(1, 6):
            pointer.move(press_at[0] + 6 * step, press_at[1] + 12 * step // 5)
            time.sleep(0.05)

        def submenu_left():
            row = sway.shot()[press_at[1] + 80]
            return next((x for x in range(press_at[0], SCREEN[0]) if row[x] != BACKDROP), None)
        try:
            left = wait_for("the categories", submenu_left, 5)
        except Failure:
            sway.save("layer-shell-menu.png")
            raise
        for step in range(1, 6):
            pointer.move(first[0] + (left + 30 - first[0]) * step // 5, first[1])
            time.sleep(0.05)
        pointer.click(left + 30, first[1])
        pointer.move(SCREEN[0] - 5, SCREEN[1] - 5)  # sway draws the pointer into its screenshots: onto the bar
        # The slip: its window's bottom on the floor, its outline two pixels above it.
        deadline = time.monotonic() + in_this_build(30)
        while True:
            rows = sway.shot()
            bottom = next((r for r in range(floor - 1, floor - 130, -1)
                           if any(rows[r][c] != BACKDROP for c in range(SCREEN[0])
                                  if not moved[0] - 2 <= c < moved[0] + CHARM_SIZE[0] + 2)), None)
            if bottom == floor - 2:
                break
            expect(time.monotonic() < deadline, f"the slip did not rise onto the floor at {floor} (its "
                                                f"lowest row is {bottom})")
            time.sleep(0.1)
        charm = {(moved[0] + c, moved[1] + r) for (c, r) in pixel_set(CHARM_OUTLINE)}
        others = set()

        def slip_alone():
            # Once the sparks have gone out.
            rows = sway.shot()
            shown = {(c, r) for r in range(0, floor) for c in range(SCREEN[0]) if rows[r][c] != BACKDROP}
            others.clear()
            others.update(shown - charm)
            xs = [c for c, r in others]
            ys = [r for c, r in others]
            return (others and max(ys) == floor - 2 and max(ys) - min(ys) + 1 == 109 and
                    max(xs) - min(xs) + 1 == 40)
        try:
            wait_for("the slip alone on the floor", slip_alone, 10)
        except Failure:
            sway.save("layer-shell-after-the-draw.png")
            xs = [c for c, r in others]
            ys = [r for c, r in others]
            raise Failure(f"besides the charm, {len(others)} pixels show, in {min(xs, default=0)}..{max(xs, default=0)}"
                          f" x {min(ys, default=0)}..{max(ys, default=0)}: not the slip alone on the floor")
        sway.save("layer-shell-after-the-draw.png")
        wait_for_charm(sway, program, moved, 5, "layer-shell-after-the-draw.png")


def second_instance(program_path, artifacts, pointer_path):
    """One runs per display without X too: a second start says so and leaves the first alone, a second
    with --menu opens the first one's menu beside its charm, and once the first has ended a new start
    runs."""
    with Sway(artifacts) as sway:
        first = sway.start_program(program_path)
        home = charm_home(sway.free_area())
        wait_for_charm(sway, first, home)
        second = sway.start_program(program_path)
        expect(second.wait(timeout=in_this_build(10)) == 0, "the second start did not end with status 0")
        expect("already running" in said(second) and said(second).count("\n") == 1,
               f"the second start said: {said(second)!r}")
        menu = sway.start_program(program_path, ["--menu"])
        expect(menu.wait(timeout=in_this_build(10)) == 0, f"--menu ended with {menu.returncode}: {said(menu)!r}")
        beside = (home[0] + CHARM_SIZE[0] + 30, home[1] + 12)
        try:
            wait_for("the menu beside the charm", lambda: sway.shot()[beside[1]][beside[0]] != BACKDROP, 5)
        except Failure:
            sway.save("layer-shell-menu-request.png")
            raise
        expect(first.poll() is None, "the first one ended")
        first.terminate()
        expect(first.wait(timeout=in_this_build(10)) == 0, "the first one did not end with status 0")
        again = sway.start_program(program_path)
        wait_for_charm(sway, again, home)


def charm_pixels(sway, program, at):
    """The charm's pixels inside its outline at 100 %, once it shows."""
    wait_for_charm(sway, program, at)
    rows = sway.shot()
    return {(c, r): rows[at[1] + r][at[0] + c] for (c, r) in pixel_set(CHARM_OUTLINE)}


def scaled_outputs(program_path, artifacts, pointer_path):
    """On an output at 200 % the charm stands at the same logical place, drawn pixel for pixel from its
    picture at 100 %, each pixel a square of four, with nothing outside its outline; at 150 % (a
    fractional scale) it stands at its place, its size one and a half times."""
    with Sway(artifacts) as sway:
        program = sway.start_program(program_path)
        home = charm_home(sway.free_area())
        plain = charm_pixels(sway, program, home)
    with Sway(artifacts, scale=2) as sway:
        program = sway.start_program(program_path)
        home = charm_home(sway.free_area())
        inside = pixel_set(CHARM_OUTLINE)
        wrong = []

        def shown():
            expect(program.poll() is None, f"the program ended: {said(program)!r}")
            rows = sway.shot()
            wrong.clear()
            for r in range(-2, CHARM_SIZE[1] + 2):
                for c in range(-2, CHARM_SIZE[0] + 2):
                    square = {rows[2 * (home[1] + r) + j][2 * (home[0] + c) + i] for i in (0, 1) for j in (0, 1)}
                    expected = {plain[(c, r)]} if (c, r) in inside else {BACKDROP}
                    if square != expected:
                        wrong.append((c, r, square))
            return not wrong
        try:
            wait_for(f"the charm at {home} at 200 %", shown, 10)
        except Failure:
            sway.save("layer-shell-200.png")
            raise Failure(f"at 200 % {len(wrong)} of the charm's pixels differ, as {wrong[:3]}")
    with Sway(artifacts, scale=1.5) as sway:
        # sway's backdrop is not one colour at a fractional scale: the charm is what the program changes.
        before = sway.shot()
        program = sway.start_program(program_path)
        home = charm_home(sway.free_area())

        def bounds():
            rows = sway.shot()
            box = [(c, r) for r in range(int(home[1] * 1.5) - 10, int((home[1] + CHARM_SIZE[1]) * 1.5) + 10)
                   for c in range(int(home[0] * 1.5) - 10, int((home[0] + CHARM_SIZE[0]) * 1.5) + 10)
                   if rows[r][c] != before[r][c]]
            if not box:
                return None
            return (min(c for c, r in box), min(r for c, r in box), max(c for c, r in box), max(r for c, r in box))
        expected = (2 * 1.5 + home[0] * 1.5, 1 * 1.5 + home[1] * 1.5, (home[0] + 31) * 1.5, (home[1] + 58) * 1.5)
        seen = []

        def placed():
            seen[:] = [bounds()]
            return seen[0] and all(abs(a - b) <= 1.5 for a, b in zip(seen[0], expected))
        try:
            wait_for(f"the charm at {home} at 150 %", placed, 10)
        except Failure:
            sway.save("layer-shell-150.png")
            raise Failure(f"at 150 % the charm shows in {seen}, not about {expected}")


def squares_wrong(rows, at, scale, plain):
    """The charm's pixels at `at` (logical pixels of its output) on an output at a whole scale that do not
    show its picture at 100 %, each pixel a square of scale x scale, and the backdrop around its outline."""
    inside = pixel_set(CHARM_OUTLINE)
    wrong = []
    for r in range(-2, CHARM_SIZE[1] + 2):
        for c in range(-2, CHARM_SIZE[0] + 2):
            square = {rows[scale * (at[1] + r) + j][scale * (at[0] + c) + i]
                      for i in range(scale) for j in range(scale)}
            expected = {plain[(c, r)]} if (c, r) in inside else {BACKDROP}
            if square != expected:
                wrong.append((c, r, square))
    return wrong


def two_outputs(program_path, artifacts, pointer_path):
    """Two outputs side by side, at 100 % and at 200 %: the charm starts on Qt's first one, and dragged
    onto the other it is drawn there at that one's scale, pixel for pixel from its picture at 100 %,
    where it was dropped."""
    with Sway(artifacts) as sway:
        program = sway.start_program(program_path)
        plain = charm_pixels(sway, program, charm_home(sway.free_area()))
    with Sway(artifacts, scale=1, second=2) as sway:
        program = sway.start_program(program_path)
        pointer = Pointer(sway, pointer_path)
        scales = {1: 1, 2: 2}
        home = charm_home(sway.free_area())
        wrong = {}

        def started_on():
            expect(program.poll() is None, f"the program ended: {said(program)!r}")
            for output, scale in scales.items():
                wrong[output] = squares_wrong(sway.shot(output), home, scale, plain)
                if not wrong[output]:
                    return output
            return None
        start = wait_for("the charm on one of the outputs", started_on, 10)
        other = 3 - start
        # The second output is right of the first: the drag goes towards the other.
        dx = 800 if start == 1 else -800
        left = home[0] + (0 if start == 1 else SCREEN[0])
        pointer.drag((left + 16, home[1] + 30), dx, 0, steps=16)
        pointer.move(SCREEN[0], 5)
        at = (left + dx - (SCREEN[0] if other == 2 else 0), home[1])

        def shown():
            expect(program.poll() is None, f"the program ended: {said(program)!r}")
            wrong[other] = squares_wrong(sway.shot(other), at, scales[other], plain)
            return not wrong[other]
        try:
            wait_for(f"the charm at {at} of output {other}", shown, 10)
        except Failure:
            subprocess.run(["grim", os.path.join(artifacts, "layer-shell-two-outputs.png")], env=sway.tools_env,
                           timeout=20)
            with open(os.path.join(artifacts, "layer-shell-two-outputs.log"), "w") as out:
                out.write(said(program))
            raise Failure(f"on output {other} {len(wrong[other])} of the charm's pixels differ, as "
                          f"{wrong[other][:3]}")


def kwin_scene(program_path, artifacts, panel_path):
    """Under KWin 6, without Plasma or any X server, with a panel of the test's own: KWin configures the
    program's floor surface to what the panel leaves free, and the charm, a layer surface of its own
    size, is asked to stand centred three of its heights above the panel's top, with no word said
    besides the Wayland log."""
    with KWin(artifacts, panel_path) as kwin:
        program = kwin.start_program(program_path)
        free = kwin.free_area()
        home = charm_home(free)
        expected_margins = (0, 0, free[3] - home[1] - CHARM_SIZE[1], home[0])  # top, right, bottom, left
        state = []

        def placed():
            expect(program.poll() is None, f"the program ended: {said(program)[-2000:]!r}")
            surfaces = layer_conversation(said(program))
            floor = [s for s in surfaces if s["scope"] == "zumbelo-floor"]
            charm = [s for s in surfaces if s["scope"] == "zumbelo-frmHand"]
            state[:] = [floor, charm]
            return (floor and floor[-1]["sizes"] and floor[-1]["sizes"][-1] == (free[2], free[3]) and
                    charm and charm[-1]["sizes"] and charm[-1]["sizes"][-1] == CHARM_SIZE and
                    charm[-1]["margins"][-1] == expected_margins)
        try:
            wait_for("the charm placed above the panel", placed, 10)
        except Failure:
            with open(os.path.join(artifacts, "layer-shell-kwin.log"), "w") as out:
                out.write(said(program))
            raise Failure(f"KWin and the program said {state}; expected the floor {free[2:]}, the charm "
                          f"{CHARM_SIZE} with margins {expected_margins}")
        program.terminate()
        expect(program.wait(timeout=in_this_build(10)) == 0, "the program did not end with status 0")
        words = [line for line in said(program).splitlines() if not re.match(r"\[ *\d+\.\d+\]", line)]
        expect(not words, f"the program said: {words[:5]}")


def version_dialog(program_path, artifacts, pointer_path):
    """The menu's second item shows the version dialog, a window of its own in the middle of the
    screen, and its OK closes it, the charm left as it was."""
    with Sway(artifacts) as sway:
        program = sway.start_program(program_path)
        pointer = Pointer(sway, pointer_path)
        home = charm_home(sway.free_area())
        wait_for_charm(sway, program, home)
        press_at = (home[0] + 16, home[1] + 45)
        pointer.click(*press_at, button=3)
        wait_for("the menu", lambda: sway.shot()[press_at[1] + 12][press_at[0] + 30] != BACKDROP, 5)
        for step in range(1, 6):
            pointer.move(press_at[0] + 6 * step, press_at[1] + 35 * step // 5)
            time.sleep(0.05)
        pointer.click(press_at[0] + 30, press_at[1] + 35)
        pointer.move(SCREEN[0] - 5, SCREEN[1] - 5)
        centre = (SCREEN[0] // 2, sway.free_area()[3] // 2)
        wait_for("the version dialog", lambda: sway.shot()[centre[1]][centre[0]] != BACKDROP, 5)
        time.sleep(in_this_build(0.3))
        rows = sway.shot()
        row = rows[centre[1]]
        left = next(x for x in range(centre[0], -1, -1) if row[x] == BACKDROP) + 1
        right = next(x for x in range(centre[0], SCREEN[0]) if row[x] == BACKDROP) - 1
        top = next(y for y in range(centre[1], -1, -1) if rows[y][centre[0]] == BACKDROP) + 1
        sway.save("layer-shell-version-dialog.png")
        # OK stands at the top right of the dialog's face, under sway's title bar.
        pointer.click(right - 33, top + 43)
        pointer.move(SCREEN[0] - 5, SCREEN[1] - 5)
        wait_for("the dialog to close", lambda: sway.shot()[centre[1]][centre[0]] == BACKDROP, 5)
        wait_for_charm(sway, program, home, 5, "layer-shell-after-the-dialog.png")
        expect(program.poll() is None, "the program ended")


SCENARIOS = {"version_dialog": version_dialog, "kwin_scene": kwin_scene, "two_outputs": two_outputs, "scaled_outputs": scaled_outputs, "scene": scene, "drag_and_draw": drag_and_draw, "second_instance": second_instance}


if __name__ == "__main__":
    faulthandler.dump_traceback_later(100)
    scenario, program_path, artifacts, pointer_path = sys.argv[1:5]
    os.makedirs(artifacts, exist_ok=True)
    try:
        if scenario == "scene":
            SCENARIOS[scenario](program_path, artifacts)
        else:
            SCENARIOS[scenario](program_path, artifacts, pointer_path)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("passed")
