// The headers most test programs include, compiled once for all of them: GoogleTest and Qt's parse
// is most of a test file's compile time.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
