"""The page on the devices people open it on: windows and phones of every
shape, touch, the keyboard wherever the focus is, and a screen reader's view
through the accessibility tree."""

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_support import (BACK, FOUND_TEXT, GAME_OVER, PROMPT_TEXT, START_PROMPT,
                          START_PROMPT_ROW, STEPS, TITLE_ROWS, PageCase)

# Where the screen, the pad and the display lie.
LAYOUT = """
const box = (id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom];
};
return {screen: box('screen'), arrows: box('arrows'), answers: box('answers'),
        display: [innerWidth, innerHeight], full: document.fullscreenElement !== null};
"""

# The key that steps off the board from a spot on each of its edges.
EDGES = [(Keys.ARROW_UP, lambda spot: spot[1] == 3), (Keys.ARROW_DOWN, lambda spot: spot[1] == 24),
         (Keys.ARROW_LEFT, lambda spot: spot[0] == 0),
         (Keys.ARROW_RIGHT, lambda spot: spot[0] == 79)]

# Where the screen and the first and last cells of the title row lie, and
# the box the screen may fill.
GEOMETRY = """
const screen = document.getElementById('screen');
const row = screen.querySelector('div');
const first = row.firstElementChild.firstChild, last = row.lastElementChild.firstChild;
const cell = (node, at) => {
  const range = document.createRange();
  range.setStart(node, at);
  range.setEnd(node, at + 1);
  return range.getBoundingClientRect();
};
const box = (r) => [r.left, r.top, r.right, r.bottom];
const fit = document.getElementById('fit');
return {viewport: [0, 0, innerWidth, innerHeight], screen: box(screen.getBoundingClientRect()),
        first: box(cell(first, 0)), last: box(cell(last, last.length - 1)),
        room: [fit.clientWidth, fit.clientHeight]};
"""

# Width, height, mobile; the size it is then resized to; whether the turn
# hint shows at first.
VIEWPORTS = [
    (800, 600, False, (1280, 1024), False),
    (1024, 768, False, (800, 600), False),
    (1280, 800, False, (1024, 768), False),
    (1280, 1024, False, (1280, 800), False),
    (390, 844, True, (844, 390), True),
    (844, 390, True, (390, 844), False),
]


def inside(inner, outer, slack=0.5):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack
            and inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


class Viewports(PageCase):
    def setUp(self):
        pass  # each case loads the page at its own size

    def shown(self, element_id):
        return self.driver.find_element(By.ID, element_id).is_displayed()

    def misfits(self):
        """What of the screen lies outside the window, or how little of its
        room it fills."""
        where = self.driver.execute_script(GEOMETRY)
        found = [f"{name} outside the window: {where[name]}" for name in ("screen", "first", "last")
                 if not inside(where[name], where["viewport"])]
        found += [f"{name} outside the screen: {where[name]}" for name in ("first", "last")
                  if not inside(where[name], where["screen"])]
        left, top, right, bottom = where["screen"]
        if max((right - left) / where["room"][0], (bottom - top) / where["room"][1]) < 0.9:
            found.append(f"the screen {where['screen']} leaves its room {where['room']} unused")
        return found

    def test_the_whole_screen_shows_at_load_and_after_a_resize(self):
        for width, height, mobile, then, hint in VIEWPORTS:
            with self.subTest(width=width, height=height, mobile=mobile):
                self.set_viewport(width, height, mobile)
                self.load()  # checked as soon as the title is there
                self.assertEqual(self.misfits(), [])
                self.assertEqual(self.shown("pad"), mobile)
                self.assertEqual(self.shown("hint"), hint)
                if mobile:
                    for button in self.driver.find_elements(By.CSS_SELECTOR, "#pad button"):
                        self.assertGreaterEqual(min(button.size.values()), 44, "thumb-sized")
                self.save(f"title-{width}x{height}.png")
                self.set_viewport(*then, mobile)
                self.wait_for(lambda: not self.misfits(), timeout=3)
                # Once the phone has been turned the hint has done its work.
                self.assertFalse(self.shown("hint"))

    def test_a_phone_folds_the_text_away_and_in_fullscreen_screen_and_pad_fill_it(self):
        self.set_viewport(1280, 800, False)
        self.load()
        self.assertTrue(self.shown("controls"), "a large window shows how to play")
        self.set_viewport(844, 390, True)
        self.load()
        self.assertFalse(self.shown("controls"), "folded away on a phone")
        self.driver.find_element(By.CSS_SELECTOR, "#fold summary").click()
        self.assertTrue(self.shown("controls"), "behind its control")
        self.driver.find_element(By.CSS_SELECTOR, "#fold summary").click()

        full = self.driver.find_element(By.ID, "full")
        self.assertEqual(full.text, "Fullscreen")
        full.click()
        self.wait_for(lambda: self.driver.execute_script(LAYOUT)["full"])
        # The button's text follows fullscreenchange, which comes after the
        # element is set: wait for the text itself.
        self.wait_for(lambda: full.text == "Leave fullscreen")
        self.wait_for(lambda: not self.misfits(), timeout=3)
        self.save("fullscreen-844x390.png")
        where = self.driver.execute_script(LAYOUT)
        screen, arrows, answers = where["screen"], where["arrows"], where["answers"]
        width, height = where["display"]
        self.assertGreaterEqual(screen[3] - screen[1], 0.85 * height, "the screen's height")
        pad_left, pad_right = min(arrows[0], answers[0]), max(arrows[2], answers[2])
        self.assertLessEqual(pad_left - screen[2], 24, "the pad close to the screen")
        self.assertLessEqual(abs(screen[0] - (width - pad_right)), 24, "the two in the middle")
        self.screen.send_keys("x")
        self.wait_for(self.board_shown)
        full.click()
        self.wait_for(lambda: not self.driver.execute_script(LAYOUT)["full"])
        self.wait_for(lambda: full.text == "Fullscreen")


class Touch(PageCase):
    def setUp(self):
        self.set_viewport(844, 390, True)
        self.load()

    def free_steps(self):
        screen = self.cells()
        return [key for key in STEPS if self.on_board(self.moved(self.robot, key))
                and screen[self.moved(self.robot, key)[1]][self.moved(self.robot, key)[0]]
                .glyph == " "]

    def step_by(self, key, strike):
        before = self.robot
        self.robot = self.moved(self.robot, key)
        strike(key)
        self.wait_for(lambda: self.cells()[self.robot[1]][self.robot[0]].glyph == "#")
        self.assertEqual(self.cells()[before[1]][before[0]].glyph, " ", "one cell, not two")

    def test_a_tap_starts_the_game_and_a_swipe_moves_the_robot_one_cell(self):
        history = self.driver.execute_script("return [history.length, location.href]")
        self.start_playing(begin=lambda: self.tap(self.screen))
        self.save("touch-board.png")
        swipes = {Keys.ARROW_UP: (0, -80), Keys.ARROW_DOWN: (0, 80),
                  Keys.ARROW_LEFT: (-80, 0), Keys.ARROW_RIGHT: (80, 0)}
        free = self.free_steps()
        self.assertTrue(free, "the robot is walled in by items")
        for key in free:
            with self.subTest(key=key):
                self.step_by(key, lambda k: self.swipe(*swipes[k]))
                self.step_by(BACK[key], lambda k: self.swipe(*swipes[k]))
        self.assertEqual(self.driver.execute_script("return [history.length, location.href]"),
                         history, "no swipe navigates")

    def pad_button(self, code):
        return self.driver.find_element(By.CSS_SELECTOR, f'#pad button[data-code="{code}"]')

    def test_each_arrow_and_q_on_the_pad_gives_its_key(self):
        self.start_playing(begin=lambda: self.tap(self.screen))
        codes = {Keys.ARROW_UP: "ArrowUp", Keys.ARROW_DOWN: "ArrowDown",
                 Keys.ARROW_LEFT: "ArrowLeft", Keys.ARROW_RIGHT: "ArrowRight"}
        free = self.free_steps()
        self.assertTrue(free, "the robot is walled in by items")
        for key in free:
            with self.subTest(key=key):
                self.step_by(key, lambda k: self.tap(self.pad_button(codes[k])))
                self.step_by(BACK[key], lambda k: self.tap(self.pad_button(codes[k])))
        self.tap(self.pad_button("KeyQ"))
        self.wait_for(lambda: self.notice() == GAME_OVER)

    def test_y_and_n_on_the_pad_answer_the_prompt(self):
        self.play_with_test_items()
        self.start_playing()
        self.touch_items_until_kitten()
        self.wait_for(lambda: self.row_text(0).startswith(PROMPT_TEXT))
        self.tap(self.pad_button("KeyY"))
        self.wait_for(lambda: self.row_text(0).startswith(TITLE_ROWS[0][0]))
        self.assertTrue(self.board_shown())
        self.assertEqual(self.row_text(1).strip(), "", "a new board")
        self.driver.execute_script("arguments[0].focus()", self.screen)
        # The next board by any key, should an item look like the robot.
        self.screen.send_keys("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        self.driver.find_element(By.ID, "again").click()
        self.wait_for_title()
        self.start_playing()
        self.touch_items_until_kitten()
        self.wait_for(lambda: self.row_text(0).startswith(PROMPT_TEXT))
        self.tap(self.pad_button("KeyN"))
        self.wait_for(lambda: self.notice() == GAME_OVER)


class Keyboard(PageCase):
    def press(self, *keys):
        """Keys to whatever has the focus, as a player strikes them."""
        ActionChains(self.driver).send_keys(*keys).perform()

    def step_and_back(self):
        screen = self.cells()
        for key in STEPS:
            spot = self.moved(self.robot, key)
            if self.on_board(spot) and screen[spot[1]][spot[0]].glyph == " ":
                for move in (key, BACK[key]):
                    self.robot = self.moved(self.robot, move)
                    self.press(move)
                    self.wait_for(lambda: self.cells()[self.robot[1]][self.robot[0]].glyph == "#")
                return
        self.fail("the robot is walled in by items")

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def focus_shows(self):
        return self.driver.execute_script("""
            const focused = document.activeElement;
            return focused === document.body ||
                   getComputedStyle(focused).outlineStyle !== 'none';""")

    def test_keys_reach_the_game_wherever_the_focus_is(self):
        self.start_playing()
        controls = self.driver.find_element(By.ID, "controls")
        ways = [
            ("a click on the text under the screen",
             lambda: self.click_at(controls.location["x"] + 2, controls.location["y"] + 4)),
            ("a click on the stage beside the screen", lambda: self.click_at(2, 40)),
            ("Tab", lambda: self.press(Keys.TAB)),
            ("Tab again", lambda: self.press(Keys.TAB)),
        ]
        for name, way in ways:
            with self.subTest(way=name):
                way()
                self.assertTrue(self.focus_shows(), "the focus can be seen")
                self.step_and_back()

    def test_enter_on_a_control_of_the_page_is_the_controls(self):
        self.start_playing()
        link = self.driver.find_element(By.LINK_TEXT, "Documentation")
        self.driver.execute_script("arguments[0].focus()", link)
        self.press(Keys.ENTER)
        self.wait_for(lambda: self.driver.title == "QUILLBARROWDANCE(6)")
        self.driver.back()

    def test_space_and_enter_on_a_control_of_the_page_are_the_controls(self):
        """At the title, where any key would start the game: the fold's title
        and the fullscreen button take them, and the title stays."""
        fold = self.driver.find_element(By.ID, "fold")
        summary = fold.find_element(By.TAG_NAME, "summary")
        for name, key in (("Space", Keys.SPACE), ("Enter", Keys.ENTER)):
            with self.subTest(key=name, control="summary"):
                was_open = fold.get_attribute("open") is not None
                self.driver.execute_script("arguments[0].focus()", summary)
                self.press(key)
                self.wait_for(lambda: (fold.get_attribute("open") is not None) != was_open)
                self.assertEqual(self.row_text(START_PROMPT_ROW)[:len(START_PROMPT)],
                                 START_PROMPT, "still the title")
        full = self.driver.find_element(By.ID, "full")
        self.driver.execute_script("arguments[0].focus()", full)
        self.press(Keys.SPACE)
        self.wait_for(lambda: self.driver.execute_script(LAYOUT)["full"])
        self.assertEqual(self.row_text(START_PROMPT_ROW)[:len(START_PROMPT)], START_PROMPT,
                         "still the title")
        self.driver.execute_script("document.exitFullscreen()")
        self.wait_for(lambda: not self.driver.execute_script(LAYOUT)["full"])

    def test_keys_are_the_games_again_after_a_file_and_after_play_again(self):
        self.play_with_test_items()
        self.start_playing(begin=lambda: self.press("x"))
        self.step_and_back()
        self.press("q")
        self.wait_for(lambda: self.notice() == GAME_OVER)
        self.driver.find_element(By.ID, "again").click()
        self.wait_for_title()
        self.start_playing(begin=lambda: self.press("x"))
        self.step_and_back()


class ScreenReader(PageCase):
    def test_the_screen_is_a_named_application_without_its_rows_of_blanks(self):
        nodes = self.accessibility_tree()
        applications = [node.get("name", {}).get("value") for node in nodes
                        if node.get("role", {}).get("value") == "application"]
        self.assertEqual(applications, ["quillbarrowdance"])
        # The live region says the title's last line; nothing else does.
        live = {node["nodeId"] for node in self.accessible_nodes("said")}
        names = [node.get("name", {}).get("value", "") for node in nodes
                 if node["nodeId"] not in live]
        self.assertFalse([name for name in names if "Press any key" in name or
                          (len(name) > 8 and name.strip() == "")], "no rows of cells")

    def test_the_live_region_says_each_description_then_the_found_message_then_the_prompt(self):
        self.play_with_test_items()
        self.start_playing()

        def heard(line):
            self.wait_for(lambda: self.accessible_text("said") == line.strip())

        self.touch_items_until_kitten(shown=heard)
        self.wait_for(lambda: self.accessible_text("said") == FOUND_TEXT)
        self.wait_for(lambda: self.accessible_text("said") == PROMPT_TEXT)
        live = [node for node in self.accessibility_tree()
                if any(p["name"] == "live" and p["value"]["value"] == "polite"
                       for p in node.get("properties", []))]
        self.assertTrue(live, "a polite live region")

    def heard(self):
        return self.accessible_text("said").strip()

    def test_the_title_asks_for_a_key_the_board_leaves_nothing_stale_and_the_edge_has_a_word(self):
        self.wait_for(lambda: self.heard() == START_PROMPT)
        screen = self.start_playing()
        self.wait_for(lambda: self.heard() == "")
        path = self.walk_to(screen, lambda spot: any(at(spot) for _, at in EDGES))
        self.assertIsNotNone(path, "an edge can be reached")
        self.send_walk(path)
        self.wait_for(lambda: self.heard() == "")
        off = next(key for key, at in EDGES if at(self.robot))
        before = self.cells()
        self.screen.send_keys(off)
        self.wait_for(lambda: self.heard() == "Edge.")
        self.assertEqual(self.cells(), before, "the robot stays")
        said = self.driver.execute_script("return document.getElementById('said').textContent")
        self.screen.send_keys(off)
        self.wait_for(lambda: self.driver.execute_script(
            "return document.getElementById('said').textContent") != said)
        self.assertEqual(self.heard(), "Edge.", "said again")
        screen = self.cells()
        away = [key for key in STEPS if self.on_board(self.moved(self.robot, key)) and
                screen[self.moved(self.robot, key)[1]][self.moved(self.robot, key)[0]].glyph == " "]
        self.assertTrue(away, "the robot is walled in by items")
        self.send_walk([away[0]])
        self.wait_for(lambda: self.heard() == "")
