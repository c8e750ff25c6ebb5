"""The folder as a site: the manual page, the licence, the icons and the
manifest it links, and the service worker that lets it play without the
network and gives way to the next build."""

import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import tempfile

from selenium.webdriver.common.by import By

from page_support import LOAD_FAILURE, SITE, START_PROMPT, PageCase, serve, stop, test_line

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent

FETCH = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then(async (r) => done([r.status, r.headers.get('content-type'),
                                            await r.text()]),
                         (e) => done([0, '', String(e)]));
"""
CACHES = "const done = arguments[0]; caches.keys().then(done, () => done(null));"
CONTROLLED = "return navigator.serviceWorker.controller !== null;"
OLD_TIME = 1000000000  # 2001, before any build of this page


def png_size(path):
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def cache_name(site):
    return re.search(r'cacheName = "([^"]+)"', (site / "service-worker.js").read_text()).group(1)


class SiteFiles(PageCase):
    def fetch(self, address):
        return self.driver.execute_async_script(FETCH, address)

    def test_the_documentation_licence_icons_and_manifest_are_in_the_folder(self):
        version = re.search(r"v\. (\S+)", self.row_text(0)).group(1)
        footer = self.driver.find_element(By.TAG_NAME, "footer").text
        self.assertIn(f"quillbarrowdance {version}", footer)

        # The manifest is linked in the HTML as served, for tools that read
        # no script.
        index = self.fetch("index.html")[2]
        self.assertRegex(index, r'<link rel="manifest" href="[^"]+">')
        # What a search engine or a shared link shows of the page.
        self.assertRegex(index, r'<meta name="description" content="[^"]{40,160}">')
        manifest_address = self.driver.find_element(
            By.CSS_SELECTOR, 'link[rel="manifest"]').get_attribute("href")
        status, _, text = self.fetch(manifest_address)
        self.assertEqual(status, 200)
        manifest = json.loads(text)
        for key, value in [("name", "quillbarrowdance"), ("display", "standalone"),
                           ("background_color", "#000000"), ("theme_color", "#000000")]:
            self.assertEqual(manifest[key], value, key)
        self.assertIn(manifest["short_name"], manifest["name"].split(), "a whole word")
        self.assertEqual(manifest["id"], "quillbarrowdance")
        self.assertEqual(manifest["orientation"], "landscape")
        self.assertTrue([icon for icon in manifest["icons"] if icon.get("purpose") == "maskable"])
        self.wait_for(lambda: self.driver.execute_script(CONTROLLED), timeout=20)
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getAppManifest", {})["errors"], [])
        sizes = {icon["sizes"] for icon in manifest["icons"]}
        self.assertLessEqual({"192x192", "512x512"}, sizes, "the sizes an installed app needs")
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                self.assertEqual(self.fetch(icon["src"])[0], 200)
                if icon["type"] == "image/png":
                    width, height = png_size(SITE / icon["src"])
                    self.assertEqual(f"{width}x{height}", icon["sizes"])

        favicon = self.driver.find_element(By.CSS_SELECTOR, 'link[rel="icon"]')
        self.assertEqual(self.fetch(favicon.get_attribute("href"))[2],
                         (ROOT / "packaging/icon/quillbarrowdance.svg").read_text(),
                         "the one icon of every edition")

        licence = self.driver.find_element(By.LINK_TEXT, "MIT licence").get_attribute("href")
        self.assertIn("MIT License", self.fetch(licence)[2])

        self.driver.find_element(By.LINK_TEXT, "Documentation").click()
        self.wait_for(lambda: self.driver.title == "QUILLBARROWDANCE(6)")
        headings = [h.text for h in self.driver.find_elements(By.CSS_SELECTOR, "h1")]
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS"):
            self.assertIn(heading, headings)
        self.driver.back()

        # The page's own help, beside the manual page and in its head.
        self.driver.find_element(By.LINK_TEXT, "Help").click()
        self.wait_for(lambda: self.driver.title == "quillbarrowdance: playing in the browser")
        headings = [h.text for h in self.driver.find_elements(By.CSS_SELECTOR, "h1")]
        self.assertEqual(headings, ["Playing in the browser", "Keys", "Touch: the pad and swipes",
                                    "Your own item file", "Offline, and as an app",
                                    "With a screen reader"])
        text = self.driver.find_element(By.TAG_NAME, "body").text
        for said in (START_PROMPT, "Edge.", "Fullscreen", "How to play"):
            self.assertIn(said, text)
        self.driver.find_element(By.LINK_TEXT, "Back to the game").click()
        self.wait_for_title()

    def test_without_javascript_the_page_says_it_needs_it(self):
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.driver.get(self.url)
            self.assertEqual(self.driver.find_element(By.ID, "noscript").text,
                             "quillbarrowdance needs JavaScript: turn it on for this page to play.")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


class Offline(PageCase):
    @classmethod
    def setUpClass(cls):
        # A copy of the folder, to take its server away and to build anew.
        cls.copy_root = tempfile.mkdtemp(prefix="qbd-site-")
        cls.site = pathlib.Path(cls.copy_root) / "site"
        shutil.copytree(SITE, cls.site)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.copy_root, ignore_errors=True)

    def caches(self):
        return self.driver.execute_async_script(CACHES)

    def network(self, offline):
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def test_it_plays_offline_after_one_visit_and_a_new_build_takes_over(self):
        first = cache_name(self.site)
        self.wait_for(lambda: self.driver.execute_script(CONTROLLED)
                      and self.caches() == [first], timeout=20)

        self.network(offline=True)
        stop(self.server)
        try:
            self.load()
            self.start_playing()
            self.assertEqual(self.driver.execute_async_script(FETCH, "help.html")[0], 200)
        finally:
            self.network(offline=False)
            type(self).server = serve(self.site, self.port)

        # The next build: another item file, and the worker written anew.
        # Its files are older than the ones the browser has seen, as after
        # unpacking a release over a newer copy: the server answers the
        # browser's conditional requests with 304.
        (self.site / "nki" / "classic.nki").write_bytes(
            b"".join(test_line(i).encode() + b"\r\n" for i in range(1, 201)))
        subprocess.run(["cmake", f"-DSITE={self.site}", "-P",
                        str(ROOT / "console/web/service_worker.cmake")], check=True)
        for path in self.site.rglob("*"):
            os.utime(path, (OLD_TIME, OLD_TIME))
        second = cache_name(self.site)
        self.assertNotEqual(second, first, "each build its own cache")
        self.load()
        self.wait_for(lambda: self.caches() == [second], timeout=20)
        self.load()
        items = self.driver.execute_async_script(FETCH, "nki/classic.nki")[2]
        self.assertTrue(items.startswith(test_line(1)), "the new build's files")


class MissingItems(PageCase):
    """A folder served without its item file: the page says what the game
    says of a missing file."""

    @classmethod
    def setUpClass(cls):
        cls.copy_root = tempfile.mkdtemp(prefix="qbd-site-")
        cls.site = pathlib.Path(cls.copy_root) / "site"
        shutil.copytree(SITE, cls.site)
        (cls.site / "nki" / "classic.nki").unlink()
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.copy_root, ignore_errors=True)

    def setUp(self):
        self.driver.get(self.url)

    def tearDown(self):
        # The server's 404 for the item file is all the console may hold.
        others = [entry for entry in self.driver.get_log("browser")
                  if "classic.nki" not in entry["message"]]
        self.assertEqual(others, [], "the browser's console holds only the missing file")

    def test_the_page_reports_the_missing_item_file_and_why(self):
        self.wait_for(lambda: self.notice() == LOAD_FAILURE)
        self.assertEqual(self.driver.find_element(By.ID, "reason").text,
                         "No such file or directory")
        self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())
