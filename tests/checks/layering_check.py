#!/usr/bin/env python3
"""Fails when a source file includes a layer it must not see, or when the folders of a layer
include each other in a circle.

The layers, from the bottom: engine/ (no game, no app, no platform library: SDL, OpenGL and ImGui
live in app/sdl and app/gl), game/ (the engine, never the app nor a platform library). Inside engine/ and game/ every
folder is one piece (engine/core, game/world, ...); the graph of which piece includes which must
have no cycle, so that each can be read, tested and built on the ones below it (the game's pieces
stand today in the order core, tools, audio, tasks, player, world, dispatch, survivors, camera,
ui, flow, each including only those before it).

The build enforces the layers too (cmake/Layers.cmake hands each library only its own folders);
this check also covers files no library compiles yet, and names the offending line.

Usage: layering_check.py [SOURCE_ROOT]   (default: two folders above this script)
       layering_check.py --self-test     (the check run on a small tree of known faults)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Platform headers only app/sdl and app/gl may use.
PLATFORM = re.compile(r'^(SDL2?/|SDL[_.]|GL/|GLES\d*/|EGL/|KHR/|glad/|imgui|backends/imgui)')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.inl')
# A piece's events live in a header of their own that includes nothing of the game but plain
# types, so raising or hearing them is no dependency on the piece: including one draws no edge.
EVENTS = 'Events.h'
LEAF_TYPES = ('game/core/Types.h',)


def leaf_include(target):
    return target in LEAF_TYPES or target.endswith(EVENTS) or not target.startswith('game/')


# What each layer must not include, by the first folder of the included path.
FORBIDDEN = {
    'engine': ('game', 'app', 'tools', 'tests', 'bench', 'fuzz'),
    'game': ('app', 'tools', 'tests', 'bench', 'fuzz'),
}


def source_files(root, layer):
    for folder, _, names in os.walk(os.path.join(root, layer)):
        for name in sorted(names):
            if name.endswith(SOURCES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def piece_of(relative):
    """'game/world/X.h' -> 'game/world'; a file at a layer's top level is its own piece."""
    parts = relative.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else relative


def tangles(graph):
    """The strongly connected pieces of the graph with more than one node (Tarjan's algorithm):
    every cycle lies inside one of them."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(root):
    problems = []
    for layer, forbidden in FORBIDDEN.items():
        graph = {}
        edges = {}
        for path in source_files(root, layer):
            relative = os.path.relpath(path, root)
            piece = piece_of(relative)
            for number, quote, target in includes(path):
                place = f'{relative}:{number}'
                head = target.split('/')[0]
                if quote == '<' and PLATFORM.match(target):
                    problems.append(f'{place}: {layer}/ includes the platform header <{target}>')
                elif quote == '"' and head in forbidden:
                    problems.append(f'{place}: {layer}/ includes "{target}" from {head}/')
                elif quote == '"' and head == layer and relative.endswith(EVENTS) and not leaf_include(target):
                    problems.append(f'{place}: an events header includes "{target}"; it may hold only '
                                    'events and the plain types they carry')
                elif quote == '"' and head == layer and not target.endswith(EVENTS):
                    other = piece_of(target)
                    if other != piece and other.count('/') == 1:
                        graph.setdefault(piece, set()).add(other)
                        edges.setdefault((piece, other), place)
        for group in tangles(graph):
            steps = [f'{a} -> {b} ({edges[(a, b)]})' for a in group for b in sorted(graph[a]) if b in group]
            problems.append(f'the folders {", ".join(group)} include each other in a circle:\n    '
                            + '\n    '.join(steps))
    return problems


def self_test():
    """The check on a small tree holding one of each fault: it must name every one of them."""
    import tempfile
    files = {
        'engine/core/A.h': '#include "game/x/B.h"\n#include <SDL2/SDL.h>\n#include "engine/core/C.h"\n',
        'engine/render/R.cpp': '#include <glad/gl.h>\n',
        'game/a/X.cpp': '#include "game/b/Y.h"\n#include "app/Run.h"\n',
        'game/b/Y.h': '#include "game/a/X.h"\n#include "game/c/CEvents.h"\n',
        'game/c/CEvents.h': '#include "game/core/Types.h"\n#include "game/b/Y.h"\n',
        'game/c/Hears.cpp': '#include "game/a/AEvents.h"\n',
        'game/a/AEvents.h': '#include "engine/core/Event.h"\n',
    }
    expected = [
        'engine/core/A.h:1: engine/ includes "game/x/B.h" from game/',
        'engine/core/A.h:2: engine/ includes the platform header <SDL2/SDL.h>',
        'engine/render/R.cpp:1: engine/ includes the platform header <glad/gl.h>',
        'game/a/X.cpp:2: game/ includes "app/Run.h" from app/',
        'game/c/CEvents.h:2: an events header includes "game/b/Y.h"',
        'the folders game/a, game/b include each other in a circle',
    ]
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), 'w', encoding='utf-8') as out:
                out.write(text)
        problems = check(root)
    missing = [line for line in expected if not any(p.startswith(line) for p in problems)]
    extra = [p for p in problems if not any(p.startswith(line) for line in expected)]
    for line in missing:
        print(f'self-test: the check missed: {line}')
    for line in extra:
        print(f'self-test: the check reported what is no fault: {line}')
    return 1 if missing or extra else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f'layering check: {len(problems)} problem(s)')
        return 1
    print('layering check: every layer includes only what it may see; no circle of folders')
    return 0


if __name__ == '__main__':
    sys.exit(main())
