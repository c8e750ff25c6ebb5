"""The pictures of the game in docs/pictures/, as tools/make-pictures makes
them and tests/pictures/pictures_test.py checks them: each edition driven to
the screen its pictures show, through the editions' harnesses
(tests/support/edition_driver.py), and that screen's text and colours, which
every PNG carries beside its pixels (PNG text chunks "screen" and
"colours").

A title picture must show the title as the edition shows it now, cell for
cell. A board differs from game to game, so what must stay is its frame: the
title row and the separator as they are, a line of nki/classic.nki on the
message line, and 24 items and the robot on the board."""

import contextlib
import pathlib
import shutil
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
for folder in ["tests/support", "tests/web", "tests/dos", "tests/bare_pc"]:
    sys.path.insert(0, str(ROOT / folder))

from edition_driver import (BOARD_TOP_ROW, COLUMNS, DESCRIPTION_COLUMNS,  # noqa: E402
                            MESSAGE_ROW, ROWS, item_beside)

FOLDER = ROOT / "docs" / "pictures"
ITEMS = ROOT / "nki" / "classic.nki"
# Each picture: its file, the edition, and the screen it shows.
PICTURES = [
    ("terminal-title.png", "terminal", "title"),
    ("terminal-board.png", "terminal", "board"),
    ("web-desktop.png", "web", "board"),
    ("web-phone.png", "web", "board"),
    ("dos.png", "dos", "board"),
    ("bare-pc.png", "bare", "title"),
]
# The web page's help shows this one, in the page's folder: the top rows of
# dos.png, to keep within the folder's size.
HELP_PICTURE = "help-board.png"
HELP_ROWS = 6
ATTEMPTS = 10  # boards dealt before one whose first touch is not the kitten


def item_lines():
    return {line[:DESCRIPTION_COLUMNS].ljust(DESCRIPTION_COLUMNS)
            for line in ITEMS.read_bytes().decode("latin-1").splitlines()[:200]}


def colour_digit(cell):
    """A cell's foreground as one hex digit of the PC's colours; "." for a
    blank, whose foreground does not show."""
    if cell.glyph == " " or cell.fg is None:
        return "."
    fg = cell.fg
    if isinstance(fg, str):  # the page gives its colours as RGB
        from chromium import VGA
        fg = VGA.index(fg.upper())
    return "%x" % fg


def screen_text(screen):
    return "\n".join(screen.text(row) for row in range(ROWS))


def screen_colours(screen):
    return "\n".join("".join(colour_digit(c) for c in screen[row][:COLUMNS])
                     for row in range(ROWS))


def view(kind, text, colours):
    """What a picture of kind must show of the screen with these rows of
    text and of colours: the whole title; a board's frame."""
    text, colours = text.split("\n"), colours.split("\n")
    if kind == "title":
        return list(zip(text, colours))
    message = text[MESSAGE_ROW][:DESCRIPTION_COLUMNS]
    cells = sum(1 for row in text[BOARD_TOP_ROW:] for glyph in row if glyph != " ")
    return [(text[0], colours[0]), (text[2], colours[2]),
            "a line of the item file" if message in item_lines() else message,
            f"{cells} cells on the board"]


def touch_one_item(harness):
    """From the title, a new board and one item touched, not the kitten:
    the screen with its description on the message line, or None when the
    touch found the kitten."""
    screen = harness.start_playing()
    passed = {harness.robot}

    def item_next_to(spot):
        return item_beside(spot, lambda item: screen[item].glyph, harness.STEPS, passed)

    path = harness.walk_to(screen, lambda spot: item_next_to(spot) is not None)
    if path is None:
        return None
    harness.send_walk(path)
    harness.keys(item_next_to(harness.robot))
    shown = harness.wait_for(lambda s: s.text(MESSAGE_ROW).strip() != "", "the touch's message")
    lines = item_lines()
    return shown if shown.text(MESSAGE_ROW)[:DESCRIPTION_COLUMNS] in lines else None


def reach(start, kind):
    """Starts an edition with start() (a harness, or None to give up), and
    brings it to the screen of kind; returns (harness, screen), the harness
    still running. Boards whose first touch finds the kitten are dealt again."""
    for _ in range(ATTEMPTS):
        harness = start()
        try:
            if kind == "title":
                return harness, harness.wait_for_title()
            harness.wait_for_title()
            screen = touch_one_item(harness)
            if screen is not None:
                return harness, screen
        except BaseException:
            harness.close()
            raise
        harness.close()
    raise AssertionError(f"{ATTEMPTS} boards, and each first touch found the kitten")


@contextlib.contextmanager
def scratch():
    folder = pathlib.Path(tempfile.mkdtemp(prefix="qbd-pictures-"))
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def terminal_starter(game, folder):
    """The Unix game in an 80x25 tmux pane, in a folder with the item file."""
    from edition_driver import Tmux
    (folder / "nki").mkdir(exist_ok=True)
    shutil.copy(ITEMS, folder / "nki" / "classic.nki")
    return lambda: Tmux([str(game)], folder, ["TERM=tmux-256color", "LC_ALL=C.UTF-8",
                                              "COLORTERM="])


def dos_files(qbd):
    from dosbox import batch
    return {"QBD.EXE": pathlib.Path(qbd).read_bytes(),
            "NKI/CLASSIC.NKI": ITEMS.read_bytes().replace(b"\n", b"\r\n"),
            "RUN.BAT": batch("QBD")}


def dos_decoder(chart):
    """The glyphs and colours of DOSBox's screenshots, learnt from CHART.EXE."""
    from dosbox import CELL_H, CELL_W, WAIT, Decoder, DosBox, wait_until
    box = DosBox({"CHART.EXE": pathlib.Path(chart).read_bytes()}, ["CHART"])
    try:
        def chart_shown():
            image, _ = box.capture()
            pixel = image.convert("RGB").getpixel((15 * CELL_W + 4, 5 * CELL_H + 8))
            return image if pixel == (255, 255, 255) else None

        return Decoder(wait_until(chart_shown, WAIT, "the glyph chart"))
    finally:
        box.close()


def page_starter(site, folder, width, height, mobile):
    """The page served from site in headless Chromium, in a window of
    width x height (a phone's when mobile); the harness's close ends all."""
    from chromium import Page, free_port, serve, start_chromium, stop
    port = free_port()
    server = serve(site, port)
    driver = start_chromium(folder / "profile")

    def start():
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1,
            "mobile": mobile})
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
            "enabled": mobile, "maxTouchPoints": 5})
        driver.get(f"http://127.0.0.1:{port}/")
        page = Page(driver)
        page.close = lambda: None  # the next board reloads the page
        return page

    def close():
        driver.quit()
        stop(server)
    return start, close


WEB_WINDOWS = {"web-desktop.png": (1280, 800, False), "web-phone.png": (390, 844, True)}
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"  # fonts-dejavu-core


def draw_terminal(screen, path):
    """The pane's cells as a terminal shows them: DejaVu Sans Mono, each
    cell in its VGA colours."""
    from chromium import VGA
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(FONT, 15)
    width, height = 9, 18
    image = Image.new("RGB", (COLUMNS * width, ROWS * height))
    draw = ImageDraw.Draw(image)
    for row in range(ROWS):
        for column in range(COLUMNS):
            cell = screen[row][column]
            x, y = column * width, row * height
            draw.rectangle([x, y, x + width - 1, y + height - 1], fill="#" + VGA[cell.bg or 0])
            if cell.glyph != " ":
                draw.text((x, y + 1), cell.glyph, font=font, fill="#" + VGA[cell.fg])
    image.save(path)


def save_with_screen(image, screen, path):
    """The picture as PNG, with the screen it shows in its text chunks."""
    from PIL import PngImagePlugin
    info = PngImagePlugin.PngInfo()
    info.add_text("screen", screen_text(screen))
    info.add_text("colours", screen_colours(screen))
    info.add_text("Software", "quillbarrowdance tools/make-pictures")
    image.save(path, pnginfo=info, optimize=True)


def take(name, edition, kind, programs, picture=None):
    """Brings the edition to the screen that picture name shows and returns
    that screen; with picture (a path), also writes the edition's own image
    of it there: the terminal's cells drawn, the page's screenshot, DOSBox's
    screenshot, QEMU's screendump. programs names the built editions (see
    tools/make-pictures)."""
    from PIL import Image
    with scratch() as folder:
        raw = folder / "raw.png"
        if edition == "terminal":
            harness, screen = reach(terminal_starter(programs["game"], folder), kind)
            harness.close()
            if picture:
                draw_terminal(screen, raw)
        elif edition == "web":
            start, close = page_starter(programs["site"], folder, *WEB_WINDOWS[name])
            try:
                harness, screen = reach(start, kind)
                if picture:
                    raw.write_bytes(harness.driver.get_screenshot_as_png())
            finally:
                close()
        elif edition == "dos":
            from dosbox import DosBox
            decoder = dos_decoder(programs["chart"])
            harness, screen = reach(
                lambda: DosBox(dos_files(programs["qbd"]), ["RUN"], decoder=decoder), kind)
            try:
                # The picture and its text from one screenshot.
                image, written = harness.capture()
                screen = decoder.screen(image, written)
                image.save(raw)
            finally:
                harness.close()
        else:
            from qemu import Qemu
            harness, screen = reach(lambda: Qemu(programs["image"]), kind)
            try:
                harness.command(f"screendump {folder / 'screen.ppm'}")
                from edition_driver import wait_until
                wait_until(lambda: (folder / "screen.ppm").exists(), 10, "the screendump")
                with Image.open(folder / "screen.ppm") as image:
                    image.save(raw)
            finally:
                harness.close()
        if picture:
            with Image.open(raw) as image:
                save_with_screen(image.convert("RGB"), screen, picture)
    return screen


def current_view(name, edition, kind, programs):
    """What picture name must show, as the edition shows it now."""
    return view(kind, *(f(take(name, edition, kind, programs))
                        for f in (screen_text, screen_colours)))


def stored_view(name, kind, folder=FOLDER):
    """What picture name shows, from the screen it carries."""
    from PIL import Image
    with Image.open(folder / name) as image:
        return view(kind, image.text["screen"], image.text["colours"])
