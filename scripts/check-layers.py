#!/usr/bin/env python3
"""Checks the include graph of src/ against the layers (see src/README.md).

Reads every #include "..." of src/**, and fails when an include points up a
layer (app and main.cpp on top, then view, widgets, controller, services,
model / config / utils, platform at the bottom) or when units (a .h with its
.cpp) include each other in a cycle. Model, config and utils are one layer
and may include each other. Prints each offence and a summary line.

    scripts/check-layers.py [--root DIR] [-q]
"""
import argparse
import os
import re
import sys

RANKS = {
    'app': 6,
    'view': 5,
    'widgets': 4,
    'controller': 3,
    'services': 2,
    'model': 1,
    'config': 1,
    'utils': 1,
    'platform': 0,
}
TOP = 6  # files directly in src/ (main.cpp) are the composition root as well
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp')


def layer_of(path):
    parts = path.split('/')
    if len(parts) == 1:
        return 'app', TOP
    return parts[0], RANKS.get(parts[0])


def unit_of(path):
    return os.path.splitext(path)[0]


def read_graph(root):
    files = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(SOURCE_ENDINGS):
                files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/'))
    known = set(files)
    includes = []  # (from, to, line)
    for path in sorted(files):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, '/')
            if beside in known:
                target = beside
            elif os.path.normpath(target) in known:
                target = os.path.normpath(target).replace(os.sep, '/')
            else:
                continue  # generated (.moc, ui_*) or outside src/
            line = text.count('\n', 0, match.start()) + 1
            includes.append((path, target, line))
    return files, includes


def strongly_connected(nodes, edges):
    """Tarjan's algorithm, iterative; returns the components of more than one node."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
    parser.add_argument('-q', '--quiet', action='store_true', help='only the summary line')
    args = parser.parse_args()

    files, includes = read_graph(args.root)
    failures = []
    upward = 0
    for source, target, line in includes:
        source_layer, source_rank = layer_of(source)
        target_layer, target_rank = layer_of(target)
        if source_rank is None:
            failures.append(f'{source}: folder "{source_layer}" belongs to no layer (add it to src/README.md and this script)')
            continue
        if target_rank is None:
            continue  # reported for its own files
        if target_rank > source_rank or (target_layer == 'app' and source_layer != 'app'):
            upward += 1
            failures.append(f'{source}:{line}: includes "{target}" ({source_layer} -> {target_layer} points up)')

    edges = {}
    for source, target, _ in includes:
        a, b = unit_of(source), unit_of(target)
        if a != b:
            edges.setdefault(a, set()).add(b)
    cycles = strongly_connected({unit_of(f) for f in files}, edges)
    for cycle in cycles:
        failures.append(f'include cycle among {len(cycle)} units: ' + ' '.join(cycle))

    if not args.quiet:
        for failure in dict.fromkeys(failures):
            print(failure)
    print(f'check-layers: {len(files)} files, {upward} upward includes, {len(cycles)} include cycles')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
