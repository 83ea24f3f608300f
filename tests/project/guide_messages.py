#!/usr/bin/env python3
"""The user's guide (docs/guide-ru.md) against the program: every message its table lists must be one
the program writes, and every picture it shows must exist. A message's fixed parts (between the
"…" that stand for what the program fills in) are each looked up in the string literals of src/,
adjacent literals joined and split at their %1-style places. Usage: guide_messages.py SOURCE_DIR"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
guide = (root / "docs" / "guide-ru.md").read_text(encoding="utf-8")

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
literal_run = re.compile(LITERAL + r'(?:\s*' + LITERAL + r')*')
one_literal = re.compile(LITERAL)
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def decoded(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


fragments = set()
for source in list((root / "src").rglob("*.cpp")) + list((root / "src").rglob("*.h")):
    code = source.read_text(encoding="utf-8", errors="replace")
    for run in literal_run.finditer(code):
        text = "".join(decoded(lit.group(0)[1:-1]) for lit in one_literal.finditer(run.group(0)))
        fragments.update(re.split(r'%\d', text))

block = re.search(r'<!-- messages -->(.*?)<!-- /messages -->', guide, re.S)
if not block:
    sys.exit("docs/guide-ru.md has no <!-- messages --> table")
messages = re.findall(r'^\|\s*«(.+?)»\s*\|', block.group(1), re.M)
if not messages:
    sys.exit("the guide's message table lists no message")

failed = False
for message in messages:
    for part in (part.strip() for part in message.split("…")):
        if len(part) < 3:
            continue
        if not any(part in fragment for fragment in fragments):
            print(f"the guide lists «{message}», but the program writes no «{part}»")
            failed = True

for picture in re.findall(r'!\[[^\]]*\]\(([^)]+)\)', guide):
    if not (root / "docs" / picture).is_file():
        print(f"the guide shows {picture}, which is not in docs/")
        failed = True

print(f"{len(messages)} messages of the guide checked")
sys.exit(1 if failed else 0)
