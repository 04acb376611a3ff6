"""Prints a CSV file (UTF-8, as LibreOffice writes it) as a JSON list of rows."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    print(json.dumps(list(csv.reader(f))))
