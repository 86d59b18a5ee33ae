#!/usr/bin/env python3
"""Turns every sprite of type OLD into type NEW in every level area of a ROM, in one save.

    python3 replace_sprites.py game.nds 5 6
    python3 replace_sprites.py game.nds 5 6 --dry-run
"""
import argparse

import tessary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rom", help="the ROM image (.nds)")
    parser.add_argument("old", type=int, help="the sprite type to replace")
    parser.add_argument("new", type=int, help="the sprite type it becomes")
    parser.add_argument("--dry-run", action="store_true", help="show the changes, write nothing")
    args = parser.parse_args()

    rom = tessary.open_rom(args.rom)
    # Every change is checked before anything is written: all areas are saved, or none.
    areas = rom.replace({"sprite": args.old}, {"sprite": args.new}, dry_run=args.dry_run)
    for area in areas:
        for change in area["changes"]:
            print(f"{area['object_file']}\t{change}")
    changed = sum(len(area["changes"]) for area in areas)
    verb = "Would replace" if args.dry_run else "Replaced"
    print(f"{verb} {changed} sprites in {len(areas)} areas.")


if __name__ == "__main__":
    main()
