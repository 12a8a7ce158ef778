"""The zumbelo program on a real X server when things go wrong: quit signals at any moment of a draw, the X
server going away, the desktop closing each window of the scene, and a hundred draws in one process.

    faults.py SCENARIO PROGRAM ARTIFACT_DIR [SEED]

Moments are drawn from SEED, by default one taken from the checked-out commit, so that a run of the same
tree draws the same moments. The seed is printed first, with the command line that replays the run."""

import glob
import os
import re
import random
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from Xlib import X, error, protocol
from Xlib.ext import res

from real_windows import Program, expect, floor_line, to_pixels
from xsession import (Desktop, Failure, fail_before_time_limit, in_this_build, start_x_server, test_displays,
                      wait_for)

PANEL = 40
DRAW_SECONDS = 6.8  # from the pick to the slip on the floor line, at 96 dpi
SLIP_HEIGHT_PX = 112
# The program ends at once when asked; a few seconds cover a loaded machine.
PROMPTLY = in_this_build(5)


def ends_cleanly(program, what, code=0):
    try:
        returned = program.process.wait(timeout=PROMPTLY)
    except subprocess.TimeoutExpired:
        program.process.kill()
        raise Failure(f"{what}: the program did not end")
    errors = program.process.stderr.read().decode()
    expect(returned == code, f"{what}: the program ended with {returned}, not {code}: {errors}")
    return errors


def quit_signals(program_path, artifacts, rng):
    """Each quit signal at random moments of a draw ends the program through its shutdown; so does one
    that comes as the program starts; an ignored SIGHUP (nohup) stays ignored."""
    with Desktop(panel_height=PANEL) as d:
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for _ in range(2):
                p = Program(d, program_path)
                p.pick_category(rng.randrange(5))
                moment = rng.uniform(0, DRAW_SECONDS)
                time.sleep(moment)
                p.process.send_signal(sig)
                what = f"{sig.name} {moment:.2f} s into a draw"
                ends_cleanly(p, what)

        # The moment the program can catch the signal at all, before any window or event loop.
        process = d.start([program_path], stderr=subprocess.PIPE)
        term = 1 << (signal.SIGTERM - 1)
        wait_for("SIGTERM to be caught", lambda: catches(process.pid) & term, interval=0.001)
        process.send_signal(signal.SIGTERM)
        try:
            returned = process.wait(timeout=PROMPTLY)
        except subprocess.TimeoutExpired:
            process.kill()
            raise Failure("a SIGTERM at the start left the program running")
        expect(returned == 0, f"a SIGTERM at the start ended the program with {returned}")

        # Started under nohup: a hang-up is ignored, the other signals still end it.
        previous = signal.signal(signal.SIGHUP, signal.SIG_IGN)
        try:
            p = Program(d, program_path)
        finally:
            signal.signal(signal.SIGHUP, previous)
        p.process.send_signal(signal.SIGHUP)
        time.sleep(0.5)
        expect(p.process.poll() is None, "a SIGHUP that was to be ignored ended the program")
        p.terminate()


def catches(pid):
    """The signals the process has handlers for (SigCgt), as a bit mask; 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16)
    except FileNotFoundError:
        pass
    return 0


def x_server_dies(program_path, artifacts, rng):
    """The X server goes away in the middle of a draw: the program ends at once with status 1 and one
    line that says why."""
    env = dict(os.environ)
    # Qt ends the program with exit(1) from its event loop, tearing nothing down: a leak check there
    # lists only what fontconfig and Qt still held. A sanitized build checks for leaks unless told not
    # to, so it is told whether or not the options were given; other builds ignore it.
    env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
    for _ in range(3):
        with Desktop(panel_height=PANEL) as d:
            env.update(DISPLAY=d.env["DISPLAY"], XDG_RUNTIME_DIR=d.env["XDG_RUNTIME_DIR"])
            p = Program(d, program_path, env=env)
            p.pick_category(rng.randrange(5))
            moment = rng.uniform(0, DRAW_SECONDS)
            time.sleep(moment)
            d.processes[0].kill()  # Xvfb
            what = f"the X server gone {moment:.2f} s into a draw"
            errors = ends_cleanly(p, what, code=1)
            lines = errors.splitlines()
            expect(len(lines) == 1 and "X11" in lines[0], f"{what}: the program said {errors!r}")


def window_closes(program_path, artifacts, rng):
    """Each window of the scene is asked to close, at rest, bouncing, bursting, rising and risen: the
    program ends through its shutdown. A managed window (the charm) is closed by the window manager, as
    its Alt+F4 does; the draw's windows bypass the window manager, so another client asks them directly."""
    with Desktop(panel_height=PANEL) as d:
        floor_px = to_pixels(floor_line(d))

        def slip_on_floor(slip):
            return d.viewable(slip) and d.position(slip)[1] + SLIP_HEIGHT_PX == floor_px

        def viewable_spark():
            try:
                for w in d.client_windows():
                    role = d.property(w, "WM_WINDOW_ROLE")
                    if role is not None and role.decode().startswith("Dots(") and d.viewable(w):
                        return w
            except error.BadWindow:
                pass  # a window went while the tree was read: look again
            return None

        def rising_slip():
            # The slip's window is there from the start: found once, it is watched with two requests a
            # look, quick enough to catch its rise of a quarter of a second on a slow machine.
            try:
                slip = d.window_named("frmDish")
            except error.BadWindow:
                return None  # a window went while the tree was read: look again
            if slip is None:
                return None
            return wait_for("the slip to rise", lambda: d.viewable(slip) and not slip_on_floor(slip) and slip,
                            timeout=20, interval=0.001)

        cases = [
            ("the charm at rest", None),
            ("the bean as it bounces", lambda: visible(d, "Beans(1)")),
            ("a spark of the burst", viewable_spark),
            ("the slip as it rises", rising_slip),
            ("the slip on the floor line", lambda: visible(d, "frmDish", slip_on_floor)),
        ]
        for what, during in cases:
            p = Program(d, program_path)
            if during is None:
                target = p.charm
            else:
                p.pick_category(rng.randrange(5))
                target = wait_for(what, during, timeout=20, interval=0.002)
            if target.get_attributes().override_redirect:
                d.ask_to_close(target)
            else:
                ask_window_manager_to_close(d, target)
            ends_cleanly(p, f"closing {what}")

        # Alt+F4 itself, on the charm given the focus, in the middle of a draw.
        p = Program(d, program_path)
        p.pick_category()
        wait_for("the bean", lambda: visible(d, "Beans(1)"), interval=0.002)
        d.xdotool("windowfocus", p.charm.id)
        d.xdotool("key", "alt+F4")
        ends_cleanly(p, "Alt+F4 on the charm during a draw")


def ask_window_manager_to_close(desktop, window):
    """What a taskbar's close button asks of the window manager, which then closes the window as its own
    Alt+F4 does."""
    pager = 2
    event = protocol.event.ClientMessage(window=window, client_type=desktop.atom("_NET_CLOSE_WINDOW"),
                                         data=(32, [X.CurrentTime, pager, 0, 0, 0]))
    desktop.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    desktop.x.sync()


def visible(desktop, name, also=lambda w: True):
    try:
        w = desktop.window_named(name)
        return w if w is not None and desktop.viewable(w) and also(w) else None
    except error.BadWindow:
        return None  # a window (the menu's) went while the tree was read: look again


def hundred_draws(program_path, artifacts, rng):
    """A hundred draws in one process: after the first ten its memory stays flat and it holds the same
    X resources after every draw, as many of each kind (windows, pixmaps, graphics contexts, pictures,
    cursors, fonts, ...), counted by the X server itself over all the program's connections. The
    program's clock runs ten times fast (libfaketime), so the hundred take about four minutes, not
    twelve."""
    faketime = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
    expect(faketime, "libfaketime is not installed")
    with Desktop(panel_height=PANEL) as d:
        env = dict(d.env, LD_PRELOAD=faketime[0], FAKETIME="+0 x10", FAKETIME_DONT_RESET="1")
        p = Program(d, program_path, env=env)
        slip = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        figures = []
        for n in range(1, 101):
            p.pick_category(n % 5)
            wait_for(f"draw {n} to end", lambda: d.viewable(slip) and
                     d.position(slip)[1] + SLIP_HEIGHT_PX == floor_px and not visible(d, "Beans(1)"),
                     timeout=30, interval=0.01)
            time.sleep(0.2)  # the draw's last pump, and the menu's window going
            figures.append((rss_kib(p.process.pid), resources_of(d, p.process.pid)))
        warm_rss, warm_resources = figures[9]
        expect(warm_resources.get("WINDOW", 0) > 0, f"the X server counts no window of the program: {warm_resources}")
        for n, (rss, resources) in enumerate(figures[10:], start=11):
            grown = {kind: (warm_resources.get(kind, 0), count) for kind, count in resources.items()
                     if count != warm_resources.get(kind, 0)}
            gone = {kind: (count, 0) for kind, count in warm_resources.items() if kind not in resources}
            expect(not grown and not gone, f"after draw {n} the program holds other X resources than after "
                   f"draw 10 (kind: (after draw 10, now)): {dict(grown, **gone)}")
        last_rss = figures[-1][0]
        print(f"RSS after draw 10: {warm_rss} KiB, after draw 100: {last_rss} KiB; "
              f"X resources throughout: {warm_resources}")
        expect(last_rss - warm_rss <= 2048, f"RSS grew from {warm_rss} KiB after draw 10 to {last_rss} KiB")
        p.terminate()


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("the program is gone")


def resources_of(desktop, pid):
    """Every X resource that the connections of the process `pid` hold, by kind, as the X server counts
    them (the X-Resource extension)."""
    x = desktop.x
    expect(x.has_extension("X-Resource"), "the X server has no X-Resource extension")
    counts = {}
    for client in x.res_query_clients().clients:
        ids = x.res_query_client_ids([{"client": client.resource_base, "mask": res.LocalClientPIDMask}]).ids
        if not any(list(i.value) == [pid] for i in ids):
            continue
        for kind in x.res_query_client_resources(client.resource_base).types:
            name = x.get_atom_name(kind.resource_type)
            counts[name] = counts.get(name, 0) + kind.count
    return counts


def bare_server(*screens, extra=()):
    """An X server with the given screens (WxHxDEPTH each), its `extra` options and nothing on it, as the
    display name of its first screen; stopped when the generator is closed."""
    argv = ["Xvfb", "-nolisten", "tcp", "-noreset", *extra]
    for i, screen in enumerate(screens):
        argv += ["-screen", str(i), screen]
    server, number = start_x_server(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield f":{number}"
    finally:
        server.kill()
        server.wait()


def refused(argv, env, what, said):
    """The program ends at once with status 1 and the one line that says why."""
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        returned = process.wait(timeout=PROMPTLY * 2)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure(f"{what}: the program did not end")
    errors = process.stderr.read().decode(errors="replace")
    expect(returned == 1, f"{what}: the program ended with {returned}, not 1: {errors!r}")
    expect(errors.count("\n") == 1 and errors.startswith("zumbelo: ") and said in errors,
           f"{what}: the program said {errors!r}")


def runs_on(program_path, env, what, screen=0):
    """The program shows its charm on that screen of the display and says nothing; SIGTERM ends it."""
    from Xlib import display as xdisplay
    with open(os.devnull, "w") as devnull, subprocess.Popen([program_path], env=env, stdout=devnull,
                                                           stderr=subprocess.PIPE) as process:
        x = xdisplay.Display(env["DISPLAY"].rsplit(".", 1)[0])

        def charm():
            if process.poll() is not None:
                raise Failure(f"{what}: the program ended: {process.stderr.read().decode()!r}")
            pending = [x.screen(screen).root]
            while pending:
                try:
                    for child in pending.pop().query_tree().children:
                        role = child.get_full_property(x.intern_atom("WM_WINDOW_ROLE"), X.AnyPropertyType)
                        if role is not None and role.value == b"frmHand":
                            return child.get_attributes().map_state == X.IsViewable
                        pending.append(child)
                except error.BadWindow:
                    pass  # gone while looked at
            return False

        wait_for(f"{what}: the charm", charm)
        process.send_signal(signal.SIGTERM)
        try:
            returned = process.wait(timeout=PROMPTLY)
        except subprocess.TimeoutExpired:
            process.kill()
            raise Failure(f"{what}: the program did not end")
        errors = process.stderr.read().decode(errors="replace")
        expect(returned == 0 and errors == "", f"{what}: the program ended with {returned}: {errors!r}")
        x.close()


def odd_displays(program_path, artifacts, rng):
    """A display name whose screen the server lacks, and a screen of 256 colours, end the program at once
    with status 1 and one line naming the display; fifteen and sixteen bits draw, and so does a second
    screen that is there."""
    with tempfile.TemporaryDirectory(prefix="zumbelo-xdg-") as runtime_dir:  # 0700, as Qt wants it
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        on_odd_displays(program_path, env)


def on_odd_displays(program_path, env):
    servers = bare_server("1024x768x24")
    name = next(servers)
    try:
        refused([program_path], dict(env, DISPLAY=f"{name}.1"), f"DISPLAY={name}.1", f"'{name}.1'")
        refused([program_path, "-display", f"{name}.1"], dict(env, DISPLAY=name), f"-display {name}.1",
                f"'{name}.1'")
    finally:
        servers.close()
    for depth, works in ((8, False), (15, True), (16, True)):
        servers = bare_server(f"1024x768x{depth}")
        name = next(servers)
        try:
            if works:
                runs_on(program_path, dict(env, DISPLAY=name), f"at depth {depth}")
            else:
                refused([program_path], dict(env, DISPLAY=name), f"at depth {depth}", f"'{name}' shows 8-bit")
        finally:
            servers.close()
    servers = bare_server("1024x768x24", "800x600x24")
    name = next(servers)
    try:
        runs_on(program_path, dict(env, DISPLAY=f"{name}.1"), "on screen 1 of two", screen=1)
    finally:
        servers.close()


def few_descriptors(program_path, artifacts, rng):
    """With too few file descriptors to run the program ends at once with status 1 and one line; with a
    low soft limit it raises the limit and runs; with the least it asks for, a draw runs to its end and
    a quit signal still ends it."""
    with Desktop(panel_height=PANEL) as d:
        for limit in (12, 14, 20):
            refused(["prlimit", f"--nofile={limit}:{limit}", program_path], d.env, f"ulimit -n {limit}",
                    "file descriptors")
        floor_px = to_pixels(floor_line(d))
        least = 3 + 32  # the three standard streams and the free ones it asks for
        for soft, hard in ((14, 4096), (least, least)):
            what = f"a soft limit of {soft}, a hard one of {hard}"
            p = Program(d, "prlimit", args=(f"--nofile={soft}:{hard}", program_path))
            slip = d.window_named("frmDish")
            p.pick_category(rng.randrange(5))
            wait_for(f"{what}: the draw to end", lambda: d.viewable(slip) and
                     d.position(slip)[1] + SLIP_HEIGHT_PX == floor_px and not visible(d, "Beans(1)"),
                     timeout=30, interval=0.01)
            p.process.send_signal(signal.SIGTERM)
            errors = ends_cleanly(p, what)
            expect(errors == "", f"{what}: the program said {errors!r}")


def stuck_shutdown(program_path, artifacts, rng):
    """The X server stops answering in the middle of a draw (a frozen compositor), then a quit signal
    comes: the program ends all the same, within a few seconds, either through its shutdown or, where
    that is stuck on the server, by the signal itself with one line."""
    grace = 5
    moments = [0.5] + [rng.uniform(0, DRAW_SECONDS) for _ in range(3)]
    for moment in moments:
        sig = rng.choice((signal.SIGTERM, signal.SIGINT, signal.SIGHUP))
        with Desktop(panel_height=PANEL) as d:
            p = Program(d, program_path)
            p.pick_category(rng.randrange(5))
            time.sleep(moment)
            server = d.processes[0]
            server.send_signal(signal.SIGSTOP)
            try:
                time.sleep(0.3)
                p.process.send_signal(sig)
                what = f"{sig.name} with the X server stopped {moment:.2f} s into a draw"
                try:
                    returned = p.process.wait(timeout=grace + PROMPTLY)
                except subprocess.TimeoutExpired:
                    p.process.kill()
                    raise Failure(f"{what}: the program did not end")
                errors = p.process.stderr.read().decode(errors="replace")
                if returned != 0:
                    expect(returned == -sig, f"{what}: the program ended with {returned}: {errors!r}")
                    expect(errors.endswith("zumbelo: its shutdown did not end in time; ending at once\n"),
                           f"{what}: the program said {errors!r}")
            finally:
                server.send_signal(signal.SIGCONT)


def no_fonts(program_path, artifacts, rng):
    """With no font installed at all, the program says so in one line, and nothing more however often it
    draws."""
    with Desktop(panel_height=PANEL) as d:
        conf = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts", "no-fonts.conf")
        p = Program(d, program_path, env={"FONTCONFIG_FILE": conf})
        slip = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        for n in range(2):
            p.pick_category(rng.randrange(5))
            wait_for(f"draw {n + 1} to end", lambda: d.viewable(slip) and
                     d.position(slip)[1] + SLIP_HEIGHT_PX == floor_px and not visible(d, "Beans(1)"),
                     timeout=30, interval=0.01)
        p.process.send_signal(signal.SIGTERM)
        errors = ends_cleanly(p, "two draws with no fonts")
        expect(errors.count("\n") == 1 and "fonts-ipafont-gothic" in errors, f"the program said: {errors!r}")


def odd_scales(program_path, artifacts, rng):
    """A scale out of all reason, through the environment or through X resources any client may set,
    is ignored with one line that names it: the charm stands at 100 % where it should, and a press
    reaches it. A scale too large for the screen is lowered until the scene fits, also with one line."""
    with Desktop(panel_height=PANEL) as d:
        def start(env, resources):
            subprocess.run(["xrdb", "-load", "-nocpp"], input=resources, text=True, env=d.env, check=True,
                           timeout=PROMPTLY)
            return Program(d, program_path, env=env, at_home=False)

        cases = [({"QT_SCALE_FACTOR": v}, "", f"QT_SCALE_FACTOR='{v}'") for v in ("0", "nan", "1e9", "0.01", "-1", "40")]
        cases += [({}, f"Xft.dpi: {v}\n", f"Xft.dpi {v}") for v in ("100000", "1", "960")]
        cases += [({"QT_SCREEN_SCALE_FACTORS": "1;40"}, "", "QT_SCREEN_SCALE_FACTORS='1;40'")]
        for env, resources, named in cases:
            p = start(env, resources)
            home = p.charm_home()
            wait_for(f"{named}: the charm at {home}, 33 x 61",
                     lambda: d.position(p.charm) == home and d.size(p.charm) == (33, 61), timeout=5,
                     state=lambda: f"it is {d.size(p.charm)} at {d.position(p.charm)}")
            p.open_menu()
            d.xdotool("key", "Escape")
            p.process.send_signal(signal.SIGTERM)
            errors = ends_cleanly(p, named)
            expect(errors.count("\n") == 1 and named in errors, f"{named}: the program said {errors!r}")

        for env, resources, named in (({"QT_SCALE_FACTOR": "8"}, "", "800 %"),
                                      ({}, "Xft.dpi: 768\n", "800 %")):
            p = start(env, resources)
            x, y = d.position(p.charm)
            w, h = d.size(p.charm)
            fx, fy, fw, fh = d.workarea()
            expect(fx <= x and x + w <= fx + fw and fy <= y and y + h <= fy + fh,
                   f"{named}: the charm ({w} x {h} at {(x, y)}) is not within the free area {d.workarea()}")
            expect(h > 3 * 61, f"{named}: the charm is {w} x {h}, no larger than at 300 %")
            p.process.send_signal(signal.SIGTERM)
            errors = ends_cleanly(p, named)
            expect(errors.count("\n") == 1 and named in errors, f"{named}: the program said {errors!r}")


def closed_streams(program_path, artifacts, rng):
    """Started with its standard streams closed, as some launchers start programs, the program runs as
    with them open: the line it has to say (here: no Japanese font) goes nowhere, and a quit signal still
    ends it through its shutdown."""
    conf = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts", "dejavu-only.conf")
    with Desktop(panel_height=PANEL) as d:
        for closing in (">&- 2>&-", "<&- >&- 2>&-"):
            what = f"zumbelo {closing}"
            process = d.start(["sh", "-c", f'exec "$0" {closing}', program_path], env={"FONTCONFIG_FILE": conf})

            def charm():
                if process.poll() is not None:
                    raise Failure(f"{what}: the program ended at its start with {process.returncode}")
                w = d.window_named("frmHand")
                return w if w is not None and d.viewable(w) else None

            wait_for(f"{what}: the charm", charm)
            time.sleep(1)  # the font line is written at the first idle moment
            expect(process.poll() is None, f"{what}: the program ended by itself with {process.returncode}")
            process.send_signal(signal.SIGTERM)
            try:
                returned = process.wait(timeout=PROMPTLY)
            except subprocess.TimeoutExpired:
                process.kill()
                raise Failure(f"{what}: SIGTERM did not end the program")
            expect(returned == 0, f"{what}: SIGTERM ended the program with {returned}")


# How long the program gives its start before it ends with one line, and what a loaded machine adds.
START_DEADLINE = 10
ENDS_AFTER_DEADLINE = START_DEADLINE + PROMPTLY


def listening(family, address):
    """A socket that takes connections and never answers them, as a wrong port or a hung server does."""
    import socket
    sock = socket.socket(family, socket.SOCK_STREAM)
    try:
        sock.bind(address)
    except OSError:
        sock.close()
        return None
    sock.listen(8)
    return sock


def silent_display():
    """A display name whose socket takes the connection and never answers, and the socket: over TCP, and
    on the abstract local socket an X display's name leads to first. Its numbers are the tests' own
    where ZUMBELO_TEST_DISPLAYS gives them."""
    import socket
    numbers = test_displays() or range(300, 400)
    for number in numbers:
        sock = listening(socket.AF_INET, ("127.0.0.1", 6000 + number))
        if sock is not None:
            yield f"127.0.0.1:{number}", sock
            break
    for number in numbers:
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue  # a real server's
        sock = listening(socket.AF_UNIX, f"\0/tmp/.X11-unix/X{number}")
        if sock is not None:
            yield f":{number}", sock
            break


def ends_with_one_line(process, what, timeout, code=1):
    """The program ends within `timeout` seconds, with `code`; gives the one line it said."""
    try:
        returned = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure(f"{what}: the program did not end")
    errors = process.stderr.read().decode(errors="replace")
    expect(returned == code, f"{what}: the program ended with {returned}, not {code}: {errors!r}")
    expect(errors.count("\n") == 1 and errors.startswith("zumbelo: ") and errors[:-1].isprintable(),
           f"{what}: the program said {errors!r}")
    return errors


def unusable_displays(program_path, artifacts, rng):
    """Displays that cannot be used: one that takes the connection and never answers, one that wants a
    cookie the program lacks, one with no free client slot, and one with a single free slot, which the
    program's own connection takes. The program ends in one line with status 1, by itself after its
    deadline where nothing answers; a quit signal meanwhile ends it without speaking of a shutdown that
    never began."""
    with tempfile.TemporaryDirectory(prefix="zumbelo-xdg-") as runtime_dir:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            env.pop(key, None)
        for display, sock in silent_display():
            with sock:
                what = f"DISPLAY={display}, which never answers"
                started = time.monotonic()
                process = subprocess.Popen([program_path], env=dict(env, DISPLAY=display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                errors = ends_with_one_line(process, what, ENDS_AFTER_DEADLINE)
                expect(time.monotonic() - started >= START_DEADLINE - 0.5, f"{what}: it ended before its deadline")
                expect(f"connecting to the X display '{display}' did not end within" in errors,
                       f"{what}: the program said {errors!r}")

                what = f"SIGTERM while connecting to {display}"
                process = subprocess.Popen([program_path], env=dict(env, DISPLAY=display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                time.sleep(1)
                process.send_signal(signal.SIGTERM)
                errors = ends_with_one_line(process, what, 5 + PROMPTLY, code=-signal.SIGTERM)
                expect(errors == f"zumbelo: asked to quit while still connecting to the X display '{display}'; "
                       "ending at once\n", f"{what}: the program said {errors!r}")

        # A server that wants a cookie the program has none of: its reason, quoted on the program's line.
        cookies = os.path.join(runtime_dir, "server-cookies")
        subprocess.run(["xauth", "-f", cookies, "add", ":65000", ".", "00" * 16], check=True, timeout=PROMPTLY,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        servers = bare_server("1024x768x24", extra=("-auth", cookies))
        name = next(servers)
        try:
            what = f"{name}, which wants a cookie"
            process = subprocess.Popen([program_path], env=dict(env, DISPLAY=name, HOME=runtime_dir),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            errors = ends_with_one_line(process, what, PROMPTLY * 2)
            expect(f"cannot open DISPLAY '{name}' (it says 'Authorization required" in errors,
                   f"{what}: the program said {errors!r}")
        finally:
            servers.close()

        # Every client slot but one taken: the program's claim on the display takes the last, Qt's own
        # connection finds none.
        from Xlib import display as xdisplay
        servers = bare_server("1024x768x24", extra=("-maxclients", "64"))
        name = next(servers)
        held = []
        try:
            while True:
                try:
                    held.append(xdisplay.Display(name))
                except Exception:
                    break
            expect(held, f"{name}: no client could connect")
            # None free: the server's reason, quoted on the program's own line.
            what = f"{name} with no free client slot"
            process = subprocess.Popen([program_path], env=dict(env, DISPLAY=name), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
            errors = ends_with_one_line(process, what, PROMPTLY * 2)
            expect(f"cannot open DISPLAY '{name}' (it says 'Maximum number of clients reached')" in errors,
                   f"{what}: the program said {errors!r}")
            held.pop().close()
            time.sleep(0.2)  # the server lets the slot go
            what = f"{name} with one free client slot"
            process = subprocess.Popen([program_path], env=dict(env, DISPLAY=name), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
            errors = ends_with_one_line(process, what, PROMPTLY * 2)
            expect(f"'{name}'" in errors and "no more clients" in errors, f"{what}: the program said {errors!r}")
        finally:
            for connection in held:
                connection.close()
            servers.close()


def looping_inputs(program_path, artifacts, rng):
    """A font configuration or an X authority file that is a device would be read for good, so the program
    refuses it at once, in one line with status 1."""
    with Desktop(panel_height=PANEL) as d:
        for name in ("FONTCONFIG_FILE", "XAUTHORITY"):
            refused([program_path], dict(d.env, **{name: "/dev/zero"}), f"{name}=/dev/zero",
                    f"{name} '/dev/zero' is a character device")


def small_address_space(program_path, artifacts, rng):
    """In an address space too small for Qt's accessibility bridge to start its session-bus thread, the
    bridge waits for that thread for good: the program ends by itself after its deadline, and its last
    line says what was running. A Qt whose bridge fits in it (Qt 6.8's does) may start as usual instead:
    then the charm shows and a quit signal ends the program."""
    with Desktop(panel_height=PANEL) as d:
        what = "ulimit -v 100000"
        process = d.start(["prlimit", f"--as={100000 * 1024}", program_path], stderr=subprocess.PIPE)
        try:
            returned = process.wait(timeout=ENDS_AFTER_DEADLINE + 9)
        except subprocess.TimeoutExpired:
            charm = d.window_named("frmHand")
            if charm is None or not d.viewable(charm):
                process.kill()
                raise Failure(f"{what}: the program did not end, and shows no charm")
            process.send_signal(signal.SIGTERM)
            try:
                returned = process.wait(timeout=PROMPTLY)
            except subprocess.TimeoutExpired:
                process.kill()
                raise Failure(f"{what}: the program ran, and did not end on SIGTERM")
            expect(returned == 0, f"{what}: the program ran, and ended with {returned} on SIGTERM")
            return
        errors = process.stderr.read().decode(errors="replace")
        expect(returned == 1, f"{what}: the program ended with {returned}: {errors!r}")
        last = errors.splitlines()[-1] if errors else ""
        # Qt 6.4 waits in its accessibility bridge; Qt 6.8, where it waits at all, sooner, on the X display.
        # The allowance grows with the time the display took to answer: a few seconds more under load.
        steps = (r"Qt's accessibility bridge \(on the session bus\)", "Qt on the X display " + re.escape(f"'{d.name}'"))
        expect(re.fullmatch(rf"zumbelo: starting ({'|'.join(steps)}) did not end within 1\d seconds; ending", last),
               f"{what}: the program said {errors!r}")


def raw_environment(program_path, artifacts, rng):
    """Environment values that Qt or the session library would repeat raw (an escape sequence that retitles
    the terminal): the program ignores them, says so in one line with the value escaped, and runs."""
    title = "\x1b]0;PWN\x07"
    with tempfile.TemporaryDirectory(prefix="zumbelo-xdg-") as runtime_dir, Desktop(panel_height=PANEL) as d:
        for name, value in (("QT_STYLE_OVERRIDE", title), ("SESSION_MANAGER", f"local/{title}")):
            what = f"{name}={value!r}"
            with subprocess.Popen([program_path], env=dict(d.env, XDG_RUNTIME_DIR=runtime_dir, **{name: value}),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) as process:
                def charm():
                    if process.poll() is not None:
                        raise Failure(f"{what}: the program ended: {process.stderr.read()!r}")
                    w = d.window_named("frmHand")
                    return w if w is not None and d.viewable(w) else None

                wait_for(f"{what}: the charm", charm)
                time.sleep(0.5)
                process.send_signal(signal.SIGTERM)
                try:
                    returned = process.wait(timeout=PROMPTLY)
                except subprocess.TimeoutExpired:
                    process.kill()
                    raise Failure(f"{what}: the program did not end")
                errors = process.stderr.read().decode(errors="replace")
                expect(returned == 0, f"{what}: the program ended with {returned}: {errors!r}")
                expect(errors.startswith(f"zumbelo: ignoring {name}=") and "\\e]0;PWN\\x07'" in errors
                       and errors.count("\n") == 1 and errors[:-1].isprintable(),
                       f"{what}: the program said {errors!r}")


SCENARIOS = {
    "quit_signals": quit_signals,
    "x_server_dies": x_server_dies,
    "window_closes": window_closes,
    "hundred_draws": hundred_draws,
    "odd_displays": odd_displays,
    "few_descriptors": few_descriptors,
    "stuck_shutdown": stuck_shutdown,
    "no_fonts": no_fonts,
    "odd_scales": odd_scales,
    "closed_streams": closed_streams,
    "unusable_displays": unusable_displays,
    "looping_inputs": looping_inputs,
    "small_address_space": small_address_space,
    "raw_environment": raw_environment,
}

def commit_seed():
    """The seed of this tree: the first 30 bits of its commit's id, or 0 outside a git checkout."""
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        commit = subprocess.run(["git", "-C", here, "rev-parse", "HEAD"], capture_output=True, text=True,
                                check=True, timeout=10).stdout.strip()
        return int(commit[:8], 16) >> 2
    except (OSError, subprocess.SubprocessError, ValueError):
        return 0


if __name__ == "__main__":
    name, program, artifact_dir = sys.argv[1:4]
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else commit_seed()
    print(f"{name}: seed {seed}; replay with: {' '.join(sys.argv[:4])} {seed}", flush=True)
    fail_before_time_limit()
    try:
        SCENARIOS[name](program, os.path.join(artifact_dir, name), random.Random(seed))
    except Failure as failure:
        steps = [f"{s.lineno}: {s.line}" for s in traceback.extract_tb(failure.__traceback__)[1:-1]]
        print(f"{name} (seed {seed}): {failure}\n  " + "\n  ".join(steps), file=sys.stderr)
        sys.exit(1)
    print(f"{name}: ok (seed {seed})")
