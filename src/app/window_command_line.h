#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace quillory {

/// The window program's command line: `quillory [QT-OPTION]... [ITEM]... [-- ITEM...]`, read
/// before any window code runs. Qt reads its own options (-platform, -style, ...) before "--" only,
/// so any name after it is an ITEM.
class WindowCommandLine {
public:
    WindowCommandLine(int argc, char* argv[]);

    /// What is wrong with the arguments ("unknown option -x"), empty when they are sound.
    const QString& error() const { return m_error; }

    /// The ITEMs as absolute paths, each name kept byte for byte.
    QStringList items() const;

    /// True when the Qt platform chosen (by -platform, QT_QPA_PLATFORM or by default) needs a
    /// display and the environment names none, so that no window could open.
    bool displayMissing() const;

    /// The arguments for QApplication; they must outlive it, and it may take some out.
    int& qtCount() { return m_qtCount; }
    char** qtArguments() { return m_qtArguments.data(); }

private:
    std::vector<char*> m_qtArguments;
    int m_qtCount = 0;
    std::vector<const char*> m_items;
    QString m_error;
    QString m_platform;          // named by -platform
    bool m_displayNamed = false; // by -display, for the X11 platform
};

} // namespace quillory
