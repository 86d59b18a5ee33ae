"""Tests of the Python module on copies of the sample ROM.

ctest runs this with PYTHONPATH naming the build's module folder and the environment naming the
sample ROM (TESSARY_SAMPLE_ROM), the command-line tool (TESSARY_CLI) and the example scripts
(TESSARY_EXAMPLES). The sample itself is only ever copied.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import tessary

SAMPLE = os.environ["TESSARY_SAMPLE_ROM"]
CLI = os.environ["TESSARY_CLI"]
EXAMPLES = os.environ["TESSARY_EXAMPLES"]
AREA = "World 1-1 area 1"
WALKER, SHELL_CREEPER = 5, 6


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class SampleCopy(unittest.TestCase):
    """Each test works on its own copy of the sample ROM in a temporary folder."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tessary-python-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.path = os.path.join(self.folder, "game.nds")
        shutil.copyfile(SAMPLE, self.path)
        self.original = read_bytes(self.path)
        self.backups = self.path + ".backups"

    def rom(self):
        return tessary.open_rom(self.path)

    def dump(self, area=AREA):
        out = subprocess.run([CLI, "dump", self.path, area], check=True, capture_output=True, text=True)
        return json.loads(out.stdout)

    def run_script(self, *args):
        env = dict(os.environ)
        return subprocess.run([sys.executable, *args], capture_output=True, text=True, env=env, cwd=self.folder)

    def assert_untouched(self):
        self.assertEqual(read_bytes(self.path), self.original)
        self.assertFalse(os.path.exists(self.backups))


class OpeningTest(SampleCopy):
    def test_areas_and_the_ways_to_open_one(self):
        rom = self.rom()
        self.assertEqual(rom.path, self.path)
        areas = rom.areas()
        listed = subprocess.run([CLI, "levels", self.path], check=True, capture_output=True, text=True)
        self.assertEqual([f"{a.index}\t{a.object_file}\t{a.name}" for a in areas] + [f"{len(areas)} levels found"],
                         listed.stdout.splitlines())
        first = areas[0]
        for which in (first, first.object_file, first.name):
            with self.subTest(which=which):
                document = rom.open_area(which)
                self.assertEqual((document.name, document.object_file), (first.name, first.object_file))
                self.assertFalse(document.is_modified)
                self.assertFalse(document.can_undo)

    def test_a_definitions_file_given_is_read_and_its_problems_warned(self):
        defs = os.path.join(self.folder, "objdef.ini")
        with open(defs, "w") as f:
            f.write("[sprites]\n5=Stroller\n[SpriteFields 5]\nfield1=bogus,12,name=X\n")
        with self.assertWarnsRegex(UserWarning, r"objdef.ini, line 4: unknown kind \"bogus\""):
            rom = tessary.open_rom(self.path, definitions=defs)
        self.assertEqual(rom.definitions, defs)
        self.assertEqual(rom.open_area(AREA).sprites[0].caption, "(22,23) Stroller (5)")
        self.assertNotEqual(self.rom().definitions, defs)

    def test_what_cannot_be_opened(self):
        not_a_rom = os.path.join(self.folder, "short.nds")
        with open(not_a_rom, "wb") as f:
            f.write(b"\x00" * 100)
        with self.assertRaisesRegex(FileNotFoundError, "The ROM wasn't found!"):
            tessary.open_rom(os.path.join(self.folder, "missing.nds"))
        with self.assertRaises(tessary.RomError) as raised:
            tessary.open_rom(not_a_rom)
        self.assertIsInstance(raised.exception, tessary.Error)
        self.assertIsInstance(raised.exception.number, int)
        with self.assertRaisesRegex(KeyError, "The ROM has no level \"World 9-9 area 9\""):
            self.rom().open_area("World 9-9 area 9")
        with self.assertRaisesRegex(FileNotFoundError, "definitions file"):
            tessary.open_rom(self.path, definitions=os.path.join(self.folder, "none.ini"))


class ReadingTest(SampleCopy):
    def test_every_table_reads_as_the_json_export_writes_it(self):
        rom = self.rom()
        for area in rom.areas():
            with self.subTest(area=area.name):
                document = rom.open_area(area)
                dump = self.dump(area.object_file)
                self.assertEqual(
                    [(o.tile1, o.tile2, o.x, o.y, o.width, o.height, o.caption) for o in document.objects],
                    [(o["tile1"], o["tile2"], o["x"], o["y"], o["width"], o["height"], o["caption"])
                     for o in dump["objects"]])
                self.assertEqual(
                    [(s.type, s.x, s.y, s.other.hex(" ").upper(), s.caption) for s in document.sprites],
                    [(s["type"], s["x"], s["y"], s["other"], s["caption"]) for s in dump["sprites"]])
                for attribute, key in (("entrances", "entrances"), ("views", "views"), ("zones", "zones"),
                                       ("paths", "paths"), ("progress_paths", "progressPaths"),
                                       ("settings", "settings")):
                    self.assertEqual(getattr(document, attribute), dump[key], attribute)
                self.assertEqual(document.records("camera"), dump["cameras"])

    def test_values_are_copies(self):
        document = self.rom().open_area(AREA)
        sprite = document.sprites[0]
        sprite.x += 5
        entrance = document.entrances[0]
        entrance["x"] = 0
        self.assertNotEqual(document.sprites[0], sprite)
        self.assertNotEqual(document.entrances[0]["x"], 0)
        self.assertFalse(document.is_modified)


class EditingTest(SampleCopy):
    def test_each_edit_is_one_step_that_undoes_and_redoes(self):
        def moved_object(d):
            o = d.objects[0]
            o.x, o.tile1 = o.x + 2, 3
            d.set_object(1, o)

        def changed_sprite(d):
            s = d.sprites[1]
            s.type, s.other = SHELL_CREEPER, bytes([0, 0, 0, 0, 0, 0x21])
            d.set_sprite(2, s)

        cases = [
            ("set_object", moved_object, lambda d: (d.objects[0].x, d.objects[0].tile1), (2, 3)),
            ("set_sprite", changed_sprite, lambda d: (d.sprites[1].type, d.sprites[1].nybble(12)),
             (SHELL_CREEPER, 1)),
            ("move objects", lambda d: d.move("object", [2, 3], 1, -1),
             lambda d: [(o.x, o.y) for o in d.objects[1:3]], None),
            ("move entrances", lambda d: d.move("entrance", [1, 2], 16, -32),
             lambda d: [(e["x"], e["y"]) for e in d.entrances[:2]], [(64, 320), (1584, 320)]),
            ("add_objects", lambda d: self.assertEqual(d.add_objects([tessary.Object(4, 1, 7, 8)]), [76]),
             lambda d: (len(d.objects), d.objects[-1]), (76, tessary.Object(4, 1, 7, 8))),
            ("add_sprites", lambda d: self.assertEqual(d.add_sprites([tessary.Sprite(WALKER, 3, 4)] * 2), [16, 17]),
             lambda d: len(d.sprites), 17),
            ("delete sprites", lambda d: d.delete("sprite", [1, 3]), lambda d: len(d.sprites), 13),
            ("add_records", lambda d: self.assertEqual(d.add_records("zone", [{"x": 16, "width": 64, "height": 32}]),
                                                       [len(d.zones)]),
             lambda d: [(z["x"], z["y"], z["width"], z["height"]) for z in d.zones][-1:], [(16, 0, 64, 32)]),
            ("delete a view", lambda d: d.delete("view", [1]), lambda d: len(d.views), None),
            ("set_record entrance", lambda d: d.set_record("entrance", 2, {"type": "pipe up", "destArea": 2}),
             lambda d: (d.entrances[1]["type"], d.entrances[1]["destArea"]), ("pipe up", 2)),
            ("set_record settings", lambda d: d.set_record("settings", 1, {"timeLimit": 300}),
             lambda d: d.settings["timeLimit"], 300),
            ("replace", lambda d: self.assertEqual(len(d.replace({"sprite": WALKER}, {"sprite": SHELL_CREEPER})), 12),
             lambda d: d.find(sprite=WALKER), []),
        ]
        for name, edit, read, expected in cases:
            with self.subTest(edit=name):
                document = self.rom().open_area(AREA)
                before = read(document)
                edit(document)
                after = read(document)
                self.assertNotEqual(after, before)
                if expected is not None:
                    self.assertEqual(after, expected)
                self.assertTrue(document.is_modified)
                document.undo()
                self.assertEqual(read(document), before)
                self.assertFalse(document.is_modified)
                self.assertFalse(document.can_undo)
                document.redo()
                self.assertEqual(read(document), after)
                self.assertFalse(document.can_redo)

    def test_refusals_raise_the_editors_messages_and_change_nothing(self):
        cases = [
            ("tile out of range", lambda d: d.set_object(1, tessary.Object(300, 1, 0, 0)), tessary.EditError,
             "Object 1: Tile type 1 must be a whole number from 0 to 255, not 300."),
            ("off the grid", lambda d: d.set_sprite(1, tessary.Sprite(WALKER, 600, 0)), tessary.EditError,
             "Sprite 1: X position"),
            ("no such object", lambda d: d.move("object", [999], 1, 1), tessary.EditError, "999"),
            ("unknown field", lambda d: d.set_record("entrance", 1, {"height": 3}), tessary.EditError,
             "\"height\" names no field of Entrance records"),
            ("field out of range", lambda d: d.set_record("entrance", 1, {"destArea": 300}), tessary.EditError,
             "Entrance 1: Destination area must be a whole number from 0 to 255, not 300."),
            ("a field the type lacks", lambda d: d.replace({"sprite": 90}, {"field": {"direction": "right"}}),
             tessary.EditError, "Sprite 7: its type 90 has no settings field \"direction\"."),
            ("bad nybble", lambda d: d.find(nybble=["13=2"]), tessary.QueryError, "--nybble"),
            ("kinds mixed", lambda d: d.find(sprite=5, object=4), tessary.QueryError, "already asks for sprites"),
            ("unknown kind", lambda d: d.delete("boulder", [1]), ValueError, "no kind of item"),
            ("nothing to undo", lambda d: d.undo(), tessary.EditError, "nothing to undo"),
            ("six bytes", lambda d: tessary.Sprite(other=b"\x00"), ValueError, "6 bytes"),
        ]
        document = self.rom().open_area(AREA)
        objects, sprites, entrances = document.objects, document.sprites, document.entrances
        for name, call, error, message in cases:
            with self.subTest(refusal=name):
                with self.assertRaises(error) as raised:
                    call(document)
                self.assertIn(message, str(raised.exception))
                self.assertEqual((document.objects, document.sprites, document.entrances),
                                 (objects, sprites, entrances))
                self.assertFalse(document.can_undo)
        self.assertTrue(issubclass(tessary.EditError, ValueError))
        self.assertTrue(issubclass(tessary.QueryError, tessary.Error))


class FindingTest(SampleCopy):
    def test_queries_find_what_the_cli_finds(self):
        rom = self.rom()
        document = rom.open_area(AREA)
        cases = [
            ({"sprite": WALKER}, ["--sprite", "5"]),
            ({"sprite": WALKER, "nybble": ["12=0"]}, ["--sprite", "5", "--nybble", "12=0"]),
            ({"sprite": WALKER, "nybble": {12: 0}, "field": {"direction": "left"}},
             ["--sprite", "5", "--nybble", "12=0", "--field", "direction=left"]),
            ({"object": (4, 1)}, ["--object", "4,1"]),
            ({"kind": "entrance"}, ["--kind", "entrance"]),
            ({"entrance_type": "normal"}, ["--entrance-type", "normal"]),
            ({"kind": "sprite", "number": 3}, ["--kind", "sprite", "--number", "3"]),
        ]
        for query, words in cases:
            with self.subTest(query=query):
                out = subprocess.run([CLI, "find", self.path, *words], check=True, capture_output=True, text=True)
                lines = [line.split("\t") for line in out.stdout.splitlines()]
                matches = rom.find(**query)
                self.assertEqual([[m.object_file, m.kind.replace("_", " "), str(m.number), str(m.x), str(m.y),
                                   m.caption] for m in matches], lines)
                self.assertEqual(document.find(**query),
                                 [m.number for m in matches if m.object_file == document.object_file])


class SavingTest(SampleCopy):
    def test_save_writes_the_area_and_a_backup_unless_told_not_to(self):
        for backup in (True, False):
            with self.subTest(backup=backup):
                shutil.rmtree(self.backups, ignore_errors=True)
                shutil.copyfile(SAMPLE, self.path)
                document = self.rom().open_area(AREA)
                document.move("sprite", [1], 1, 0)
                self.assertTrue(document.save(backup=backup))
                self.assertFalse(document.is_modified)
                self.assertNotEqual(read_bytes(self.path), self.original)
                saved = self.rom().open_area(AREA)
                self.assertEqual(saved.sprites, document.sprites)
                backups = os.listdir(self.backups) if os.path.isdir(self.backups) else []
                self.assertEqual(len(backups), 1 if backup else 0)
                if backup:
                    self.assertEqual(read_bytes(os.path.join(self.backups, backups[0])), self.original)

    def test_a_save_that_cannot_make_its_backup_writes_nothing(self):
        with open(self.backups, "w") as f:
            f.write("a file where the backups folder belongs")
        document = self.rom().open_area(AREA)
        document.move("sprite", [1], 1, 0)
        with self.assertRaisesRegex(tessary.LevelSaveError, "Give backup=False to save without a backup."):
            document.save()
        self.assertTrue(document.is_modified)
        self.assertEqual(read_bytes(self.path), self.original)
        self.assertTrue(document.save(backup=False))

    def test_an_unchanged_area_saves_nothing(self):
        document = self.rom().open_area(AREA)
        document.move("sprite", [1], 1, 0)
        document.undo()
        self.assertFalse(document.save())
        self.assert_untouched()

    def test_a_script_that_raises_leaves_the_rom_untouched(self):
        script = os.path.join(self.folder, "fails.py")
        with open(script, "w") as f:
            f.write(
                "import sys, tessary\n"
                "document = tessary.open_rom(sys.argv[1]).open_area('World 1-1 area 1')\n"
                "document.move('sprite', [1, 2, 3], 4, 0)\n"
                "document.set_record('settings', 1, {'timeLimit': 100})\n"
                "document.set_object(1, tessary.Object(999, 0, 0, 0))\n"
                "document.save()\n")
        result = self.run_script(script, self.path)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("tessary.EditError: Object 1: Tile type 1", result.stderr)
        self.assert_untouched()

    def test_rom_replace_saves_every_area_in_one_save_or_none(self):
        rom = self.rom()
        planned = rom.replace({"sprite": WALKER}, {"sprite": SHELL_CREEPER}, dry_run=True)
        self.assertEqual(len(planned), 4)
        self.assert_untouched()
        with self.assertRaises(tessary.EditError):
            rom.replace({"sprite": WALKER}, {"field": {"contents": "coin"}})
        self.assert_untouched()
        self.assertEqual(rom.replace({"sprite": WALKER}, {"sprite": SHELL_CREEPER}, backup=False), planned)
        self.assertFalse(os.path.exists(self.backups))
        self.assertEqual(self.rom().find(sprite=WALKER), [])


class ExamplesTest(SampleCopy):
    def example(self, name, *args):
        result = self.run_script(os.path.join(EXAMPLES, name), self.path, *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_sprite_report(self):
        report = self.example("sprite_report.py")
        self.assertIn("World 1-1 area 1 (A01_1_bgdat.bin): 15 sprites\n  type 5: 12\n  type 6: 1\n", report)
        self.assertEqual(report.count("sprites\n"), len(self.rom().areas()))
        self.assert_untouched()

    def test_move_entrances(self):
        before = self.rom().open_area(AREA).entrances
        out = self.example("move_entrances.py", AREA, "16", "-32")
        after = self.rom().open_area(AREA).entrances
        self.assertEqual([(e["x"], e["y"]) for e in after], [(e["x"] + 16, e["y"] - 32) for e in before])
        self.assertEqual(out.count("Entrance"), len(before))
        self.assertEqual(len(os.listdir(self.backups)), 1)

    def test_replace_sprites(self):
        self.assertIn("Would replace 21 sprites in 4 areas.", self.example("replace_sprites.py", "5", "6", "--dry-run"))
        self.assert_untouched()
        self.assertIn("Replaced 21 sprites in 4 areas.", self.example("replace_sprites.py", "5", "6"))
        self.assertEqual(self.rom().find(sprite=WALKER), [])


if __name__ == "__main__":
    unittest.main()
