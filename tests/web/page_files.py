"""Item files the player chooses that the browser finds hard: files of
gigabytes, a file without a line end, and a file the browser cannot read.
Large files are sparse, so they cost the disk nothing."""

import os

from selenium.webdriver.common.by import By

from page_support import LOAD_FAILURE, START_PROMPT, START_PROMPT_ROW, PageCase, test_line

MIB = 1 << 20
LIMIT = 64 * MIB  # the longest item file the game reads
PART = MIB        # what the page reads of a chosen file at a time

# Counts the bytes the page asks the browser for, over every slice of a
# chosen file it reads.
COUNT_READS = """
window.qbdRead = 0;
const slice = Blob.prototype.slice;
Blob.prototype.slice = function (...range) {
  const part = slice.apply(this, range);
  window.qbdRead += part.size;
  return part;
};
"""

# Every read of a file fails, as when the file went away after it was chosen.
FAIL_READS = """
Blob.prototype.arrayBuffer = () => Promise.reject(new DOMException('gone', 'NotReadableError'));
"""


class ChosenFiles(PageCase):
    def sparse_file(self, name, lines, size):
        path = self.item_file(name, lines)
        os.truncate(path, size)
        return path

    def reason(self):
        return self.driver.find_element(By.ID, "reason").text

    def read_so_far(self):
        return self.driver.execute_script("return window.qbdRead")

    def test_a_file_of_gigabytes_plays_and_only_its_start_is_read(self):
        self.driver.execute_script(COUNT_READS)
        self.choose_items(self.sparse_file("huge.nki", [test_line(i) for i in range(1, 221)],
                                           3 << 30))
        self.wait_for(lambda: self.row_text(START_PROMPT_ROW).startswith(START_PROMPT))
        self.assertEqual(self.notice(), "")
        self.assertLessEqual(self.read_so_far(), PART, "one part, not the file")
        self.start_playing()
        self.touch_items_until_kitten()

    def test_a_file_without_a_line_end_is_refused_once_the_limit_is_read(self):
        self.driver.execute_script(COUNT_READS)
        self.choose_items(self.sparse_file("one-line.nki", [], 1 << 30))
        self.wait_for(lambda: self.notice() == LOAD_FAILURE, timeout=60)
        self.wait_for(lambda: self.reason() == "longer than 64 MiB")
        self.assertLessEqual(self.read_so_far(), LIMIT + PART, "the limit and a part at most")
        self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())

    def test_a_file_the_browser_cannot_read_is_refused_with_why_and_no_older_reason(self):
        self.choose_items(self.item_file("short.nki", [test_line(i) for i in range(1, 11)]))
        self.wait_for(lambda: self.reason() == "10 lines; at least 200 are needed")
        self.driver.execute_script(FAIL_READS)
        self.choose_items(self.item_file("gone.nki", [test_line(i) for i in range(1, 221)]))
        self.wait_for(lambda: self.reason() != "10 lines; at least 200 are needed")
        self.wait_for(lambda: self.notice() == LOAD_FAILURE)
        self.wait_for(lambda: self.reason() == "the file could not be read")
        again = self.driver.find_element(By.ID, "again")
        self.assertTrue(again.is_displayed())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "again")
