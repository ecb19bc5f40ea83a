#!/usr/bin/env python3
"""Moves out of the web page's shipped files what its first frame does
without: the arrow mode's levels past the first chapter and the whole of
light mode (a first start opens arrow mode's level 1; the game waits for
the rest before it opens any of it), and the folders' placeholders. The page
fetches them after the first frame, with the whole font. The settings'
comment lines are blanked, their line numbers kept for the errors.

    split_pack.py PACK LATER
"""
import os
import re
import shutil
import sys

FIRST_CHAPTER = 10  # levels
LEVEL = re.compile(r'^map(\d+)\.csv$')


def later(folder, name):
    if folder == 'maps2':
        return True
    m = LEVEL.match(name)
    return folder == 'maps' and m is not None and int(m.group(1)) > FIRST_CHAPTER


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: split_pack.py PACK LATER')
    pack, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    for folder in ('maps', 'maps2'):
        if not os.path.isdir(os.path.join(pack, folder)):
            sys.exit('split_pack.py: no folder ' + folder + ' in ' + pack)
    for folder, _, files in os.walk(pack):
        rel = os.path.relpath(folder, pack)
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name == '.gitkeep':
                os.remove(path)
            elif later(rel, name):
                os.makedirs(os.path.join(out, rel), exist_ok=True)
                shutil.move(path, os.path.join(out, rel, name))
            elif name.endswith('.cfg'):
                with open(path, encoding='utf-8') as f:
                    lines = f.read().split('\n')
                with open(path, 'w', encoding='utf-8') as f:
                    f.write('\n'.join('' if l.lstrip().startswith('#') else l for l in lines))
    if not os.path.isdir(os.path.join(out, 'maps2')):
        sys.exit('split_pack.py: nothing of light mode in ' + pack)


if __name__ == '__main__':
    main()
