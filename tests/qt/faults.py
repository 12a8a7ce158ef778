"""The zumbelo program on a real X server when things go wrong: quit signals at any moment of a draw, the X
server going away, the desktop closing each window of the scene, and a hundred draws in one process.

    faults.py SCENARIO PROGRAM ARTIFACT_DIR [SEED]

Moments are drawn from SEED, by default one taken from the checked-out commit, so that a run of the same
tree draws the same moments. The seed is printed first, with the command line that replays the run."""

import glob
import os
import random
import signal
import subprocess
import sys
import time
import traceback

from Xlib import X, error, protocol

from real_windows import Program, expect, floor_line, to_pixels
from xsession import Desktop, Failure, fail_before_time_limit, in_this_build, wait_for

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
    if "ASAN_OPTIONS" in env:
        # Qt ends the program with exit(1) from its event loop, tearing nothing down: a leak check there
        # lists only what fontconfig and Qt still held.
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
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
    number of X windows after every draw. The program's clock runs ten times fast (libfaketime), so
    the hundred take about four minutes, not twelve."""
    faketime = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
    expect(faketime, "libfaketime is not installed")
    with Desktop(panel_height=PANEL) as d:
        env = dict(d.env, LD_PRELOAD=faketime[0], FAKETIME="+0 x10", FAKETIME_DONT_RESET="1")
        p = Program(d, program_path, env=env)
        slip = d.window_named("frmDish")
        floor_px = to_pixels(floor_line(d))
        base = resource_base(d, p.charm)
        figures = []
        for n in range(1, 101):
            p.pick_category(n % 5)
            wait_for(f"draw {n} to end", lambda: d.viewable(slip) and
                     d.position(slip)[1] + SLIP_HEIGHT_PX == floor_px and not visible(d, "Beans(1)"),
                     timeout=30, interval=0.01)
            time.sleep(0.2)  # the draw's last pump, and the menu's window going
            figures.append((rss_kib(p.process.pid), windows_of(d, base)))
        warm_rss, warm_windows = figures[9]
        for n, (rss, windows) in enumerate(figures[10:], start=11):
            expect(windows == warm_windows, f"after draw {n} the program has {windows} X windows, "
                   f"{warm_windows} after draw 10")
        last_rss = figures[-1][0]
        print(f"RSS after draw 10: {warm_rss} KiB, after draw 100: {last_rss} KiB; "
              f"{warm_windows} X windows throughout")
        expect(last_rss - warm_rss <= 2048, f"RSS grew from {warm_rss} KiB after draw 10 to {last_rss} KiB")
        p.terminate()


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("the program is gone")


def resource_base(desktop, window):
    """The part of an X id that names the client that made it."""
    return window.id & ~desktop.x.display.info.resource_id_mask


def windows_of(desktop, base):
    """Every X window the client with this id base holds, mapped or not, anywhere in the tree."""
    mask = desktop.x.display.info.resource_id_mask
    count = 0
    pending = [desktop.root]
    while pending:
        window = pending.pop()
        try:
            children = window.query_tree().children
        except Exception:
            continue  # gone meanwhile
        for child in children:
            count += (child.id & ~mask) == base
            pending.append(child)
    return count


SCENARIOS = {
    "quit_signals": quit_signals,
    "x_server_dies": x_server_dies,
    "window_closes": window_closes,
    "hundred_draws": hundred_draws,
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
