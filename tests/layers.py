"""The tree keeps its layers: the core includes no toolkit, X or Windows header and no backend's, and of
the program's code only platform/x11 includes an X header.

    layers.py SOURCE_DIR"""

import pathlib
import re
import sys

CORE = ("app", "charm", "shapes", "fortune", "effects")
PROGRAM = CORE + ("platform", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
X_HEADER = re.compile(r"^(xcb|X11)/")
CORE_FORBIDDEN = re.compile(r"^(Q|xcb/|X11/|windows\.h$|platform/(qt|x11|win32|sim)/)")


def includes(root, folders):
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                    yield path.relative_to(root), header


root = pathlib.Path(sys.argv[1])
wrong = [f"{path}: {header} (the core sees only platform/)"
         for path, header in includes(root, CORE) if CORE_FORBIDDEN.match(header)]
wrong += [f"{path}: {header} (X is spoken in platform/x11 alone)"
          for path, header in includes(root, PROGRAM)
          if X_HEADER.match(header) and path.parts[:2] != ("platform", "x11")]
if wrong:
    print("includes across the layers:\n  " + "\n  ".join(wrong), file=sys.stderr)
    sys.exit(1)
print("every include keeps to its layer")
