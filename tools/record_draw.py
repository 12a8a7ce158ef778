"""Records the zumbelo program on a private X desktop for the README: an animated GIF of one whole draw
(menu, shake, bean, sparks, slip), a still of each of those stages, and, on request, the five categories'
slips side by side as the real-window test keeps them.

    record_draw.py PROGRAM OUTPUT_DIR [--five-slips]
    record_draw.py --check-menu PROGRAM MENU_PNG ARTIFACT_DIR

Writes draw.gif, menu.png, shake.png, bean.png, sparks.png and slip.png (and five-slips.png,
five-slips-x3.png) into OUTPUT_DIR. With --check-menu it records the menu's still alone, as the README's
is recorded, and fails unless MENU_PNG shows the same pixels (the menu is not random, so a picture made from
an older tree differs); the still it made is kept in ARTIFACT_DIR. Everything it starts it stops."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "qt"))
import Xlib.error  # noqa: E402
import real_windows  # noqa: E402
from real_windows import PANEL, Program, floor_line, to_pixels  # noqa: E402
from xsession import SCREEN, Desktop, X, wait_for  # noqa: E402

FRAME_SECONDS = 0.05
STAGES = ("menu", "shake", "bean", "sparks", "slip")


class Recorder:
    """Grabs one part of the screen as raw frames, each with the time it was taken and its stage."""

    def __init__(self, desktop, box):
        self.desktop = desktop
        self.box = box
        self.frames = []  # (seconds, stage, BGRX bytes, how telling the frame is for its stage)

    def grab(self, stage, weight=0):
        x, y, w, h = self.box
        image = self.desktop.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        self.frames.append((time.monotonic(), stage, image.data, weight))

    def write_png(self, frame, path, workdir):
        raw = os.path.join(workdir, "frame.bgra")
        with open(raw, "wb") as f:
            f.write(frame[2])
        w, h = self.box[2:]
        subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", f"bgra:{raw}", "-alpha", "off",
                        "-strip", path], check=True, timeout=60)

    def write_gif(self, path, workdir, hold_last=2.5):
        argv = ["convert", "-loop", "0"]
        for i, frame in enumerate(self.frames):
            raw = os.path.join(workdir, f"{i:04d}.bgra")
            with open(raw, "wb") as f:
                f.write(frame[2])
            following = self.frames[i + 1][0] if i + 1 < len(self.frames) else frame[0] + hold_last
            delay = max(2, round((following - frame[0]) * 100))
            w, h = self.box[2:]
            argv += ["-delay", str(delay), "-size", f"{w}x{h}", "-depth", "8", f"bgra:{raw}"]
        # One shared palette (no dither, so flat colours stay flat), then only what changed per frame.
        argv += ["-alpha", "off", "-dither", "None", "+map", "-layers", "Optimize", path]
        subprocess.run(argv, check=True, timeout=300)


def stage_now(d, charm, home):
    """The stage the draw is in, and how well a frame now would show it: the charm's distance from home
    in the shake, the number of sparks in the burst, the bean's height above the floor."""
    roles = d.shown_roles()
    sparks = sum(r.startswith("Dots(") for r in roles)
    if sparks:
        return "sparks", sparks
    if "frmDish" in roles:
        return "slip", 0
    beans = [w for w in (d.window_named(r) for r in roles if "Bean" in r) if w is not None]
    if beans:
        return "bean", -d.position(beans[0])[1]
    x, y = d.position(charm)
    return "shake", abs(x - home[0]) + abs(y - home[1])


def telling_frame(stage, frames):
    """The still of a stage: the slip once it has risen, the bean on its way, and otherwise the last of
    the frames that show the stage best (the charm furthest from home, the burst while every spark is
    still alight and spread wide)."""
    if stage == "slip":
        return frames[-1]
    if stage == "bean":
        return frames[len(frames) // 3]
    best = max(f[3] for f in frames)
    return [f for f in frames if f[3] == best][-1]


def open_scene(d, program_path):
    """The program on the recording's desktop, and the recorder of the part of the screen it is seen in."""
    d.paint_background()  # the wooden charm and the white slip stand out on it
    p = Program(d, program_path)
    home = d.position(p.charm)
    floor_px = to_pixels(floor_line(d))
    # The menu opens to the right of the pointer; the bean bounces away to either side.
    left = max(0, home[0] - 300)
    box = (left, floor_px - 262, min(SCREEN[0] - left, 720), 274)
    return p, Recorder(d, box)


def grab_menu(d, p, rec):
    """The menu's still: its submenu open, 恋愛運 chosen (the draw that follows drops a heart)."""
    p.open_menu()
    p.keys("Down", "Right")
    wait_for("the submenu", lambda: len(d.popups()) == 2)
    p.keys("Down", "Down")
    time.sleep(0.3)
    rec.grab("menu")


def record(program_path, out_dir):
    with Desktop(panel_height=PANEL) as d:
        p, rec = open_scene(d, program_path)
        home = d.position(p.charm)
        floor_px = to_pixels(floor_line(d))
        grab_menu(d, p, rec)
        rec.frames.append((rec.frames[-1][0] + 1.5, "menu", rec.frames[-1][2], 0))  # hold the menu a while

        start = time.monotonic()
        p.keys("Return")
        slip = d.window_named("frmDish")
        while True:
            taken = time.monotonic()
            try:
                stage = stage_now(d, p.charm, home)
            except Xlib.error.XError:  # a menu window went away while it was being looked at
                stage = (rec.frames[-1][1], 0)
            rec.grab(*stage)
            if rec.frames[-1][1] == "slip" and d.position(slip)[1] + 112 == floor_px and \
                    not any(r.startswith("Dots(") for r in d.shown_roles()):
                break
            if taken - start > 30:
                raise SystemExit("record_draw: the draw did not end within 30 s")
            time.sleep(max(0.0, FRAME_SECONDS - (time.monotonic() - taken)))

        workdir = tempfile.mkdtemp(prefix="zumbelo-record-")
        try:
            os.makedirs(out_dir, exist_ok=True)
            rec.write_gif(os.path.join(out_dir, "draw.gif"), workdir)
            for stage in STAGES:
                frames = [f for f in rec.frames if f[1] == stage]
                if not frames:
                    raise SystemExit(f"record_draw: no frame of the {stage}")
                rec.write_png(telling_frame(stage, frames), os.path.join(out_dir, f"{stage}.png"), workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        p.terminate()


def five_slips(program_path, out_dir):
    workdir = tempfile.mkdtemp(prefix="zumbelo-slips-")
    try:
        real_windows.slip_titles(program_path, workdir)
        for name in ("five-slips.png", "five-slips-x3.png"):
            subprocess.run(["convert", os.path.join(workdir, name), "-strip", os.path.join(out_dir, name)],
                           check=True, timeout=60)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def check_menu(program_path, picture, artifacts):
    """Fails unless `picture` holds the pixels of the menu's still as the program draws it now."""
    os.makedirs(artifacts, exist_ok=True)
    fresh = os.path.join(artifacts, "menu-now.png")
    with Desktop(panel_height=PANEL) as d:
        p, rec = open_scene(d, program_path)
        grab_menu(d, p, rec)
        workdir = tempfile.mkdtemp(prefix="zumbelo-menu-")
        try:
            rec.write_png(rec.frames[-1], fresh, workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        p.keys("Escape", "Escape")
        p.terminate()

    def rgb(path):
        return subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                              capture_output=True, timeout=60).stdout

    def size(path):
        return subprocess.run(["identify", "-format", "%wx%h", path], check=True, capture_output=True,
                              text=True, timeout=60).stdout

    if size(picture) != size(fresh) or rgb(picture) != rgb(fresh):
        differ = sum(a != b for a, b in zip(rgb(picture), rgb(fresh))) // 3 if size(picture) == size(fresh) else None
        what = f"{differ} pixels differ" if differ is not None else f"{size(picture)}, not {size(fresh)}"
        print(f"record_draw: {picture} is not the menu the program draws ({what}; it draws {fresh}): "
              "run scripts/readme-pictures.sh and commit docs/images/", file=sys.stderr)
        sys.exit(1)
    print("record_draw: the menu picture is the menu the program draws")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--check-menu":
        check_menu(*sys.argv[2:5])
        sys.exit(0)
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--five-slips"):
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        sys.exit(2)
    record(sys.argv[1], sys.argv[2])
    if len(sys.argv) == 4:
        five_slips(sys.argv[1], sys.argv[2])
    print(f"record_draw: pictures in {sys.argv[2]}")
