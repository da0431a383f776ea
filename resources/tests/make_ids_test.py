"""The id tables of the bundles and the generators that read them.

  make_ids_test.py TABLE[+TABLE...]...   checks the given tables (those joined by "+" make one
                                         program's header), then the generators on small tables
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, RESOURCES)
import make_ids  # noqa: E402

TABLES = []


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as file:
        file.write(textwrap.dedent(text))
    return path


class BundleTables(unittest.TestCase):
    def test_every_table_has_each_name_once_and_no_clashing_number(self):
        self.assertTrue(TABLES, "no tables given")
        for program in TABLES:
            paths = program.split("+")
            with self.subTest(tables=" ".join(os.path.basename(path) for path in paths)):
                make_ids.header([make_ids.load(path) for path in paths], paths, "program")


class TableFaults(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def load(self, text):
        return make_ids.load(write(self.folder.name, "t.ids", text))

    def test_faults_are_named_with_their_line(self):
        cases = [
            ("a name twice in one kind", "cmd FileOpen 1\ncmd FileOpen 2\n", "t.ids:2: cmd FileOpen twice"),
            ("a number twice in one kind", "cmd FileOpen 1\ncmd FilePrint 1\n",
             "t.ids:2: cmd FilePrint has the number 1 of FileOpen"),
            ("a number twice in one scope", "ctl quantize.After 5\nctl quantize.Before 5\n",
             "quantize.Before has the number 5 of quantize.After"),
            ("an unknown kind", "widget FileOpen 1\n", "unknown kind widget"),
            ("no number", "cmd FileOpen\n", 'not "<kind> <name> <number>"'),
            ("a name that is not an identifier", "cmd File-Open 1\n", "not"),
            ("a name that is also a scope", "ctl quantize 4\nctl quantize.After 5\n",
             "quantize is both a name and a scope"),
        ]
        for what, text, fault in cases:
            with self.subTest(what):
                with self.assertRaises(make_ids.TableError) as raised:
                    self.load(text)
                self.assertIn(fault, str(raised.exception))

    def test_every_fault_is_named_not_only_the_first(self):
        with self.assertRaises(make_ids.TableError) as raised:
            self.load("cmd A 1\ncmd A 2\nstr B 3\nstr C 3\n")
        self.assertEqual(2, len(str(raised.exception).splitlines()))

    def test_numbers_may_repeat_across_kinds_and_scopes(self):
        table = self.load("""\
            # comments and blank lines are skipped

            cmd FileOpen 1227
            str FileOpen 1227
            ctl quantize.Help 1227
            ctl velocity.Help 1227
            """)
        self.assertEqual(1227, table.cmd.FileOpen)
        self.assertEqual(1227, table.ctl.velocity.Help)
        with self.assertRaises(AttributeError):
            table.ctl.velocity.After


class Header(unittest.TestCase):
    def test_scopes_become_namespaces_of_the_bundles_with_the_kinds_types(self):
        with tempfile.TemporaryDirectory() as folder:
            table = write(folder, "rTest.ids", """\
                cmd FileOpen 57601
                ctl quantize.After 1040
                ctl quantize.Before 1041
                """)
            out = os.path.join(folder, "rTestIds.h")
            subprocess.run([sys.executable, os.path.join(RESOURCES, "make_ids.py"), out, table],
                           check=True)
            with open(out) as file:
                text = file.read()
        self.assertIn("namespace rTest {\n\nnamespace cmd {\n"
                      "inline constexpr UINT FileOpen = 57601;\n", text)
        self.assertTrue(text.endswith("} // namespace rTest\n\nusing namespace rTest;\n"))
        self.assertIn("namespace ctl::quantize {\ninline constexpr int After = 1040;\n"
                      "inline constexpr int Before = 1041;\n"
                      "inline constexpr int kAll[] = {After, Before};\n", text)

    def test_the_tables_of_one_program_give_each_name_once(self):
        with tempfile.TemporaryDirectory() as folder:
            first = write(folder, "rTest.ids", "str PlayTip 20000\nctl bar.Play 2023\n")
            second = write(folder, "rBar.ids", "str PlayTip 20000\nctl bar.Play 2023\n"
                           "ctl bar.Stop 2024\n")
            out = os.path.join(folder, "rTestIds.h")
            run = subprocess.run([sys.executable, os.path.join(RESOURCES, "make_ids.py"), out,
                                  first, second], capture_output=True, text=True)
            self.assertNotEqual(0, run.returncode)
            self.assertIn("rBar.ids: ctl bar.Play is also in", run.stderr)
            self.assertIn("rBar.ids: str PlayTip is also in", run.stderr)
            self.assertNotIn("Stop", run.stderr)

    def test_a_faulty_table_stops_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            table = write(folder, "rTest.ids", "cmd A 1\ncmd B 1\n")
            out = os.path.join(folder, "rTestIds.h")
            run = subprocess.run([sys.executable, os.path.join(RESOURCES, "make_ids.py"), out,
                                  table], capture_output=True, text=True)
            self.assertNotEqual(0, run.returncode)
            self.assertIn("B has the number 1 of A", run.stderr)
            self.assertFalse(os.path.exists(out))


class Layouts(unittest.TestCase):
    SAMPLE = """\
        from layout import spin, write
        def layouts():
            write(dlg.Sample, "Sample", [[spin(ctl.sample.Count)]])
        """

    def make(self, folder, table_text):
        """Runs the template generator on the sample layout with the table; the run and the
        folder of its templates."""
        table = write(folder, "rTest.ids", table_text)
        layout = write(folder, "sample.py", self.SAMPLE)
        out = os.path.join(folder, "made")
        run = subprocess.run([sys.executable, "-B", os.path.join(RESOURCES, "make_dialogs.py"),
                              "--ids", table, out, layout], capture_output=True, text=True)
        return run, out

    def test_a_layout_takes_its_numbers_from_the_table(self):
        with tempfile.TemporaryDirectory() as folder:
            run, out = self.make(folder, "dlg Sample 140\nctl sample.Count 1044\n")
            self.assertEqual(0, run.returncode, run.stderr)
            with open(os.path.join(out, "140.ui")) as file:
                text = file.read()
        self.assertIn('<property name="ctrlId" stdset="0"><number>1044</number>', text)

    def test_a_name_missing_from_the_table_stops_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            run, _ = self.make(folder, "dlg Sample 140\n")
        self.assertNotEqual(0, run.returncode)
        self.assertIn("sample", run.stderr)


if __name__ == "__main__":
    TABLES = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
