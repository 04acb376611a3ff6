#include "platform/rtf_document.h"

#include "platform/app_error.h"

// Scaffolding: bold runs and the RTF writer arrive with the RTF export.
RtfDocument::RtfDocument() : m_text(QStringLiteral("RichTextBox1")) {}

void RtfDocument::setText(const QString& text) { m_text = text; }

void RtfDocument::appendText(const QString& piece) { m_text += piece; }

void RtfDocument::select(int start, int length) {
    m_selStart = start;
    m_selLength = length;
}

void RtfDocument::setSelectionBold(bool) {}

void RtfDocument::saveRtf(const QString&) { throw AppError(QStringLiteral("Not available")); }
