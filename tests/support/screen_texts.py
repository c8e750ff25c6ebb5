"""The texts and rows a player sees, as the tests expect them, read from
screen_texts.json (the C++ tests read it through the header CMake writes).
Run as a program it prints one of them: screen_texts.py start_prompt."""

import json
import pathlib
import sys

TABLE = json.loads(pathlib.Path(__file__).with_name("screen_texts.json").read_text())

COLUMNS, ROWS = TABLE["columns"], TABLE["rows"]
TITLE_ROW, MESSAGE_ROW = TABLE["title_row"], TABLE["message_row"]
SEPARATOR_ROW, BOARD_TOP_ROW = TABLE["separator_row"], TABLE["board_top_row"]
DESCRIPTION_COLUMNS = TABLE["description_columns"]
TITLE_LINE = TABLE["title_line"]
FOUND_TEXT = TABLE["found_text"]
PROMPT_TEXT = TABLE["again_prompt"]
START_PROMPT_ROW = TABLE["start_prompt_row"]
# The title's rows below the version line: {row: (text, the PC's colour 0..15)}.
TITLE_SCREEN = {line["row"]: (line["text"], line["colour"]) for line in TABLE["title_screen"]}
START_PROMPT = TITLE_SCREEN[START_PROMPT_ROW][0]


def title_rows(version, palette=range(16)):
    """The title screen as {row: (text, colour)}, each colour palette[pc]."""
    rows = {TITLE_ROW: (TITLE_LINE + version, palette[TABLE["title_line_colour"]])}
    rows.update({row: (text, palette[colour]) for row, (text, colour) in TITLE_SCREEN.items()})
    return rows


if __name__ == "__main__":
    print(START_PROMPT if sys.argv[1] == "start_prompt" else TABLE[sys.argv[1]])
