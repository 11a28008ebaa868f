/*
 * Checks how VerseReader reads verses out of a Bible module that ModuleBuilder writes and
 * TestFixture installs. Each test builds a module, installs it, takes the newest Translation and
 * compares the verses from ForEachInChapters, Book, Books, Chapter or ForEachInModule with the
 * verses it expects. refs and refsOfChapters turn both sides into "book:chapter:verse" strings, so
 * one QCOMPARE shows the whole difference. The cases cover chapter ranges and their edges, code
 * pages, a leading byte-order mark, malformed lines, number fields of any width and a visitor that
 * stops the reading. init gives each test a new fixture with its folders, and cleanup drops it.
 */
#include "common/ModuleBuilder.h"
#include "common/TestFixture.h"
#include "core/GlobalVars.h"
#include "core/Translation.h"
#include "core/TranslationHelpers.h"
#include "core/VerseReader.h"

#include <QtTest>

namespace {
// Verses as "book:chapter:verse", compact to compare.
QStringList refs(const std::vector<Verse> &verses)
{
    QStringList out;
    // Order is kept as given, so a comparison also checks the order in which the reader yields
    // verses.
    for (const Verse &v : verses)
        out.append(QStringLiteral("%1:%2:%3").arg(v.book).arg(v.chapter).arg(v.verse));
    return out;
}

// Each triple is book, chapter and number of verses, expanded to verses 1 through that number: {1,
// 2, 2} gives "1:2:1" and "1:2:2". A count of 0 or less adds nothing.
QStringList refsOfChapters(const QList<std::array<int, 3>> &chapters)
{
    QStringList out;
    for (const auto &[book, chapter, verses] : chapters)
        for (int v = 1; v <= verses; ++v)
            out.append(QStringLiteral("%1:%2:%3").arg(book).arg(chapter).arg(v));
    return out;
}

using Range = std::array<int, 4>;
} // namespace

// Each slot runs against a new TestFixture, so a Bible installed in one test is gone by the next.
class TestVerseReader : public QObject
{
    Q_OBJECT

private:
    // Made in init and reset in cleanup, so every test starts from freshly set-up folders.
    std::unique_ptr<TestFixture> m_fx;

    // The module's bytes are written in the given code page, and the Translation is taken from the
    // last index of gBibles, on the assumption that addBible appends the new Bible there. The file
    // name is also used as the display name.
    std::shared_ptr<Translation> install(const ModuleBuilder &module,
                                         const QString &fileName = QStringLiteral("b_test.txt"),
                                         int codePage = 1252)
    {
        m_fx->addBible(fileName, fileName, module.bytes(codePage));
        return GetTranslation(gBibles.Count() - 1);
    }

    // Genesis 1-2, Exodus 1, no Leviticus, Numbers 1, Psalms 1-2.
    static ModuleBuilder sampleModule()
    {
        ModuleBuilder module;
        module.chapter(1, 1, 3).chapter(1, 2, 2).chapter(2, 1, 2).chapter(4, 1, 1).chapter(19, 1, 2).chapter(
            19, 2, 1);
        return module;
    }

private Q_SLOTS:
    void init()
    {
        // setUpFolders must run before a Bible can be added, because addBible writes into those
        // folders.
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpFolders();
    }
    void cleanup() { m_fx.reset(); }

    // A Range is start book, start chapter, end book and end chapter. Chapter 0 stands for the
    // whole book at that end, so {1, 0, 1, 0} is all of Genesis and {1, 0, 66, 0} is the whole
    // module.
    void chapterRanges_data()
    {
        QTest::addColumn<Range>("range");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one chapter") << Range{1, 2, 1, 2} << refsOfChapters({{1, 2, 2}});
        QTest::newRow("whole book") << Range{1, 0, 1, 0} << refsOfChapters({{1, 1, 3}, {1, 2, 2}});
        QTest::newRow("across books") << Range{1, 2, 2, 1} << refsOfChapters({{1, 2, 2}, {2, 1, 2}});
        // Book 3 has no chapters in the sample, so the range goes straight from Exodus to Numbers
        // and yields no placeholder for it.
        QTest::newRow("books around a missing one")
            << Range{2, 0, 4, 0} << refsOfChapters({{2, 1, 2}, {4, 1, 1}});
        QTest::newRow("missing book") << Range{3, 0, 3, 0} << QStringList();
        QTest::newRow("chapter past the end") << Range{1, 3, 1, 3} << QStringList();
        // An end chapter beyond the book's last is cut back to the last chapter instead of
        // emptying the range.
        QTest::newRow("range ending past the end") << Range{1, 2, 1, 99} << refsOfChapters({{1, 2, 2}});
        QTest::newRow("chapter 0 as the start") << Range{19, 0, 19, 1} << refsOfChapters({{19, 1, 2}});
        QTest::newRow("chapter 0 as the end") << Range{19, 2, 19, 0} << refsOfChapters({{19, 2, 1}});
        // A start after the end yields nothing rather than reading backwards.
        QTest::newRow("reversed") << Range{2, 0, 1, 0} << QStringList();
        QTest::newRow("book 0") << Range{0, 0, 0, 0} << QStringList();
        QTest::newRow("book past 66") << Range{67, 0, 80, 0} << QStringList();
        // A negative chapter makes the whole range empty, even though chapter 2 exists.
        QTest::newRow("negative chapter") << Range{1, -1, 1, 2} << QStringList();
        QTest::newRow("whole module")
            << Range{1, 0, 66, 0}
            << refsOfChapters({{1, 1, 3}, {1, 2, 2}, {2, 1, 2}, {4, 1, 1}, {19, 1, 2}, {19, 2, 1}});
    }
    // Runs each range over a newly installed sample module.
    void chapterRanges()
    {
        QFETCH(Range, range);
        QFETCH(QStringList, expected);
        auto t = install(sampleModule());
        const VerseReader reader(*t);
        std::vector<Verse> seen;
        // The visitor always returns true, so ForEachInChapters must report a finished walk even
        // when it yields no verse at all.
        QVERIFY(reader.ForEachInChapters(range[0], range[1], range[2], range[3], [&](const Verse &v) {
            seen.push_back(v);
            return true;
        }));
        QCOMPARE(refs(seen), expected);
        for (const Verse &v : seen) {
            // Verse texts default to "book.chapter.verse", so each text also checks that the text
            // came from the line of that reference.
            QCOMPARE(v.text, QStringLiteral("%1.%2.%3").arg(v.book).arg(v.chapter).arg(v.verse));
            // Line numbers are 1-based; 0 or less would mean the verse was never placed in the
            // file.
            QVERIFY(v.line > 0);
        }
        // Ranges that are empty or out of bounds are answered with nothing, and no message box is
        // shown for them.
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    void booksChaptersAndTheModule()
    {
        const ModuleBuilder module = sampleModule();
        auto t = install(module);
        const VerseReader reader(*t);
        // Book 3 has no chapters in the sample and gives an empty list, not an error.
        QCOMPARE(refs(reader.Book(2)), refsOfChapters({{2, 1, 2}}));
        QCOMPARE(refs(reader.Book(3)), QStringList());
        // Books(2, 19) goes past the missing book 3 and the books that are absent between 4 and
        // 19.
        QCOMPARE(refs(reader.Books(2, 19)), refsOfChapters({{2, 1, 2}, {4, 1, 1}, {19, 1, 2}, {19, 2, 1}}));
        QCOMPARE(refs(reader.Chapter(19, 2)), refsOfChapters({{19, 2, 1}}));
        QCOMPARE(refs(reader.Chapter(19, 0)), QStringList()); // no chapter 0
        QCOMPARE(refs(reader.Chapter(19, 3)), QStringList());
        // Line numbers are the lines' own, in file order.
        const std::vector<Verse> psalm = reader.Chapter(19, 1);
        // Verse 1 of Psalm 1 is the ninth line: the eight lines of Genesis, Exodus and Numbers
        // come before it.
        QCOMPARE(psalm.front().line, 9);
        QCOMPARE(psalm.back().line, 10);

        std::vector<Verse> all;
        QVERIFY(reader.ForEachInModule([&](const Verse &v) {
            all.push_back(v);
            return true;
        }));
        // The whole-module walk must yield each line once, so its count equals the number of lines
        // the builder wrote.
        QCOMPARE(int(all.size()), module.lineCount());
        // Walking the module and reading books 1 to 66 must give the same verses in the same
        // order.
        QCOMPARE(refs(all), refs(reader.Books(1, 66)));
    }

    // A module that starts at Matthew. Genesis 1 still has a record, but with no verses, and no
    // lookup in the Old Testament may return verses from another book.
    void newTestamentNeverYieldsAnotherBook()
    {
        ModuleBuilder module;
        module.chapter(40, 1, 2).chapter(40, 2, 1).chapter(66, 1, 2);
        auto t = install(module, QStringLiteral("b_nt.txt"));
        QCOMPARE(t->Records().front().verseCount, 0); // the placeholder of Genesis 1
        const VerseReader reader(*t);
        QCOMPARE(refs(reader.Book(1)), QStringList());
        QCOMPARE(refs(reader.Chapter(1, 1)), QStringList());
        // With only the placeholder in books 1 to 39, this range is empty; adding book 40 in the
        // next check brings in Matthew and nothing more.
        QCOMPARE(refs(reader.Books(1, 39)), QStringList());
        QCOMPARE(refs(reader.Books(1, 40)), refsOfChapters({{40, 1, 2}, {40, 2, 1}}));
        QCOMPARE(refs(reader.Book(66)), refsOfChapters({{66, 1, 2}}));
    }

    // Each row names its file, the code page its bytes are written in (1252 or 65001, the UTF-8
    // code page) and the text of verse 1:1:1, which must come back unchanged.
    void textsInTheirCodePage_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        QTest::newRow("1252") << QStringLiteral("b_es.txt") << 1252
                              << QStringLiteral("\u00BFQui\u00E9n? \u00A1Se\u00F1or! \u2014 \u201Cso\u201D");
        QTest::newRow("UTF-8") << QStringLiteral("b_he_utf8.txt") << 65001
                               << QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA \u00E9 \u2014");
        // Tabs after the fourth field belong to the text, and the trailing blanks are kept too.
        QTest::newRow("a Tab inside the text")
            << QStringLiteral("b_tab.txt") << 1252 << QStringLiteral("before\tafter\t  trailing  ");
        QTest::newRow("empty text") << QStringLiteral("b_empty.txt") << 1252 << QString();
    }
    void textsInTheirCodePage()
    {
        QFETCH(QString, fileName);
        QFETCH(int, codePage);
        QFETCH(QString, text);
        ModuleBuilder module;
        // A second plain verse follows, so an odd first text must not swallow or damage the line
        // after it.
        module.verse(1, 1, 1, text).verse(1, 1, 2, QStringLiteral("plain"));
        auto t = install(module, fileName, codePage);
        const std::vector<Verse> verses = VerseReader(*t).Chapter(1, 1);
        QCOMPARE(int(verses.size()), 2);
        QCOMPARE(verses[0].text, text);
        QCOMPARE(verses[1].text, QStringLiteral("plain"));
    }

    void utf8ModuleWithAByteOrderMark()
    {
        // Editors often begin a UTF-8 file with its byte-order mark; the first verse is
        // no damaged line for that.
        ModuleBuilder module;
        module.verse(1, 1, 1, QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA")).chapter(1, 2, 2);
        // The three bytes EF BB BF are the UTF-8 byte-order mark, placed in front of the module's
        // first line.
        m_fx->addBible(QStringLiteral("BOM"), QStringLiteral("b_bom_utf8.txt"),
                       "\xEF\xBB\xBF" + module.bytes(65001));
        auto t = GetTranslation(gBibles.Count() - 1);
        const std::vector<Verse> verses = VerseReader(*t).Chapter(1, 1);
        QCOMPARE(int(verses.size()), 1);
        QCOMPARE(verses[0].line, 1);
        QCOMPARE(verses[0].text, QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA"));
        QCOMPARE(refs(VerseReader(*t).Books(1, 1)), refsOfChapters({{1, 1, 1}, {1, 2, 2}}));
        // The verse count for Genesis 1 must be 1, the same as what Chapter returned.
        QCOMPARE(t->GetNumVerses(1, 1), qint16(1));
        QVERIFY(m_fx->desk().messageBoxes().isEmpty());
    }

    void malformedLinesAreSkipped_data()
    {
        // Each row gives the bad line and the number of message boxes expected from building the
        // index.
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("boxes"); // the index builder's report
        QTest::newRow("three fields") << QByteArray("x\t1\t1") << 1;
        QTest::newRow("four fields, no text") << QByteArray("4\t1\t1\t4") << 0; // indexed, not shown
        QTest::newRow("not a number") << QByteArray("4\t1\tI\t4\ttext") << 1;
        // A line feed inside a number field makes that field unreadable as a number, so the line
        // counts as damaged.
        QTest::newRow("line feed alone in a number") << QByteArray("4\t1\t1\n\t4\ttext") << 1;
    }
    void malformedLinesAreSkipped()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, boxes);
        ModuleBuilder module;
        // The bad line sits between Genesis 1 and Genesis 2, so it can only disturb the verses on
        // each side of it.
        module.chapter(1, 1, 3).raw(bad).chapter(1, 2, 2).chapter(2, 1, 1);
        auto t = install(module);
        const VerseReader reader(*t);
        const QStringList good = refsOfChapters({{1, 1, 3}, {1, 2, 2}, {2, 1, 1}});
        // Every good verse is read around the bad line, whichever of the four rows it is.
        QCOMPARE(refs(reader.Books(1, 2)), good);
        QCOMPARE(refs(reader.Chapter(1, 1)), refsOfChapters({{1, 1, 3}}));
        std::vector<Verse> all;
        reader.ForEachInModule([&](const Verse &v) {
            all.push_back(v);
            return true;
        });
        QCOMPARE(refs(all), good);
        // The good verses keep their own texts, so nothing from the bad line was merged into its
        // neighbours.
        for (const Verse &v : all)
            QCOMPARE(v.text, QStringLiteral("%1.%2.%3").arg(v.book).arg(v.chapter).arg(v.verse));
        // Said once, when the index was built; reading says nothing more.
        QCOMPARE(m_fx->desk().messageBoxes().size(), boxes);
    }

    // Number fields of any width, Tabs in the text, a last line without its line end.
    void fieldsOfAnyWidth_data()
    {
        // Each row gives the second line of a small module, whose fields are line number, book,
        // chapter, verse and text.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text"); // of verse 1:1:2; null: no verse
        QTest::newRow("short") << QByteArray("2\t1\t1\t2\tx") << QStringLiteral("x");
        // Blanks around the number fields are ignored, and the Tab inside the text is kept.
        QTest::newRow("blanks around the numbers")
            << QByteArray("   2   \t   1   \t   1   \t   2   \tx\ty") << QStringLiteral("x\ty");
        // Leading zeros make the first four fields longer than 32 bytes in all; the numbers still
        // read as 2, 1, 1 and 2.
        QTest::newRow("the fourth Tab past 32 bytes")
            << QByteArray("00000000000000000002\t0000000001\t00000001\t00002\ta") << QStringLiteral("a");
        // An empty fifth field yields a verse whose text is empty but not null.
        QTest::newRow("empty text") << QByteArray("2\t1\t1\t2\t") << QString(QLatin1String(""));
        // The next line's Tabs are no part of this one.
        QTest::newRow("four fields") << QByteArray("2\t1\t1\t2") << QString();
        // A line feed on its own inside the text is shown as a blank, and the line goes on.
        QTest::newRow("line feed alone, a blank") << QByteArray("2\t1\t1\t2\tx\ny") << QStringLiteral("x y");
    }
    void fieldsOfAnyWidth()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        // Each row runs twice: first with a third line after the tested one, then with the tested
        // line as the file's last, with no line end.
        for (const bool last : {false, true}) {
            QByteArray bytes = "1\t1\t1\t1\tfirst\r\n" + line;
            if (!last)
                bytes += "\r\n3\t1\t1\t3\tthird\r\n";
            // Each pass gets its own file name, so the two passes install two separate Bibles.
            const QString file = QStringLiteral("b_widths%1.txt").arg(last);
            m_fx->addBible(file, file, bytes);
            const std::vector<Verse> verses = VerseReader(*GetTranslation(gBibles.Count() - 1)).Chapter(1, 1);
            QStringList texts;
            for (const Verse &verse : verses)
                texts.append(QStringLiteral("%1 %2 %3").arg(verse.line).arg(verse.verse).arg(verse.text));
            QStringList expected{QStringLiteral("1 1 first")};
            // A null expected text means the line yields no verse, so only the lines around it
            // appear.
            if (!text.isNull())
                expected.append(QStringLiteral("2 2 ") + text);
            if (!last)
                expected.append(QStringLiteral("3 3 third"));
            QCOMPARE(texts, expected);
        }
    }

    void theVisitorStopsTheReading_data()
    {
        // The same stopping visitor runs first over chapters and then over the whole module.
        QTest::addColumn<bool>("wholeModule");
        QTest::newRow("chapters") << false;
        QTest::newRow("module") << true;
    }
    void theVisitorStopsTheReading()
    {
        QFETCH(bool, wholeModule);
        auto t = install(sampleModule());
        const VerseReader reader(*t);
        QStringList seen;
        const auto visit = [&](const Verse &v) {
            seen.append(QStringLiteral("%1:%2:%3").arg(v.book).arg(v.chapter).arg(v.verse));
            // Returns false once four verses are seen, so the fourth call asks the reader to stop.
            return seen.size() < 4;
        };
        // Genesis 1 through the end of Psalms holds 11 verses, so a reader that ignored the false
        // return would yield more than four.
        const bool finished =
            wholeModule ? reader.ForEachInModule(visit) : reader.ForEachInChapters(1, 1, 19, 0, visit);
        // Both walks return false when the visitor stopped them early.
        QVERIFY(!finished);
        QCOMPARE(seen, (QStringList{"1:1:1", "1:1:2", "1:1:3", "1:2:1"}));
    }
};

// The reader needs no windows, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestVerseReader)
#include "tst_versereader.moc"
