#pragma once

#include "folders/combined_list.h"
#include "wait_until.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

using namespace quillory;

/// The main window after start-up, shown, with a scratch folder "data" beside the program files.
class FileListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fx.load();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), NoTimeLimit));
        root = fx.dir.path() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(root));
    }

    Form1& form() { return *fx.form; }
    Workspace& ws() { return fx.ws(); }
    QStringList files() const { return fx.form->fileEntries.texts(); }
    QStringList combined() const { return fx.form->combinedEntries.texts(); }

    /// Creates `relative` under the data folder with `bytes` and returns its full path.
    QString put(const QString& relative, const QByteArray& bytes = "x") {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(bytes);
        return path;
    }
    QString at(const QString& relative) const { return root + u'/' + relative; }

    /// Fills the file list and rebuilds, as if the entries had been added one by one.
    void fill(const QStringList& entries) {
        form().fileEntries.appendMany(entries);
        CorrelateListviewsWrapper(ws());
    }

    /// Drags the given URLs over a list and drops them, as the desktop would; returns whether the
    /// list took the drag.
    bool drop(QTreeView* list, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint pos = list->viewport()->rect().center();
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dropped);
        return true;
    }
    bool dropPaths(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        return drop(form().ListView1, urls);
    }

    /// Double-clicks the entry at `position` of the file list: a click that selects it, then the
    /// double-click.
    void doubleClickFile(int position) {
        QTreeView* list = form().ListView1;
        const QPoint pos = list->visualRect(form().fileEntries.index(position - 1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    }

    WindowFixture fx;
    QString root;
};
