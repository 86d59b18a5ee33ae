#!/usr/bin/env python3
"""Moves every entrance of one level area by DX, DY pixels and saves the area into the ROM.

    python3 move_entrances.py game.nds "World 1-1 area 1" 16 -32
"""
import argparse

import tessary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rom", help="the ROM image (.nds)")
    parser.add_argument("area", help='the area: "World 1-1 area 1" or A01_1_bgdat.bin')
    parser.add_argument("dx", type=int, help="pixels to the right (negative: to the left)")
    parser.add_argument("dy", type=int, help="pixels down (negative: up)")
    parser.add_argument("--no-backup", action="store_true", help="keep no backup of the ROM")
    args = parser.parse_args()

    rom = tessary.open_rom(args.rom)
    document = rom.open_area(args.area)
    numbers = list(range(1, len(document.entrances) + 1))
    # One step for all of them; each stops at the level's edges.
    document.move("entrance", numbers, args.dx, args.dy)
    for number, entrance in zip(numbers, document.entrances):
        print(f"Entrance {number}: now at ({entrance['x']}, {entrance['y']})")
    document.save(backup=not args.no_backup)


if __name__ == "__main__":
    main()
