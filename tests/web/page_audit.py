"""The pages of the folder as an accessibility audit sees them: axe-core, the
npm package that tools/ensure-packages installs as tools/packages/check-npm/
pins it, run on the game's page at the title and at a board, on the page's
help and on the manual page."""

import pathlib

from page_support import PageCase

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
AXE = ROOT / ".cache" / "npm" / "check" / "node_modules" / "axe-core" / "axe.min.js"

# Each violation as its rule, impact and the elements it names.
RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
    (results) => done(results.violations.map((v) => [v.id, v.impact,
                                                     v.nodes.map((n) => n.target.join(' '))])),
    (error) => done([['axe failed', String(error), []]]));
"""


class Audit(PageCase):
    @classmethod
    def setUpClass(cls):
        if not AXE.is_file():
            raise AssertionError(f"no {AXE}: tools/ensure-packages check installs it")
        cls.axe = AXE.read_text()
        super().setUpClass()

    def violations(self):
        self.driver.execute_script(self.axe)
        return self.driver.execute_async_script(RUN_AXE)

    def open(self, address, title):
        self.driver.get(self.url + address)
        self.wait_for(lambda: self.driver.title == title)

    def test_the_page_its_help_and_the_manual_page_pass_the_audit(self):
        pages = [
            ("the title", lambda: None),
            ("a board", self.start_playing),
            ("the help",
             lambda: self.open("help.html", "quillbarrowdance: playing in the browser")),
            ("the manual page",
             lambda: self.open("quillbarrowdance.6.html", "QUILLBARROWDANCE(6)")),
        ]
        for name, reach in pages:
            with self.subTest(page=name):
                reach()
                self.assertEqual(self.violations(), [], "no violation of any impact")
