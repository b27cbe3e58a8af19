#!/usr/bin/python3
"""help-document.test.py GUIDE.md DOCKET.pdf

Reads the printed user guide with poppler's tools as a reader of it would: the PDF's bookmarks
are the guide's headings, page 1 lists them as the table of contents, each page carries its
number, and every line of every code block is one line on the page (none wraps, so that no part
of a command reads as a command of its own).
"""

import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

GUIDE, PDF = sys.argv[1], sys.argv[2]


def tool(*args):
    if not shutil.which(args[0]):
        raise AssertionError(f"{args[0]} is not installed (run tools/install-deps)")
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, timeout=60).stdout.decode("utf-8")


def plain(heading):
    """A Markdown heading's text as the page shows it."""
    return re.sub(r"`|\*\*", "", heading).strip()


def squeezed(text):
    return " ".join(text.split())


def guide_parts():
    headings, code_lines, fenced = [], [], False
    with open(GUIDE, encoding="utf-8") as guide:
        for line in guide.read().splitlines():
            if line.startswith("```"):
                fenced = not fenced
            elif fenced:
                if line.strip():
                    code_lines.append(line)
            elif line.startswith("## ") or line.startswith("### "):
                headings.append(plain(line.lstrip("#")))
    return headings, code_lines


class HelpDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headings, cls.code_lines = guide_parts()
        info = tool("pdfinfo", PDF)
        cls.pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))

    def test_the_bookmarks_are_the_guides_headings(self):
        xml = tool("pdftohtml", "-xml", "-i", "-q", "-stdout", PDF)
        outline = ElementTree.fromstring(xml.encode("utf-8")).find("outline")
        self.assertIsNotNone(outline, "the PDF has no bookmarks")
        titles = [squeezed("".join(item.itertext())) for item in outline.iter("item")]
        self.assertEqual(titles[0], "Docket user guide")
        self.assertEqual(titles[1:], self.headings)
        pages = [int(item.get("page")) for item in outline.iter("item")]
        self.assertEqual(pages, sorted(pages), "bookmarks out of the pages' order")
        self.assertLessEqual(pages[-1], self.pages)

    def test_page_one_lists_the_sections(self):
        first = squeezed(tool("pdftotext", "-f", "1", "-l", "1", PDF, "-"))
        self.assertIn("Contents", first)
        contents = first[first.index("Contents"):]
        position = 0
        for heading in self.headings:
            found = contents.find(squeezed(heading), position)
            self.assertGreaterEqual(found, 0, f"the contents lack '{heading}' (in order)")
            position = found + len(heading)

    def test_each_page_carries_its_number(self):
        self.assertGreater(self.pages, 1)
        for page in range(1, self.pages + 1):
            text = tool("pdftotext", "-f", str(page), "-l", str(page), PDF, "-")
            self.assertIn(f"Page {page} of {self.pages}", squeezed(text), f"page {page}")

    def test_no_code_line_wraps(self):
        printed = [squeezed(line) for line in tool("pdftotext", "-layout", PDF, "-").splitlines()]
        wrapped = [line for line in self.code_lines
                   if not any(squeezed(line) in shown for shown in printed)]
        self.assertEqual(wrapped, [], "code lines that are not one line on the page")
        # The fault as a reader meets it: the end of a command's line on a line of its own,
        # starting with a setting's name as if it were a command.
        code = [squeezed(line) for line in self.code_lines]
        for line in printed:
            if not re.match(r"'?m_[a-zA-Z]+", line) or any(whole.startswith(line) for whole in code):
                continue
            self.assertFalse(any(line in whole for whole in code), f"a code line's end starts a line: {line}")

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
