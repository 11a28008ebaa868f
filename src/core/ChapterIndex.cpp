/*
 * Builds a module's chapter index from the module bytes and loads it back from its text lines.
 * Build walks the file through ModuleLines, joins consecutive well-formed lines of one book and
 * chapter into one record, and writes each record as seven comma-separated numbers. Load parses
 * those lines, checks them against the module size and fills the lookups that FindChapter,
 * LastChapter and the span methods read: a key per chapter, and the first and last record of each
 * book. A failed Load leaves everything empty, and every lookup then finds nothing. IsCutShortOf
 * compares two loaded indexes.
 */
#include "core/ChapterIndex.h"

#include "core/Bug_.h"
#include "core/ModuleLines.h"
#include "platform/VbConvert.h"

#include <cstring>
#include <limits>

namespace {
QString indexLine(const ChapterRecord &r)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(r.firstLine)
        .arg(r.lastLine)
        .arg(r.book)
        .arg(r.chapter)
        .arg(r.verseCount)
        .arg(r.startOffset)
        .arg(r.endOffset);
}

// The book sits in the high 32 bits, so keys sort by book and then by chapter while the chapter is
// not negative. Book 2, chapter 3 gives 2·2^32+3 = 8589934595, which is above every key of book 1.
qint64 chapterKey(qint64 book, qint64 chapter)
{
    return (book << 32) + chapter;
}

// Whether a record's byte range [start, end) lies in a module of moduleSize bytes
// (-1: unknown, then only its order is checked).
bool withinModule(const ChapterRecord &r, qint64 moduleSize)
{
    // endOffset points just past the last byte, so a 100-byte module allows ends up to 101.
    const qint64 end = moduleSize < 0 ? std::numeric_limits<qint32>::max() : moduleSize + 1;
    return r.startOffset >= 1 && r.startOffset <= r.endOffset && r.endOffset <= end;
}

// Whether the file's lines end with a line feed alone: a file made with the
// line ends of another system, which would read as one line. A line feed alone
// inside a verse of a CR LF module is no line end: most of its line feeds
// follow a carriage return.
bool endsLinesWithLineFeed(const QByteArray &bytes)
{
    qsizetype alone = 0;
    qsizetype afterReturn = 0;
    for (qsizetype lf = bytes.indexOf('\n'); lf >= 0; lf = bytes.indexOf('\n', lf + 1))
        ++(lf > 0 && bytes[lf - 1] == '\r' ? afterReturn : alone);
    // Example: three CR LF lines with one lone line feed inside a verse give alone 1 and
    // afterReturn 3, so the result is false. A file with no line feeds gives 0 > 0, which is also
    // false.
    return alone > afterReturn;
}
} // namespace

ChapterIndex::Built ChapterIndex::Build(const QByteArray &bytes, const QString &fileName)
{
    Built built;
    // Returns before any line is read, so lines stays empty.
    if (endsLinesWithLineFeed(bytes)) {
        built.lineFeedEnds = true;
        return built;
    }
    ModuleLines lines(bytes);
    // Counts every line, malformed ones too, so for the ILINE check to pass a module's own line
    // numbers must count those lines as well.
    qint32 lineCount = 0;
    bool open = false;
    ChapterRecord current;
    qint32 lastVerse = 0;
    // The previous well-formed line, for the texts of the checks below.
    qint32 number = 0, book = 0, chapter = 0, verse = 0;
    while (!lines.atEnd()) {
        // Taken before next() moves on: the 1-based byte where this line starts. It becomes the
        // startOffset of a new chapter or the endOffset of the previous one.
        const qint32 position = qint32(lines.position() + 1);
        const ModuleLines::Line line = lines.next();
        ++lineCount;
        // A malformed line inside a chapter adds no verse. Its bytes still belong to that chapter,
        // because the range runs up to the next chapter's first line.
        if (line.problem != ModuleLines::WellFormed) {
            built.skipped.append(
                QStringLiteral("line %1: %2").arg(lineCount).arg(ModuleLines::describe(line)));
            continue;
        }
        // Messages are built only when a check fails: this loop runs once per verse.
        if (line.fieldCount < 5)
            AssertFailed(QStringLiteral("Not enough fields on line %1 of %2 (%3) %4:%5:%6")
                             .arg(lineCount)
                             .arg(fileName)
                             .arg(number)
                             .arg(book)
                             .arg(chapter)
                             .arg(verse));
        if (line.number != lineCount)
            AssertFailed(QStringLiteral("ILINE: %1 (%2) %3:%4:%5")
                             .arg(fileName)
                             .arg(line.number)
                             .arg(book)
                             .arg(chapter)
                             .arg(verse));
        number = line.number;
        book = line.book;
        chapter = line.chapter;
        verse = line.verse;
        // Same book and chapter as the open record: the verse extends it.
        if (open && book == current.book && chapter == current.chapter) {
            current.lastLine = number;
            ++current.verseCount;
            lastVerse = verse;
            continue;
        }
        if (open) {
            // The last verse number must equal the number of verses counted: verses 1, 2, 3 pass,
            // and 1, 2, 4 fail. The message shows the line that opens the next chapter, because
            // the closed chapter's values were already overwritten.
            if (lastVerse != current.verseCount)
                AssertFailed(QStringLiteral("IVERS: Error in verse numbering at or near: BIBLE=%1, LINE=%2, "
                                            "BOOK=%3, CHAPTER=%4, VERSE=%5")
                                 .arg(fileName)
                                 .arg(number)
                                 .arg(book)
                                 .arg(chapter)
                                 .arg(verse));
            // The closed chapter ends where this line begins.
            current.endOffset = position;
            built.lines.append(indexLine(current));
        } else if (book != 1 || chapter != 1) {
            // A module that does not begin with Genesis 1 gets an empty first record.
            built.lines.append(QStringLiteral("1,0,1,1,0,1,1"));
        }
        open = true;
        // The new record holds one verse so far. Its endOffset is set when the next chapter starts
        // or the file ends.
        current = ChapterRecord{number, number, book, chapter, 1, position, 0};
        lastVerse = verse;
    }
    // For a 119-byte file this gives 120, the value Load requires of the last record's end.
    const qint32 end = qint32(bytes.size() + 1);
    if (open) {
        current.endOffset = end;
        built.lines.append(indexLine(current));
    } else {
        // No well-formed line at all: a single placeholder spans the whole file, so its end still
        // equals size + 1. Like the empty first record, it has verseCount 0 and lastLine 0 below
        // firstLine 1, which IsPlaceholder tests.
        built.lines.append(QStringLiteral("1,0,1,1,0,1,%1").arg(end));
    }
    return built;
}

void ChapterIndex::Clear()
{
    m_records.clear();
    m_byChapter.clear();
    // A zero marks a book as absent.
    m_bookFirst.fill(0);
    m_bookLast.fill(0);
}

bool ChapterIndex::Load(const QStringList &lines, qint64 moduleSize, QString *problem)
{
    // Starts empty, so a failure on any line leaves nothing half-filled.
    Clear();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringList values = lines[n].split(QLatin1Char(','));
        ChapterRecord r;
        // Each of the seven fields must be a non-negative number that VbConvert::toInt32 accepts.
        bool ok = values.size() == 7;
        qint32 *fields[] = {&r.firstLine,  &r.lastLine,    &r.book,     &r.chapter,
                            &r.verseCount, &r.startOffset, &r.endOffset};
        for (int f = 0; ok && f < 7; ++f) {
            const std::optional<qint32> value = VbConvert::toInt32(values[f]);
            ok = value.has_value() && *value >= 0;
            if (ok)
                *fields[f] = *value;
        }
        // The book check keeps every later m_bookFirst and m_bookLast index inside arrays sized
        // MaxBook + 2.
        if (!ok || r.book < 1 || r.book > MaxBook) {
            *problem = QStringLiteral("line %1 is damaged: '%2'").arg(n + 1).arg(lines[n]);
            Clear();
            return false;
        }
        // A chapter's bytes are read whole: a range outside the module would
        // make its reader ask for more than the file holds.
        if (!withinModule(r, moduleSize)) {
            *problem =
                QStringLiteral("line %1 does not match the module file: '%2'").arg(n + 1).arg(lines[n]);
            Clear();
            return false;
        }
        m_records.push_back(r);
    }
    if (m_records.empty()) {
        *problem = QStringLiteral("the index is empty");
        return false;
    }
    // With a known size, the last record must end exactly one past the file's last byte: a
    // 119-byte module needs 120.
    if (moduleSize >= 0 && m_records.back().endOffset != moduleSize + 1) {
        *problem = QStringLiteral("the index does not match the module file");
        Clear();
        return false;
    }
    // Placeholders are skipped, so they never answer FindChapter and never make a book present.
    // QHash::insert replaces an existing key, so a chapter listed twice maps to its later record.
    // m_bookFirst is set once per book, while m_bookLast is overwritten each time the book
    // appears.
    for (qint32 i = 0; i < qint32(m_records.size()); ++i) {
        const ChapterRecord &r = m_records[size_t(i)];
        if (IsPlaceholder(r))
            continue;
        if (!m_bookFirst[size_t(r.book)])
            m_bookFirst[size_t(r.book)] = i + 1;
        m_bookLast[size_t(r.book)] = i + 1;
        m_byChapter.insert(chapterKey(r.book, r.chapter), i);
    }
    return true;
}

const ChapterRecord *ChapterIndex::FindChapter(int book, int chapter) const
{
    const auto it = m_byChapter.constFind(chapterKey(book, chapter));
    // The pointer points into m_records and is valid until the next Load or Clear.
    return it == m_byChapter.constEnd() ? nullptr : &m_records[size_t(*it)];
}

int ChapterIndex::LastChapter(int book) const
{
    if (book < 1 || book > MaxBook || !m_bookLast[size_t(book)])
        return 0;
    // m_bookLast holds 1-based record numbers, hence the - 1.
    return m_records[size_t(m_bookLast[size_t(book)] - 1)].chapter;
}

bool ChapterIndex::BookByteRange(int book, qint32 *start, qint32 *end) const
{
    const ChapterRecord *first = nullptr;
    const ChapterRecord *last = nullptr;
    // Chapter 0 on both sides spans the book from chapter 1 up to its highest chapter.
    if (!ChapterSpan(book, 0, book, 0, &first, &last))
        return false;
    *start = first->startOffset;
    *end = last->endOffset;
    return true;
}

bool ChapterIndex::ChapterSpan(int book1, int chapter1, int book2, int chapter2, const ChapterRecord **first,
                               const ChapterRecord **last) const
{
    if (chapter1 < 0 || chapter2 < 0)
        return false;
    // Records run in module order; the span starts at the first chapter at or after
    // (book1, chapter1) and ends with the last one at or before (book2, chapter2).
    const qint64 from = chapterKey(book1, chapter1 == 0 ? 1 : chapter1);
    // Example: (40, 0, 41, 5) covers keys from (40, 1) to (41, 5), which is every chapter of book
    // 40 and chapters 1 to 5 of book 41.
    const qint64 to = chapterKey(book2, chapter2 == 0 ? std::numeric_limits<qint32>::max() : chapter2);
    *first = nullptr;
    *last = nullptr;
    // A linear scan by key: first and last are the earliest and latest matching records in module
    // order.
    for (const ChapterRecord &r : m_records) {
        if (IsPlaceholder(r))
            continue;
        const qint64 key = chapterKey(r.book, r.chapter);
        if (key < from || key > to)
            continue;
        if (!*first)
            *first = &r;
        *last = &r;
    }
    return *first != nullptr;
}

bool ChapterIndex::RangeByteSpan(int book1, int chapter1, int book2, int chapter2, qint32 *start,
                                 qint32 *end) const
{
    const ChapterRecord *first = nullptr;
    const ChapterRecord *last = nullptr;
    if (!ChapterSpan(book1, chapter1, book2, chapter2, &first, &last))
        return false;
    *start = first->startOffset;
    *end = last->endOffset;
    // Also false when the span holds no bytes, e.g. a chapter whose start equals its end.
    return *end > *start;
}

bool ChapterIndex::IsCutShortOf(const ChapterIndex &before) const
{
    const std::vector<ChapterRecord> &was = before.m_records;
    if (m_records.empty() || was.empty())
        return false;
    const qint32 end = m_records.back().endOffset; // the file's size + 1
    // The file is no shorter than before: nothing was cut.
    if (end >= was.back().endOffset)
        return false;
    // Only the old chapters that begin before the cut are compared, each with the record at the
    // same position.
    for (size_t i = 0; i < was.size() && was[i].startOffset < end; ++i) {
        if (i >= m_records.size())
            return false;
        const ChapterRecord &a = was[i];
        const ChapterRecord &b = m_records[i];
        // A chapter the cut passes through has a new end and fewer verses, so only where and how
        // it begins are compared.
        const bool same = a.endOffset <= end ? a == b
                                             : a.firstLine == b.firstLine && a.book == b.book &&
                                                   a.chapter == b.chapter && a.startOffset == b.startOffset;
        if (!same)
            return false;
    }
    // Example: the old index has 3 records ending at 500 and the new file has 300 bytes (end 301).
    // Old record 2 runs from 250 to 400 and is compared by its start only. Record 3 starts at 400,
    // past the cut, which ends the loop. The new index has 2 records, fewer than 3, so the result
    // is true.
    return m_records.size() < was.size() ||
           (m_records.size() == was.size() && m_records.back().verseCount < was.back().verseCount);
}
