#!/usr/bin/env python3
"""Holds the project's sources to the dependency rules of docs/ARCHITECTURE.md.

Reads the two tables there (which folder may include which, and which folders may include the
headers that tie code to a host or a browser), then checks every #include of every C++ source
in git, and every CMake file for sources compiled from another folder by path. Prints each
breach as FILE:LINE: what is wrong, and exits 1 if there is any.

    scripts/check_includes.py            # from anywhere in the work tree
"""
import fnmatch
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RULES = ROOT / "docs" / "ARCHITECTURE.md"
SOURCE_PATTERNS = ["*.cpp", "*.h"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY_KINDS = {"library", "system code"}


def tracked(*patterns):
    out = subprocess.run(["git", "ls-files", "--", *patterns], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if (ROOT / line).is_file()]


def table_after(marker, text):
    """The rows of the Markdown table that follows `marker`, as lists of cells."""
    lines = text[text.index(marker) + len(marker):].lstrip("\n").splitlines()
    rows = []
    for line in lines:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not set("".join(cells)) <= set("-: "):
            rows.append(cells)
    return rows[1:]  # without the heading


def quoted(cell):
    return re.findall(r"`([^`]+)`", cell)


class Rules:
    def __init__(self, text):
        self.kind = {}       # folder ("host/cli") -> "library", "system code", ...
        self.allowed = {}    # folder -> folders and single headers it may include
        for folders, kind, may in table_after("<!-- include rules: folders -->", text):
            for folder in quoted(folders):
                self.kind[folder.rstrip("/")] = kind
                self.allowed[folder.rstrip("/")] = may
        for folder, may in self.allowed.items():
            names = {name.rstrip("/") for name in quoted(may)}
            if "any folder" in may:
                names |= set(self.kind)
            if "every library" in may:
                names |= {f for f, k in self.kind.items() if k in LIBRARY_KINDS}
            self.allowed[folder] = names | {folder}
        self.headers = []    # (patterns, folders allowed)
        for patterns, folders in table_after("<!-- include rules: headers -->", text):
            self.headers.append((quoted(patterns), {f.rstrip("/") for f in quoted(folders)}))

    def folder_of(self, path):
        """The folder with a row of its own that holds `path`: the longest that fits."""
        best = None
        for folder in self.kind:
            if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def may_include(self, folder, header):
        allowed = self.allowed[folder]
        return header in allowed or self.folder_of(header) in allowed

    def front_end(self, folder):
        return self.kind.get(folder) == "front end"


def check_sources(rules, breaches):
    for source in tracked(*SOURCE_PATTERNS):
        folder = rules.folder_of(source)
        if folder is None:
            breaches.append(f"{source}: in no folder of the rules in docs/ARCHITECTURE.md")
            continue
        lines = (ROOT / source).read_text(errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            where, (quote, header) = f"{source}:{number}", match.groups()
            if quote == "<":
                for patterns, folders in rules.headers:
                    if any(fnmatch.fnmatch(header, p.strip("<>")) for p in patterns) \
                            and folder not in folders:
                        breaches.append(f"{where}: <{header}> only in {', '.join(sorted(folders))}")
                continue
            if not (ROOT / header).is_file():
                breaches.append(f'{where}: "{header}" is no file of the project; name it from '
                                'the repository root')
                continue
            target = rules.folder_of(header)
            if rules.may_include(folder, header):
                continue
            if rules.front_end(folder) and rules.front_end(target):
                breaches.append(f'{where}: "{header}": across front ends, {folder}/ -> {target}/')
            else:
                some = sorted(a for a in rules.allowed[folder] if a.startswith(target + "/"))
                what = f"only {', '.join(some)} of" if some else "nothing of"
                breaches.append(f'{where}: "{header}": {folder}/ may include {what} {target}/')


def check_cmake(breaches):
    """No CMake file names a source outside its own folder, or inside a subfolder that has a
    CMake file of its own."""
    # The *.cmake files are functions and scripts: their folder is their caller's.
    for cmake in tracked("*CMakeLists.txt"):
        home = (ROOT / cmake).parent
        for number, line in enumerate((ROOT / cmake).read_text().splitlines(), 1):
            line = line.split("#", 1)[0]
            names = re.findall(r'[^\s()"]+\.(?:cpp|cc|cxx|c)\b', line)
            folders = re.search(r"\bFOLDERS\s+(.*?)(?:\b(?:DEPS|EXCLUDE)\b|\)|$)", line)
            if folders:
                names += [name + "/" for name in folders.group(1).split()]
            for name in names:
                if "BINARY_DIR}" in name:
                    continue  # generated
                path = name.replace("${CMAKE_CURRENT_SOURCE_DIR}", str(home))
                path = re.sub(r"\$\{(CMAKE|PROJECT)_SOURCE_DIR\}", str(ROOT), path)
                if "${" in path:
                    continue  # a loop variable over a glob that is checked itself
                full = (home / path).resolve()
                folder = full if name.endswith("/") else full.parent
                owner = next((f for f in [folder, *folder.parents]
                              if (f / "CMakeLists.txt").is_file()), None)
                if owner != home:
                    shown = full.relative_to(ROOT) if ROOT in full.parents else full
                    breaches.append(f"{cmake}:{number}: compiles {shown} by path, a source of "
                                    "another folder: link its library instead")


def main():
    rules = Rules(RULES.read_text())
    breaches = []
    check_sources(rules, breaches)
    check_cmake(breaches)
    for breach in breaches:
        print(breach)
    sys.stdout.flush()
    if breaches:
        print(f"check_includes: {len(breaches)} breaches of the rules in docs/ARCHITECTURE.md",
              file=sys.stderr)
        return 1
    print("check_includes: every include and CMake source follows docs/ARCHITECTURE.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
