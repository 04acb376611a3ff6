#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Written files read back by the command-line readers people use: poppler's tools for PDF, cmark
// for Markdown.

/// Begins a printed row that continues a long line.
inline const QString ContinuedRowMark = QStringLiteral("\u21AA");

/// A tool's standard output; `input` goes to its standard input. A tool that is missing or fails
/// fails the test.
inline QString RunTool(const QString& tool, const QStringList& arguments, const QByteArray& input = {}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString()
                      << " is needed to read the output back (Debian packages poppler-utils, cmark)";
        return {};
    }
    QProcess p;
    p.start(tool, arguments);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " could not read the output: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The text of a PDF as pdftotext gives it: in reading order, or laid out as on the page; one page
/// (from 1) or all.
inline QString PdfText(const QString& pdf, bool layout = false, int page = 0) {
    QStringList args = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return RunTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

/// The lines of contents a reader sees in order, without the entries' names and the page feet,
/// each long line joined again from its rows; `trimmed` also drops the blanks around each row.
inline QStringList PdfContentLines(const QString& plainText, const QStringList& names, bool trimmed) {
    static const QRegularExpression PageFoot(QStringLiteral("^Page \\d+( of \\d+)?$"));
    QStringList lines;
    for (QString row : plainText.split(u'\n')) {
        row.remove(u'\f');
        if (trimmed)
            row = row.trimmed();
        if (row.isEmpty() || names.contains(row) || PageFoot.match(row).hasMatch())
            continue;
        if (row.startsWith(ContinuedRowMark) && !lines.isEmpty())
            lines.last() += row.mid(ContinuedRowMark.size()).trimmed();
        else
            lines.append(row);
    }
    return lines;
}
