#!/usr/bin/env python3
"""core/ is the game's lowest folder: it includes the engine and itself, never board/, emergency/,
upgrade/ or ui/. Only core/GameComponents.cpp, which registers every component, includes them all.
Fails naming each file and line that breaks it. Usage: CoreIncludes.py <source folder>"""
import pathlib
import re
import sys

ABOVE_CORE = re.compile(r'^\s*#\s*include\s*["<](board|emergency|upgrade|ui)/')
REGISTRY = 'core/GameComponents.cpp'

root = pathlib.Path(sys.argv[1])
faults = []
for path in sorted(root.glob('core/**/*')):
    name = path.relative_to(root).as_posix()
    if path.suffix not in ('.h', '.cpp') or name == REGISTRY:
        continue
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if ABOVE_CORE.match(line):
            faults.append(f'{name}:{number}: {line.strip()}')
if faults:
    print('core/ includes a game folder above it:', *faults, sep='\n')
    sys.exit(1)
