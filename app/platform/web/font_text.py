#!/usr/bin/env python3
"""Writes every character the game can show: printable ASCII (numbers, level
names, messages) and each other character of the string literals in the
game's sources and the shipped files. The web build cuts its font to these.
With --rows, only the digits, the blank and the characters of the named rows
of the table of texts (both columns): the first screen's font.

    font_text.py OUT.txt SOURCE_DIR...
    font_text.py OUT.txt --rows TEXTS.cpp KEY...
"""
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A row of the table: {"key", "chinese", "english"}, perhaps over two lines.
ROW = re.compile(r'\{\s*"([\w.]+)",\s*"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"\s*\}')


def row_chars(table, keys):
    with open(table, encoding='utf-8') as f:
        rows = {m.group(1): m.group(2) + m.group(3) for m in ROW.finditer(f.read())}
    unknown = [k for k in keys if k not in rows]
    if unknown:
        sys.exit('font_text.py: no row ' + ', '.join(unknown) + ' in ' + table)
    return set(c for k in keys for c in rows[k].replace('\\n', '') if c >= ' ')


def main():
    out, roots = sys.argv[1], sys.argv[2:]
    if roots[:1] == ['--rows']:
        if len(roots) < 3:
            sys.exit('usage: font_text.py OUT.txt --rows TEXTS.cpp KEY...')
        chars = set('0123456789 ') | row_chars(roots[1], roots[2:])
        roots = []
    else:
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
