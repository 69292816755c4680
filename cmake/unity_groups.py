#!/usr/bin/env python3
"""Sorts the sources of one target into unity groups whose files can share a translation unit.

Usage: unity_groups.py BATCH FILE...   prints "FILE<TAB>GROUP" for every file that joins a group
(files that would sit alone are left out, and compile on their own).

The sources keep their helpers in anonymous namespaces and give short aliases at file scope
(using L = long double), so two files that declare the same name there cannot share a translation
unit. This reads the names that each file declares at the top level of its anonymous namespaces
(and its file-scope statics and constants), and puts files that share no name into one group. A file that
leaks names into what follows it (a macro it does not undefine) only ever closes a group; a
using-directive at file scope leaks too, so the files after it in a group must make the same
directives themselves (then what leaks is what they ask for anyway). It reads the code's layout, not C++: a collision
it misses shows as a compile error in the unity file, and the file is then kept out in its
folder's CMakeLists.txt (SKIP_UNITY_BUILD_INCLUSION).
"""
import re
import sys

IDENT = r'[A-Za-z_][A-Za-z_0-9]*'
SKIP_START = ('}', '//', '/*', '*', '#', 'TEST', 'TYPED_TEST', 'INSTANTIATE_', 'REGISTER_',
              'template', 'namespace', 'extern', ')', 'BENCHMARK', 'Q_', 'public', 'private',
              'protected', '{')
TYPE_DECL = re.compile(r'^(?:struct|class|enum(?:\s+class)?|union)\s+(?:\[\[[^\]]*\]\]\s*)?(' + IDENT + r')')
ALIAS = re.compile(r'^using\s+(' + IDENT + r')\s*=')
NS_ALIAS = re.compile(r'^namespace\s+(' + IDENT + r')\s*=')
LEAK = re.compile(r'^using\s+namespace\s+([A-Za-z_0-9:]+)\s*;')
# Stands for a leak no later file can ask for (a macro left defined, an unreadable file).
CLOSED = '#'
USING_DECL = re.compile(r'^using\s+((?:[A-Za-z_0-9]*::)+(' + IDENT + r'))\s*;')
DEFINE = re.compile(r'^#\s*define\s+(' + IDENT + r')')
UNDEF = re.compile(r'^#\s*undef\s+(' + IDENT + r')')
ANON_OPEN = re.compile(r'^namespace\s*\{')
INTERNAL = re.compile(r'^(?:static\s+|constexpr\s+|const\s+)+')
# Qt's headers define these words away as macros; a file that uses one as a name must come before
# any file that includes Qt, so it only ever opens a group.
QT_KEYWORD = re.compile(r'^(?!\s*//).*\b(?:slots|signals|emit|foreach|forever)\b')


def declared_name(line):
    """The name a top-level line declares, as (name, alias target or None)."""
    for pattern in (ALIAS, NS_ALIAS):
        m = pattern.match(line)
        if m:
            # Two files may both alias a name to the same thing (namespace fs = std::filesystem).
            return m.group(1), re.sub(r'\s+', '', line[m.end():]).rstrip(';')
    for pattern in (TYPE_DECL,):
        m = pattern.match(line)
        if m:
            return m.group(1), None
    if line.startswith(SKIP_START):
        return None
    # A function or a variable: the identifier before the first of ( = { [ ; that is not inside
    # template brackets.
    depth = 0
    for i, ch in enumerate(line):
        if ch == '<':
            depth += 1
        elif ch == '>':
            depth = max(0, depth - 1)
        elif depth == 0 and ch in '(={[;':
            m = re.search('(' + IDENT + r')\s*$', line[:i])
            # A qualified name defines a member of a class or namespace declared elsewhere
            # (const Rules& Item::Rules() const), not a name of this file.
            qualified = m and line[:m.start()].rstrip().endswith('::')
            if m and not qualified and m.group(1) not in ('operator', 'const', 'constexpr', 'auto'):
                return m.group(1), None
            return None
    return None


def scan(path):
    """The names a file declares at file scope, and what it leaks into later files: the namespaces
    of its file-scope using-directives, and CLOSED for anything else."""
    names, leaks = {}, set()
    defines = set()
    try:
        lines = open(path, encoding='utf-8', errors='replace').read().splitlines()
    except OSError:
        return names, {CLOSED}
    # A generated file that includes a source (with macros around it) stands for that source.
    included = [m.group(1) for m in map(re.compile(r'^#include\s+"([^"]+\.cpp)"').match, lines) if m]
    if included:
        lines = [line for line in lines if not DEFINE.match(line) and not UNDEF.match(line)]
        for path in included:
            more, leak = scan(path)
            names.update(more)
            leaks |= leak
    anon = 0
    for line in lines:
        if ANON_OPEN.match(line):
            anon += 1
            continue
        if anon and line.startswith('}') and 'namespace' in line:
            anon -= 1
            continue
        m = DEFINE.match(line)
        if m:
            defines.add(m.group(1))
            continue
        m = UNDEF.match(line)
        if m:
            defines.discard(m.group(1))
            continue
        m = LEAK.match(line)
        if m:
            leaks.add(m.group(1).lstrip(':'))
            continue
        m = USING_DECL.match(line)
        if m:
            # Like an alias: the same using-declaration in two files is no clash.
            names[m.group(2)] = m.group(1)
            continue
        if not line or line[0].isspace():
            continue
        # A namespace-scope constant has internal linkage like a static (constexpr double kDpi).
        internal = INTERNAL.match(line)
        if anon or internal or ALIAS.match(line) or NS_ALIAS.match(line):
            declared = declared_name(line[internal.end():] if internal else line)
            if declared:
                name, target = declared
                # A plain declaration clashes with any other (None never equals an alias target).
                names[name] = target if target else object()
    # Include guards of headers are undefined nowhere, but a .cpp defines no guard; whatever it
    # leaves defined reaches the files after it.
    return names, leaks | ({CLOSED} if defines else set())


def opens_group(path):
    try:
        text = open(path, encoding='utf-8', errors='replace').read()
    except OSError:
        return True
    included = re.findall(r'^#include\s+"([^"]+\.cpp)"', text, re.M)
    if included:
        return any(opens_group(p) for p in included)
    return any(QT_KEYWORD.match(line) for line in text.splitlines())


def clash(names, others):
    return any(name in others and others[name] != target for name, target in names.items())


def main():
    batch = int(sys.argv[1])
    groups = []  # [members, names, leaks]
    for path in sys.argv[2:]:
        if not path.endswith(('.cpp', '.cc', '.cxx')):
            continue
        names, leaks = scan(path)
        for group in ([] if opens_group(path) else groups):
            if (CLOSED not in group[2] and group[2] <= leaks and len(group[0]) < batch
                    and not clash(names, group[1])):
                break
        else:
            group = [[], {}, set()]
            groups.append(group)
        group[0].append(path)
        group[1].update(names)
        group[2] |= leaks
    for index, (members, _, _) in enumerate(groups):
        if len(members) > 1:
            for path in members:
                print(f'{path}\tg{index}')


if __name__ == '__main__':
    main()
