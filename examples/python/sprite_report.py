#!/usr/bin/env python3
"""Lists every sprite type of every level area of a ROM, with how often each occurs.

    python3 sprite_report.py game.nds
"""
import argparse
import collections

import tessary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rom", help="the ROM image (.nds)")
    args = parser.parse_args()

    rom = tessary.open_rom(args.rom)
    for area in rom.areas():
        document = rom.open_area(area)
        counts = collections.Counter(sprite.type for sprite in document.sprites)
        print(f"{area.name} ({area.object_file}): {len(document.sprites)} sprites")
        for sprite_type, count in sorted(counts.items()):
            print(f"  type {sprite_type}: {count}")


if __name__ == "__main__":
    main()
