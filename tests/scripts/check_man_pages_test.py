"""The man page check finds each way a translated page falls out of step with its English page.

A page and its translation in step (tests/fixtures/man-pages) are copied into a temporary folder
and changed one way each: the check names exactly that change, with its page."""

import importlib.util
import os
import shutil
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "man-pages")

spec = importlib.util.spec_from_file_location(
    "check_man_pages", os.path.join(ROOT, "scripts", "check-man-pages.py"))
check_man_pages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_man_pages)

# Each case: the page changed, the text replaced and its replacement, and the finding expected
# (after the page's name).
CASES = [
    ("tool.ja.1", ".BR \\-b \", \" \\-\\-bare\n", ".B \\-b\n", "tool.ja.1: option --bare"),
    ("tool.ja.1", ".TP\n.B \\-\\-dry\\-run\n", ".TP\n.B \\-\\-dry\\-run\n.TP\n.B \\-\\-json\n",
     "tool.1: option --json"),
    ("tool.ja.1", ".TP\n.B /NM\nメッセージを省きます。\n", "", "tool.ja.1: option /NM"),
    ("tool.ja.1", ".IP 14 4\n拒否した\n", "", "tool.ja.1: exit status 14"),
    ("tool.1", ".IP 14 4\nrefused\n", ".IP 14 4\nrefused\n.IP 15 4\nno output\n",
     "tool.ja.1: exit status 15"),
    ("tool.ja.1", ".TH TOOL 1", ".TH TOOL 8", "tool.ja.1: .TH does not name"),
    ("tool.ja.1", "'\\\" -*- coding: UTF-8 -*-\n", "", "tool.ja.1: the first line is not"),
    ("tool.ja.1", "tool \\-\\-bare job.bin\n", "tool \\-\\-bare ジョブ.bin\n",
     "tool.ja.1: the preformatted block beginning \"tool \\-\\-bare job.bin\""),
    # A Japanese sentence with no comma, full stop or blank to break at is wider than a line.
    ("tool.ja.1", "成功\n",
     "成功したときは出力ファイルを書き出してからジョブをスプーラに送って終了ステータス0で終わります\n",
     "tool.ja.1: troff: "),
    # An unknown request draws a warning in any language.
    ("tool.1", "success\n", "success\n.frobnicate\n", "tool.1: troff: "),
]


class CheckManPagesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.restore()

    def restore(self):
        for name in os.listdir(FIXTURES):
            shutil.copy(os.path.join(FIXTURES, name), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def findings(self):
        # Names relative to the folder: the findings name pages relative to the source tree.
        return [line.split(os.path.basename(self.folder) + os.sep, 1)[-1]
                for line in check_man_pages.check([self.folder])]

    def change(self, page, text, replacement):
        path = os.path.join(self.folder, page)
        with open(path, encoding="utf-8") as file:
            content = file.read()
        self.assertEqual(content.count(text), 1, f"{page} holds {text!r} once")
        with open(path, "w", encoding="utf-8") as file:
            file.write(content.replace(text, replacement))

    def test_pages_in_step_pass(self):
        self.assertEqual(self.findings(), [])

    def test_each_change_is_named_with_its_page(self):
        for page, text, replacement, expected in CASES:
            with self.subTest(expected):
                self.restore()
                self.change(page, text, replacement)
                findings = self.findings()
                self.assertEqual(len(findings), 1, findings)
                self.assertTrue(findings[0].startswith(expected), findings)

    def test_a_translation_without_its_page_is_named(self):
        os.remove(os.path.join(self.folder, "tool.1"))
        self.assertEqual(self.findings(), ["tool.ja.1: no page tool.1 beside it that it translates"])

    def test_a_folder_without_pages_fails(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        self.assertEqual(len(self.findings()), 1)
        self.assertIn("no man page found", self.findings()[0])


if __name__ == "__main__":
    unittest.main()
