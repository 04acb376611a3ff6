/*
 * Reads the walk's selection settings and offers two dialogs, one for the exclude patterns and one
 * for the maximum file size. Both are built by frame, which checks the typed text on OK and keeps
 * the dialog open while the check fails, warning through the caller's Warn. run then shows the
 * dialog through the caller's ShowDialog, or through exec when none is given. Each editor parses
 * into a local, and the caller's value takes it only when the dialog was accepted. Patterns are
 * stored joined by newlines, which nonBlankLines splits again when they are read.
 */
#include "window/selection_options.h"

#include "core/exclude_patterns.h"
#include "core/settings_keys.h"
#include "platform/settings_store.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quillory {

namespace {

// Splits on '\n' only and drops whitespace-only lines; kept lines keep their own spaces, e.g. "a\n
// \n b" gives "a" and " b".
QStringList nonBlankLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line);
    return lines;
}

// The limit as a person would type it, so that OK without a change keeps it exactly.
QString sizeEntry(qint64 bytes) {
    // A negative limit means none, shown as an empty field.
    if (bytes < 0)
        return {};
    // Largest unit first, so 1 GiB shows as "1G", not "1024M"; 2097152 is not a multiple of 1<<30
    // but is of 1<<20, giving "2M". 1536 is not a multiple of 1024 and stays "1536". The bytes > 0
    // test keeps 0 from showing as "0G".
    const std::pair<int, char16_t> units[] = {{30, u'G'}, {20, u'M'}, {10, u'K'}};
    for (const auto& [shift, unit] : units)
        if (bytes > 0 && bytes % (Q_INT64_C(1) << shift) == 0)
            return QString::number(bytes >> shift) + unit;
    return QString::number(bytes);
}

// A dialog of a hint, one editor and OK/Cancel, where OK closes it only once `acceptable` agrees.
void frame(QDialog& dialog, const QString& title, const QString& hint, QWidget* editor,
           const std::function<bool()>& acceptable) {
    dialog.setWindowTitle(title);
    auto* label = new QLabel(hint, &dialog);
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Accepts only when the check passes; otherwise the dialog stays open with the text as typed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, acceptable] {
        if (acceptable())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(editor);
    layout->addWidget(buttons);
}

// A new dialog's result is Rejected, so one that is not finished when `show` returns counts as
// cancelled.
bool run(QDialog& dialog, const ShowDialog& show) {
    if (show)
        show(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

} // namespace

// A flag is on only when its stored text is exactly "1"; an empty or other value reads as off.
void ReadWalkOptions(SettingsStore& settings, WalkSelection& selection) {
    selection.excludes = nonBlankLines(ReadSetting(settings, Keys::ExcludePatterns));
    selection.gitIgnore = ReadSetting(settings, Keys::SkipGitIgnored) == QStringLiteral("1");
    selection.skipBinary = ReadSetting(settings, Keys::SkipBinaryFiles) == QStringLiteral("1");
    selection.maxSize = ParseSize(ReadSetting(settings, Keys::MaxFileSize));
}

QString StoredExcludePatterns(const QStringList& patterns) {
    return patterns.join(u'\n');
}

// A negative limit is stored as empty text; otherwise as a plain byte count, with no unit.
QString StoredMaxFileSize(qint64 maxSize) {
    return maxSize < 0 ? QString() : QString::number(maxSize);
}

bool EditExcludePatterns(QWidget* parent, QStringList& patterns, const Warn& warn, const ShowDialog& show) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("excludeDialog"));
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setObjectName(QStringLiteral("patterns"));
    editor->setPlainText(patterns.join(u'\n'));
    QStringList typed;
    frame(dialog, QStringLiteral("Exclude"),
          QStringLiteral("Files and folders to leave out, one pattern a line, as .gitignore writes them: "
                         "node_modules, *.log, build/, src/**/gen"),
          editor, [&] {
              // Runs on each OK, so `typed` holds the text of the last check, which is the one
              // that passed when the dialog was accepted.
              typed = nonBlankLines(editor->toPlainText());
              // Stops at the first bad pattern and warns about that one only.
              for (const QString& pattern : typed) {
                  const QString problem = ExcludePatterns::problem(pattern);
                  if (!problem.isEmpty()) {
                      warn(QStringLiteral("The pattern \"") + pattern + QStringLiteral("\" cannot be used: ") +
                           problem + u'.');
                      return false;
                  }
              }
              return true;
          });
    if (!run(dialog, show))
        return false;
    // Blank lines are dropped; the patterns keep the order they were typed in.
    patterns = typed;
    return true;
}

bool EditMaxFileSize(QWidget* parent, qint64& maxSize, const Warn& warn, const ShowDialog& show) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("maxFileSizeDialog"));
    auto* editor = new QLineEdit(sizeEntry(maxSize), &dialog);
    editor->setObjectName(QStringLiteral("maxFileSize"));
    // Starts at -1, meaning no limit; the check sets it again on each OK.
    qint64 typed = -1;
    frame(dialog, QStringLiteral("Maximum File Size"),
          QStringLiteral("Files larger than this are left out: a number of bytes, or one followed by K, M or G "
                         "(500K, 2M, 1G). Leave it empty for no limit."),
          editor, [&] {
              const QString text = editor->text().trimmed();
              // Text that is empty after trimming means no limit; anything else must parse to a
              // size of zero or more.
              typed = text.isEmpty() ? -1 : ParseSize(text);
              if (!text.isEmpty() && typed < 0) {
                  warn(u'"' + text +
                       QStringLiteral("\" is not a size: write a number of bytes, or one followed by K, M or G, "
                                      "as in 500K or 2M."));
                  return false;
              }
              return true;
          });
    if (!run(dialog, show))
        return false;
    maxSize = typed;
    return true;
}

QString MaxFileSizeItemText(qint64 maxSize) {
    // With no limit the item shows no size; otherwise SizeText's form of it goes between the
    // parentheses.
    if (maxSize < 0)
        return QStringLiteral("&Maximum File Size...");
    return QStringLiteral("&Maximum File Size (") + SizeText(maxSize) + QStringLiteral(")...");
}

} // namespace quillory
