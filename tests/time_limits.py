"""Every test of the suite has a time limit of its own, shorter than CTest's default of 25 minutes, so that
a hang fails where it stands instead of holding the run.

    time_limits.py CTEST BUILD_DIR"""

import json
import subprocess
import sys

CTEST_DEFAULT_SECONDS = 1500


def limit(test):
    for prop in test.get("properties", []):
        if prop["name"] == "TIMEOUT":
            return float(prop["value"])
    return None


ctest, build_dir = sys.argv[1:3]
listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True, capture_output=True,
                         text=True).stdout
tests = json.loads(listing)["tests"]
unlimited = [t["name"] for t in tests if not 0 < (limit(t) or 0) < CTEST_DEFAULT_SECONDS]
if unlimited:
    print(f"these tests would wait {CTEST_DEFAULT_SECONDS // 60} minutes on a hang:\n  " + "\n  ".join(unlimited),
          file=sys.stderr)
    sys.exit(1)
print(f"each of {len(tests)} tests has a time limit")
