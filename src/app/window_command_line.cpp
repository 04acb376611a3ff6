/*
 * Splits the window mode's command line before Qt starts. Arguments up to "--" are kept for Qt and
 * checked against the options Qt takes, with other non-option arguments collected as items, and
 * every argument after "--" is an item. The constructor records the first bad option as an error,
 * the -platform value and whether -display was given. displayMissing() weighs these against the
 * environment, and items() turns the collected arguments into absolute paths.
 */
#include "app/window_command_line.h"

#include "platform/file_names.h"

#include <cstring>

#include <QByteArray>

namespace quillory {

namespace {

struct QtOption {
    const char* name;
    // The option's value is the next argument, consumed with it.
    bool takesValue;
};

// The options Qt 6 takes out of the arguments: QGuiApplication's, QApplication's and the X11
// platform's. Qt also reads each with two dashes, and -style and -stylesheet as -style=NAME.
const QtOption QtOptions[] = {
    {"-platform", true},      {"-platformpluginpath", true},
    {"-platformtheme", true}, {"-plugin", true},
    {"-session", true},       {"-qwindowgeometry", true},
    {"-geometry", true},      {"-qwindowtitle", true},
    {"-title", true},         {"-qwindowicon", true},
    {"-icon", true},          {"-display", true},
    {"-name", true},          {"-visual", true},
    {"-style", true},         {"-stylesheet", true},
    {"-reverse", false},      {"-testability", false},
    {"-widgetcount", false},  {"-nograb", false},
    {"-dograb", false},       {"-qdevel", false},
    {"-qdebug", false},
};

// Forms that carry their value after "="; any text may follow.
const char* const QtValuePrefixes[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

const QtOption* findQtOption(const char* arg) {
    for (const QtOption& option : QtOptions)
        if (std::strcmp(arg, option.name) == 0)
            return &option;
    return nullptr;
}

bool hasQtValuePrefix(const char* arg) {
    for (const char* prefix : QtValuePrefixes)
        if (std::strncmp(arg, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// Platforms that show windows on a display server; the others (offscreen, minimal, vnc, linuxfb,
// eglfs, ...) need none.
bool platformHasDisplay(const QString& name, bool x11, bool wayland) {
    // True also for platforms that need no display server: they can start without one.
    if (name == QStringLiteral("xcb"))
        return x11;
    if (name.startsWith(QStringLiteral("wayland")))
        return wayland;
    return true;
}

} // namespace

WindowCommandLine::WindowCommandLine(int argc, char* argv[]) {
    // i outlives the loop: it rests on "--" or on argc.
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        m_qtArguments.push_back(argv[i]);
    m_qtCount = static_cast<int>(m_qtArguments.size());
    // A null after the last argument, as argv ends.
    m_qtArguments.push_back(nullptr);

    // Starts after the program's name and stops at the first error.
    for (int k = 1; k < m_qtCount && m_error.isEmpty(); ++k) {
        const char* arg = m_qtArguments[k];
        // A lone "-" is an item, not an option.
        if (arg[0] != '-' || arg[1] == '\0') {
            m_items.push_back(arg);
            continue;
        }
        // Dropping one dash makes "--style" match the table's "-style".
        const char* single = arg[1] == '-' ? arg + 1 : arg;
        if (hasQtValuePrefix(single))
            continue;
        const QtOption* option = findQtOption(single);
        if (!option) {
            m_error = QStringLiteral("unknown option ") + DecodeFileName(QByteArray(arg));
        } else if (option->takesValue) {
            // "-platform" as the last argument has no value: an error, and the scan ends.
            if (k + 1 >= m_qtCount) {
                m_error = DecodeFileName(QByteArray(arg)) + QStringLiteral(" needs a value");
                break;
            }
            const char* value = m_qtArguments[++k];
            if (std::strcmp(single, "-platform") == 0)
                m_platform = DecodeFileName(QByteArray(value));
            else if (std::strcmp(single, "-display") == 0)
                m_displayNamed = true;
        }
    }
    // ++i steps over the "--"; without one, i is argc and nothing is added.
    for (++i; i < argc; ++i)
        m_items.push_back(argv[i]);
}

QStringList WindowCommandLine::items() const {
    QStringList paths;
    for (const char* arg : m_items)
        paths.append(AbsoluteItem(DecodeFileName(QByteArray(arg))));
    return paths;
}

bool WindowCommandLine::displayMissing() const {
    const bool x11 = m_displayNamed || !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString chosen = m_platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : m_platform;
    // Qt tries each of a list such as "wayland;xcb"; a name may carry options after ":".
    const QStringList names = chosen.split(u';', Qt::SkipEmptyParts);
    // No platform named: missing only when neither -display, DISPLAY nor WAYLAND_DISPLAY is given.
    if (names.isEmpty())
        return !x11 && !wayland;
    // With "wayland;xcb" and only DISPLAY set, wayland fails but xcb passes, so nothing is
    // missing; "offscreen" passes with neither.
    for (const QString& name : names)
        if (platformHasDisplay(name.section(u':', 0, 0), x11, wayland))
            return false;
    return true;
}

} // namespace quillory
