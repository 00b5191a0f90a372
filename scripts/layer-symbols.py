#!/usr/bin/env python3
"""The layer order as the linker sees it: no game library may need a symbol
that only a library above it defines.

  scripts/layer-symbols.py LIB.a LIB.a ...   (the game libraries, lowest first)

For each library, the symbols it uses but does not define (nm -u) are looked up
in the libraries above it; a strong definition there (code or data, not a weak
inline copy) is a call against the order, and is listed with the object file
that makes it. CTest runs this on the built libraries (architecture_layer_symbols).
"""
import subprocess
import sys


def nm(path, *flags):
    out = subprocess.run(["nm", "--format=posix", *flags, path], check=True, capture_output=True, text=True).stdout
    member = None
    for line in out.splitlines():
        if line.endswith(":") and "[" in line:  # "lib.a[Member.o]:"
            member = line[line.index("[") + 1:line.rindex("]")]
            continue
        parts = line.split()
        if len(parts) >= 2:
            yield member, parts[0], parts[1]


def main(libs):
    if not libs:
        print(__doc__)
        return 2
    defined = []  # per library: every symbol it defines (any kind)
    strong = []   # per library: symbol -> object file, for code and data definitions
    used = []     # per library: (object file, symbol) it needs from outside
    for lib in libs:
        d, s = set(), {}
        for member, sym, kind in nm(lib, "--defined-only"):
            d.add(sym)
            if kind in "TDBR":
                s.setdefault(sym, member)
        defined.append(d)
        strong.append(s)
        used.append([(member, sym) for member, sym, kind in nm(lib, "-u") if sym not in d])
    bad = []
    for i, lib in enumerate(libs):
        below = set().union(*defined[:i]) if i else set()
        for member, sym in used[i]:
            if sym in below:
                continue
            for j in range(i + 1, len(libs)):
                if sym in strong[j]:
                    bad.append(f"{lib.rsplit('/', 1)[-1]}[{member}] needs {sym} of "
                               f"{libs[j].rsplit('/', 1)[-1]}[{strong[j][sym]}]")
                    break
    if bad:
        print("layer-symbols: game libraries that need a library above them:")
        for line in sorted(set(bad)):
            print("  " + line)
        print("(demangle with c++filt)")
        return 1
    print(f"layer-symbols: {len(libs)} game libraries, none needs one above it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
