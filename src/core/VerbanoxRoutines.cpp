/*
 * Reads the module list and checks module files. The module list is "Translations.txt" in the
 * system definitions folder, one record per module. Each record's ID range decides whether it is a
 * Bible, name dictionary, dictionary or commentary. LoadTranslationsList empties the four global
 * lists and refills them from the records. FindBibles only counts the Bible records, and their
 * files under a given folder, without touching the lists. CheckModuleCrc computes a sum and XOR
 * checksum over a module's lines and compares it with a stored record of two fields; when no
 * record exists it writes one, and when the values differ it deletes the module's chapter index.
 */
#include "core/VerbanoxRoutines.h"
#include "core/Bug_.h"
#include "core/CoreHooks.h"
#include "core/FileFunctions_.h"
#include "core/GlobalVars.h"
#include "core/MiscHelpers.h"
#include "platform/TextFile.h"
#include "platform/VbConvert.h"

#include <optional>

namespace {
const QString CRLF = QStringLiteral("\r\n");

enum class ModuleKind { Bible, Names, Dictionary, Commentary, Ignored };

// Ranges are inclusive; for example 1650 gives Dictionary, while 1000 to 1499, anything above 1799
// and negative IDs are Ignored.
ModuleKind kindOfId(qint32 id)
{
    if (id >= 0 && id <= 999)
        return ModuleKind::Bible;
    if (id >= 1500 && id <= 1599)
        return ModuleKind::Names;
    if (id >= 1600 && id <= 1699)
        return ModuleKind::Dictionary;
    if (id >= 1700 && id <= 1799)
        return ModuleKind::Commentary;
    return ModuleKind::Ignored;
}

// Filled from fields 0 to 4 of a record, in this order, with the display name and base name taken
// as they stand.
struct ModuleRecord
{
    qint16 id = 0;
    qint16 enabled = 0;
    QString displayName;
    QString baseName;
    qint32 codePage = 0;
};

// One record of the module list, or a description of what is wrong with it.
std::optional<ModuleRecord> parseRecord(const QStringList &fields, QString *problem)
{
    // Fields after the fifth are accepted and ignored.
    if (fields.size() < 5) {
        *problem = QStringLiteral("it has %1 fields instead of 5").arg(fields.size());
        return std::nullopt;
    }
    ModuleRecord r;
    const std::optional<qint16> id = VbConvert::toInt16(fields[0]);
    const std::optional<qint16> enabled = VbConvert::toInt16(fields[1]);
    const std::optional<qint32> codePage = VbConvert::toInt32(fields[4]);
    if (!id || !enabled || !codePage) {
        *problem = QStringLiteral("the ID, enabled flag or code page is not a number");
        return std::nullopt;
    }
    // The base name becomes part of a file path: it must name a file in the module folder.
    const QString &base = fields[3];
    // A name such as "KJV" passes; "..\\KJV", "sub/KJV" or one holding a NUL character is refused
    // as a whole record.
    if (base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) ||
        base.contains(QLatin1String("..")) || base.contains(QChar(0))) {
        *problem = QStringLiteral("the file name \"%1\" points outside the module folder").arg(base);
        return std::nullopt;
    }
    r.id = *id;
    r.enabled = *enabled;
    r.displayName = fields[2];
    r.baseName = fields[3];
    r.codePage = *codePage;
    return r;
}

// The module's file is "<base name>.txt". Bibles, dictionaries and commentaries are added only
// when that file is in their folder. Name dictionaries are added without that check and always as
// enabled. Only Bibles keep the record's enabled flag.
void addRecord(const ModuleRecord &r, bool *enabledBibleSeen)
{
    const QString fileName = r.baseName + QStringLiteral(".txt");
    switch (kindOfId(r.id)) {
    case ModuleKind::Bible:
        if (FileFunctions_::FileExists(gBibleFolder + fileName)) {
            gBibles.Add(r.displayName, fileName, r.enabled != 0, r.codePage);
            // The flag is set only by an enabled Bible whose file was found, so a listed but
            // missing Bible does not stop the fallback in LoadTranslationsList.
            if (r.enabled != 0)
                *enabledBibleSeen = true;
        }
        break;
    case ModuleKind::Names:
        gNameDictionaries.Add(r.displayName, fileName, true, r.codePage);
        break;
    case ModuleKind::Dictionary:
        if (FileFunctions_::FileExists(gDictionaryFolder + fileName))
            gDictionaries.Add(r.displayName, fileName, true, r.codePage);
        break;
    case ModuleKind::Commentary:
        if (FileFunctions_::FileExists(gCommentaryFolder + fileName))
            gCommentaries.Add(r.displayName, fileName, true, r.codePage);
        break;
    case ModuleKind::Ignored:
        break;
    }
}

QString moduleListPath()
{
    return gSysDefsFolder + QStringLiteral("Translations.txt");
}

// The records of the module list that could be read; each one that could not
// is described in skipped, in file order.
QList<ModuleRecord> readModuleList(const QString &path, QStringList *skipped)
{
    QList<ModuleRecord> records;
    RecordReader reader = RecordReader::fromFile(path);
    while (!reader.atEnd()) {
        const QStringList fields = reader.readRecord();
        // Malformed records the reader skipped on the way come first.
        *skipped += reader.takeSkippedRecords();
        QString problem;
        if (const std::optional<ModuleRecord> record = parseRecord(fields, &problem))
            records.append(*record);
        else
            skipped->append(QStringLiteral("record %1 (line %2): %3")
                                .arg(reader.recordNumber())
                                .arg(reader.recordLine())
                                .arg(problem));
    }
    *skipped += reader.takeSkippedRecords();
    return records;
}

// Sum and XOR value of a module's lines, in 32 bits that wrap.
void moduleChecksum(const QByteArray &bytes, qint32 *xorValue, qint32 *sum)
{
    // The XOR takes the running sum after each line, not the line's own sum. For example, lines
    // "A" (65) and "B" (66) give s=65, x=65, then s=131, x=65^131=194. The bytes are those
    // readLineBytes returns for each line, with any line end recognised.
    quint32 s = 0, x = 0;
    TextReader reader = TextReader::fromBytes(bytes, 1252, LineEnds::Any);
    while (!reader.atEnd()) {
        const QByteArray line = reader.readLineBytes();
        for (char c : line)
            s += quint8(c);
        x ^= s;
    }
    *xorValue = qint32(x);
    *sum = qint32(s);
}

// The checksums an installer put beside the program are the reference; others
// are the program's own, kept where it may write (the user's cache folder when
// the program folder is read-only).
QString checksumCachePath(const QString &fileName)
{
    // A shipped record, when present, is preferred even where the program could not rewrite it.
    const QString shipped = gSysDefsFolder + QStringLiteral("CRC_") + fileName;
    if (FileFunctions_::FileExists(shipped))
        return shipped;
    return gChecksumFolder + QStringLiteral("CRC_") + fileName;
}

// Stores a new checksum; what could not be stored is said in the report, as the
// check itself has been done.
QString keepChecksum(const QString &path, qint32 xorValue, qint32 sum)
{
    // Returns an empty string on success; otherwise a line, starting with a line break, that the
    // caller appends to its report.
    try {
        FileFunctions_::MakeFolder(gChecksumFolder);
        RecordWriter writer;
        writer.writeRecord({xorValue, sum});
        writer.saveTo(path);
    } catch (const RuntimeError &e) {
        return CRLF + QStringLiteral("It could not be kept for the next check: ") + e.description();
    }
    return QString();
}
} // namespace

namespace VerbanoxRoutines {

void LoadTranslationsList()
{
    const QString path = moduleListPath();
    // With the list missing, the lists are neither cleared nor refilled, so any read earlier in
    // the run stay in use.
    if (!FileFunctions_::FileExists(path)) {
        desktop().messageBox(path + QStringLiteral(" File not found!") + CRLF +
                                 QStringLiteral("This file must be present. Copy latest version from") +
                                 CRLF + MiscHelpers::WebSiteAddress(),
                             MsgBoxStyle::Critical, QString());
        // While the program runs (the Options dialog reads the list again), the
        // reader may stay to save notes: the lists read before stay.
        CoreHooks::EndProgram();
        return;
    }
    // All four lists are emptied first, so modules removed from the file since the last read
    // disappear.
    gBibles.Clear();
    gNameDictionaries.Clear();
    gDictionaries.Clear();
    gCommentaries.Clear();

    bool enabledBibleSeen = false;
    QStringList skipped;
    for (const ModuleRecord &record : readModuleList(path, &skipped))
        addRecord(record, &enabledBibleSeen);
    if (!skipped.isEmpty())
        desktop().messageBox(QStringLiteral("These records of ") + path +
                                 QStringLiteral(" could not be read and were skipped:") + CRLF +
                                 skipped.join(CRLF),
                             MsgBoxStyle::Exclamation, QString());

    // When no enabled Bible was added, the first Bible in the list is enabled; with none at all,
    // the no-Bibles dialog is shown.
    if (!enabledBibleSeen) {
        if (gBibles.Count() > 0)
            gBibles.SetEnabled(0, true);
        else
            CoreHooks::ShowNoBiblesDialog();
    }
}

BibleSearch FindBibles(const QString &moduleFolder)
{
    BibleSearch search;
    search.listPath = moduleListPath();
    QList<ModuleRecord> records;
    // A failure to open or read the list becomes one more line in unreadable rather than an
    // exception, so the counts are then zero.
    try {
        records = readModuleList(search.listPath, &search.unreadable);
    } catch (const RuntimeError &e) {
        search.unreadable.append(e.description());
    }
    for (const ModuleRecord &record : records) {
        if (kindOfId(record.id) != ModuleKind::Bible)
            continue;
        ++search.bibleRecords;
        // Looks in "<moduleFolder>Bible/" rather than the configured Bible folder, so a candidate
        // folder can be tested before it is used.
        if (FileFunctions_::FileExists(moduleFolder + QStringLiteral("Bible/") + record.baseName +
                                       QStringLiteral(".txt")))
            ++search.biblesFound;
    }
    return search;
}

QString CheckModuleCrc(const QString &folder, const QString &fileName)
{
    QByteArray bytes;
    try {
        bytes = TextFiles::readAll(folder + fileName);
    } catch (const RuntimeError &e) {
        return QStringLiteral("Could not read ") + folder + fileName + QStringLiteral(": ") +
               e.description() + CRLF;
    }
    qint32 xorValue = 0, sum = 0;
    moduleChecksum(bytes, &xorValue, &sum);
    // Shown as the two decimal numbers run together, for example xor 194 and sum 131 give
    // "194131".
    const QString computed = QString::number(xorValue) + QString::number(sum);
    const QString cachePath = checksumCachePath(fileName);

    // Without a reference the new checksum is stored, so the next check has one to compare
    // against.
    if (!FileFunctions_::FileExists(cachePath)) {
        const QString notKept = keepChecksum(cachePath, xorValue, sum);
        return QStringLiteral("Could not find CRC_") + fileName +
               QStringLiteral(".  There is therefore no ") +
               QStringLiteral("way of knowing what the CRC should be.") + CRLF +
               QStringLiteral("The new CRC is: ") + computed + notKept;
    }
    RecordReader cache = RecordReader::fromFile(cachePath);
    // An empty record file yields empty fields; these never equal a number's text, so it counts as
    // a change.
    const QStringList fields = cache.atEnd() ? QStringList() : cache.readRecord();
    const QString cachedXor = fields.value(0);
    const QString cachedSum = fields.value(1);
    if (cachedXor != QString::number(xorValue) || cachedSum != QString::number(sum)) {
        // The old index no longer fits the changed text, so it is removed and rebuilt from the
        // module on next use. The stored checksum is left as it is, so every later check reports
        // the change again.
        FileFunctions_::DeleteFileIfExists(gIndexFolder + fileName + QStringLiteral(".INDEX"));
        return QStringLiteral("The CRC has changed on file ") + fileName +
               QStringLiteral(" since it was last calculated") + CRLF +
               QStringLiteral("New CRC computed from file contents: ") + computed + CRLF +
               QStringLiteral("Old CRC from cache:  ") + cachedXor + cachedSum + CRLF +
               QStringLiteral("This means the data in the file has changed.") + CRLF +
               QStringLiteral("It is STRONGLY SUGGESTED YOU REINSTALL THIS MODULE!!");
    }
    return QStringLiteral("CRC: ") + computed + CRLF + QStringLiteral("CRC for ") + fileName +
           QStringLiteral(" is correct!") + CRLF;
}

} // namespace VerbanoxRoutines
