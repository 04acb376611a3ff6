"""Prints a .docx as python-docx sees it: every paragraph with its runs, their bold flags and the
font each is shown in (its own, else the document's default), as JSON."""
import json
import sys

import docx
from docx.oxml.ns import qn

document = docx.Document(sys.argv[1])
default = document.styles.element.find(
    "/".join(qn(tag) for tag in ("w:docDefaults", "w:rPrDefault", "w:rPr", "w:rFonts")))
default_font = default.get(qn("w:ascii")) if default is not None else None
print(json.dumps({"paragraphs": [
    {"text": p.text, "runs": [{"text": r.text, "bold": r.bold, "font": r.font.name or default_font} for r in p.runs]}
    for p in document.paragraphs
]}))
