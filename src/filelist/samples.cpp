#include "filelist/samples.h"

#include "core/entry_list.h"
#include "core/workspace.h"
#include "folders/folder_walker.h"
#include "platform/app_error.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/ui.h"

#include <array>

#include <QHash>
#include <QStringDecoder>

namespace quillory {

namespace {

const QString OpenSamplesQuestion =
    QStringLiteral("Would you like this software to open the folder where these sample files are stored (so that you "
                   "can view them before working with them)?");
// The folder on a line of its own, so that no full stop reads as part of its name.
const QString NoFileManagerText =
    QStringLiteral("No file manager is set up to open folders. The sample files are in this folder:\r\n%1");

// The windows-1252 code page both ways, codes 1 to 255. Its five unassigned codes stand for the
// C1 controls of the same number, as Windows maps them, so every code has a character.
struct CodePage {
    std::array<QChar, 256> characters{};
    QHash<char16_t, int> codes;
};

const CodePage& windows1252() {
    static const CodePage page = [] {
        CodePage p;
        QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
        for (int code = 1; code <= 255; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder(QByteArray(&byte, 1));
            const QChar ch = decoded.size() == 1 && decoded != QChar(QChar::ReplacementCharacter)
                                 ? decoded.front()
                                 : QChar(static_cast<char16_t>(code));
            p.characters[code] = ch;
            p.codes.insert(ch.unicode(), code);
        }
        return p;
    }();
    return page;
}

// Characters windows-1252 cannot hold (any other code unit, surrogate halves and NUL included)
// pass through both directions unchanged while the key still advances. Scrambled code-page
// characters stay code-page characters, so the two kinds never mix up and every path comes back
// exactly; a text of code-page characters alone keeps the plain 255-rule form.
enum class Direction { Scramble, Unscramble };

QString transform(Ui& ui, const QString& text, const QString& key, Direction direction) {
    if (key.isEmpty())
        throw AppError(QStringLiteral("Invalid procedure call or argument"), AppError::InvalidCall);
    const CodePage& page = windows1252();
    QString result;
    result.reserve(text.size());
    qsizetype keyPos = 0;
    for (const QChar ch : text) {
        ui.yield();
        const int c = page.codes.value(ch.unicode(), 0);
        const int d = page.codes.value(key[keyPos].unicode(), '?');
        keyPos = (keyPos + 1) % key.size();
        if (c == 0) {
            result += ch;
            continue;
        }
        int o = 0;
        if (direction == Direction::Scramble) {
            o = c + d;
            if (o > 255)
                o -= 255;
        } else {
            o = c - d;
            if (o < 1)
                o += 255;
        }
        result += page.characters[o];
    }
    return result;
}

QString samplesFolder(const Workspace& ws) {
    return ws.programFolder + ws.separator() + QStringLiteral("Samples");
}

} // namespace

QString ScrambleText(Ui& ui, const QString& text, const QString& key) {
    return transform(ui, text, key, Direction::Scramble);
}

QString UnscrambleText(Ui& ui, const QString& text, const QString& key) {
    return transform(ui, text, key, Direction::Unscramble);
}

bool ListHasText(const EntryList& list, const QString& text) {
    return list.texts().contains(text, Qt::CaseSensitive);
}

void RecordSampleSnapshot(Workspace& ws) {
    const QString folder = samplesFolder(ws);
    QStringList paths;
    for (const QString& name : GetFilesInFolder(ws, folder, QStringLiteral("*.*")))
        paths.append(folder + ws.separator() + name);
    ws.settings.write(Keys::Snapshot, ScrambleText(ws.ui, paths.join(u'|'), SnapshotKey));
}

void LoadSampleFiles(Workspace& ws, EntryList& list) {
    const QString snapshot = UnscrambleText(ws.ui, ReadSetting(ws.settings, Keys::Snapshot), SnapshotKey);
    if (!snapshot.isEmpty()) {
        for (const QString& path : snapshot.split(u'|')) {
            if (ws.fs.lastModifiedKnown(path) && !ListHasText(list, path))
                list.append(path);
        }
    }
    const Ui::Answer answer = ws.ui.messageBox(OpenSamplesQuestion, ws.appTitle, Ui::Buttons::YesNo, Ui::Icon::None);
    if (answer != Ui::Answer::Yes)
        return;
    try {
        ws.shell.openFolder(samplesFolder(ws) + ws.separator());
    } catch (const NoFileManager&) {
        ws.ui.messageBox(NoFileManagerText.arg(samplesFolder(ws)), ws.appTitle, Ui::Buttons::Ok, Ui::Icon::None);
    }
}

} // namespace quillory
