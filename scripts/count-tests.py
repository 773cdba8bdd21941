#!/usr/bin/env python3
"""Counts the test cases in CTest JUnit files (ctest --output-junit) and prints
"PASSED FAILED SKIPPED". A GoogleTest program counts its cases, from its own
summary lines; a script that ends with "N passed, N failed" counts its checks;
any other CTest entry counts as one case. An entry that failed without
naming a failed case (a crash, a leak found at exit) counts one failure more.
Usage: count-tests.py JUNIT.xml..."""
import re
import sys
import xml.etree.ElementTree as ET

GTEST = {
    "passed": re.compile(r"^\[  PASSED  \] (\d+) tests?\.", re.M),
    "failed": re.compile(r"^\[  FAILED  \] (\d+) tests?, listed below", re.M),
    "skipped": re.compile(r"^\[  SKIPPED \] (\d+) tests?, listed below", re.M),
}
SCRIPT = re.compile(r"^(\d+) passed, (\d+) failed$", re.M)


def count(case):
    out = (case.findtext("system-out") or "").replace("\r", "")
    status = case.get("status")
    if status in ("notrun", "disabled"):
        return 0, 0, 1
    gtest = {k: sum(int(n) for n in r.findall(out)) for k, r in GTEST.items()}
    scripts = SCRIPT.findall(out)
    if GTEST["passed"].search(out) or gtest["failed"]:
        passed, failed, skipped = gtest["passed"], gtest["failed"], gtest["skipped"]
    elif scripts:
        passed, failed, skipped = int(scripts[-1][0]), int(scripts[-1][1]), 0
    else:
        passed, failed, skipped = (1, 0, 0) if status == "run" else (0, 0, 0)
    if status != "run" and failed == 0:
        failed = 1
    return passed, failed, skipped


totals = [0, 0, 0]
for path in sys.argv[1:]:
    try:
        cases = ET.parse(path).getroot().iter("testcase")
    except (OSError, ET.ParseError) as error:
        print(f"count-tests: {path}: {error}", file=sys.stderr)
        totals[1] += 1
        continue
    for case in cases:
        for i, n in enumerate(count(case)):
            totals[i] += n
print(*totals)
