#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Reading our exported files back with real readers: python-docx and openpyxl through Debian's
// Python, and LibreOffice in headless mode.
namespace interop {

inline QString Script(const QString& name) {
    return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/support/interop/") + name;
}

/// Runs a reader script on `path` and returns its JSON; fails the test when the reader refuses.
inline QJsonDocument Python(const QString& script, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {Script(script), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << " could not read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

/// One part of a zip as Python's zipfile reads it, which checks the part's checksum.
inline QByteArray ZipPart(const QString& path, const QString& part) {
    QProcess p;
    p.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         path, part});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "zipfile could not read " << part.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

/// Converts `files` with LibreOffice to `filter` (e.g. "txt:Text (encoded):UTF8") in `outDir`,
/// one start for all of them, with a profile of its own.
inline void Convert(const QStringList& files, const QString& filter, const QString& outDir) {
    QTemporaryDir profile;
    QProcess p;
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"),
                     filter,
                     QStringLiteral("--outdir"),
                     outDir};
    p.start(QStringLiteral("soffice"), args + files);
    ASSERT_TRUE(p.waitForFinished(180000)) << "LibreOffice did not finish";
    for (const QString& file : files) {
        const QString ext = filter.section(u':', 0, 0);
        ASSERT_TRUE(QFileInfo::exists(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + ext)))
            << "LibreOffice could not open " << file.toStdString() << "\n"
            << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    }
}

/// A text file LibreOffice wrote, without its byte-order mark.
inline QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace interop
