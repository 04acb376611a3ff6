#pragma once

#include <vector>

#include <QString>
#include <QStringList>

/// The window program's command line: `quillory [QT-OPTION]... [ITEM]... [-- ITEM...]`.
/// Qt reads its own options (-style, -platform, ...) before "--" only, so any name after it is an ITEM.
class WindowCommandLine {
public:
    WindowCommandLine(int argc, char* argv[]);

    /// The arguments for QApplication; they must outlive it, and it may take some out.
    int& qtCount() { return m_qtCount; }
    char** qtArguments() { return m_qtArguments.data(); }

    /// After QApplication has taken its options: the ITEMs as absolute paths, each name kept byte for
    /// byte. An option that neither Qt nor the program knows is returned in `unknownOption`.
    QStringList items(QString& unknownOption) const;

private:
    std::vector<char*> m_qtArguments;
    int m_qtCount = 0;
    std::vector<const char*> m_afterDashes;
};
