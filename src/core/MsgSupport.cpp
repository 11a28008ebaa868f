/*
 * Loads the numbered message texts of two categories from catalog files into one shared table and
 * hands them out with a substitution. ReloadAllMessages reads each category's English file as a
 * base, storing every text behind a '_' marker and its number, then reads the interface language's
 * files over it. GetMsg loads the catalog on first use, falls back to a few built-in texts and
 * reports a text that no file gives. Faults of catalog files go through one shared record, so each
 * file is told once, and the faults met during a full reload wait until all texts are read.
 */
#include "core/MsgSupport.h"
#include "core/Bug_.h"
#include "core/FileFunctions_.h"
#include "core/GlobalVars.h"
#include "core/ProgressLog.h"
#include "core/ToldOnce.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"

#include <utility>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Both categories share one table, interleaved: id 3 of category 1 sits at 1 + 2*2 = 5, and the
// last id of category 1 at 599, the table's last slot.
int slot(int category, int id)
{
    return category + (id - 1) * 2;
}

// Category 0 is marked S and any other category F, both in the markers stored with base texts and
// in the list of untranslated texts.
QString categoryLetter(int category)
{
    return category == 0 ? QStringLiteral("S") : QStringLiteral("F");
}

void ensureTable()
{
    // A table of another size is emptied before it is resized, so every slot starts blank; a table
    // of the right size keeps its texts, which a reload then writes over.
    if (gMsgTexts.size() != 2 * MsgSupport::MaxMsgId) {
        gMsgTexts.clear();
        gMsgTexts.resize(2 * MsgSupport::MaxMsgId);
    }
}

// The texts the catalog needs to report its own missing or damaged files, used
// when the catalog could not provide them.
QString builtInText(int category, int id)
{
    // Only standard messages have fallbacks; a form text that no file gives stays empty.
    if (category != MsgSupport::MC_Standard)
        return QString();
    switch (id) {
    case Bug_::FileNotFoundMsg:
        return QStringLiteral("The file % was not found.");
    case Bug_::FileUnreadableMsg:
        return QStringLiteral("The file % could not be read.");
    case 108:
        return QStringLiteral(
            "Verbanox cannot find the file '%'.\r\nPlease re-install Verbanox to fix this error.");
    case 109:
        return QStringLiteral("Verbanox - File Not Found");
    case 110:
        return QStringLiteral("Technical details for the report:");
    case 111:
        return QStringLiteral("The language file '%' was not found. The English texts are used instead.");
    case 112:
        return QStringLiteral("Verbanox - Language File Missing");
    default:
        return QString();
    }
}

// A catalog file that is missing or damaged is the data's fault: it is told once,
// plainly, and the texts it lacks are not told one by one after it.
struct CatalogFaults
{
    ToldOnce told; // since the catalog was last loaded
    // While the whole catalog loads, damaged files wait until its texts are all
    // read, so that they are told in the chosen language, and the English files,
    // which are read twice, are told once.
    bool waiting = false;
    // Filled by fileFault while waiting is set and emptied by tellWaitingFaults, in the order the
    // faults arose.
    QList<ErrorState> waitingFaults;
};

CatalogFaults &faults()
{
    // One record for the whole run; ReloadAllMessages replaces it, so a file told before a reload
    // can be told again after it.
    static CatalogFaults state;
    return state;
}

void tellFault(const ErrorState &error)
{
    // The fault becomes the shared error state before it is shown.
    Err() = error;
    ShowUnexpectedError(QStringLiteral("MsgSupport.LoadMessageFile"));
}

void fileFault(const ErrorState &error)
{
    // An error naming a file already told, or already noted as missing by a loader, is dropped; an
    // error with no file name is always passed on.
    if (!error.File.isEmpty() && !faults().told.First(error.File))
        return;
    if (faults().waiting)
        faults().waitingFaults.append(error);
    else
        tellFault(error);
}

// A text that no file gives is lacking in the English file of its category.
void missingText(int category, int id)
{
    // The English file is named whatever the interface language, since the base texts come from
    // it; the report goes out once per file, however many of its texts are asked for.
    const QString file =
        gMsgFolder + QStringLiteral("ENGLISH_") + gMsgCategories.value(category) + QStringLiteral(".mes");
    if (!faults().told.First(file))
        return;
    Bug_::ReportFileFault(Bug_::FileUnreadableMsg, file,
                          QStringLiteral("It has no text for message %1.").arg(id));
}

void tellWaitingFaults()
{
    // Waiting is cleared before the faults are told, so a fault raised while one is being shown
    // goes straight out; std::exchange empties the list, so a second call tells nothing again.
    faults().waiting = false;
    for (const ErrorState &error : std::exchange(faults().waitingFaults, {}))
        tellFault(error);
}

void loadIfPresent(int category, const QString &path, bool isBase, int missingId, int missingTitleId)
{
    if (FileFunctions_::FileExists(path)) {
        MsgSupport::LoadMessageFile(qint16(category), path, isBase);
        return;
    }
    // The missing file is noted as told, so an error naming it later stays silent, and the reader
    // sees only this box, in the catalog's words, with the path in place of '%'.
    faults().told.Note(path);
    desktop().messageBox(GetMsg(0, missingId, path), MsgBoxStyle::Critical, GetMsg(0, missingTitleId));
}

void listUntranslated()
{
    for (int category = 0; category <= 1; ++category) {
        for (int id = 1; id <= MsgSupport::MaxMsgId; ++id) {
            const QString &text = gMsgTexts[slot(category, id)];
            // Only base texts keep their '_' marker: a language file that gives a nonempty text
            // for the id replaces it, so a marked slot is one the interface language left
            // untranslated.
            if (text.isEmpty() || !text.startsWith(QLatin1Char('_')))
                continue;
            const QString line = QStringLiteral("Message ") + categoryLetter(category) + QString::number(id) +
                                 QStringLiteral(" from FILE: ") + gMsgFolder + gLanguage + QLatin1Char('_') +
                                 gMsgCategories.value(category) + QStringLiteral(".mes") +
                                 QStringLiteral(" NOT FOUND!!");
            // With message numbers shown, the list goes into the progress log; otherwise each
            // untranslated text is an assertion failure.
            if (gShowMsgNumbers)
                ProgressMessages().MsgAddMessage(CRLF + line, false, false);
            else
                AssertFailed(line);
        }
    }
}

// English first, then the interface language over it; currentPath names the
// file being read, for the report of an error.
void loadCatalogFiles(QString &currentPath)
{
    // currentPath is set before each read, so an exception caught by ReloadAllMessages names the
    // file that raised it.
    currentPath = gMsgFolder + QStringLiteral("ENGLISH_STD.mes");
    if (FileFunctions_::FileExists(currentPath)) {
        MsgSupport::LoadMessageFile(0, currentPath, true);
    } else {
        // The standard English file holds the very texts that would report its absence, so this
        // box is written out in full instead of being taken from the catalog.
        faults().told.Note(currentPath);
        desktop().messageBox(QStringLiteral("Verbanox cannot find the file '") + currentPath +
                                 QStringLiteral("'.") + CRLF +
                                 QStringLiteral("Please re-install Verbanox to fix this error."),
                             MsgBoxStyle::Critical, QStringLiteral("Fatal Verbanox Error"));
    }

    currentPath = gMsgFolder + QStringLiteral("ENGLISH_FRM.mes");
    // The form file's absence is told with standard texts 108 and 109, which come from the
    // standard English file or else from the built-in fallbacks.
    loadIfPresent(1, currentPath, true, 108, 109);

    for (int category = 0; category <= 1; ++category) {
        // For English this is the same path as the base file, so English texts are read twice, the
        // second time without markers, and then show without their numbers.
        currentPath =
            gMsgFolder + gLanguage + QLatin1Char('_') + gMsgCategories[category] + QStringLiteral(".mes");
        // A missing English file has been reported above already.
        if (gLanguage == QLatin1String("ENGLISH") && !FileFunctions_::FileExists(currentPath))
            continue;
        loadIfPresent(category, currentPath, false, 111, 112);
    }
}

// The words a listing puts around a number, one a line: a listed line's number
// ("line %:"), then the count of the items past the last one listed ("(% more)").
QStringList listingWords(qsizetype number)
{
    constexpr int ListingWordsMsg = 53;
    // value() on the split lines gives an empty string when the catalog text has fewer lines than
    // are asked for.
    return GetMsg(MsgSupport::MC_Standard, ListingWordsMsg, QString::number(number)).split(CRLF);
}
} // namespace

namespace MsgSupport {

void ReloadAllMessages()
{
    QString currentPath;
    // A fresh record forgets the files told before, and waiting holds faults back until the
    // interface language's texts are in the table.
    faults() = CatalogFaults{};
    faults().waiting = true;
    try {
        gMsgCategories = QStringList{QStringLiteral("STD"), QStringLiteral("FRM")};
        // Set before any file is read: GetMsg is called while the catalog loads and would
        // otherwise start another reload.
        gMsgLoaded = true;
        ensureTable();
        loadCatalogFiles(currentPath);
        tellWaitingFaults();

        if (gShowMsgNumbers)
            ProgressMessages().MsgShow(
                CRLF + QStringLiteral("Checking to make sure all message are translated..."), true);
        listUntranslated();
        if (gShowMsgNumbers)
            ProgressMessages().MsgDone();
    } catch (const RuntimeError &e) {
        Err().SetFrom(e);
        ShowUnexpectedError(QStringLiteral("MsgSupport.ReloadAllMessages"),
                            QStringLiteral("Error in language file ") + currentPath);
    }
    // Also reached after an exception, so the faults queued before it are still told and waiting
    // does not stay set.
    tellWaitingFaults();
}

void LoadMessageFile(qint16 category, const QString &path, bool isBase)
{
    // A category outside 0-1 has no slots in the interleaved table and is refused.
    if (category < 0 || category > 1) {
        AssertFailed(QStringLiteral("Invalid mcat in FileFunctions.LoadMessageFile(mcat)"));
        return;
    }
    ensureTable();
    try {
        TextReader reader = TextReader::fromFile(path);
        while (!reader.atEnd()) {
            // Lines are trimmed first, so the id is counted from the first nonblank character.
            const QString line = VbText::Trim(reader.readLine());
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // The id takes the first four characters and the text starts after the fifth: '0012
            // Hello^^World' gives id 12 and 'Hello' and 'World' on two lines.
            const QString idText = line.left(4);
            bool ok = false;
            const int id = VbText::Trim(idText).toInt(&ok);
            // A bad number ends the reading of the file: the raised error goes to the catch below,
            // and the texts already stored stay.
            if (!ok || id < 1 || id > MaxMsgId)
                raiseFileUnreadable(QStringLiteral("Verbanox.MsgSupport"), path,
                                    QStringLiteral("Line %1 begins with \"%2\", which is no message number "
                                                   "from 1 to 300; the texts from that line on are not used.")
                                        .arg(reader.lineNumber())
                                        .arg(idText));
            QString text = line.mid(5);
            text.replace(QStringLiteral("^^"), CRLF);
            text = VbText::Trim(text);
            // A base text is stored with its marker, e.g. '_S12=Hello' for id 12 of category 0; a
            // translation writes over it only when it is not empty, so a blank translated line
            // keeps the English text.
            if (isBase)
                gMsgTexts[slot(category, id)] = QLatin1Char('_') + categoryLetter(category) +
                                                QString::number(id) + QLatin1Char('=') + text;
            else if (!text.isEmpty())
                gMsgTexts[slot(category, id)] = text;
        }
    } catch (const RuntimeError &e) {
        ErrorState error;
        error.SetFrom(e);
        // Read errors do not propagate; they go to fileFault, which tells each file once.
        fileFault(error);
    }
}

QString GetMsg(qint32 category, qint32 id, const QString &substitution)
{
    if (!gMsgLoaded)
        ReloadAllMessages();
    if (category < 0 || category > 1) {
        AssertFailed(QStringLiteral("Invalid mcat in FileFunctions.GetMsg(mcat)"));
        return QStringLiteral("Bad mcat=%1, id=%2").arg(category).arg(id);
    }
    // The prefix is the first letter of the category's name with the id, e.g. 'F7=' for id 7 of
    // the forms.
    const QString prefix = gMsgCategories.value(category).left(1) + QString::number(id) + QLatin1Char('=');
    if (id < 1 || id > MaxMsgId)
        return prefix + QStringLiteral("<OutOfRange>");
    ensureTable();
    QString text = gMsgTexts[slot(category, id)];
    if (text.isEmpty())
        text = builtInText(category, id);
    if (text.isEmpty()) {
        // A text that neither a file nor a fallback gives is reported once and read as empty.
        missingText(category, id);
        return QString();
    }
    // Every '%' takes the substitution, which is empty by default.
    text.replace(QLatin1Char('%'), substitution);
    // A base text that no translation replaced loses only its '_', so it shows with its number
    // ('S12=Hello') whether or not numbers are shown; other texts get the prefix only when numbers
    // are shown.
    if (text.startsWith(QLatin1Char('_')))
        return text.mid(1);
    return gShowMsgNumbers ? prefix + text : text;
}

QString GetMsgListing(qint32 id, const QString &substitution, const QStringList &items)
{
    constexpr int MaxListed = 12;
    // With 15 items, the first 12 are listed and then the second line of message 53 follows, with
    // 3 in place of its '%'.
    QStringList listed = items.mid(0, MaxListed);
    if (items.size() > MaxListed)
        listed.append(listingWords(items.size() - MaxListed).value(1));
    return GetMsg(MC_Standard, id, substitution) + CRLF + CRLF + listed.join(CRLF);
}

QString ListedLine(int number, const QString &text)
{
    return listingWords(number).value(0) + QLatin1Char(' ') + text;
}

QString FavVersesFile(const QString &language)
{
    return language + QStringLiteral("_FavVerses.txt");
}

} // namespace MsgSupport
