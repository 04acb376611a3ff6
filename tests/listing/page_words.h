#pragma once

#include "read_back.h"

#include <algorithm>

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

// Where the words of a PDF stand on its sheets, as poppler places them: what a person sees where.

struct PlacedWord {
    QString text;
    QRectF box;
};

struct Sheet {
    QRectF page;
    QList<PlacedWord> words; // line by line from the top, each from the left
};

/// Every sheet's box and words, in points from the sheet's top left.
inline QList<Sheet> Sheets(const QString& pdf) {
    static const QRegularExpression Item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" "
        "xMax=\"(-?[0-9.]+)\" yMax=\"(-?[0-9.]+)\">([^<]*)</word>"));
    QList<Sheet> sheets;
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (const QRegularExpressionMatch& m : Item.globalMatch(boxes)) {
        if (!m.captured(1).isEmpty()) {
            sheets.append({QRectF(0, 0, m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!sheets.isEmpty()) {
            sheets.last().words.append(
                {m.captured(7), QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                       QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
        }
    }
    // A reader may take a column apart from the rest of its line: a gutter of line numbers, say.
    for (Sheet& sheet : sheets)
        std::stable_sort(sheet.words.begin(), sheet.words.end(), [](const PlacedWord& a, const PlacedWord& b) {
            const int lineA = qRound(a.box.bottom() * 4);
            const int lineB = qRound(b.box.bottom() * 4);
            return lineA != lineB ? lineA < lineB : a.box.left() < b.box.left();
        });
    return sheets;
}

/// Where the words of `phrase` follow one another on one line of `sheet`, the `nth` such place from
/// the top (from 0): the index of its first word in the sheet's words; -1 when it is not there.
inline qsizetype PhraseAt(const Sheet& sheet, const QString& phrase, int nth = 0) {
    const QStringList words = phrase.split(u' ');
    for (qsizetype i = 0; i + words.size() <= sheet.words.size(); ++i) {
        bool found = true;
        for (qsizetype j = 0; j < words.size() && found; ++j) {
            const PlacedWord& w = sheet.words[i + j];
            found = w.text == words[j] && qAbs(w.box.bottom() - sheet.words[i].box.bottom()) < 0.5;
        }
        if (found && nth-- == 0)
            return i;
    }
    return -1;
}

/// The box round the words of `phrase`, as PhraseAt finds them; an empty box when they are not there.
inline QRectF PhraseBox(const Sheet& sheet, const QString& phrase, int nth = 0) {
    const qsizetype at = PhraseAt(sheet, phrase, nth);
    QRectF box;
    for (qsizetype i = 0; at >= 0 && i < phrase.count(u' ') + 1; ++i)
        box = box.united(sheet.words[at + i].box);
    return box;
}
