/*
 * Tests how Bible modules are indexed and queried. Each test installs a generated or shipped
 * module through TestFixture into fresh folders, then calls GetTranslation, which loads the module
 * and writes its .INDEX file. The test then compares the index's chapter records, chapter and
 * verse counts, the message boxes shown and the number of index builds logged. As the golden lines
 * show, each index line after the stamp holds: first line, last line, book, chapter, verse count,
 * 1-based start byte and end byte. The end byte equals the next record's start, or the module size
 * plus one. ScriptedLog stands in as the progress log, so builds can be counted and one build can
 * be re-entered.
 */
#include "common/ModuleBuilder.h"
#include "common/TestFixture.h"
#include "core/FileNameMap.h"
#include "core/GlobalVars.h"
#include "core/IndexStamp.h"
#include "core/MsgSupport.h"
#include "core/ProgressLog.h"
#include "core/Translation.h"
#include "core/TranslationHelpers.h"
#include "core/VerseReader.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QtTest>

namespace {
// A log that can run code when the index builder reports, as events would.
class ScriptedLog : public MemoryProgressLog
{
public:
    // Callback run at most once, right after the next message is recorded. It is set by a test to
    // act in the middle of an index build.
    std::function<void()> onAdd;
    // Every message text in order of arrival; creations() counts index builds from it.
    QStringList added;
    void MsgAddMessage(const QString &text, bool keep, bool cancel) override
    {
        added.append(text);
        MemoryProgressLog::MsgAddMessage(text, keep, cancel);
        if (onAdd) {
            // The callback is moved out and cleared before it runs. If it logs again, for example
            // through a nested GetTranslation, the nested call finds onAdd empty and does not
            // recurse. Clearing it also leaves no moved-from function behind that could fire
            // twice.
            auto once = std::move(onAdd);
            onAdd = nullptr;
            once();
        }
    }
};
} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private:
    // Recreated in init() and destroyed in cleanup(), so every test starts with empty module and
    // index folders and no recorded message boxes.
    std::unique_ptr<TestFixture> m_fx;
    // Member so that the reference handed out by the progress-log factory stays valid for the
    // whole test object.
    ScriptedLog m_log;

    // Registers the module under its display name and writes its bytes. It returns the path its
    // index will have, gIndexFolder + fileName + ".INDEX". The index itself is made only once
    // GetTranslation loads the translation.
    QString install(const QString &fileName, const QByteArray &bytes,
                    const QString &display = QStringLiteral("Test Bible"))
    {
        m_fx->addBible(display, fileName, bytes);
        return gIndexFolder + fileName + QStringLiteral(".INDEX");
    }

    // The chapter lines of an index, after the stamp of the module it was built from.
    QStringList indexLines(const QString &path)
    {
        // Read as code page 1252, with only CR LF ending a line, so the index lines are split the
        // same way the index was written.
        QStringList lines = TextReader::fromFile(path, 1252, LineEnds::CrLfOnly).readAllLines();
        // TakeFrom removes the leading stamp and reports whether there was one. Without a stamp, a
        // marker line is put first so any comparison with an expected index fails visibly instead
        // of passing on an unstamped file.
        if (!IndexStamp::TakeFrom(lines))
            lines.prepend(QStringLiteral("<no stamp>"));
        return lines;
    }

    // Counts logged messages containing "Creating index for", one per index build. A test expects
    // 1 when a stored index was reused and 2 when a reload rebuilt it.
    int creations() const { return int(m_log.added.filter(QStringLiteral("Creating index for")).size()); }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpFolders();
        // Assigning a fresh log drops the previous test's messages and any callback that never
        // fired.
        m_log = ScriptedLog();
        // Every progress log the code asks for is this one member, so the tests see all build
        // messages.
        SetProgressLogFactory([this]() -> ProgressLog & { return m_log; });
    }
    void cleanup() { m_fx.reset(); }

    void wholeBibleGoldenIndex()
    {
        ModuleBuilder module;
        // Book b gets 1 + b % 3 chapters, cycling 2, 3, 1 from Genesis. Chapter c gets 1 + (b + c)
        // % 4 verses, so Genesis 1 has 3 verses and Genesis 2 has 4. The tab in the text checks
        // that only the first four tabs separate fields.
        for (int b = 1; b <= 66; ++b)
            for (int c = 1; c <= 1 + b % 3; ++c)
                module.chapter(b, c, 1 + (b + c) % 4, QStringLiteral(" text\twith a Tab"));
        const QString index = install(QStringLiteral("b_whole.txt"), module.bytes());
        auto t = GetTranslation(0);
        QVERIFY(t);
        const QStringList lines = indexLines(index);
        QCOMPARE(lines, module.expectedIndex());
        QCOMPARE(lines.first(), QStringLiteral("1,3,1,1,3,1,") +
                                    QString::number(module.bytes().indexOf("\r\n4\t1\t2\t1") + 3));
        // Book 1 has 1 + 1 % 3 = 2 chapters. Book 66 has 1 + 66 % 3 = 1. Psalm 2 has 1 + 21 % 4 =
        // 2 verses.
        QCOMPARE(t->GetNumChapters(1), qint16(2));
        QCOMPARE(t->GetNumChapters(66), qint16(1));
        QCOMPARE(t->GetNumVerses(19, 2), qint16(1 + (19 + 2) % 4));
        // Book 0 yields 0 chapters, while book 67 throws RuntimeError, so the two ends of the
        // range behave differently.
        QCOMPARE(t->GetNumChapters(0), qint16(0));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, t->GetNumChapters(67));
        QCOMPARE(creations(), 1);
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    void newTestamentOnlyHasPlaceholder()
    {
        ModuleBuilder module;
        module.chapter(40, 1, 3).chapter(40, 2, 2).chapter(41, 1, 2);
        const QString index = install(QStringLiteral("b_nt.txt"), module.bytes());
        auto t = GetTranslation(0);
        const QByteArray bytes = module.bytes();
        // Searching for the whole number fields at a line start finds where Matthew 2 and Mark 1
        // begin. Adding 1 turns the 0-based index into the 1-based offset the index stores.
        const int ch2 = int(bytes.indexOf("4\t40\t2\t1")) + 1;
        const int mk1 = int(bytes.indexOf("6\t41\t1\t1")) + 1;
        const QStringList golden = {
            QStringLiteral("1,0,1,1,0,1,1"),
            QStringLiteral("1,3,40,1,3,1,%1").arg(ch2),
            QStringLiteral("4,5,40,2,2,%1,%2").arg(ch2).arg(mk1),
            QStringLiteral("6,7,41,1,2,%1,%2").arg(mk1).arg(bytes.size() + 1),
        };
        QCOMPARE(indexLines(index), golden);
        QCOMPARE(t->GetNumChapters(1), qint16(0)); // the placeholder is no chapter of Genesis
        QCOMPARE(t->GetNumVerses(1, 1), qint16(0));
        QCOMPARE(t->GetNumChapters(40), qint16(2));
        QCOMPARE(t->GetNumVerses(40, 1), qint16(3));
        QCOMPARE(t->GetNumChapters(66), qint16(0));
    }

    void missingBookAndChaptersPastTheEnd()
    {
        ModuleBuilder module;
        // Lines: Genesis 1 is 1-2, Genesis 2 is 3-4, Exodus 1 is 5-7, Exodus 2 is 8 and Numbers 1
        // is 9-10. Book 3 has no lines at all.
        module.chapter(1, 1, 2).chapter(1, 2, 2).chapter(2, 1, 3).chapter(2, 2, 1).chapter(4, 1, 2);
        const QString index = install(QStringLiteral("b_gap.txt"), module.bytes());
        auto t = GetTranslation(0);
        QCOMPARE(indexLines(index), module.expectedIndex());
        QCOMPARE(t->GetNumChapters(3), qint16(0));
        QVERIFY(!t->FindChapter(3, 1));
        QCOMPARE(t->GetNumChapters(2), qint16(2));
        QCOMPARE(t->GetNumChapters(4), qint16(1));
        // A chapter past the end of book 2 is not book 4's first chapter.
        QVERIFY(!t->FindChapter(2, 3));
        QCOMPARE(t->GetNumVerses(2, 3), qint16(0));
        QCOMPARE(t->GetNumVerses(1, 0), qint16(0));
        qint32 start = 0, end = 0;
        QVERIFY(t->BookByteRange(2, &start, &end));
        const QByteArray bytes = module.bytes();
        QCOMPARE(start, qint32(bytes.indexOf("5\t2\t1\t1") + 1));
        QCOMPARE(end, qint32(bytes.indexOf("9\t4\t1\t1") + 1));
        QVERIFY(!t->BookByteRange(3, &start, &end));
    }

    void noWidthLimits()
    {
        ModuleBuilder module;
        // 300 verses in a chapter, 260 chapters and 300 + 259 × 130 = 33,970 lines. The line count
        // exceeds the 32,767 checked below.
        module.chapter(19, 1, 300);
        for (int c = 2; c <= 260; ++c)
            module.chapter(19, c, 130);
        install(QStringLiteral("b_big.txt"), module.bytes());
        QVERIFY(module.lineCount() > 32767);
        auto t = GetTranslation(0);
        QCOMPARE(t->GetNumVerses(19, 1), qint16(300));
        QCOMPARE(t->GetNumChapters(19), qint16(260));
        // 260 Psalm chapters plus the placeholder record for book 1 that an index without Genesis
        // begins with.
        QCOMPARE(int(t->Records().size()), 261);
        QCOMPARE(t->Records().back().lastLine, module.lineCount());
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    void staleAndDamagedIndexesAreRebuilt_data()
    {
        QTest::addColumn<QByteArray>("oldIndex");
        // Each row is an index left in place before loading. The first row is a record covering
        // only part of the module.
        QTest::newRow("partial") << QByteArray("1,2,1,1,2,1,30\r\n");
        QTest::newRow("garbage") << QByteArray("this is not an index\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong end") << QByteArray("1,2,1,1,2,1,999\r\n");
        // Only the last end was compared with the module: a middle record could
        // make opening the book ask for 2 GiB.
        ModuleBuilder module;
        module.chapter(1, 1, 2).chapter(1, 2, 3);
        // The correct final end byte, so in the next three rows only the first record is wrong and
        // checking the last end alone would not catch it.
        const QByteArray end = QByteArray::number(module.bytes().size() + 1);
        QTest::newRow("middle record past the module")
            << "1,2,1,1,2,1,2000000000\r\n3,5,1,2,3,1," + end + "\r\n";
        // Start byte 9 is after end byte 3.
        QTest::newRow("record ending before it starts") << "1,2,1,1,2,9,3\r\n3,5,1,2,3,1," + end + "\r\n";
        // Offsets are 1-based, so a start of 0 cannot occur in a written index.
        QTest::newRow("record starting at 0") << "1,2,1,1,2,0,3\r\n3,5,1,2,3,3," + end + "\r\n";
    }
    void staleAndDamagedIndexesAreRebuilt()
    {
        QFETCH(QByteArray, oldIndex);
        ModuleBuilder module;
        module.chapter(1, 1, 2).chapter(1, 2, 3);
        const QString index = install(QStringLiteral("b_stale.txt"), module.bytes());
        // Overwrites the index path before the first GetTranslation, so loading meets this content
        // instead of building from nothing.
        m_fx->writeFile(QStringLiteral("Index/b_stale.txt.INDEX"), oldIndex);
        auto t = GetTranslation(0);
        QCOMPARE(indexLines(index), module.expectedIndex());
        QCOMPARE(t->GetNumChapters(1), qint16(2));
        // Exactly one build and no message box: the damaged index is replaced quietly rather than
        // used or reported.
        QCOMPARE(creations(), 1);
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    // The index begins with the size and time of the module it was built from.
    void indexRecordsTheModulesSizeAndTime()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 2);
        const QString index = install(QStringLiteral("b_stamp.txt"), module.bytes());
        auto t = GetTranslation(0);
        const QFileInfo info(gBibleFolder + QStringLiteral("b_stamp.txt"));
        // The stamp line is "#size,mtime" with the modification time in milliseconds since the
        // epoch. Read without indexLines so the stamp is not removed.
        QCOMPARE(TextReader::fromFile(index).readAllLines().value(0),
                 QStringLiteral("#%1,%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
        // A stamp that matches the module lets the reload read the stored index instead of
        // building again.
        t->RedloadIndex();
        QCOMPARE(creations(), 1); // unchanged: read as it is
    }

    // Loaded again (as at the next start), an index is built anew exactly when
    // it may not describe the module any more.
    void changedModuleGetsANewIndex_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("same size, other text") << "same size" << true;
        QTest::newRow("cut short") << "cut short" << true;
        QTest::newRow("index from before stamps") << "no stamp" << true;
        QTest::newRow("damaged stamp") << "damaged stamp" << true;
    }
    void changedModuleGetsANewIndex()
    {
        QFETCH(QString, change);
        QFETCH(bool, rebuilt);
        ModuleBuilder before, after;
        before.chapter(1, 1, 3, QStringLiteral("old")).chapter(2, 1, 2, QStringLiteral("old"));
        after.chapter(1, 1, 3, QStringLiteral("new")).chapter(2, 1, 2, QStringLiteral("new"));
        const QString index = install(QStringLiteral("b_change.txt"), before.bytes());
        const QString module = gBibleFolder + QStringLiteral("b_change.txt");
        auto t = GetTranslation(0);
        const QStringList chapters = indexLines(index);
        // "same size" swaps "old" for "new", so the size stays equal and only the time and text
        // differ. "cut short" keeps the first 60 bytes.
        if (change == QLatin1String("same size") || change == QLatin1String("cut short")) {
            const QByteArray now =
                change == QLatin1String("same size") ? after.bytes() : before.bytes().left(60);
            m_fx->writeFile(QStringLiteral("Modules/Bible/b_change.txt"), now);
            QFile file(module);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Moves the modification time a minute ahead so the new file's stamp differs from the
            // stored one however soon after the first build it was written.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
        } else if (change != QLatin1String("nothing")) {
            // The chapter lines are written back either with no stamp or behind one whose time
            // field is not a number.
            const QString stamp =
                change == QLatin1String("no stamp") ? QString() : QStringLiteral("#12,abc\r\n");
            m_fx->writeFile(
                QStringLiteral("Index/b_change.txt.INDEX"),
                (stamp + chapters.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        }
        t->RedloadIndex();
        // Only "nothing" leaves the first build in use. Every other change causes exactly one more
        // build on reload.
        QCOMPARE(creations(), rebuilt ? 2 : 1);
        // Whether rebuilt or not, the index afterwards begins with the stamp of the module as it
        // now is.
        QVERIFY(TextReader::fromFile(index).readAllLines().value(0).startsWith(
            IndexStamp::OfFile(module).Line()));
        const bool changedText = change == QLatin1String("same size");
        // VerseReader must read the current file's text, so a same-size edit shows "new" only
        // because the index was rebuilt.
        QCOMPARE(VerseReader(*t).Chapter(1, 1).front().text, changedText ? "1.1.1new" : "1.1.1old");
        // A module cut short says so, naming the file.
        const auto boxes = m_fx->desk().messageBoxes();
        QCOMPARE(boxes.size(), change == QLatin1String("cut short") ? 1 : 0);
        if (!boxes.isEmpty())
            QVERIFY(boxes[0].text.startsWith(GetMsg(0, 255, module)));
    }

    void changedModuleIsReindexedOnReload()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 2);
        const QString index = install(QStringLiteral("b_grow.txt"), module.bytes());
        auto t = GetTranslation(0);
        QCOMPARE(t->GetNumChapters(1), qint16(1));
        // ModuleBuilder keeps its lines, so this adds Genesis 2 after Genesis 1 and the file
        // grows.
        module.chapter(1, 2, 4);
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_grow.txt"), module.bytes());
        // The size in the stamp no longer matches, so the reload builds the index again and picks
        // up the new chapter.
        t->RedloadIndex();
        QCOMPARE(t->GetNumChapters(1), qint16(2));
        QCOMPARE(indexLines(index), module.expectedIndex());
    }

    // A module whose lines mostly end with a line feed alone is refused; in a CR LF
    // module a line feed alone stays inside its line.
    void lineFeedModuleIsNamedPlainly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // LF alone after every line, the last included.
        QTest::newRow("every line") << QByteArray("1\t1\t1\t1\tIn the beginning\n2\t1\t1\t2\tAnd\n") << true;
        QTest::newRow("no line end at the end")
            << QByteArray("1\t1\t1\t1\tIn the beginning\n2\t1\t1\t2\tAnd") << true;
        // Only the last line ends with CR LF. That is still refused, because most lines end with
        // LF alone.
        QTest::newRow("all but the last line")
            << QByteArray("1\t1\t1\t1\tIn\n2\t1\t1\t2\tthe\n3\t1\t1\t3\tend\r\n") << true;
        // The LF inside verse 1's text does not split it, so Genesis 1 keeps 2 verses.
        QTest::newRow("in the first verse of a CR LF module")
            << QByteArray("1\t1\t1\t1\tIn\nthe\r\n2\t1\t1\t2\tend\r\n") << false;
    }
    void lineFeedModuleIsNamedPlainly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        const QString index = install(QStringLiteral("b_unix.txt"), bytes);
        auto t = GetTranslation(0);
        if (!refused) {
            QCOMPARE(t->GetNumVerses(1, 1), qint16(2));
            return;
        }
        // The translation object exists and is cached, but HasIndex is false and it reports no
        // chapters.
        QVERIFY(t); // cached even though its index could not be made
        QVERIFY(!t->HasIndex());
        QVERIFY(!QFile::exists(index));
        // No index and no other file is left in the index folder by the refused build.
        QCOMPARE(QDir(gIndexFolder).entryList(QDir::Files), QStringList());
        QCOMPARE(t->GetNumChapters(1), qint16(0));
        // One ordinary message that names the file and says why; no bug report.
        const auto boxes = m_fx->desk().messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(gBibleFolder + QStringLiteral("b_unix.txt")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(QStringLiteral("must end with CR LF")), qPrintable(boxes[0].text));
        QVERIFY(!boxes[0].text.contains(QStringLiteral("An Error has occured")));
        QVERIFY(!boxes[0].title.contains(QStringLiteral("Unforseen")));
        QCOMPARE(boxes[0].style, int(MsgBoxStyle::Exclamation));
        // The cached translation does not ask again.
        QCOMPARE(GetTranslation(0).get(), t.get());
        QCOMPARE(m_fx->desk().messageBoxes().size(), 1);
    }

    void malformedLinesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("middle");   // after Genesis 1:2
        QTest::addColumn<QByteArray>("boundary"); // between Genesis 2 and Exodus 1
        QTest::addColumn<QByteArray>("tail");     // the end of the file, no line end
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("last line cut in its fields") << QByteArray() << QByteArray() << QByteArray("8\t2\t1")
                                                     << QStringList{"line 8: has only 3 fields"};
        QTest::newRow("in the middle and at the end")
            << QByteArray("3\t1\t1") << QByteArray() << QByteArray("9\t2\t1\t")
            << QStringList{"line 3: has only 3 fields", "line 9: the verse '' is not a number"};
        QTest::newRow("between chapters") << QByteArray() << QByteArray("6\t2\tone\t1\ttext") << QByteArray()
                                          << QStringList{"line 6: the chapter 'one' is not a number"};
        // The raw line is an empty line followed by its own line end, which gives two empty lines,
        // 6 and 7.
        QTest::newRow("empty lines") << QByteArray() << QByteArray("\r\n") << QByteArray()
                                     << QStringList{"line 6: is empty", "line 7: is empty"};
        // Numbers no chapter index can hold would make the whole index unusable.
        QTest::newRow("book out of range") << QByteArray() << QByteArray("6\t99\t1\t1\ttext") << QByteArray()
                                           << QStringList{"line 6: the book '99' is out of range"};
        QTest::newRow("negative chapter")
            << QByteArray("3\t1\t-1\t1\ttext") << QByteArray() << QByteArray("9\t0\t1\t1\ttext")
            << QStringList{"line 3: the chapter '-1' is out of range",
                           "line 9: the book '0' is out of range"};
    }
    void malformedLinesAreSkipped()
    {
        QFETCH(QByteArray, middle);
        QFETCH(QByteArray, boundary);
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, reasons);
        ModuleBuilder good;
        // The module that would remain with the bad lines removed. Its index gives the expected
        // book, chapter and verse fields.
        good.chapter(1, 1, 3).chapter(1, 2, 2).chapter(2, 1, 2);
        ModuleBuilder damaged;
        damaged.chapter(1, 1, 2);
        if (!middle.isEmpty())
            damaged.raw(middle);
        // Genesis 1:3 comes after the middle line, so a bad line inside a chapter must not split
        // it.
        damaged.verse(1, 1, 3, QStringLiteral("1.1.3")).chapter(1, 2, 2);
        if (!boundary.isEmpty())
            damaged.raw(boundary);
        damaged.chapter(2, 1, 2);
        // The tail has no line end, so the last line of the file is cut.
        const QByteArray bytes = damaged.bytes() + tail;
        const QString index = install(QStringLiteral("b_damaged.txt"), bytes);
        auto t = GetTranslation(0);

        // One message names the file and every skipped line.
        const auto boxes = m_fx->desk().messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(gBibleFolder + QStringLiteral("b_damaged.txt")),
                 qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.endsWith(QStringLiteral("\r\n\r\n") + reasons.join(QStringLiteral("\r\n"))));
        QCOMPARE(boxes[0].style, int(MsgBoxStyle::Exclamation));

        // The chapters of the good lines are those of the module without the bad ones;
        // line numbers and offsets follow the file.
        const QStringList expected = good.expectedIndex();
        const QStringList lines = indexLines(index);
        QCOMPARE(lines.size(), expected.size());
        const QByteArray goodBytes = good.bytes();
        // A line without its own number, and the number.
        const auto lineAt = [](const QByteArray &b, int offset) {
            const QByteArray line = b.mid(offset - 1, b.indexOf("\r\n", offset - 1) - (offset - 1));
            // The text is compared with the good module's line while the number is compared with
            // the record's first line. In the damaged file, each line's number field equals its
            // position in the file.
            return std::make_pair(line.mid(line.indexOf('\t')), line.left(line.indexOf('\t')).toInt());
        };
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList got = lines[i].split(QLatin1Char(','));
            const QStringList want = expected[i].split(QLatin1Char(','));
            // Fields 2 to 4 are book, chapter and verse count, which must match the good module
            // exactly.
            QCOMPARE(got.mid(2, 3), want.mid(2, 3)); // book, chapter, verse count
            // The record's start byte must point at the first line of the same verse as in the
            // good module, even though bytes before it differ.
            const auto [gotLine, gotNumber] = lineAt(bytes, got[5].toInt());
            QCOMPARE(gotLine, lineAt(goodBytes, want[5].toInt()).first);
            QCOMPARE(gotNumber, got[0].toInt());
            // Records are contiguous: each end byte is the next record's start byte.
            if (i + 1 < lines.size())
                QCOMPARE(got[6], lines[i + 1].split(QLatin1Char(','))[5]);
        }
        // The last record reaches the end of the file, bad tail line included.
        QCOMPARE(lines.last().split(QLatin1Char(','))[6].toInt(), bytes.size() + 1);
        QCOMPARE(t->GetNumChapters(1), qint16(2));
        // The skipped middle line does not count as a verse, so Genesis 1 still has 3.
        QCOMPARE(t->GetNumVerses(1, 1), qint16(3));
        QCOMPARE(t->GetNumVerses(2, 1), qint16(2));

        // Loaded again from the index, nothing more is said.
        t->RedloadIndex();
        // Skipped lines are reported only when an index is built, not when a stored one is read.
        QCOMPARE(m_fx->desk().messageBoxes().size(), 1);
    }

    void longListsOfSkippedLinesAreCut()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 1);
        // Twenty lines holding only "x", numbered 2 to 21 after Genesis 1:1.
        for (int i = 0; i < 20; ++i)
            module.raw("x");
        install(QStringLiteral("b_many.txt"), module.bytes());
        GetTranslation(0);
        QCOMPARE(m_fx->desk().messageBoxes().size(), 1);
        const QString text = m_fx->desk().lastMessage();
        QVERIFY(text.contains(QStringLiteral("line 13: has only 1 field\r\n(8 more)")));
        QVERIFY(!text.contains(QStringLiteral("line 14")));
    }

    void nonNumericBookIsSkipped()
    {
        // Three lines of 11 bytes each, 33 bytes in all. The middle line has book "x".
        const QString index =
            install(QStringLiteral("b_nan.txt"), "1\t1\t1\t1\ta\r\n2\tx\t1\t2\tb\r\n3\t1\t1\t2\tc\r\n");
        GetTranslation(0);
        QCOMPARE(indexLines(index), QStringList{QStringLiteral("1,3,1,1,2,1,34")});
        QVERIFY(m_fx->desk().lastMessage().endsWith(QStringLiteral("line 2: the book 'x' is not a number")));
    }

    void bookBeyondEveryTableIsSkipped()
    {
        // Book 80 is beyond every book-name table: its lines are the file's fault and are
        // skipped, said once in a plain message; the rest of the module stays readable.
        ModuleBuilder module;
        module.chapter(1, 1, 2).chapter(80, 1, 2);
        const QString index = install(QStringLiteral("b_book80.txt"), module.bytes());
        auto t = GetTranslation(0);
        QVERIFY(t);
        const auto boxes = m_fx->desk().messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(!boxes[0].text.contains(QStringLiteral("If the error persists")), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(gBibleFolder + QStringLiteral("b_book80.txt")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.endsWith(QStringLiteral("line 3: the book '80' is out of range\r\n"
                                                       "line 4: the book '80' is out of range")),
                 qPrintable(boxes[0].text));
        // Only the Genesis record remains. Nothing is stored for book 80.
        QCOMPARE(indexLines(index).size(), 1);
        QCOMPARE(t->GetNumChapters(1), qint16(1));
        QCOMPARE(t->GetNumVerses(1, 1), qint16(2));
    }

    void fourFieldLineIsAccepted()
    {
        // The first line has four fields and no text, 9 bytes. The second line has 11 bytes.
        const QString index = install(QStringLiteral("b_four.txt"), "1\t1\t1\t1\r\n2\t1\t1\t2\tb\r\n");
        GetTranslation(0);
        // The four-field line counts as verse 1, giving 2 verses and an end byte of 9 + 11 + 1 =
        // 21.
        QCOMPARE(indexLines(index), QStringList{QStringLiteral("1,2,1,1,2,1,21")});
    }

    void secondRequestDuringBuildDoesNotBuildTwice()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 3);
        install(QStringLiteral("b_once.txt"), module.bytes());
        std::shared_ptr<Translation> nested;
        // Runs when the first build logs a message, while GetTranslation(0) is still in progress.
        m_log.onAdd = [&] { nested = GetTranslation(0); };
        auto t = GetTranslation(0);
        // The nested request returns the object being built, and the module is indexed only once.
        QCOMPARE(nested.get(), t.get());
        QCOMPARE(creations(), 1);
        QCOMPARE(t->GetNumVerses(1, 1), qint16(3));
    }

    // Only a module file cut short (in a line, or at a line end since it was
    // indexed, not as another edition) ends before the books its index lacks from
    // the cut on; its text stops in the last book the index holds. Read back from
    // the stored index (as at the next start), the same holds, without telling again.
    void cutShortBeforeTheBooksAfterTheCut_data()
    {
        QTest::addColumn<QByteArray>("tail");    // after Genesis 1-2 and Exodus 1
        // A value of 2 means the file stops inside Exodus: later books are cut short before they
        // begin, and Exodus is the book it stops within.
        QTest::addColumn<int>("lastBook");       // the last book the file holds (in part); -1: not cut short
        QTest::addColumn<QByteArray>("indexed"); // the tail when first indexed; null: the same
        const QByteArray leviticus = "8\t3\t1\t1\t3.1.1\r\n";
        // With no tail, nothing is cut.
        QTest::newRow("whole") << QByteArray() << -1 << QByteArray();
        QTest::newRow("cut in a verse of its last book")
            << QByteArray("8\t2\t1\t3\t2.1.") << 2 << QByteArray();
        // The cut line names book 5, but its fields are incomplete, so Exodus is still the last
        // book held.
        QTest::newRow("cut in the number fields of a later book")
            << QByteArray("8\t5\t") << 2 << QByteArray();
        QTest::newRow("cut at a line end") << leviticus << -1 << QByteArray();
        // The line is complete except for the LF, so Leviticus counts as held and is the book the
        // text stops in.
        QTest::newRow("cut in a CR LF") << QByteArray("8\t3\t1\t1\t3.1.1\r") << 3 << QByteArray();
        // Indexed with Leviticus, then the file loses exactly that line at a line end, so the
        // stamp changes and the rebuilt index marks the cut after Exodus.
        QTest::newRow("cut at a line end since indexed") << QByteArray() << 2 << leviticus;
        QTest::newRow("cut in a chapter since indexed")
            << QByteArray() << 2 << QByteArray("8\t2\t1\t3\tx\r\n");
        // The last line changes but still ends with CR LF, so this is not treated as a cut.
        QTest::newRow("its last verse made shorter") << QByteArray("8\t3\t1\t1\t3\r\n") << -1 << leviticus;
        // The stored index had Leviticus and Numbers. The new file has a different last line,
        // Deuteronomy, and is treated as another edition, not a cut.
        QTest::newRow("another edition, shorter")
            << QByteArray("8\t5\t1\t1\tx\r\n") << -1 << leviticus + "9\t4\t1\t1\tx\r\n";
    }
    void cutShortBeforeTheBooksAfterTheCut()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, lastBook);
        QFETCH(QByteArray, indexed);
        ModuleBuilder module;
        module.chapter(1, 1, 3).chapter(1, 2, 2).chapter(2, 1, 2);
        // The first index is built from the "indexed" tail when given, otherwise from the tail
        // itself.
        install(QStringLiteral("b_cut.txt"), module.bytes() + (indexed.isNull() ? tail : indexed));
        const auto t = GetTranslation(0);
        // The module is replaced by its final form and reindexed, which is the second of the two
        // builds counted below.
        if (!indexed.isNull()) {
            m_fx->writeFile(QStringLiteral("Modules/Bible/b_cut.txt"), module.bytes() + tail);
            t->RedloadIndex();
        }
        // The second pass reloads from the stored index, so both the freshly built state and the
        // state read back must answer alike.
        for (const bool fromTheStoredIndex : {false, true}) {
            if (fromTheStoredIndex)
                t->RedloadIndex();
            // Books after lastBook are cut short before they begin. Only lastBook reports that the
            // text stops within it, and a whole file reports neither for any book.
            for (int book = 1; book <= 66; ++book)
                QVERIFY2(t->CutShortBefore(book) == (lastBook >= 0 && book > lastBook) &&
                             t->StopsWithin(book) == (book == lastBook),
                         qPrintable(QStringLiteral("book %1").arg(book)));
        }
        QCOMPARE(creations(), indexed.isNull() ? 1 : 2);
        QCOMPARE(m_fx->desk().messageBoxes().size(), lastBook >= 0 ? 1 : 0);
        // Nothing but the first line, cut in its fields: before every book, also
        // from an index of an older version, which stored no mark.
        install(QStringLiteral("b_stub.txt"), "1\t1\t1");
        // Index 1 is the second Bible installed in this test.
        const auto stub = GetTranslation(1);
        QVERIFY(stub->CutShortBefore(1));
        // A current stamp followed by a record with no cut mark, with end byte 6 for the 5-byte
        // file. Loading this still has to report book 1 as cut short.
        m_fx->writeFile(QStringLiteral("Index/b_stub.txt.INDEX"),
                        IndexStamp::OfFile(gBibleFolder + QStringLiteral("b_stub.txt")).Line().toLatin1() +
                            "\r\n1,0,1,1,0,1,6\r\n");
        stub->RedloadIndex();
        QVERIFY(stub->CutShortBefore(1));
    }

    void helpers()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 1);
        install(QStringLiteral("b_one.txt"), module.bytes(), QStringLiteral("One"));
        install(QStringLiteral("b_two.txt"), module.bytes(), QStringLiteral("Two"));
        // Installing does not load a translation. Only the lookup by file name below loads it.
        QVERIFY(!TranslationHelpers::IsTranslationLoaded(1));
        auto two = TranslationHelpers::GetTranslationByFileName(QStringLiteral("b_two.txt"));
        QVERIFY(TranslationHelpers::IsTranslationLoaded(1));
        QCOMPARE(GetTranslation(1).get(), two.get());
        QCOMPARE(TranslationHelpers::GetTranslationByDisplayName(QStringLiteral("Two")).get(), two.get());
        QCOMPARE(two->DisplayName, QStringLiteral("Two"));
        auto fallback = std::make_shared<Translation>();
        // File names match case-sensitively, so "B_TWO.txt" finds nothing and the given fallback
        // is returned.
        QCOMPARE(TranslationHelpers::GetTranslationByFileName(QStringLiteral("B_TWO.txt"), fallback).get(),
                 fallback.get());
        // Loading "Two" built its index. "One" has not been loaded yet, so its index is absent.
        QVERIFY(TranslationHelpers::IndexFileExists(1, 0));
        QVERIFY(!TranslationHelpers::IndexFileExists(0, 0));
        QVERIFY(!TranslationHelpers::IndexFileExists(0, 2));

        // With debug mode on, a bad index is reported in a message box as well as returning null.
        gDebugMode = true;
        // Only indices 0 and 1 are installed, so 2 is out of range.
        QVERIFY(!GetTranslation(2));
        QVERIFY(
            m_fx->desk().lastMessage().endsWith(QStringLiteral("Bad itranslation used:  iTranslation=2")));
        QVERIFY(!TranslationHelpers::GetCommentary(0)); // no commentaries, whatever the Bibles
        QVERIFY(m_fx->desk().lastMessage().endsWith(QStringLiteral("Bad iComm used:  iComm=0")));
    }

    void shippedSampleBibles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("KJV, code page 1252") << QStringLiteral("b_kjv.txt");
        QTest::newRow("WEB, UTF-8") << QStringLiteral("b_web_utf8.txt");
    }
    void shippedSampleBibles()
    {
        QFETCH(QString, fileName);
        m_fx->copyShippedData(QStringLiteral("Modules/Bible"));
        // Added as the only Bible, so it is translation 0.
        gBibles.Add(fileName, fileName, true, 0);
        auto t = GetTranslation(0);
        const QStringList lines = indexLines(gIndexFolder + fileName + QStringLiteral(".INDEX"));
        QCOMPARE(lines.size(), 1189);
        const QByteArray bytes = m_fx->readFile(QStringLiteral("Modules/Bible/") + fileName);
        const qsizetype genesis2 = bytes.indexOf("\r\n32\t1\t2\t1\t") + 3;
        QCOMPARE(lines.first(), QStringLiteral("1,31,1,1,31,1,%1").arg(genesis2));
        QCOMPARE(t->GetNumChapters(19), qint16(150));
        QCOMPARE(t->GetNumVerses(19, 119), qint16(176));
        QCOMPARE(t->GetNumChapters(66), qint16(22));
        // Code page 65001 is chosen from the file name. A name without "utf8" keeps 0.
        QCOMPARE(t->CodePage, fileName.contains(QLatin1String("utf8")) ? 65001 : 0);
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    void utf8RuleAndReload()
    {
        ModuleBuilder module;
        module.verse(1, 1, 1, QStringLiteral("Gr\u00fc\u00dfe \u05d0"));
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_x_utf8.txt"), module.bytes(65001));
        gBibles.Add(QStringLiteral("U"), QStringLiteral("b_x_utf8.txt"), true, 0);
        // Same name with "UTF8" in capitals, registered as a second translation.
        gBibles.Add(QStringLiteral("V"), QStringLiteral("b_x_UTF8.txt"), true, 0);
        QCOMPARE(GetTranslation(0)->CodePage, 65001);
        QCOMPARE(GetTranslation(1)->CodePage, 0); // the rule is case-sensitive

        // The index of the loaded UTF-8 translation is deleted so the reload must write it again.
        QFile::remove(gIndexFolder + QStringLiteral("b_x_utf8.txt.INDEX"));
        // Reloads every translation in use, so the removed index reappears without calling
        // GetTranslation.
        TranslationHelpers::ReloadIndicesInUse();
        QVERIFY(QFile::exists(gIndexFolder + QStringLiteral("b_x_utf8.txt.INDEX")));
    }
};

// Generates main with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
