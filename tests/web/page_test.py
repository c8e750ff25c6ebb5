#!/usr/bin/python3
"""The web edition as a player meets it: the built folder served on the
loopback address, the page in headless Chromium, the screen read back from the
page's rows (text and computed colours) and keys sent as a player's.

Usage: page_test.py SITE_DIR [OUTPUT_DIR [TEST...]] (screenshots go to
OUTPUT_DIR; TEST names a class or Class.test_method to run alone)."""

import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_support import (BLACK, FOUND_TEXT, GAME_OVER, GREY, LOAD_FAILURE, MARK_ROWS, MARKED_ROWS,
                          PROMPT_TEXT, STEPS, TITLE_ROWS, Cell, PageCase, test_line, wait_until)
# The page on devices and the folder as a site, run with the rest.
from page_devices import Keyboard, ScreenReader, Touch, Viewports  # noqa: F401
from page_audit import Audit  # noqa: F401
from page_files import ChosenFiles  # noqa: F401
from page_offline import MissingItems, Offline, SiteFiles  # noqa: F401


# Notes the time of each change of the two top rows, with their text.
LOG_TOP_ROWS = """
window.qbdTopRows = [];
const rows = () => Array.from(document.querySelectorAll('#screen > div'), row => row.textContent);
let last = rows().slice(0, 2).join('|');
new MutationObserver(() => {
  const now = rows().slice(0, 2).join('|');
  if (now !== last) window.qbdTopRows.push([performance.now(), now]);
  last = now;
}).observe(document.getElementById('screen'), {childList: true, subtree: true});
"""
MID_SECOND = "const ms = Date.now() % 1000; return ms >= 400 && ms <= 600;"
EARLY_IN_A_SECOND = "return Date.now() % 1000 < 100;"


class Page(PageCase):
    def test_title_shows_cell_for_cell(self):
        screen = self.cells()
        for row in range(25):
            text, colour = TITLE_ROWS.get(row, ("", GREY))
            expected = [Cell(glyph, colour, BLACK) for glyph in text]
            expected += [Cell(" ", GREY, BLACK)] * (80 - len(text))
            with self.subTest(row=row):
                self.assertEqual(screen[row], expected)

    def test_a_key_starts_the_game_and_a_step_moves_the_robot(self):
        screen = self.start_playing()
        self.assertEqual(self.row_text(0, screen)[:28], TITLE_ROWS[0][0])
        items = sum(1 for r in range(3, 25) for c in range(80) if screen[r][c].glyph != " ")
        self.assertEqual(items, 25, "24 items and the robot")
        self.save("board.png")
        for key in STEPS:
            step = self.moved(self.robot, key)
            if self.on_board(step) and screen[step[1]][step[0]].glyph == " ":
                before = self.robot
                self.blank_message_line(screen)
                self.driver.execute_script(MARK_ROWS)
                self.send_walk([key])
                after = self.cells()
                self.assertEqual(after[before[1]][before[0]].glyph, " ")
                self.assertEqual(after[self.robot[1]][self.robot[0]], Cell("#", GREY, BLACK))
                rebuilt = {r for r, kept in enumerate(self.driver.execute_script(MARKED_ROWS))
                           if not kept}
                self.assertEqual(rebuilt, {before[1], self.robot[1]}, "only the rows that changed")
                return
        self.fail("the robot is walled in by items")

    def test_q_ends_the_game_and_it_starts_again_without_a_reload(self):
        self.start_playing()
        self.screen.send_keys("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        self.assertTrue(all(self.row_text(r).strip() == "" for r in range(25)))
        marker = self.driver.execute_script("return window.qbdSamePage = 'still here'")
        self.driver.find_element(By.ID, "again").click()
        self.wait_for_title()
        self.assertEqual(self.notice(), "")
        self.assertEqual(self.driver.execute_script("return window.qbdSamePage"), marker)
        self.start_playing()

    def test_keys_the_game_uses_stay_from_the_browser(self):
        self.start_playing()
        dispatch = """
            const event = new KeyboardEvent('keydown', {code: arguments[0], key: arguments[1],
                ctrlKey: arguments[2], bubbles: true, cancelable: true});
            arguments[3].dispatchEvent(event);
            return event.defaultPrevented;"""
        for code, key, ctrl, taken in [("ArrowUp", "ArrowUp", False, True),
                                       ("Space", " ", False, True),
                                       ("KeyL", "l", True, False),
                                       ("F5", "F5", False, False),
                                       ("KeyC", "c", True, True)]:
            with self.subTest(code=code, ctrl=ctrl):
                self.assertEqual(self.driver.execute_script(dispatch, code, key, ctrl,
                                                            self.screen), taken)
        self.wait_for(lambda: self.notice() == GAME_OVER)  # Ctrl-C quits

    def test_ctrl_c_ends_the_game(self):
        self.start_playing()
        self.screen.send_keys(Keys.CONTROL + "c")
        self.wait_for(lambda: self.notice() == GAME_OVER)

    def test_touches_show_lines_of_the_chosen_file_until_the_kitten_then_n(self):
        self.play_with_test_items()
        self.start_playing()
        self.touch_items_until_kitten()
        self.wait_for(lambda: self.row_text(1).startswith(FOUND_TEXT))
        self.save("found.png")
        self.wait_for(lambda: self.row_text(0).startswith(PROMPT_TEXT))
        self.save("prompt.png")
        self.screen.send_keys("n")
        self.wait_for(lambda: self.notice() == GAME_OVER)

    def test_the_found_sequence_keeps_its_seconds_from_a_touch_in_mid_second(self):
        """The four frames, the found message and the prompt a second apart,
        however far into its second the page's clock is at the touch."""
        self.play_with_test_items()
        self.start_playing()
        self.driver.execute_script(LOG_TOP_ROWS)
        keys = self.page.keys

        def touch_in_mid_second(*sent):
            if len(sent) == 1:  # a touch, or a walk of one step
                wait_until(lambda: self.driver.execute_script(MID_SECOND), 3, "mid-second")
            keys(*sent)

        self.page.keys = touch_in_mid_second
        self.touch_items_until_kitten()
        self.wait_for(lambda: self.row_text(0).startswith(PROMPT_TEXT))
        changes = self.driver.execute_script("return window.qbdTopRows")[-6:]
        self.assertTrue(changes[-1][1].startswith(PROMPT_TEXT))
        self.assertIn(FOUND_TEXT, changes[-2][1])
        gaps = [round(later[0] - earlier[0]) for earlier, later in zip(changes, changes[1:])]
        for gap in gaps:
            self.assertAlmostEqual(gap, 1000, delta=100, msg=f"a second each: {gaps}")

    def test_games_begun_within_one_second_deal_different_boards(self):
        """The game seeds from the page's clock as it starts, at the timer's
        grain: two games begun a few tenths of a second apart, within one
        second of the clock, deal different boards."""
        def play_again():  # the page's clock, in ms, as the new game starts
            return self.driver.execute_script(
                "document.getElementById('again').click(); return Date.now();")

        def board():
            self.start_playing()
            rows = [self.row_text(row) for row in range(3, 25)]
            self.screen.send_keys("q")
            self.wait_for(lambda: self.notice() == GAME_OVER)
            return rows

        self.start_playing()
        self.screen.send_keys("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        for _ in range(5):
            wait_until(lambda: self.driver.execute_script(EARLY_IN_A_SECOND), 3, "a second's start")
            first_at = play_again()
            first = board()
            second_at = play_again()
            second = board()
            if first_at // 1000 == second_at // 1000 and second_at - first_at >= 110:
                self.assertNotEqual(first, second, f"begun {second_at - first_at} ms apart")
                return
        self.fail("no two games begun within one second")

    def test_a_refused_item_file_shows_the_load_failure_and_why_under_it(self):
        for lines, why in [(10, "10 lines; at least 200 are needed"),
                           (199, "199 lines; at least 200 are needed"),
                           (1, "1 line; at least 200 are needed"),
                           (0, "0 lines; at least 200 are needed")]:
            with self.subTest(lines=lines):
                self.choose_items(self.item_file(f"short-{lines}.nki",
                                                 [test_line(i) for i in range(1, lines + 1)]))
                self.wait_for(lambda: self.notice() == LOAD_FAILURE)
                reason = self.driver.find_element(By.ID, "reason")
                self.wait_for(lambda: reason.text == why)
                notice = self.driver.find_element(By.ID, "notice")
                self.assertGreaterEqual(reason.location["y"],
                                        notice.location["y"] + notice.size["height"], "under it")
                self.assertEqual(self.driver.find_element(By.ID, "screen").text.strip(), "")
                self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"),
                                 "again")
        # A good file after a refused one leaves no reason behind.
        self.play_with_test_items()
        self.assertEqual(self.driver.find_element(By.ID, "reason").text, "")

    def test_when_the_game_ends_the_focus_is_on_play_again_and_enter_plays_again(self):
        self.start_playing()
        self.screen.send_keys("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "again")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_for_title()
        self.assertEqual(self.notice(), "")
        self.start_playing()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
