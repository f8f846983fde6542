#!/usr/bin/env python3
"""Prints the table of docs/code-map.md: each widget's object name, the class and the member
that hold it. Reads the windows' sources; run from the repository root."""
import re
import subprocess

DIRS = ['core', 'desktop/link', 'desktop/workspace', 'classic', 'tools']
# Files whose widgets are built by free functions for another class's window.
OWNER_OF_FILE = {'desktop/workspace/MainMenu.cpp': 'MainWindow'}
NAME = r'"([A-Za-z_][A-Za-z0-9_]*)"'


def statements(text):
    pos = 0
    for part in re.split(r'(?<=[;{}])', text):
        yield pos, ' '.join(part.split())
        pos += len(part)


def owner_at(text, pos):
    found = None
    for m in re.finditer(r'^(?:[\w:<>*&]+\s+)?(\w+)::~?\w+\(', text[:pos], re.M):
        found = m.group(1)
    return found


def rows():
    files = subprocess.check_output(['git', 'ls-files', *[d + '/*.cpp' for d in DIRS]], text=True).split()
    out = set()
    for path in files:
        text = re.sub(r'//[^\n]*', '', open(path, encoding='utf-8').read())
        for pos, s in statements(text):
            found = []
            m = re.search(r'([\w>.-]+?)->setObjectName\(QStringLiteral\(' + NAME + r'\)\)', s)
            if m:
                found.append((m.group(2), m.group(1)))
            elif re.match(r'setObjectName\(QStringLiteral\(' + NAME + r'\)\)', s):
                found.append((re.match(r'setObjectName\(QStringLiteral\(' + NAME, s).group(1), '(the window itself)'))
            m = re.match(r'(auto\* )?([\w>.-]+) = Named\(.*, ' + NAME + r'\)', s)
            if m:
                member = m.group(2)
                kept = m.group(1) and re.search(r'(\w+) = ' + member + ';', text)
                found.append((m.group(3), kept.group(1) if kept else member))
            # A helper that names what it makes takes the name first, as a plain text.
            m = re.match(r'([\w>.-]+) = \w+\(\s*' + NAME, s)
            if m:
                found.append((m.group(2), m.group(1)))
            m = re.match(r'([\w>.-]+) = \w+\(QStringLiteral\("[^"]*"\), ' + NAME, s)
            if m:
                found.append((m.group(2), m.group(1)))
            for name, member in found:
                member = re.sub(r'^(this->|form->|\*)', '', member)
                # A local that is made first and kept in a member afterwards.
                if re.search(r'auto\* ' + re.escape(member) + ' =', text):
                    kept = re.search(r'([\w>.-]+) = ' + re.escape(member) + ';', text)
                    member = kept.group(1) if kept else member
                out.add((name, owner_at(text, pos) or OWNER_OF_FILE.get(path, '?'), member, path))
        if path == 'desktop/workspace/MainMenu.cpp':
            for m in re.finditer(r'\{' + NAME + r', "', text):
                out.add((m.group(1), 'MainWindow', f'MenuItems.value("{m.group(1)}")', path))
    return sorted(out, key=lambda r: (r[1], r[0].lower(), r[0], r[2], r[3]))


if __name__ == '__main__':
    print('| object name | class | member | file |')
    print('|---|---|---|---|')
    for name, cls, member, path in rows():
        print(f'| `{name}` | {cls} | {member} | {path} |')
