/*
 * Turns the canvas's sheets, links, forms, fonts, outline and labels into PDF dictionaries, each
 * handed to a PdfFile as an object. Numbers are reserved before their objects are written, so a
 * dictionary can name an object that comes later: the constructor takes the catalog and the
 * page-tree root, and startSheet takes a sheet and, when needed, its group node. Each sheet is one
 * startSheet, any addLink calls and one endSheet. finish comes last and writes the page tree,
 * catalog, information, cross-reference table and trailer.
 */
#include "listing/pdf_document.h"

#include "listing/pdf_fonts.h"

#include <algorithm>
#include <cstdio>

namespace quillory {

PdfDocument::PdfDocument(ReplacingFile& file) : m_file(file) {
    // These are the file's first numbers, 1 and 2, taken now so every group node can name the root
    // before finish writes it.
    m_catalog = m_file.reserve();
    m_pages = m_file.reserve();
}

void PdfDocument::setSheets(double width, double height, int resources) {
    m_sheetWidth = width;
    m_sheetHeight = height;
    m_resources = resources;
}

int PdfDocument::startSheet(PdfSheetRun& run) {
    // A group node is reserved before the sheet whenever the run already holds a multiple of
    // PdfSheetGroup sheets: sheets 0 to 31 share the first node, and the 33rd sheet opens the
    // second.
    if (run.sheets.size() % PdfSheetGroup == 0)
        run.groups.push_back(m_file.reserve());
    run.sheets.push_back(m_file.reserve());
    m_sheet = run.sheets.back();
    m_sheetParent = run.groups.back();
    // Links start empty for each sheet, so the links added belong to this sheet alone.
    m_links = PdfArray(PdfSpacing::After);
    return m_sheet;
}

void PdfDocument::addLink(const PdfLink& link) {
    PdfDictionary annotation;
    // A border of zero width draws no frame around the link. Rect is given in the order left,
    // bottom, right, top.
    annotation.set("Type", PdfValue::name("Annot"))
        .set("Subtype", PdfValue::name("Link"))
        .set("Border", PdfArray{PdfValue::integer(0), PdfValue::integer(0), PdfValue::integer(0)})
        .set("Rect", PdfArray{PdfValue::number(link.left), PdfValue::number(link.bottom), PdfValue::number(link.right),
                              PdfValue::number(link.top)})
        .set("Dest", PdfDestination(link.target));
    m_links.add(std::move(annotation));
}

void PdfDocument::endSheet(std::string contents) {
    // The contents get their own number, taken after the sheet's, and are written through
    // PdfFile::stream, which compresses them by default.
    const int stream = m_file.reserve();
    m_file.stream(stream, PdfDictionary(), std::move(contents));
    PdfDictionary page;
    page.set("Type", PdfValue::name("Page"))
        .set("Parent", PdfValue::reference(m_sheetParent))
        .set("MediaBox", PdfArray{PdfValue::integer(0), PdfValue::integer(0), PdfValue::number(m_sheetWidth),
                                  PdfValue::number(m_sheetHeight)})
        .set("Resources", PdfValue::reference(m_resources))
        .set("Contents", PdfValue::reference(stream));
    // A sheet with no links gets no Annots entry. The array is moved into the page and then reset,
    // so the next sheet starts from an empty one.
    if (!m_links.empty())
        page.set("Annots", std::move(m_links));
    m_links = PdfArray(PdfSpacing::After);
    m_file.object(m_sheet, page);
}

void PdfDocument::writeForm(int object, double left, double bottom, double right, double top, int resources,
                            std::string contents) {
    PdfDictionary form;
    form.set("Type", PdfValue::name("XObject"))
        .set("Subtype", PdfValue::name("Form"))
        .set("BBox",
             PdfArray{PdfValue::number(left), PdfValue::number(bottom), PdfValue::number(right), PdfValue::number(top)})
        .set("Resources", PdfValue::reference(resources));
    m_file.stream(object, form, std::move(contents));
}

void PdfDocument::writeResources(int object, PdfFonts& fonts, const std::vector<std::pair<std::string, int>>& forms) {
    // The font objects are written first, then the dictionary that lists them under Font.
    fonts.write(m_file);
    PdfDictionary objects;
    for (const auto& [name, form] : forms)
        objects.set(name, PdfValue::reference(form));
    PdfDictionary resources;
    resources.set("Font", fonts.resources()).set("XObject", std::move(objects));
    m_file.object(object, resources);
}

// Each run's nodes of the page tree, which the root lists as its kids in the order of the runs.
// The nodes of the last run are written first, as they always have been in our files.
PdfValue PdfDocument::pageNodes(const std::vector<const PdfSheetRun*>& runs) {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        for (size_t group = 0; group < (*run)->groups.size(); ++group) {
            // Group `group` covers sheets from group*32 up to min(size, group*32+32). With 70
            // sheets, the three nodes count 32, 32 and 6.
            const size_t first = group * PdfSheetGroup;
            const size_t end = std::min((*run)->sheets.size(), first + PdfSheetGroup);
            PdfArray kids(PdfSpacing::After);
            for (size_t i = first; i < end; ++i)
                kids.add(PdfValue::reference((*run)->sheets[i]));
            PdfDictionary node;
            node.set("Type", PdfValue::name("Pages"))
                .set("Parent", PdfValue::reference(m_pages))
                .set("Count", PdfValue::integer(static_cast<long long>(end - first)))
                .set("Kids", std::move(kids));
            m_file.object((*run)->groups[group], node);
        }
    }
    // The root's kids follow the runs in their given order, whatever order their nodes were
    // written in.
    PdfArray nodes(PdfSpacing::After);
    for (const PdfSheetRun* run : runs)
        for (const int group : run->groups)
            nodes.add(PdfValue::reference(group));
    return nodes;
}

void PdfDocument::finish(const std::vector<const PdfSheetRun*>& runs, const std::vector<PdfMark>& marks,
                         const std::vector<PdfPageLabel>& labels, const QString& title) {
    // A result of zero means no outline object was written, and then the catalog names none.
    PdfOutlineItem outline = PdfOutlineOf(marks);
    PdfCountOutline(outline);
    const int outlines = WriteOutline(m_file, outline);

    size_t sheets = 0;
    for (const PdfSheetRun* run : runs)
        sheets += run->sheets.size();
    PdfValue kids = pageNodes(runs);
    PdfDictionary pages;
    pages.set("Type", PdfValue::name("Pages"))
        .set("Count", PdfValue::integer(static_cast<long long>(sheets)))
        .set("Kids", std::move(kids));
    m_file.object(m_pages, pages);

    PdfDictionary catalog;
    catalog.set("Type", PdfValue::name("Catalog")).set("Pages", PdfValue::reference(m_pages));
    if (outlines)
        catalog.set("Outlines", PdfValue::reference(outlines)).set("PageMode", PdfValue::name("UseOutlines"));
    if (!labels.empty()) {
        // Nums pairs each first sheet with its style. {0, r}, {3, D} numbers the sheets i, ii,
        // iii, and then 1, 2 and on from the fourth sheet.
        PdfArray numbers;
        for (const PdfPageLabel& label : labels) {
            PdfDictionary style;
            style.set("S", PdfValue::name(label.style));
            numbers.add(PdfValue::integer(label.firstSheet)).add(std::move(style));
        }
        PdfDictionary numbering;
        numbering.set("Nums", std::move(numbers));
        catalog.set("PageLabels", std::move(numbering));
    }
    m_file.object(m_catalog, catalog);

    // The information object is reserved last, so its number falls inside the offsets that
    // finishObjects returns.
    const int info = m_file.reserve();
    PdfDictionary information;
    information.set("Title", PdfValue::text(title))
        .set("Creator", PdfValue::literal("Quillory"))
        .set("Producer", PdfValue::literal("Quillory"));
    m_file.object(info, information);

    m_file.finish(crossReference(m_file.finishObjects(), info));
}

std::string PdfDocument::crossReference(const PdfFile::Layout& layout, int info) const {
    const size_t size = layout.offsets.size();
    // Entry 0 is always free and heads the free list.
    std::string table = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t i = 1; i < size; ++i) {
        // An object reserved and never written is free, so readers do not look for it.
        if (layout.offsets[i])
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", layout.offsets[i]);
        else
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        // Every entry is exactly 20 bytes: a ten-digit offset, space, five-digit generation,
        // space, type letter, space and newline. The 24-byte buffer also holds the terminating
        // zero that snprintf adds.
        table.append(entry, 20);
    }
    PdfDictionary trailer;
    trailer.set("Size", PdfValue::integer(static_cast<long long>(size)))
        .set("Root", PdfValue::reference(m_catalog))
        .set("Info", PdfValue::reference(info));
    // startxref is layout.end, where the bytes after the last object, and so this table, begin.
    return table + "trailer\n" + PdfValue(trailer).bytes() + "\nstartxref\n" + std::to_string(layout.end) + "\n%%EOF\n";
}

} // namespace quillory
