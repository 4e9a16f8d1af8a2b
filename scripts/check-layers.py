#!/usr/bin/env python3
"""Checks the include graph of src/ against the layers (see src/README.md).

Reads every #include "..." of src/**, and fails when an include points up a
layer (app and main.cpp on top, then view, widgets, controller, services, net,
config, model, utils, platform at the bottom) or when units (a .h with its
.cpp) include each other in a cycle. The UI layers (view, widgets) include
only controller, model, utils and the UI layers at or below their own, save
the exceptions named in UI_EXCEPTIONS (and in src/README.md). Inside widgets/
the files at its top (the theme, the shadows) come lowest, then the generic
folders, lowest first (chrome, overlays, buttons, fields, lists), then the
section folders: a file includes nothing of a higher rank. Sections talk through their
controllers: a controller/<a>/ file includes of another section's folder
controller/<b>/ only a shared controller (SHARED_CONTROLLERS, named in
src/README.md too) and the kit at controller/'s top, and the section folders
of a layer (widgets/ aside) include each other in no cycle. A load changes
only in its owner's hands: no file of src/ includes controller/load_stage.h
or names LoadStage, the tests' and the screenshot tool's way to set a load
(the header itself aside). Prints each offence and a summary line.

With --objects, reads the compiled objects of src/ instead (the build's
src/ folder, after a build) and fails when an object needs a symbol that only
a higher layer defines: a function declared below and defined above is a
dependency that points up at link time, which no include shows.

    scripts/check-layers.py [--root DIR] [-q]
    scripts/check-layers.py --objects BUILD/src [--nm NM] [-q]
"""
import argparse
import os
import re
import subprocess
import sys

RANKS = {
    'app': 9,
    'view': 8,
    'widgets': 7,
    'controller': 6,
    'services': 5,
    'net': 4,
    'config': 3,
    'model': 2,
    'utils': 1,
    'platform': 0,
}
TOP = 9  # files directly in src/ (main.cpp) are the composition root as well

# What the UI layers may include below them: the controllers and the records
# and helpers the controllers hand them.
UI_LAYERS = ('view', 'widgets')
UI_MAY_INCLUDE = ('controller', 'model', 'utils')
# The includes of view/ and widgets/ that reach further down, each with its
# reason (src/README.md lists them too): (the including file or folder, the
# included header) -> why.
UI_EXCEPTIONS = {
    ('widgets/camera/', 'platform/camera.h'):
        "the live preview shows the platform camera's frames",
    ('widgets/print/print_dialog_sink.h', 'platform/print_sink.h'):
        "the print dialog is the UI's answer to the platform's print sink",
    ('view/print/print_pdf_screens.h', 'platform/print_sink.h'):
        "the PDF preview screens print through the platform's print sink",
    ('widgets/print/print_qr_code.cpp', 'platform/late_library.h'):
        'the QR code library is loaded at its first use',
    ('widgets/overlays/', 'net/api_error.h'):
        "the API error dialog shows a failed call's record",
    ('widgets/', 'net/failure_report.h'):
        "a widget that awaits a controller's call answers its failure as a controller would",
    ('view/', 'net/failure_report.h'):
        "a screen that awaits a controller's call answers its failure as a controller would",
    ('view/', 'config/settings.h'): 'the settings a screen shows or opens (addresses, numbers)',
    ('widgets/', 'config/settings.h'): 'the settings a widget shows or opens (addresses, numbers)',
    ('view/', 'config/local_storage.h'): "the signed-in user's stored state a screen shows",
    ('view/', 'config/session.h'): "the signed-in user's session a screen shows",
    ('view/', 'config/ui_services.h'): "the UI's own answers to the core's hooks (printing)",
}

# The controllers of other sections a controller may include, each with what
# it shares (src/README.md names the same): the state several sections read,
# and the commands that change it. Any other section's state changes only by
# its own controller, in reaction to a fact (controller/section_events.h).
# The tests' and the screenshot tool's hand on a load; src/ never names it.
LOAD_STAGE = 'controller/load_stage.h'

SHARED_CONTROLLERS = {
    'loading_instruction': 'the selected loading instruction and booking',
    'equipment_check': 'the inspection state: the crew chosen, the pictures taken, the date',
    'task_list': 'the task lists and the selected jobs',
    'transload': 'the transload workspace: the booking, its containers and transactions',
    'terminal': 'the configured container sizes, the one size list of the program',
    'sidebar': "the shell's screen stack and section",
    'camera': 'the camera chosen for pictures',
}
# The layers whose section folders must include each other in no cycle.
FOLDER_CYCLE_LAYERS = ('view', 'widgets', 'controller', 'services', 'net', 'config', 'model', 'utils', 'platform')

# The ranks inside widgets/: its top files, the generic folders in this
# order, lowest first (the chrome's primitives, the overlays shown over the
# window, the buttons that open them, the fields, the lists), the sections.
WIDGET_GENERIC = ('chrome', 'overlays', 'buttons', 'fields', 'lists')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp')


def layer_of(path):
    parts = path.split('/')
    if len(parts) == 1:
        return 'app', TOP
    return parts[0], RANKS.get(parts[0])


def ui_exception(source, target):
    for (where, header), reason in UI_EXCEPTIONS.items():
        if header == target and (source == where or (where.endswith('/') and source.startswith(where))):
            return reason
    return None


def widget_rank(path):
    """0 for the files at the top of widgets/, 1 and up for the generic
    folders in the order of WIDGET_GENERIC, above them the sections."""
    parts = path.split('/')
    if len(parts) == 2:
        return 0
    if parts[1] in WIDGET_GENERIC:
        return 1 + WIDGET_GENERIC.index(parts[1])
    return 1 + len(WIDGET_GENERIC)


def widget_rank_name(path):
    parts = path.split('/')
    if len(parts) == 2:
        return 'top'
    return f'generic ({parts[1]})' if parts[1] in WIDGET_GENERIC else 'section'



def unit_of(path):
    return os.path.splitext(path)[0]


def section_of(path):
    """'layer/section' for a file in a section folder; None for a layer's top files."""
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else None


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


def object_layer(path):
    """The layer of a compiled object of src/, from its path below the
    target's folder (CMakeFiles/<target>.dir/<layer>/..., or a unity unit of
    one folder, .../Unity/unity_<layer>[_<section>...]_<n>_cxx.cxx.o); None for generated
    code (the moc units, the resources) that belongs to no one layer."""
    parts = path.replace(os.sep, '/').split('/')
    for i, part in enumerate(parts):
        if part.startswith('CMakeFiles') and i + 2 < len(parts) and parts[i + 1].endswith('.dir'):
            rest = parts[i + 2:]
            if len(rest) == 2 and rest[0] == 'Unity':
                # A unity build's unit holds the files of one folder of one
                # layer: Unity/unity_<layer>[_<section>...]_<n>_cxx.cxx.o
                match = re.fullmatch(r'unity_([a-z]+)(_[a-z0-9_]+?)?_[0-9]+_cxx\.cxx\.o(bj)?', rest[1])
                if match and match.group(1) in RANKS:
                    return match.group(1), RANKS[match.group(1)]
                return None, None
            if len(rest) == 1:
                return 'app', TOP  # main.cpp
            if rest[0] in RANKS:
                return rest[0], RANKS[rest[0]]
            return None, None
    return None, None


def read_symbols(nm, objects):
    """{object: (defined global symbols, undefined symbols)}, mangled."""
    table = {path: (set(), set()) for path in objects}
    batch = 200
    for start in range(0, len(objects), batch):
        chunk = objects[start:start + batch]
        output = subprocess.run([nm, '-A', '-P', '--no-sort'] + chunk, check=True, capture_output=True,
                                text=True).stdout
        for line in output.splitlines():
            path, sep, rest = line.partition(': ')
            if not sep or path not in table:
                continue
            fields = rest.split()
            if len(fields) < 2:
                continue
            name, kind = fields[0], fields[1]
            if kind == 'U':
                table[path][1].add(name)
            elif kind.isupper() or kind in ('u', 'i'):
                table[path][0].add(name)
    return table


def demangle(names):
    try:
        output = subprocess.run(['c++filt'], input='\n'.join(names), check=True, capture_output=True,
                                text=True).stdout
        return output.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def check_objects(folder, nm, quiet):
    """Fails on a symbol an object needs that only objects of a higher layer
    define; the program's generated units do not count either way."""
    objects = []
    for directory, _, names in os.walk(folder):
        objects.extend(os.path.join(directory, name) for name in names if name.endswith(('.o', '.obj')))
    objects.sort()
    if not objects:
        print(f'check-layers: no compiled objects in {folder} (build first)')
        return 1
    table = read_symbols(nm, objects)
    definers = {}
    for path, (defined, _) in table.items():
        for name in defined:
            definers.setdefault(name, []).append(path)

    failures = []  # (object, layer, symbol, defining layers)
    for path in objects:
        layer, rank = object_layer(path)
        if rank is None:
            continue
        for name in sorted(table[path][1]):
            where = definers.get(name)
            if not where:
                continue  # a library's
            layers = [object_layer(other) for other in where]
            if any(r is None for _, r in layers):
                continue
            if all(r > rank or (l == 'app' and layer != 'app') for l, r in layers):
                failures.append((path, layer, name, sorted({l for l, _ in layers})))

    if not quiet and failures:
        readable = demangle([name for _, _, name, _ in failures])
        for (path, layer, _, above), text in zip(failures, readable):
            print(f'{os.path.relpath(path, folder)}: needs {text}, defined only in {", ".join(above)} '
                  f'({layer} -> {above[0]} points up at link time)')
    print(f'check-layers: {len(objects)} objects, {len(failures)} symbols defined only above their user')
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
    parser.add_argument('--objects', metavar='DIR', help="the build's src/ folder: check its objects' symbols")
    parser.add_argument('--nm', default='nm', help='the nm of the toolchain (with --objects)')
    parser.add_argument('-q', '--quiet', action='store_true', help='only the summary line')
    args = parser.parse_args()
    if args.objects:
        return check_objects(args.objects, args.nm, args.quiet)

    files, includes = read_graph(args.root)
    failures = []
    upward = below = ranked = across = 0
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
            continue
        if (source_layer in UI_LAYERS and target_layer not in UI_LAYERS + UI_MAY_INCLUDE
                and not ui_exception(source, target)):
            below += 1
            failures.append(f'{source}:{line}: includes "{target}" ({source_layer} reaches {target_layer}, '
                            f'below the controllers; add an exception with its reason if it must)')
            continue
        if source_layer == 'widgets' and target_layer == 'widgets' and widget_rank(target) > widget_rank(source):
            ranked += 1
            failures.append(f'{source}:{line}: includes "{target}" (a {widget_rank_name(source)} widget includes '
                            f'a {widget_rank_name(target)} one of a higher rank)')
            continue
        source_section, target_section = section_of(source), section_of(target)
        if (source_layer == 'controller' and target_layer == 'controller' and source_section and target_section
                and source_section != target_section and target_section.split('/')[1] not in SHARED_CONTROLLERS):
            across += 1
            failures.append(f'{source}:{line}: includes "{target}" (a controller of another section that is not '
                            f'shared; tell it a fact through controller/section_events.h instead)')

    staged = 0
    for path in sorted(files):
        if path == LOAD_STAGE:
            continue
        with open(os.path.join(args.root, path), encoding='utf-8') as f:
            for number, text in enumerate(f, 1):
                if 'LoadStage::' in text or f'"{LOAD_STAGE}"' in text:
                    staged += 1
                    failures.append(f'{path}:{number}: names LoadStage (only tests and tools set a load from '
                                    f'outside; ask the owner\'s command instead)')

    edges = {}
    for source, target, _ in includes:
        a, b = unit_of(source), unit_of(target)
        if a != b:
            edges.setdefault(a, set()).add(b)
    cycles = strongly_connected({unit_of(f) for f in files}, edges)
    for cycle in cycles:
        failures.append(f'include cycle among {len(cycle)} units: ' + ' '.join(cycle))

    folders = {}
    for source, target, _ in includes:
        a, b = section_of(source), section_of(target)
        if a and b and a != b and a.split('/')[0] == b.split('/')[0] and a.split('/')[0] in FOLDER_CYCLE_LAYERS:
            folders.setdefault(a, set()).add(b)
    folder_cycles = strongly_connected(set(folders) | {b for bs in folders.values() for b in bs}, folders)
    for cycle in folder_cycles:
        failures.append(f'include cycle among {len(cycle)} section folders: ' + ' '.join(cycle))

    if not args.quiet:
        for failure in dict.fromkeys(failures):
            print(failure)
    print(f'check-layers: {len(files)} files, {upward} upward includes, {below} UI includes below the '
          f'controllers, {ranked} widget includes of a higher rank, {across} includes of an unshared '
          f'controller of another section, {staged} loads set from outside their owners, {len(cycles)} include '
          f'cycles, {len(folder_cycles)} section folder cycles')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
