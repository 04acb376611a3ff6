#pragma once

#include "platform/ui.h"

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace quillory;

/// The Ui of the benchmark programs: no person, every question answered Yes, the save dialog
/// answered with `target`, unexpected boxes printed. Yields turn the real event loop at most every
/// 5 ms, as the window's Ui does, unless `processEvents` is off.
class BenchUi : public Ui {
public:
    QString target;
    bool processEvents = true;

    Answer messageBox(const QString& text, const QString&, Buttons buttons, Icon) override {
        if (text != QStringLiteral("Done."))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString prompt(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return target; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
    bool yield() override {
        if (!processEvents || (m_sinceYield.isValid() && m_sinceYield.elapsed() < 5))
            return false;
        QCoreApplication::processEvents();
        m_sinceYield.start();
        return true;
    }
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override { m_pointer = pointer; }
    void setProgress(double) override {}
    void setProgressText(const QString&) override {}

private:
    int m_pointer = Arrow;
    QElapsedTimer m_sinceYield;
};
