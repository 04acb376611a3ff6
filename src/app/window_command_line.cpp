#include "app/window_command_line.h"

#include "platform/file_names.h"

#include <cstring>

#include <QByteArray>

WindowCommandLine::WindowCommandLine(int argc, char* argv[]) {
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        m_qtArguments.push_back(argv[i]);
    m_qtCount = static_cast<int>(m_qtArguments.size());
    m_qtArguments.push_back(nullptr);
    for (++i; i < argc; ++i)
        m_afterDashes.push_back(argv[i]);
}

QStringList WindowCommandLine::items(QString& unknownOption) const {
    QStringList paths;
    for (int i = 1; i < m_qtCount; ++i) {
        const char* arg = m_qtArguments[i];
        if (arg[0] == '-' && arg[1] != '\0') {
            unknownOption = DecodeFileName(QByteArray(arg));
            return {};
        }
        paths.append(AbsoluteItem(DecodeFileName(QByteArray(arg))));
    }
    for (const char* arg : m_afterDashes)
        paths.append(AbsoluteItem(DecodeFileName(QByteArray(arg))));
    return paths;
}
