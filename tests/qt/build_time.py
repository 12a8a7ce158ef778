"""How long the real-window tests' waits may take in this build."""
import os

# How much longer than a plain build's every wait may take: the test runner sets it for the slower builds
# (the sanitizers'), so a deadline means the same on a loaded machine whatever the build.
TIME_SCALE = max(1.0, float(os.environ.get("ZUMBELO_TIME_SCALE", "1")))


def in_this_build(seconds):
    """A deadline of `seconds` in a plain build, for this build."""
    return seconds * TIME_SCALE
