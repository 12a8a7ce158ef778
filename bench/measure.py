"""The benchmark suite: zumbelo against floors built from plain Qt, on a private Xvfb with openbox.

    measure.py BIN_DIR RESULTS_JSON [--quick] [--runs N] [--draws N] [--idle SECONDS] [--starts N]
               [--program PATH] [--results-dir DIR]

What the user sees is timed on the X server's side: a listener on the root window records every
MapNotify, UnmapNotify and ConfigureNotify the moment it arrives, and grabs a window's pixels as soon as
it is mapped. The program's own clock is never read. Each run starts the floors and the program afresh,
one after the other, so that every figure and its floor are measured under the same load; the animation
floor runs after each timed draw, while the program waits idle.

Besides the local desktop (1024x768 at 100 %) the draws run on two more, each with its own Xvfb and
openbox and its animation floor in the same run: 3840x2160 at 200 % (QT_SCALE_FACTOR=2), and the X
server reached over TCP through a proxy that passes every chunk on 10 ms later each way. Inside the
program and the floor, bench/x_counter.cpp (LD_PRELOAD) stamps every wait for an X reply and every
batch of requests written; a draw's replies are counted from the charm's first shake move to the slip at
rest, by phase (shake, bean, fireworks, rise: split where the bean maps, where it unmaps and where the
slip maps, as the listener saw them), and its requests are divided by the visible changes of its
windows the listener saw meanwhile (each map, unmap and move).

Prints a table and writes every figure and the raw samples as JSON; with --results-dir, also the table
and what it was taken on as a dated results page there. Figures never fail the run; only a crash or a
hang of the programs measured does."""

import argparse
import gc
import json
import os
import re
import select
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "qt"))
from x_count import XCount  # noqa: E402
from xsession import SCREEN, Desktop, Failure, wait_for  # noqa: E402

from Xlib import X, display, error  # noqa: E402
from Xlib.ext import shape  # noqa: E402

SHAKE_MS = 840  # three cycles of 100 + 80 + 100 ms
TICK_MS = 10
FRAME_MS = 40
RISE_STEP_MS = 2
FALL_PX = 6
# How many frames a burst lasts when its longest-living spark fades out: it loses 4 to 10 grey levels a
# frame from 255 and dies in the frame that takes it below 0.
BURST_LENGTHS = {255 // fade + 1 for fade in range(4, 11)}
SLIP_HEIGHT_PX = 112


# ---------------------------------------------------------------------------------------------------
# The root-window listener


class Event:
    __slots__ = ("t", "kind", "name", "x", "y", "w", "h")

    def __init__(self, t, kind, name, x=0, y=0, w=0, h=0):
        self.t, self.kind, self.name, self.x, self.y, self.w, self.h = t, kind, name, x, y, w, h


class Listener(threading.Thread):
    """Records the root window's children as they map, move and unmap, named by their client's
    WM_WINDOW_ROLE (the program's windows) or WM_CLASS instance (the floors). While `checking`, windows
    whose names match `grab_on_map` have their pixels read at the moment their map is reported."""

    def __init__(self, name, grab_on_map, settled_slip_y):
        super().__init__(daemon=True)
        self.x = display.Display(name)
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.grab_on_map = grab_on_map
        # Reading pixels holds the server, and the program measured waits meanwhile: the draws whose
        # first frames are checked are not the ones timed.
        self.checking = False
        self.settled_slip_y = settled_slip_y
        self.events = []
        # Windows grabbed at their map: what showed first, and later what they show once settled.
        self.first_frames = []
        self.grabbed = {}
        self.client_of = {}
        self.names = {}
        self.lock = threading.Lock()
        self.stopped = False

    def run(self):
        while not self.stopped:
            try:
                e = self.x.next_event()
            except error.ConnectionClosedError:
                return
            except Exception as failure:
                # An X error for one of the listener's own requests: the events go on coming.
                if os.environ.get("ZUMBELO_BENCH_DEBUG"):
                    print(f"listener: {failure!r}", file=sys.stderr)
                continue
            t = time.monotonic()
            try:
                self.handle(t, e)
            except Exception as failure:
                if os.environ.get("ZUMBELO_BENCH_DEBUG"):
                    print(f"listener: {failure!r}", file=sys.stderr)

    def handle(self, t, e):
        if e.type == X.ReparentNotify:
            if e.parent.id != self.root.id:
                self.client_of[e.parent.id] = e.window
            return
        kind = {X.MapNotify: "map", X.UnmapNotify: "unmap", X.ConfigureNotify: "configure"}.get(e.type)
        if kind is None:
            return
        window = self.client_of.get(e.window.id, e.window)
        name = self.name_of(window)
        if name is None:
            return
        if kind == "configure":
            event = Event(t, kind, name, e.x, e.y, e.width, e.height)
        else:
            event = Event(t, kind, name)
        with self.lock:
            self.events.append(event)
        if kind == "map" and self.checking and self.grab_on_map.match(name):
            frame = {"name": name, "t": t, "first": self.inside_pixels(window), "settled": None}
            self.grabbed[window.id] = frame
            with self.lock:
                self.first_frames.append(frame)
        elif kind == "unmap":
            self.grabbed.pop(window.id, None)
        elif kind == "configure" and window.id in self.grabbed:
            frame = self.grabbed[window.id]
            if not frame["first"]:
                # Mapped below the screen's edge (the slip starts its rise there): first seen now.
                frame["first"] = self.inside_pixels(window)
            # A spark shows one picture all its life; the slip, once it has risen.
            settled = e.y == self.settled_slip_y if name == "frmDish" else t - frame["t"] >= 0.1
            if settled:
                frame["settled"] = self.inside_pixels(window)
                del self.grabbed[window.id]

    def name_of(self, window):
        if window.id in self.names:
            return self.names[window.id]
        name = None
        role = window.get_full_property(self.x.intern_atom("WM_WINDOW_ROLE"), X.AnyPropertyType)
        if role is not None:
            name = role.value.decode()
        else:
            wm_class = window.get_wm_class()
            if wm_class:
                name = wm_class[0]
        if name is not None:
            self.names[window.id] = name
        return name

    def inside_pixels(self, window):
        """The window's pixels inside its X shape that are on the screen now, as the screen shows them:
        as read (sorted out by frames_since() into {(x, y) in the window: (b, g, r)}). The server is held
        still while they are read, so that the place read and the pixels read belong to the same moment;
        they are sorted out later, so that neither the program measured nor the stamps of the events
        that follow wait for that."""
        self.x.grab_server()
        try:
            return self._read_pixels(window)
        finally:
            self.x.ungrab_server()
            self.x.flush()

    def _read_pixels(self, window):
        g = window.get_geometry()
        at = window.translate_coords(self.root, 0, 0)
        left, top = -at.x, -at.y
        screen = self.x.screen()
        x0, y0 = max(left, 0), max(top, 0)
        x1, y1 = min(left + g.width, screen.width_in_pixels), min(top + g.height, screen.height_in_pixels)
        if x1 <= x0 or y1 <= y0:
            return None
        rectangles = window.shape_get_rectangles(shape.SK.Bounding).rectangles
        # Nothing of the outline on the screen yet: nothing seen.
        if not any(max(r.x, x0 - left) < min(r.x + r.width, x1 - left) and
                   max(r.y, y0 - top) < min(r.y + r.height, y1 - top) for r in rectangles):
            return None
        data = self.root.get_image(x0, y0, x1 - x0, y1 - y0, X.ZPixmap, 0xFFFFFFFF).data
        return data, rectangles, (left, top), (x0, y0, x1, y1)

    @staticmethod
    def _inside(data, rectangles, corner, box):
        left, top = corner
        x0, y0, x1, y1 = box
        stride = (x1 - x0) * 4
        inside = {}
        for r in rectangles:
            for y in range(max(r.y, y0 - top), min(r.y + r.height, y1 - top)):
                for x in range(max(r.x, x0 - left), min(r.x + r.width, x1 - left)):
                    i = (y + top - y0) * stride + (x + left - x0) * 4
                    inside[(x, y)] = bytes(data[i:i + 3])
        return inside

    def forget(self, keep=()):
        """X reuses the ids of a client that has gone for the next one: names are looked up afresh,
        but for the windows in `keep`, of a client still running."""
        self.names = {window: name for window, name in self.names.items() if window in keep}

    def mark(self):
        with self.lock:
            return len(self.events)

    def frames_since(self, t):
        with self.lock:
            frames = [f for f in self.first_frames if f["t"] >= t]
        return [dict(f, first=self._inside(*f["first"]) if f["first"] else {},
                     settled=self._inside(*f["settled"]) if f["settled"] else None) for f in frames]

    def since(self, mark):
        with self.lock:
            return list(self.events[mark:])

    def wait(self, what, probe, mark, timeout=30):
        return wait_for(what, lambda: next((e for e in self.since(mark) if probe(e)), None), timeout=timeout,
                        interval=0.005)

    def stop(self):
        self.stopped = True


# ---------------------------------------------------------------------------------------------------
# What the kernel knows of a process


def sched(pid):
    """CPU time (ms) and times scheduled, summed over the process's threads."""
    cpu_ns = runs = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return (0.0, 0)
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                fields = f.read().split()
        except FileNotFoundError:
            continue
        cpu_ns += int(fields[0])
        runs += int(fields[2])
    return (cpu_ns / 1e6, runs)


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def alive(process, what):
    if process.poll() is not None:
        raise Failure(f"{what} ended with status {process.returncode}")


def stop(desktop, process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure("a program measured did not end on SIGTERM")
    desktop.processes.remove(process)


# ---------------------------------------------------------------------------------------------------
# Scenes: the desktops the program is measured on, each with its floor in the same run


class Scene:
    def __init__(self, key, title, screen=(1024, 768), env=None, scale=1, delay_ms=0):
        self.key, self.title, self.screen, self.env, self.scale, self.delay_ms = \
            key, title, screen, env or {}, scale, delay_ms


SCENES = [
    Scene("local", "100 %, 1024x768"),
    Scene("scaled", "200 %, 3840x2160", screen=(3840, 2160), env={"QT_SCALE_FACTOR": "2"}, scale=2),
    # Shared memory needs the X server on the same machine: Qt would hang handing it a descriptor over TCP.
    Scene("tcp", "X over TCP, +10 ms each way", env={"QT_XCB_NO_MITSHM": "1"}, delay_ms=10),
]


class DelayProxy:
    """X over TCP: listens on 127.0.0.1:6000+M and passes each chunk on to the X server's local socket
    `delay_ms` later, both ways, in order."""

    def __init__(self, display, delay_ms):
        self.delay = delay_ms / 1000
        self.server_path = f"/tmp/.X11-unix/X{display.lstrip(':')}"
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        for number in range(50, 100):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise Failure("no free TCP display for the proxy")
        self.display = f"127.0.0.1:{number}"
        self.listener.listen(16)
        self.stopped = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while not self.stopped:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server_path)
            for a, b in ((client, server), (server, client)):
                a.setsockopt(*((socket.IPPROTO_TCP, socket.TCP_NODELAY, 1) if a.family == socket.AF_INET else
                               (socket.SOL_SOCKET, socket.SO_KEEPALIVE, 1)))
                self._pipe(a, b)

    def _pipe(self, source, sink):
        chunks = []
        ready = threading.Condition()

        def read():
            while True:
                try:
                    data = source.recv(65536)
                except OSError:
                    data = b""
                with ready:
                    chunks.append((time.monotonic() + self.delay, data))
                    ready.notify()
                if not data:
                    return

        def write():
            while True:
                with ready:
                    while not chunks:
                        ready.wait()
                    due, data = chunks.pop(0)
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                if not data:
                    try:
                        sink.shutdown(socket.SHUT_WR)
                    except OSError:
                        pass
                    return
                try:
                    sink.sendall(data)
                except OSError:
                    return

        threading.Thread(target=read, daemon=True).start()
        threading.Thread(target=write, daemon=True).start()

    def stop(self):
        self.stopped = True
        self.listener.close()


# ---------------------------------------------------------------------------------------------------
# Runs


def clusters(events, gap):
    """Groups events that follow each other within `gap` seconds; gives each group's events."""
    groups = []
    for e in events:
        if groups and e.t - groups[-1][-1].t < gap:
            groups[-1].append(e)
        else:
            groups.append([e])
    return groups


def window_moves(configures):
    """The configure events that put a window somewhere new, each on its own: one that only restacks or
    repeats the place is no move."""
    placed = []
    for e in configures:
        if not placed or (e.x, e.y) != (placed[-1].x, placed[-1].y):
            placed.append(e)
    return placed


def fall_steps(bean_moves, fall_px):
    """The gaps in ms before each move of the bean's fall, 6 pixels a tick. Every move is read: a tick
    that comes late is caught up by the next at once, two moves close together, and the long gap before
    them is the stall that the tick periods must show. The fall ends at the first move that is not a
    step down of one tick (the floor, or the throw)."""
    steps = []
    for a, b in zip(bean_moves, bean_moves[1:]):
        if b.y - a.y == fall_px:
            steps.append((b.t - a.t) * 1000)
        elif steps:
            break
    return steps


def count_out_unseen_frames(periods):
    """A frame in which no spark moves a whole pixel and none dies sends the server nothing: the gap
    from the frame before to the one after spans two frames or more. Such a gap, near a whole number
    of frames, is counted as that many frames of its share, but only where the burst then lasts as
    many frames as a burst can (both ends are seen: the first frame moves the sparks from where they
    were left, the last hides the last spark); otherwise each gap stays one frame, a stall. Gives the
    periods and the frames added."""
    counted, unseen = [], 0
    for period in periods:
        n = round(period / FRAME_MS)
        if n >= 2 and abs(period / n - FRAME_MS) <= 2:
            counted += [period / n] * n
            unseen += n - 1
        else:
            counted.append(period)
    if unseen and len(counted) + 1 in BURST_LENGTHS:
        return counted, unseen
    return list(periods), 0


class Bench:
    def __init__(self, args, scene):
        self.args = args
        self.scene = scene
        self.bin = args.bin_dir
        self.desktop = Desktop(window_manager=True, screen=scene.screen)
        x, y, w, h = self.desktop.workarea()
        self.floor_px = y + h
        self.slip_height = SLIP_HEIGHT_PX * scene.scale
        self.listener = Listener(self.desktop.name, re.compile(r"^(Dots\(\d+\)|frmDish)$"),
                                 self.floor_px - self.slip_height)
        self.listener.start()
        self.wm = next(p for p in self.desktop.processes if p.args[0] == "openbox")
        self.xserver = self.desktop.processes[0]
        self.proxy = DelayProxy(self.desktop.name, scene.delay_ms) if scene.delay_ms else None
        self.reference = self.simulated_draw()
        self.xcount = None

    def client_env(self, xcount):
        """What the programs measured run with: the scene's settings, its display, the counter."""
        env = dict(self.scene.env, **xcount.env())
        if self.proxy:
            env["DISPLAY"] = self.proxy.display
        return env

    def close(self):
        if self.proxy:
            self.proxy.stop()
        self.listener.stop()
        self.desktop.close()

    def simulated_draw(self):
        """The bean's ticks and the rise's steps of a draw on this screen, from the simulated desktop:
        both depend only on the screen and the charm, not on the random values. Also the draw's whole
        pacing there, which sets the animation floor's length."""
        w, h = (n // self.scene.scale for n in self.scene.screen)
        floor = self.floor_px // self.scene.scale
        caption = 19
        trace = subprocess.run([os.path.join(self.bin, "zumbelo-sim"), "--screen", f"{w}x{h}", "--metrics",
                                f"{floor - caption},{caption}", "press:2", "pick:gogo(0)", "idle"],
                               check=True, capture_output=True, text=True).stdout
        lines = [json.loads(line) for line in trace.splitlines()]
        ticks = [i for i, l in enumerate(lines) if l["op"] == "tick" and l["win"] == "Beans(1)"]
        steps = [l for l in lines[ticks[-1]:] if l["op"] == "geom" and l["win"] == "frmDish"]
        pick = next(i for i, l in enumerate(lines) if l["op"] == "pick")
        shake = next(l for l in lines[pick:] if l["op"] == "geom" and l["win"] == "frmHand")
        return {"ticks": len(ticks), "rise_steps": len(steps), "pacing_ms": steps[-1]["t"] - shake["t"]}

    def start(self, argv, main_name, keep_names=(), env=None):
        self.listener.forget(keep_names)
        mark = self.listener.mark()
        t0 = time.monotonic()
        process = self.desktop.start(argv, env=env)
        mapped = self.listener.wait(f"{main_name} to be mapped",
                                    lambda e: e.kind == "map" and e.name == main_name, mark, timeout=20)
        return process, (mapped.t - t0) * 1000

    def idle(self, process, what):
        time.sleep(0.5)  # the window settles: first paints, the window manager's framing
        cpu0, runs0 = sched(process.pid)
        time.sleep(self.args.idle)
        cpu1, runs1 = sched(process.pid)
        alive(process, what)
        return {"idle_cpu_ms": cpu1 - cpu0, "idle_wakeups": runs1 - runs0}

    def floor_window(self, mode):
        argv = [os.path.join(self.bin, "zumbelo-floor"), mode]
        process, mapped_ms = self.start(argv, "zumbelo-floor")
        result = {"mapped_ms": mapped_ms}
        result.update(self.idle(process, f"the {mode} floor"))
        result["rss_mb"] = rss_mb(process.pid)
        stop(self.desktop, process)
        return result

    def floor_animation(self):
        """Run between two draws of the program, which stays idle meanwhile and keeps its windows'
        names: the floor is taken as close as can be to the draws it is set against, since this
        machine's speed drifts even within a run."""
        ticks = self.reference["ticks"]
        argv = [os.path.join(self.bin, "zumbelo-floor"), "animation", str(ticks)]
        program_windows = set(self.listener.names)
        xcount = XCount(self.bin)
        process, _ = self.start(argv, "zumbelo-floor", keep_names=program_windows, env=self.client_env(xcount))
        mark = self.listener.mark()
        before = self.cpu_all(process)
        last = tuple(self.scene.scale * (100 + n) for n in (ticks % 400, ticks // 400 % 300))
        self.listener.wait("the animation floor's last move",
                           lambda e: e.kind == "configure" and e.name == "zumbelo-floor" and (e.x, e.y) == last,
                           mark, timeout=ticks * TICK_MS / 1000 * 3 + 10)
        time.sleep(0.05)
        after = self.cpu_all(process)
        alive(process, "the animation floor")
        stop(self.desktop, process)
        self.listener.forget(program_windows)
        # Its tick periods, taken as the bean's are: what the same desktop lets one move a tick keep.
        moves = [e for e in self.listener.since(mark) if e.kind == "configure" and e.name == "zumbelo-floor"]
        counted = {}
        if moves:
            t0, t1 = moves[0].t, moves[-1].t
            counted = {"replies": xcount.between(t0, t1, XCount.REPLY),
                       "requests_per_change": xcount.between(t0, t1, XCount.REQUESTS) / max(1, len(moves) - 1)}
        xcount.remove()
        moves = window_moves(moves)
        periods = [(b.t - a.t) * 1000 for a, b in zip(moves, moves[1:])][1:]
        return {"ticks": ticks, "tick_ms": periods, **counted, **{k: after[k] - before[k] for k in before}}

    def cpu_all(self, process):
        return {"program_cpu_ms": sched(process.pid)[0], "xserver_cpu_ms": sched(self.xserver.pid)[0],
                "wm_cpu_ms": sched(self.wm.pid)[0]}

    def starts(self, path):
        """Starts alone, for the start-up figure, whose samples spread widely: the empty window, then
        the program, each ended once its window is mapped."""
        times = {}
        for key, argv, name in (("empty", [os.path.join(self.bin, "zumbelo-floor"), "empty"], "zumbelo-floor"),
                                ("program", [path], "frmHand")):
            process, times[key] = self.start(argv, name)
            time.sleep(0.1)
            alive(process, name)
            stop(self.desktop, process)
        return times

    def program(self, path, animation, draws=None):
        """Starts the program, idles it, and runs its draws (`draws`, else as many as asked for); after
        each draw that is timed, the animation floor runs once (its results go to `animation`)."""
        self.xcount = XCount(self.bin)
        process, mapped_ms = self.start([path], "frmHand", env=self.client_env(self.xcount))
        result = {"mapped_ms": mapped_ms}
        result.update(self.idle(process, "zumbelo"))
        result["rss_idle_mb"] = rss_mb(process.pid)
        count = draws or self.args.draws
        draws = []
        for i in range(count):
            # Every other draw checks first frames (all of them when there is a single draw).
            draws.append(self.draw(process, checked=i % 2 == 1 or count == 1, only=count == 1))
            if i == 0:
                result["rss_first_draw_mb"] = rss_mb(process.pid)
            if draws[-1]["timed"]:
                animation.append(self.floor_animation())
                alive(process, "zumbelo beside the animation floor")
        result["rss_last_draw_mb"] = rss_mb(process.pid)
        result["draws"] = draws
        stop(self.desktop, process)
        self.xcount.remove()
        return result

    def charm_centre(self):
        for e in reversed(self.listener.since(0)):
            if e.kind == "configure" and e.name == "frmHand":
                return (e.x + e.w // 2, e.y + e.h // 2)
        raise Failure("the charm was never placed")

    def draw(self, process, checked, only=False):
        d = self.desktop
        self.listener.checking = checked
        x, y = self.charm_centre()
        d.xdotool("mousemove", x, y, "click", 3)
        wait_for("the popup menu", lambda: len(d.popups()) == 1)
        # Over a slow connection the menu's keyboard grab reaches the server a while after its map.
        time.sleep(30 * self.scene.delay_ms / 1000)
        d.xdotool("key", "--delay", 80, "Down", "Right")
        wait_for("the submenu", lambda: len(d.popups()) == 2)
        mark = self.listener.mark()
        started = time.monotonic()
        before = self.cpu_all(process)
        d.xdotool("key", "Return")
        floor = self.floor_px
        def risen_slip():
            # Only once this draw has shown the slip: until then its old place may still be reported.
            shown = False
            for e in self.listener.since(mark):
                if e.name != "frmDish":
                    continue
                shown = shown or e.kind == "map"
                if shown and e.kind == "configure" and e.y + self.slip_height == floor:
                    return e
            return None

        try:
            risen = wait_for("the slip to rise", risen_slip, timeout=30, interval=0.005)
        except Failure:
            alive(process, "zumbelo during a draw")
            seen = {}
            for e in self.listener.since(mark):
                seen[(e.name, e.kind)] = seen.get((e.name, e.kind), 0) + 1
            raise Failure(f"the slip did not rise to the floor at {floor}; seen since the pick: {seen}")
        time.sleep(0.05 + 2 * self.scene.delay_ms / 1000)
        after = self.cpu_all(process)
        alive(process, "zumbelo")
        events = self.listener.since(mark)
        result = self.analyse(events, risen)
        result.update(self.count_x(events, risen))
        result.update({k: after[k] - before[k] for k in before})
        result["checked"] = checked
        result["timed"] = not checked or only
        if checked:
            result.update(self.first_frames(started))
        self.listener.checking = False
        time.sleep(0.3)  # a hand takes this long at least before it presses again
        return result

    def analyse(self, events, risen):
        ref = self.reference

        def of(name_test, kinds=("configure",)):
            return [e for e in events if name_test(e.name) and e.kind in kinds]

        shake = of(lambda n: n == "frmHand")
        bean = of(lambda n: n == "Beans(1)", ("map", "unmap", "configure"))
        sparks = of(lambda n: n.startswith("Dots("), ("map", "unmap", "configure"))
        slip = [e for e in of(lambda n: n == "frmDish", ("map", "configure")) if e.t <= risen.t]

        # The bean: its fall moves it 6 pixels a tick, so each fall step is one tick. The first step comes
        # a tick after the timer is switched on, just after the bean is shown where it starts: that is
        # not a period between two ticks, and is a figure of its own.
        steps = fall_steps(window_moves([e for e in bean if e.kind == "configure"]), FALL_PX * self.scene.scale)
        first_step, fall_periods = (steps[0], steps[1:]) if steps else (None, [])
        bean_map = next(e.t for e in bean if e.kind == "map")
        bean_unmap = next(e.t for e in bean if e.kind == "unmap" and e.t > bean_map)
        mean_tick = (bean_unmap - bean_map) * 1000 / ref["ticks"]

        burst = [e for e in sparks if e.t >= bean_unmap - 0.002]
        # The burst shows the sparks one after another where they start (placed there while still
        # unmapped); the render loop's frames are what moves or hides them once they are shown.
        shown, frame_events = set(), []
        for e in burst:
            if e.kind == "map":
                shown.add(e.name)
            elif e.name in shown:
                frame_events.append(e)
                if e.kind == "unmap":
                    shown.discard(e.name)
        frames = clusters(frame_events, 0.015)
        gaps = [(b[0].t - a[0].t) * 1000 for a, b in zip(frames, frames[1:])]
        frame_periods, unseen = count_out_unseen_frames(gaps)
        first_spark = next((e.t for e in burst if e.kind == "map"), None)
        burst_ms = (frames[0][0].t - first_spark) * 1000 if frames and first_spark is not None else None

        mapped_at = next(e.t for e in slip if e.kind == "map")
        rise = [e for e in slip if e.kind == "configure" and e.t > bean_unmap]
        # A step reaches the screen when the slip holds its place while mapped: the place it is mapped
        # at (the last one set before the map), then every move after it.
        before_map = [e for e in rise if e.t < mapped_at]
        visible = {e.y for e in rise if e.t >= mapped_at} | ({before_map[-1].y} if before_map else set())
        first_rise = rise[0].t if rise else mapped_at
        steps = ref["rise_steps"]

        wall = (risen.t - shake[0].t) * 1000
        frame_count = len(frames) + unseen
        pacing = SHAKE_MS + TICK_MS * ref["ticks"] + FRAME_MS * frame_count + RISE_STEP_MS * (steps - 1)
        return {
            "wall_ms": wall,
            "pacing_ms": pacing,
            "fall_tick_ms": fall_periods,
            "first_fall_step_ms": first_step,
            "mean_tick_ms": mean_tick,
            "frame_ms": frame_periods,
            "burst_ms": burst_ms,
            "frames": frame_count,
            "frames_unseen": unseen,
            "rise_visible_steps": len(visible),
            "rise_steps": steps,
            "rise_step_ms": (risen.t - first_rise) * 1000 / (steps - 1),
        }

    def count_x(self, events, risen):
        """The X replies the program waited for in each phase of the draw, from the charm's first shake
        move to the slip at rest, and the requests it sent a visible change of its windows then."""
        mine = [e for e in events if e.t <= risen.t and (e.name in ("frmHand", "frmDish", "Beans(1)") or
                                                           e.name.startswith("Dots("))]
        shake = next(e.t for e in mine if e.name == "frmHand" and e.kind == "configure")
        bean = next((e.t for e in mine if e.name == "Beans(1)" and e.kind == "map"), shake)
        burst = next((e.t for e in mine if e.name == "Beans(1)" and e.kind == "unmap" and e.t > bean), bean)
        rise = next((e.t for e in mine if e.name == "frmDish" and e.kind == "map" and e.t > burst), burst)
        end = risen.t + 1e-6
        phases = {"shake": (shake, bean), "bean": (bean, burst), "fireworks": (burst, rise), "rise": (rise, end)}
        replies = {name: self.xcount.between(t0, t1, XCount.REPLY) for name, (t0, t1) in phases.items()}
        changes = sum(1 for e in mine if e.t >= shake)
        return {"replies": sum(replies.values()), "replies_by_phase": replies,
                "requests_per_change": self.xcount.between(shake, end, XCount.REQUESTS) / max(1, changes)}

    def first_frames(self, since):
        """How many sparks and slips of this draw were painted when first seen, in every pixel of their
        outline then on the screen. The slip must show what it shows once risen. All sparks of a draw
        show one picture, and where they overlap each other the screen shows a neighbour's: a spark's
        pixels must each be one of the picture's colours, the picture being, pixel by pixel, what most
        sparks showed once settled."""
        frames = self.listener.frames_since(since)
        sparks = [f for f in frames if f["name"] != "frmDish"]
        slips = [f for f in frames if f["name"] == "frmDish"]
        votes = {}
        for f in sparks:
            for xy, rgb in (f["settled"] or {}).items():
                votes.setdefault(xy, {}).setdefault(rgb, 0)
                votes[xy][rgb] += 1
        palette = {max(counts, key=counts.get) for counts in votes.values()}

        def slip_painted(first, settled):
            common = [xy for xy in first if xy in settled]
            return bool(common) and all(first[xy] == settled[xy] for xy in common)

        return {
            "sparks_seen": len(sparks),
            "sparks_painted": sum(1 for f in sparks if f["first"] and set(f["first"].values()) <= palette),
            "slip_seen": len(slips),
            "slip_painted": sum(1 for f in slips if slip_painted(f["first"], f["settled"] or {})),
        }


# ---------------------------------------------------------------------------------------------------
# Figures


def percentile(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    k = min(len(s) - 1, max(0, round(p / 100 * (len(s) - 1))))
    return s[k]


def med(values):
    return statistics.median(values) if values else float("nan")


def spread(values):
    return (min(values), max(values)) if values else (float("nan"), float("nan"))


def figures(runs, floors, animation, starts, benchmark):
    rows = []

    def row(name, values, floor_values=None, goal="", unit="", ok=None):
        value = med(values)
        floor = med(floor_values) if floor_values else None
        ratio = value / floor if floor else None
        rows.append({"figure": name, "unit": unit, "median": value, "spread": spread(values),
                     "floor": floor, "ratio": ratio, "goal": goal, "samples": len(values),
                     "met": ok(value, ratio) if ok else None})

    row("idle CPU over the idle time", [r["idle_cpu_ms"] for r in runs], [f["idle_cpu_ms"] for f in floors["empty"]],
        "0", "ms", lambda v, r: v < 1)
    row("idle wakeups over the idle time", [r["idle_wakeups"] for r in runs],
        [f["idle_wakeups"] for f in floors["empty"]], "0", "", lambda v, r: v == 0)
    row("exec to charm mapped", [r["mapped_ms"] for r in runs] + starts["program"],
        [f["mapped_ms"] for f in floors["empty"]] + starts["empty"],
        "<= 1.1 x empty window", "ms", lambda v, r: r <= 1.1)
    text_rss = [f["rss_mb"] for f in floors["text"]]
    row("RSS idle", [r["rss_idle_mb"] for r in runs], text_rss, "<= 1.10 x text window", "MB",
        lambda v, r: r <= 1.10)
    row("RSS after the first draw", [r["rss_first_draw_mb"] for r in runs], text_rss, "<= 1.10 x text window",
        "MB", lambda v, r: r <= 1.10)
    row("RSS after the last draw", [r["rss_last_draw_mb"] for r in runs], text_rss, "<= 1.10 x text window",
        "MB", lambda v, r: r <= 1.10)
    row("RSS growth from first to last draw", [r["rss_last_draw_mb"] - r["rss_first_draw_mb"] for r in runs],
        None, "0", "MB", lambda v, r: v <= 0.1)
    all_draws = [d for r in runs for d in r["draws"]]
    draws = [d for d in all_draws if d["timed"]]
    checked = [d for d in all_draws if d["checked"]]
    row("draw wall time / pacing", [d["wall_ms"] / d["pacing_ms"] for d in draws], None, "<= 1.02", "",
        lambda v, r: v <= 1.02)

    # A p99 is taken in each run, as every other figure is, and the table gives its median over the runs
    # and their spread; the p99 of all runs' samples together follows it, with no goal.
    def p99_of_each_run(key):
        return [percentile([t for d in r["draws"] if d["timed"] for t in d[key]], 99) for r in runs]

    ticks = [t for d in draws for t in d["fall_tick_ms"]]
    floor_ticks = [t for run in animation for a in run for t in a["tick_ms"]] or None
    row("bean tick period (fall), median", ticks, floor_ticks, "10.0", "ms", lambda v, r: round(v, 1) <= 10.0)
    row("bean tick period (fall), p99 of a run", p99_of_each_run("fall_tick_ms"),
        [percentile([t for a in run for t in a["tick_ms"]], 99) for run in animation] or None, "<= 11", "ms",
        lambda v, r: v <= 11)
    row("bean tick period (fall), p99 of all runs together", [percentile(ticks, 99)],
        floor_ticks and [percentile(floor_ticks, 99)], "", "ms")
    row("bean: shown to first fall step", [d["first_fall_step_ms"] for d in draws if d["first_fall_step_ms"]],
        None, "", "ms")
    row("bean tick period, mean of all ticks", [d["mean_tick_ms"] for d in draws], None, "10.0", "ms",
        lambda v, r: round(v, 1) <= 10.0)
    frames = [t for d in draws for t in d["frame_ms"]]
    row("fireworks frame period, median", frames, None, "<= 40.5", "ms", lambda v, r: v <= 40.5)
    row("fireworks frame period, p99 of a run", p99_of_each_run("frame_ms"), None, "<= 42", "ms",
        lambda v, r: v <= 42)
    row("fireworks frame period, p99 of all runs together", [percentile(frames, 99)], None, "", "ms")
    row("fireworks frame period, worst", [max(frames)] if frames else [], None, "", "ms")
    row("fireworks frames that move no spark a whole pixel, a draw", [d["frames_unseen"] for d in draws], None, "",
        "")
    row("sparks' burst: first shown to first frame", [d["burst_ms"] for d in draws if d.get("burst_ms") is not None],
        None, "", "ms")
    row("rise steps that reach the screen", [d["rise_visible_steps"] for d in draws], None,
        f"all {draws[0]['rise_steps'] if draws else ''}", "", lambda v, r: draws and v >= draws[0]["rise_steps"])
    row("rise time per step", [d["rise_step_ms"] for d in draws], None, "<= 2.1", "ms", lambda v, r: v <= 2.1)
    for key, label in (("program_cpu_ms", "program"), ("xserver_cpu_ms", "X server"), ("wm_cpu_ms", "window manager")):
        row(f"CPU per draw: {label}", [d[key] for d in draws], [a[key] for run in animation for a in run],
            "<= 1.3 x animation floor", "ms", lambda v, r: r is not None and r <= 1.3)
    for kind in ("sparks", "slip"):
        seen = sum(d[f"{kind}_seen"] for d in checked)
        good = sum(d[f"{kind}_painted"] for d in checked)
        row(f"first frame fully painted: {kind} (of {seen})", [good / seen] if seen else [], None, "1 (all)",
            "share", lambda v, r: v == 1)
    counted_figures(row, runs, animation, "100 %")
    if benchmark:
        for name, rate in benchmark.items():
            row(f"simulated draws per second ({name})", [rate], None, ">= 5000" if name == "SimulatedDraws" else "",
                "/s", (lambda v, r: v >= 5000) if name == "SimulatedDraws" else None)
    return rows


def counted_figures(row, runs, animation, where):
    """The X replies and requests of the draws against the animation floor's in the same run."""
    draws = [d for r in runs for d in r["draws"] if d["timed"]]
    floors = [a for run in animation for a in run if "replies" in a]
    row(f"X replies waited for, first shake move to slip at rest ({where})", [d["replies"] for d in draws],
        [a["replies"] for a in floors] or None, "<= 5", "", lambda v, r: v <= 5)
    for phase in ("shake", "bean", "fireworks", "rise"):
        row(f"X replies waited for: {phase} ({where})", [d["replies_by_phase"][phase] for d in draws], None, "", "")
    row(f"X requests a visible window change ({where})", [d["requests_per_change"] for d in draws],
        [a["requests_per_change"] for a in floors] or None, "<= 1.3", "", lambda v, r: v <= 1.3)


def scene_figures(rows, scene, runs, animation, local_runs):
    """The figures of a scene beside the local one's: its pacing, its animation's periods, its X traffic."""

    def row(name, values, floor_values=None, goal="", unit="", ok=None):
        value = med(values)
        floor = med(floor_values) if floor_values else None
        ratio = value / floor if floor else None
        rows.append({"figure": name, "unit": unit, "median": value, "spread": spread(values), "floor": floor,
                     "ratio": ratio, "goal": goal, "samples": len(values),
                     "met": ok(value, ratio) if ok else None})

    where = scene.title
    draws = [d for r in runs for d in r["draws"] if d["timed"]]
    local = [d for r in local_runs for d in r["draws"] if d["timed"]]
    pacing = [d["wall_ms"] / d["pacing_ms"] for d in draws]
    local_pacing = [d["wall_ms"] / d["pacing_ms"] for d in local]
    if scene.delay_ms:
        row(f"draw wall time / pacing ({where}), beside 100 % locally", pacing, local_pacing,
            "<= 1.10 x the local ratio", "", lambda v, r: r is not None and r <= 1.10)
    else:
        row(f"draw wall time / pacing ({where})", pacing, None, "<= 1.02", "", lambda v, r: v <= 1.02)
    floor_ticks = [t for run in animation for a in run for t in a["tick_ms"]] or None
    row(f"bean tick period (fall), median ({where})", [t for d in draws for t in d["fall_tick_ms"]], floor_ticks,
        "10.0 +- 0.2", "ms", lambda v, r: abs(v - 10) <= 0.2)
    row(f"fireworks frame period, median ({where})", [t for d in draws for t in d["frame_ms"]], None, "<= 40.5",
        "ms", lambda v, r: v <= 40.5)
    row(f"rise steps that reach the screen ({where})", [d["rise_visible_steps"] for d in draws], None,
        f"all {draws[0]['rise_steps'] if draws else ''}", "", lambda v, r: bool(draws) and v >= draws[0]["rise_steps"])
    row(f"CPU per draw: program ({where})", [d["program_cpu_ms"] for d in draws],
        [a["program_cpu_ms"] for run in animation for a in run], "<= 1.3 x animation floor", "ms",
        lambda v, r: r is not None and r <= 1.3)
    counted_figures(row, runs, animation, where)


def fmt(v, unit=""):
    if v is None:
        return "-"
    if isinstance(v, float) and v != v:
        return "n/a"
    if unit == "share":
        return f"{v:.2f}"
    if abs(v) >= 1000:
        return f"{v:,.0f}"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.3g}" if v else "0"


def markdown(rows):
    header = "| figure | median | spread | floor | ratio | goal | met |\n|---|---|---|---|---|---|---|"
    body = []
    for r in rows:
        lo, hi = r["spread"]
        unit = r["unit"]
        body.append("| " + " | ".join((
            r["figure"] + (f" ({unit})" if unit and unit != "share" else ""),
            fmt(r["median"], unit),
            f"{fmt(lo, unit)}–{fmt(hi, unit)}" if r["samples"] > 1 else "",
            fmt(r["floor"], unit),
            fmt(r["ratio"]) if r["ratio"] is not None else "",
            r["goal"],
            "" if r["met"] is None else ("yes" if r["met"] else "no"))) + " |")
    return header + "\n" + "\n".join(body)


def write_results_page(folder, args, rows, reference):
    """The table and what it was taken on, as FOLDER/<date>.md (then <date>-2.md, ...: a page once written
    is kept), so that a later run can be set beside it. Returns its path."""
    def output(*argv):
        try:
            return subprocess.run(argv, capture_output=True, text=True, timeout=10).stdout.strip()
        except OSError:
            return ""
    commit = output("git", "rev-parse", "--short", "HEAD") or "unknown"
    if output("git", "status", "--porcelain", "--untracked-files=no"):
        commit += " with changes not committed"
    cpu = re.search(r"^model name\s*:\s*(.+)$", open("/proc/cpuinfo").read(), re.M)
    program = f"`{args.program}`" if args.program else "zumbelo as built"
    day = time.strftime("%Y-%m-%d", time.gmtime())
    lines = [
        f"# Benchmark of {day}", "",
        f"{program} (commit {commit}), {args.runs} runs of {args.draws} draws, {args.idle:g} s idle and "
        f"{args.starts} extra starts a run; a {SCREEN[0]}×{SCREEN[1]} Xvfb with openbox ({reference['ticks']} "
        f"bean ticks, {reference['rise_steps']} rise steps a draw); Release; {os.cpu_count()} cores"
        + (f" of {cpu.group(1)}" if cpu else "") + ". How each figure is taken: [the method](../README.md).",
        "", markdown(rows), ""]
    os.makedirs(folder, exist_ok=True)
    for n in range(1, 1000):
        path = os.path.join(folder, f"{day}.md" if n == 1 else f"{day}-{n}.md")
        try:
            with open(path, "x") as f:
                f.write("\n".join(lines))
            return path
        except FileExistsError:
            continue
    raise Failure(f"no free name for a results page in {folder}")


def google_benchmark(bin_dir, quick):
    path = os.path.join(bin_dir, "sim_draws_benchmark")
    argv = [path, "--benchmark_format=json", f"--benchmark_min_time={0.05 if quick else 1}"]
    if not quick:
        argv.append("--benchmark_repetitions=5")
    out = json.loads(subprocess.run(argv, check=True, capture_output=True, text=True).stdout)
    rates = {}
    for b in out["benchmarks"]:
        name = b.get("run_name", b["name"]).split("/")[0]
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        rates[name] = b["items_per_second"]
    return rates


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("results")
    parser.add_argument("--quick", action="store_true", help="one short run of everything, to keep it working")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--draws", type=int)
    parser.add_argument("--idle", type=float, help="seconds of idle measured")
    parser.add_argument("--program", help="measure this zumbelo instead of the one in BIN_DIR")
    parser.add_argument("--starts", type=int, help="extra starts of the program and the empty window per run")
    parser.add_argument("--scene-draws", type=int, help="draws per run on each scene besides the local one")
    parser.add_argument("--results-dir", help="also write the table as a dated results page (Markdown) here")
    args = parser.parse_args()
    # The listener stamps each event as it reads it: it must get the interpreter from the main thread
    # within a tenth of a millisecond, not the 5 ms Python lets a thread run by default.
    sys.setswitchinterval(1e-4)
    args.runs = args.runs or (1 if args.quick else 5)
    args.draws = args.draws or (1 if args.quick else 20)
    args.idle = args.idle or (1.0 if args.quick else 10.0)
    args.starts = args.starts if args.starts is not None else (1 if args.quick else 8)
    args.scene_draws = args.scene_draws or (1 if args.quick else 6)
    # The collector would stop the listener now and then for milliseconds, in the middle of a stamp: the
    # suite is short and keeps what it records anyway.
    gc.disable()

    local, others = SCENES[0], SCENES[1:]
    benches = {}
    floors = {"empty": [], "text": []}
    animation = []
    runs = []
    starts = {"empty": [], "program": []}
    scene_runs = {scene.key: [] for scene in others}
    scene_animation = {scene.key: [] for scene in others}
    program = args.program or os.path.join(args.bin_dir, "zumbelo")
    try:
        for scene in SCENES:
            benches[scene.key] = Bench(args, scene)
        bench = benches[local.key]
        for i in range(args.runs):
            print(f"run {i + 1} of {args.runs}", file=sys.stderr, flush=True)
            for _ in range(args.starts):
                for key, ms in bench.starts(program).items():
                    starts[key].append(ms)
            floors["empty"].append(bench.floor_window("empty"))
            floors["text"].append(bench.floor_window("text"))
            animation.append([])
            runs.append(bench.program(program, animation[-1]))
            for scene in others:
                print(f"  on {scene.title}", file=sys.stderr, flush=True)
                scene_animation[scene.key].append([])
                scene_runs[scene.key].append(
                    benches[scene.key].program(program, scene_animation[scene.key][-1], draws=args.scene_draws))
    finally:
        for each in benches.values():
            each.close()
    rates = google_benchmark(args.bin_dir, args.quick)
    rows = figures(runs, floors, animation, starts, rates)
    for scene in others:
        scene_figures(rows, scene, scene_runs[scene.key], scene_animation[scene.key], runs)
    print(markdown(rows))
    os.makedirs(os.path.dirname(os.path.abspath(args.results)), exist_ok=True)
    with open(args.results, "w") as f:
        json.dump({"quick": args.quick, "runs": args.runs, "draws_per_run": args.draws, "idle_s": args.idle,
                   "reference": bench.reference, "figures": rows,
                   "samples": {"program": runs, "floors": floors, "animation": animation, "starts": starts,
                               "scenes": {key: {"program": scene_runs[key], "animation": scene_animation[key]}
                                          for key in scene_runs}}},
                  f, indent=1)
    print(f"results: {args.results}", file=sys.stderr)
    if args.results_dir:
        page = write_results_page(args.results_dir, args, rows, bench.reference)
        print(f"results page: {page}", file=sys.stderr)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"bench: {failure}", file=sys.stderr)
        sys.exit(1)
