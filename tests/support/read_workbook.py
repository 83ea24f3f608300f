#!/usr/bin/python3
"""Prints the first sheet of an .xlsx workbook as JSON, read the way a spreadsheet program reads it.

    read_workbook.py FILE

{"sheets": [names], "freeze": "A2", "filter": "A1:G3", "widths": [per column], "heights": [per row, null: default],
 "rows": [[[value, data type, bold, wrapped, link target or null] or null when empty, ...], ...]}
"""
import json
import re
import sys

try:
    import openpyxl
    import openpyxl.reader.excel
    from openpyxl.cell.text import Text
    from openpyxl.packaging.relationship import RelationshipList
    from openpyxl.utils import get_column_letter
    from openpyxl.xml.constants import SHEET_MAIN_NS
    from openpyxl.xml.functions import iterparse
except ImportError as error:
    sys.exit(f"read_workbook.py: {error}; scripts/setup.sh installs python3-openpyxl")

ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def read_string_table(source):
    # openpyxl 3.0 leaves the format's "_xHHHH_" escapes undecoded (it only drops "x005F_");
    # decode them all, in one pass, as Excel does.
    strings = []
    for _, node in iterparse(source):
        if node.tag == f"{{{SHEET_MAIN_NS}}}si":
            text = Text.from_tree(node).content
            strings.append(ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text))
            node.clear()
    return strings


def find_relationship(relationships, key):
    # openpyxl 3.0 looks a link's relationship up one by one: hours for a sheet of 65,530 links.
    if "by_id" not in relationships.__dict__:
        relationships.__dict__["by_id"] = {r.Id: r for r in relationships.Relationship}
    return relationships.__dict__["by_id"][key]


openpyxl.reader.excel.read_string_table = read_string_table
RelationshipList.__getitem__ = find_relationship


def link(cell):
    if cell.hyperlink is None:
        return None
    target = cell.hyperlink.target or ""
    return target + ("#" + cell.hyperlink.location if cell.hyperlink.location else "")


workbook = openpyxl.load_workbook(sys.argv[1])
sheet = workbook.worksheets[0]
sys.stdout.write(json.dumps({
    "sheets": workbook.sheetnames,
    "freeze": sheet.freeze_panes,
    "filter": sheet.auto_filter.ref,
    "widths": [sheet.column_dimensions[get_column_letter(i)].width for i in range(1, sheet.max_column + 1)],
    "heights": [sheet.row_dimensions[i].height for i in range(1, sheet.max_row + 1)],
    "rows": [[None if c.value is None else [c.value, c.data_type, bool(c.font.b), bool(c.alignment.wrap_text), link(c)]
              for c in row] for row in sheet.iter_rows()],
}))
