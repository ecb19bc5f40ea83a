#!/usr/bin/env python3
"""Writes every character the game can show: printable ASCII (numbers, level
names, messages) and each other character of the string literals in the
game's sources and the shipped files. The web build cuts its font to these.

    font_text.py OUT.txt SOURCE_DIR...
"""
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def main():
    out, roots = sys.argv[1], sys.argv[2:]
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                path = os.path.join(folder, name)
                if name.endswith(('.cpp', '.h')):
                    with open(path, encoding='utf-8') as f:
                        for m in LITERAL.finditer(f.read()):
                            chars.update(c for c in m.group(1) if ord(c) > 0x7F)
                elif name.endswith(('.csv', '.txt')):
                    with open(path, encoding='utf-8', errors='replace') as f:
                        chars.update(c for c in f.read() if ord(c) > 0x7F and c != '\ufffd')
    text = ''.join(sorted(chars))
    with open(out + '.new', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(out + '.new', out)


if __name__ == '__main__':
    main()
