#!/usr/bin/env python3
"""The core's layers, as the includes of its files show them.

Fails, naming the file and line, when
- a file includes a header of a layer above its own (system < text < net < board < files < run);
- a header brings in the header of a third-party library from outside the layer that wraps that
  library, or is included by a file of another layer while it brings one in (itself or through the
  headers of ours it includes): the library would then reach a layer that does not link it.

Usage: layer_includes.py SRC_CORE_FOLDER
"""
import re
import sys
from pathlib import Path

LAYERS = ["system", "text", "net", "board", "files", "run"]
# The start of a third-party header's name, and the layer that wraps that library.
LIBRARY_LAYERS = {
    "curl/": "net",
    "brotli/": "net",
    "libdeflate.h": "net",
    "openssl/": "net",
    "nlohmann/": "text",
    "simdjson": "text",
    "sqlite3.h": "files",
    "libpq-fe.h": "files",
    "xlsxwriter.h": "files",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes_of(path):
    """(line number, our header as "layer/name.h" or None, third-party header or None) per include."""
    found = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        name = match.group(2)
        if match.group(1) == '"' and name.split("/")[0] in LAYERS:
            found.append((number, name, None))
        elif any(name.startswith(start) for start in LIBRARY_LAYERS):
            found.append((number, None, name))
    return found


def library_layer(header):
    return next(layer for start, layer in LIBRARY_LAYERS.items() if header.startswith(start))


def main(core):
    files = {}
    for layer in LAYERS:
        for path in sorted((core / layer).glob("*")):
            if path.suffix in (".h", ".cpp"):
                files[f"{layer}/{path.name}"] = includes_of(path)

    # The third-party headers each of our headers brings in: its own and those of the headers it includes.
    brought = {}

    def brings(name, seen=()):
        if name not in brought:
            found = {}
            for number, ours, theirs in files.get(name, []):
                if theirs:
                    found.setdefault(theirs, f"{name}:{number}")
                elif ours and ours not in seen:
                    for header, where in brings(ours, seen + (name,)).items():
                        found.setdefault(header, where)
            brought[name] = found
        return brought[name]

    problems = []
    for name, includes in files.items():
        layer = name.split("/")[0]
        for number, ours, theirs in includes:
            where = f"src/core/{name}:{number}"
            if theirs and name.endswith(".h") and library_layer(theirs) != layer:
                problems.append(f"{where}: the header includes <{theirs}>, which is {library_layer(theirs)}/'s to wrap")
            if not ours:
                continue
            included_layer = ours.split("/")[0]
            if LAYERS.index(included_layer) > LAYERS.index(layer):
                problems.append(f"{where}: {layer}/ includes {ours}, of the layer above it {included_layer}/")
            elif included_layer != layer:
                for header, origin in sorted(brings(ours).items()):
                    problems.append(f"{where}: {layer}/ includes {ours}, which brings in <{header}> "
                                    f"(src/core/{origin})")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(Path(sys.argv[1])))
