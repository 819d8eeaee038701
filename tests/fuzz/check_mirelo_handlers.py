#!/usr/bin/env python3
"""Checks that fuzz_mirelo_rest's table names every REST reply handler the asset-service client
and its desktop agent declare (each member with the reply handlers' signature), and nothing
else. Usage: check_mirelo_handlers.py SOURCE_ROOT"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
# The reply handlers' signature: (QString&, void* blindData, int status, MireloReplyHeaders&).
signature = re.compile(r"void\s+(\w+)\s*\(\s*QString&\s*\w*\s*,\s*void\*\s*\w*\s*,\s*int\s*\w*\s*,"
                       r"\s*MireloReplyHeaders&")
# Handlers no request of the program is answered with.
not_the_services = {"recordReply"}  # the test programs' recorder

declared = set()
for header in ("app/mirelo/mirelo.h", "app/mirelo/mireloagentuploader.h"):
    declared |= set(signature.findall((root / header).read_text()))
declared -= not_the_services

table = (root / "tests/fuzz/MireloRestRepliesFuzz.cpp").read_text()
listed = re.findall(r"^\s*(?:MIRELO|AGENT)\((\w+),", table, re.M)
problems = []
for name in sorted(declared - set(listed)):
    problems.append("no entry for the handler " + name)
for name in sorted(set(listed) - declared):
    problems.append("an entry for " + name + ", which is no handler")
for name in sorted({n for n in listed if listed.count(n) > 1}):
    problems.append("two entries for " + name)
for problem in problems:
    print(problem)
print("%d handlers, %d entries" % (len(declared), len(listed)))
sys.exit(1 if problems else 0)
