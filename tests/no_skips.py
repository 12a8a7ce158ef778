"""No test of the suite can turn a failure into a skip: CTest knows no skip code for any test, and no skip
pattern but GoogleTest's own, which only an explicit GTEST_SKIP prints.

    no_skips.py CTEST BUILD_DIR"""

import json
import subprocess
import sys

GTEST_SKIPPED = r"\[  SKIPPED \]"


def skips(prop):
    if prop["name"] == "SKIP_RETURN_CODE":
        return True
    if prop["name"] == "SKIP_REGULAR_EXPRESSION":
        return any(pattern != GTEST_SKIPPED for pattern in prop["value"])
    return False


ctest, build_dir = sys.argv[1:3]
listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True, capture_output=True,
                         text=True).stdout
tests = json.loads(listing)["tests"]
skipping = [f"{t['name']} ({p['name']})" for t in tests for p in t.get("properties", []) if skips(p)]
if skipping:
    print("these tests can pass a failure off as a skip:\n  " + "\n  ".join(skipping), file=sys.stderr)
    sys.exit(1)
print(f"none of {len(tests)} tests can skip")
