#pragma once

#include "platform/rich_text.h"

/// The rich-text control's stand-in: text with bold runs, saved by our own RTF writer.
class RtfDocument : public RichText {
public:
    RtfDocument();
    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    void appendText(const QString& piece) override;
    void select(int start, int length) override;
    void setSelectionBold(bool bold) override;
    void saveRtf(const QString& path) override;

private:
    QString m_text;
    int m_selStart = 0;
    int m_selLength = 0;
};
