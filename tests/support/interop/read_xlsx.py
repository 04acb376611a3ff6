"""Prints an .xlsx as openpyxl sees it, as JSON: the sheets, every cell of the active sheet with its
value (the _xHHHH_ escapes decoded as Excel shows them), type and bold flag, and the column widths."""
import json
import re
import sys

import openpyxl

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
cells = []
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        value = cell.value
        if isinstance(value, str):
            value = ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)
        cells.append({"row": cell.row, "column": cell.column, "value": value,
                      "type": cell.data_type, "bold": bool(cell.font.b)})
widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
print(json.dumps({"sheets": book.sheetnames, "cells": cells, "widths": widths}))
