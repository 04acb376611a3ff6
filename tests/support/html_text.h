/*
 * Decodes HTML for tests that inspect generated markup. Unescaped turns decimal and hex numeric
 * references and the four named entities back into characters. Captures runs a pattern over the
 * whole fragment and returns each first group decoded.
 */
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What a browser shows for an HTML fragment without tags.
inline QString Unescaped(QString html) {
    static const QRegularExpression Numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : Numeric.globalMatch(html)) {
        out += html.mid(last, m.capturedStart() - last);
        const bool hex = !m.captured(1).isEmpty();
        // An "x" in the first group selects base 16: "&#x41;" and "&#65;" both give the same
        // character.
        const char32_t c = m.captured(2).toUInt(nullptr, hex ? 16 : 10);
        out += QString::fromUcs4(&c, 1);
        last = m.capturedEnd();
    }
    out += html.mid(last);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and is not decoded further to "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

/// The first group of every match of `pattern`, as a browser shows it.
inline QStringList Captures(const QString& html, const QString& pattern) {
    // DotMatchesEverythingOption lets '.' cross line breaks, so one capture may span several
    // lines.
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    for (const QRegularExpressionMatch& m : re.globalMatch(html))
        found.append(Unescaped(m.captured(1)));
    return found;
}
