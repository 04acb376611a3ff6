"""Prints a .docx as python-docx sees it: every paragraph with its runs and their bold flags, as JSON."""
import json
import sys

import docx

document = docx.Document(sys.argv[1])
print(json.dumps({"paragraphs": [
    {"text": p.text, "runs": [{"text": r.text, "bold": r.bold} for r in p.runs]}
    for p in document.paragraphs
]}))
