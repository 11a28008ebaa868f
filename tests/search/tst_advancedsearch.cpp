/*
 * Drives the advanced search window through its widgets under Qt Test and checks what a reader
 * would see: the status line, the per-term summary combo, the colours in the result box, the
 * stored settings and the message boxes recorded by the test desktop. For each test, init builds a
 * fresh TestFixture, routes the modal splash to a counter, adds the sample Bible and registers
 * AdvancedSearch, and cleanup drops the fixture. Tests get the shared window from open(), set
 * their choices with search(), and then read the results at once. Several tests swap the verse
 * source through setSourceFactory to watch or disturb a running scan: stopping it, closing the
 * window, pressing Enter again, or raising an error.
 */
#include "common/ModuleBuilder.h"
#include "common/TestFixture.h"
#include "common/UnwritableFolder.h"
#include "controls/MenuTable.h"
#include "core/GlobalNotifier.h"
#include "core/GlobalVars.h"
#include "core/MiscHelpers.h"
#include "core/MsgSupport.h"
#include "core/Registry_.h"
#include "core/Translation.h"
#include "mainwindow/MenuTargets.h"
#include "mainwindow/Splash.h"
#include "platform/DefaultInstance.h"
#include "platform/OleColor.h"
#include "platform/RichTextBox.h"
#include "platform/SettingsStore.h"
#include "search/AdvancedSearch.h"
#include "search/FormatToolbar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

namespace {
// Settings section that holds the CBOBookmark range index and, once the window closes,
// AdvancedSearchWidth.
const QString Settings = QStringLiteral("Settings");
// Settings section for the search history, keyed by the decimal index "0", "1" and so on, with "0"
// the oldest entry.
const QString History = QStringLiteral("Search History");

// Genesis, Psalms and John, with typographic quotes and a Tab inside a text.
ModuleBuilder sampleModule()
{
    // Verses are given as book, chapter, verse and text; books 1, 19 and 43 come out with the GEN,
    // PSA and JOH prefixes in resultLinesAndColours.
    ModuleBuilder module;
    module.verse(1, 1, 1, QStringLiteral("In the beginning God created the heaven."))
        .verse(1, 1, 2, QStringLiteral("And God so showed love to the earth."))
        .verse(19, 23, 1, QStringLiteral("The LORD is my shepherd."))
        .verse(19, 23, 2, QStringLiteral("For the Lord\u2019s sake, love and God\tagain."))
        .verse(43, 3, 16, QStringLiteral("For God so loved the world."))
        .verse(43, 14, 27, QStringLiteral("\u201CPeace\u201D I leave with you, \u00E9lan."));
    return module;
}

// QTextCursor::charFormat reports the format of the character before the cursor, so the cursor
// goes to position + 1 to read the character at position. For example, position 0 places the
// cursor at 1 and reads the first character.
QColor colourAt(const RichTextBox *rt, int position)
{
    QTextCursor cursor(rt->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}
} // namespace

class TestAdvancedSearch : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and reset in cleanup, so settings, Bibles and recorded message boxes never
    // carry over from one test to the next.
    std::unique_ptr<TestFixture> m_fx;
    // Counts calls to the replaced modal splash; loadsWithItsChoices expects exactly one when
    // gShowSplash is set.
    int m_splashes = 0;

    TestDesktop &desk() { return m_fx->desk(); }

    // The module is encoded as UTF-8 only for code page 65001 and as 1252 otherwise, while
    // codePage itself, including 0, is passed on unchanged to the fixture.
    void addBible(const QString &name, const QString &file, const ModuleBuilder &module, int codePage)
    {
        m_fx->addBible(name, file, module.bytes(codePage == 65001 ? 65001 : 1252), true, codePage);
    }

    // Instance hands out the one shared window; statusAndSummary releases it through
    // DefaultInstance to get a fresh one. The poll interval is set to zero before show, and
    // realModules raises it to 50 afterwards.
    AdvancedSearch &open()
    {
        AdvancedSearch &window = AdvancedSearch::Instance();
        window.setPollInterval(0);
        window.show();
        return window;
    }

    // Runs a search with the given choices.
    void search(AdvancedSearch &window, const QString &text, QRadioButton *mode, bool ignoreCase, int code)
    {
        // The book combo is zero-based while range codes are one-based, so code 72 selects index
        // 71. The tests read results right after cmdSearch_Click returns, so the search is
        // expected to finish inside the call.
        window.cboSearch->setEditText(text);
        mode->setChecked(true);
        window.chkIgnoreCase->setChecked(ignoreCase);
        window.cboBooks->setCurrentIndex(code - 1);
        window.cmdSearch_Click();
    }

    // Collects the cboResults items, such as "3 love"; the list is empty when the search has no
    // terms, for example "*".
    QStringList summary(const AdvancedSearch &window)
    {
        QStringList lines;
        for (int i = 0; i < window.cboResults->count(); ++i)
            lines.append(window.cboResults->itemText(i));
        return lines;
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpWindowTest();
        m_splashes = 0;
        // Keeps a real splash from showing; each modal show only bumps the counter.
        Splash::setShowModal([this] { ++m_splashes; });
        addBible(QStringLiteral("Sample Bible"), QStringLiteral("b_sample.txt"), sampleModule(), 0);
        // Registered after the sample Bible is added, so the translation combo can list it when
        // the window opens.
        AdvancedSearch::Register();
    }
    void cleanup() { m_fx.reset(); }

    void typedNotesAreInTheFontTheToolbarNames_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::newRow("default") << QStringLiteral("Times New Roman") << 12;
        QTest::newRow("chosen before") << QStringLiteral("DejaVu Serif") << 17;
    }
    // A new workspace's notes are typed in the font and size its toolbar shows,
    // and so are those of a new document.
    void typedNotesAreInTheFontTheToolbarNames()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        // Both globals are set before open(), so the window takes them as its defaults and the
        // second data row proves they are not fixed values.
        gDefaultFont = family;
        gBib1Fontsize = quint8(size);
        AdvancedSearch &window = open();
        // The first pass types into the document as opened, the second into the one mFileNew
        // creates.
        for (int pass = 0; pass < 2; ++pass) {
            QTest::keyClicks(window.RT, QStringLiteral("A note"));
            const QTextCharFormat typed = window.RT->textCursor().charFormat();
            // The char format may hold only the properties set on it, so resolve fills the rest
            // from the document's default font before the family and size are compared.
            const QFont font = typed.font().resolve(window.RT->document()->defaultFont());
            QCOMPARE(font.family(), window.FormatBar()->cboFont->currentText());
            QCOMPARE(QString::number(font.pointSize()), window.FormatBar()->cboSize->currentText());
            QCOMPARE(font.family(), family);
            QCOMPARE(font.pointSize(), size);
            // Clearing the modified flag keeps mFileNew from asking to save the typed note, which
            // captionAndChangedFlag shows happens for a changed document.
            window.RT->document()->setModified(false);
            window.Menus().action(QStringLiteral("mFileNew"))->trigger();
        }
    }

    void loadsWithItsChoices()
    {
        gShowSplash = true;
        AdvancedSearch &window = open();
        // gShowSplash was set before the window opened, so opening it showed the modal splash
        // exactly once.
        QCOMPARE(m_splashes, 1);
        QVERIFY(gAdvancedSearchOpen);
        QCOMPARE(MenuTargets::Loaded(MenuTargets::AdvancedSearch), &window);
        QCOMPARE(window.windowTitle(), MiscHelpers::ProductTitle());
        // There are 72 range entries: index 68 is "New Testament", and BookRangeCode is the index
        // plus one, giving 69.
        QCOMPARE(window.cboBooks->count(), 72);
        QCOMPARE(window.cboBooks->itemText(0), QStringLiteral("Genesis"));
        QCOMPARE(window.cboBooks->itemText(68), QStringLiteral("New Testament"));
        // First start: the New Testament.
        QCOMPARE(window.cboBooks->currentIndex(), 68);
        QCOMPARE(window.BookRangeCode(), 69);
        QCOMPARE(window.cboTranslation->currentText(), QStringLiteral("Sample Bible"));
        QCOMPARE(window.cboSearch->currentText(), QStringLiteral("*"));
        QVERIFY(window.optNone->isChecked());
        QVERIFY(!window.cmdStopSearch->isVisible());
        QVERIFY(!window.ProgressBar1->isVisible());
        QCOMPARE(window.optAnyOrder->text(), QStringLiteral("&Ignore Order"));
        QVERIFY(!window.TextChanged());
    }

    void restoresTheSavedRange_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("index");
        // Valid saved indexes are restored as they stand; "x1", "72" (past the last index, 71) and
        // "-1" fall back to index 68, the New Testament.
        QTest::newRow("Matthew") << QStringLiteral("39") << 39;
        QTest::newRow("whole Bible") << QStringLiteral("71") << 71;
        QTest::newRow("not a number") << QStringLiteral("x1") << 68;
        QTest::newRow("past the list") << QStringLiteral("72") << 68;
        QTest::newRow("negative") << QStringLiteral("-1") << 68;
    }
    void restoresTheSavedRange()
    {
        QFETCH(QString, saved);
        QFETCH(int, index);
        m_fx->settings().setValue(Settings, QStringLiteral("CBOBookmark"), saved);
        AdvancedSearch &window = open();
        QCOMPARE(window.cboBooks->currentIndex(), index);
        QCOMPARE(window.BookRangeCode(), index + 1);
        // A range change is written back at once as the index string, so index 4 is stored as "4"
        // and gives range code 5.
        window.cboBooks->setCurrentIndex(4);
        QCOMPARE(window.BookRangeCode(), 5);
        QCOMPARE(m_fx->settings().value(Settings, QStringLiteral("CBOBookmark"), QString()),
                 QStringLiteral("4"));
        // A change of language keeps the range.
        gNotifier->NotifyOfEvent(GlobalNotifier::InternationalChanged);
        // The list is rebuilt in the new language with the same 72 entries, and the index survives
        // the rebuild.
        QCOMPARE(window.cboBooks->count(), 72);
        QCOMPARE(window.cboBooks->currentIndex(), 4);
    }

    void savedTranslationIsChosen()
    {
        addBible(QStringLiteral("Second Bible"), QStringLiteral("b_second.txt"), sampleModule(), 0);
        // The registry stores the module's file name, not its display name, and this saved value
        // decides which translation is selected when the window opens.
        Registry_::SaveString(QStringLiteral("AdvancedSearchTranslation"), QStringLiteral("b_second.txt"));
        AdvancedSearch &window = open();
        QCOMPARE(window.cboTranslation->currentText(), QStringLiteral("Second Bible"));
        QCOMPARE(window.CurrentTranslation()->FileName, QStringLiteral("b_second.txt"));
        window.cboTranslation->setCurrentIndex(0);
        // Choosing another translation writes its file name back to the same registry key.
        QCOMPARE(window.CurrentTranslation()->FileName, QStringLiteral("b_sample.txt"));
        QCOMPARE(Registry_::GetString(QStringLiteral("AdvancedSearchTranslation"), QString()),
                 QStringLiteral("b_sample.txt"));
    }

    void statusAndSummary_data()
    {
        QTest::addColumn<QString>("text");
        // Indexes into the options array of statusAndSummary: 0 none, 1 any order, 2 any terms, 3
        // all verses.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("summary");
        QTest::newRow("every verse, no terms") << "*" << 0 << false << 72 << "6 Verses" << QStringList{};
        QTest::newRow("pattern, no hit")
            << "love" << 0 << false << 72 << "0 Matches 0 Verses" << QStringList{"0 love"};
        // Any order needs both terms in a verse: GEN 1:2, PSA 23:2 and JOH 3:16 ("loved") each
        // have love and God, so 3 + 3 = 6 matches in 3 verses.
        QTest::newRow("two terms") << "*love*God*" << 1 << false << 72 << "6 Matches 3 Verses"
                                   << QStringList{"3 love", "3 God"};
        // With case ignored, "lord" hits "LORD" in PSA 23:1 and "Lord’s" in PSA 23:2, and the
        // summary shows the term in upper case.
        QTest::newRow("case ignored, summary upper")
            << "lord" << 2 << true << 72 << "2 Matches 2 Verses" << QStringList{"2 LORD"};
        // Code 43 limits the range to John, which holds two of the sample verses.
        QTest::newRow("one book") << "*" << 3 << false << 43 << "2 Verses" << QStringList{};
        // Straight quotes and apostrophe typed in the box match the typographic ones in the text,
        // so "Peace" and lord's each hit once.
        QTest::newRow("typed quotes") << "\"Peace\"*lord's" << 2 << true << 72 << "2 Matches 2 Verses"
                                      << QStringList{"1 \"PEACE\"", "1 LORD'S"};
        QTest::newRow("utf-8 letter")
            << "*\u00E9lan*" << 0 << false << 72 << "1 Matches 1 Verses" << QStringList{"1 \u00E9lan"};
    }
    void statusAndSummary()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(bool, ignoreCase);
        QFETCH(int, code);
        QFETCH(QString, status);
        QFETCH(QStringList, summary);
        // The same module once in code page 1252 and once in UTF-8.
        for (const int codePage : {0, 65001}) {
            // Clears the Bibles so the one added for this code page is the only translation the
            // window can pick.
            gBibles.Clear();
            addBible(QStringLiteral("Bible"), QStringLiteral("b_cp%1.txt").arg(codePage), sampleModule(),
                     codePage);
            AdvancedSearch &window = open();
            QRadioButton *options[] = {window.optNone, window.optAnyOrder, window.optAnyTerms,
                                       window.optAllVerses};
            search(window, text, options[mode], ignoreCase, code);
            QCOMPARE(window.txtStatusTextR->text(), status);
            QCOMPARE(this->summary(window), summary);
            QCOMPARE(window.cboResults->palette().color(QPalette::Text), QColor(Qt::black));
            if (!summary.isEmpty())
                QCOMPARE(window.cboResults->currentText(), QStringLiteral("SEARCH SUMMARY"));
            const qsizetype lines = window.RT->toPlainText().count(QLatin1Char('\n'));
            // The last two words of the status give the verse count, which must equal the number
            // of result lines. For example, "6 Matches 3 Verses" yields "3 Verses", so the result
            // text holds three newlines.
            QCOMPARE(QStringLiteral("%1 Verses").arg(lines), status.section(QLatin1Char(' '), -2));
            // Drops the shared window so the next code page opens a new one over the freshly added
            // Bible.
            DefaultInstance<AdvancedSearch>::release();
        }
    }

    // A Bible whose module file was cut short in Psalms 23:2: a search tells, once
    // a search, the books of the range that the file does not hold whole.
    void searchOfABibleCutShortSaysWhatItCouldNotSearch_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("notSearched"); // empty: nothing told
        QTest::newRow("a book before the cut") << 1 << QString();
        QTest::newRow("the book cut") << 19 << "Psalms";
        QTest::newRow("the New Testament") << 69 << "Matthew - Revelation";
        QTest::newRow("the whole module") << 72 << "Psalms - Revelation";
    }
    void searchOfABibleCutShortSaysWhatItCouldNotSearch()
    {
        QFETCH(int, code);
        QFETCH(QString, notSearched);
        // The 1252 bytes are cut just before "love and", so the module file ends partway through
        // PSA 23:2.
        const QByteArray bytes = sampleModule().bytes(1252);
        gBibles.Clear();
        m_fx->addBible(QStringLiteral("Cut"), QStringLiteral("b_cut.txt"),
                       bytes.left(bytes.indexOf("love and")));
        AdvancedSearch &window = open();
        // The expected start of the message is built from message 257 with the module's full path,
        // so a box whose text starts with it comes from this check.
        const QString told = GetMsg(0, 257, gBibleFolder + QStringLiteral("b_cut.txt"));
        // Message boxes accumulate over both searches, so after search n there must be n tellings,
        // or none when the range lies wholly before the cut.
        for (int search = 1; search <= 2; ++search) {
            this->search(window, QStringLiteral("*"), window.optAllVerses, false, code);
            QStringList tellings;
            for (const TestDesktop::Shown &box : desk().messageBoxes())
                if (box.text.startsWith(told))
                    tellings.append(box.text);
            // The message text is followed by two CRLF pairs and then the name, or first and last
            // names, of the books that were not searched.
            QCOMPARE(tellings, QStringList(notSearched.isEmpty() ? 0 : search,
                                           told + QStringLiteral("\r\n\r\n") + notSearched));
        }
    }

    void resultLinesAndColours()
    {
        AdvancedSearch &window = open();
        search(window, QStringLiteral("*love*God*"), window.optAnyOrder, false, 72);
        const QStringList lines = window.RT->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each result line is the book abbreviation and chapter:verse, followed by the verse text
        // with its Tab kept; only verses holding both terms are listed.
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("GEN 1:2 And God so showed love to the earth."),
                              QStringLiteral("PSA 23:2 For the Lord\u2019s sake, love and God\tagain."),
                              QStringLiteral("JOH 3:16 For God so loved the world.")}));
        const QString text = window.RT->toPlainText();
        const int love = int(text.indexOf(QStringLiteral("love")));
        const int god = int(text.indexOf(QStringLiteral("God")));
        // The first "love" is painted in the first term's colour and the first "God" in the
        // second's, while position 0 (the GEN prefix) keeps the plain text colour gBib1TC.
        QCOMPARE(colourAt(window.RT, love), OleColor::toQColor(gBib1H1));
        QCOMPARE(colourAt(window.RT, god), OleColor::toQColor(gBib1H2));
        QCOMPARE(colourAt(window.RT, 0), OleColor::toQColor(gBib1TC));
        QCOMPARE(window.MatchCount(), 6);
        // The result keeps its font and size when it is saved as RTF (a bookmark).
        const QString rtf = window.RT->TextRTF();
        QVERIFY2(rtf.contains(gDefaultFont), qPrintable(rtf.left(300)));
        // RTF gives font sizes in half-points, so 12 pt must appear as \fs24.
        QVERIFY(rtf.contains(QStringLiteral("\\fs") + QString::number(2 * gBib1Fontsize)));
    }

    void sixthAndSeventhTermColours()
    {
        gBibles.Clear();
        ModuleBuilder module;
        // Seven distinct two-letter words give seven terms, one past the H1 to H5 colours the
        // checks name.
        module.verse(1, 1, 1, QStringLiteral("aa bb cc dd ee ff gg"));
        addBible(QStringLiteral("Letters"), QStringLiteral("b_letters.txt"), module, 0);
        AdvancedSearch &window = open();
        search(window, QStringLiteral("aa*bb*cc*dd*ee*ff*gg"), window.optAnyOrder, false, 72);
        const QString text = window.RT->toPlainText();
        // The sixth term gets the fixed colour 255, 255, 0 and the seventh repeats the first
        // term's colour, while the fifth keeps gBib1H5.
        QCOMPARE(colourAt(window.RT, int(text.indexOf(QStringLiteral("ff")))), QColor(255, 255, 0));
        QCOMPARE(colourAt(window.RT, int(text.indexOf(QStringLiteral("gg")))), OleColor::toQColor(gBib1H1));
        QCOMPARE(colourAt(window.RT, int(text.indexOf(QStringLiteral("ee")))), OleColor::toQColor(gBib1H5));
    }

    void limitTurnsTheSummaryRed()
    {
        gBibles.Clear();
        ModuleBuilder module;
        // Twenty-five x's and then " yy", so with no limit the search finds 25 x and 2 y matches,
        // as the second search shows.
        module.verse(1, 1, 1, QString(25, QLatin1Char('x')) + QStringLiteral(" yy"));
        addBible(QStringLiteral("Letters"), QStringLiteral("b_letters.txt"), module, 0);
        // Set before the search, so the limit of 10 applies to it.
        gMaxCountSize = 10;
        AdvancedSearch &window = open();
        search(window, QStringLiteral("x*y"), window.optAnyOrder, false, 72);
        // With the limit of 10, x stops at 10 hits and y is reported once, giving the status 11
        // matches, and the summary text turns red.
        QCOMPARE(summary(window), (QStringList{QStringLiteral("10 x"), QStringLiteral("1 y")}));
        QCOMPARE(window.cboResults->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("11 Matches 1 Verses"));
        const int lineStart = int(window.RT->toPlainText().indexOf(QLatin1Char('x')));
        // Only the first ten x's are coloured: the tenth (offset 9 from the first x) has the term
        // colour and the eleventh (offset 10) plain text colour.
        QCOMPARE(colourAt(window.RT, lineStart + 9), OleColor::toQColor(gBib1H1));
        QCOMPARE(colourAt(window.RT, lineStart + 10), OleColor::toQColor(gBib1TC));
        // The next search starts with the limit unset.
        gMaxCountSize = 500;
        // 500 is above the 27 matches, so both counts are complete and the summary goes back to
        // black.
        search(window, QStringLiteral("x*y"), window.optAnyOrder, false, 72);
        QCOMPARE(summary(window), (QStringList{QStringLiteral("25 x"), QStringLiteral("2 y")}));
        QCOMPARE(window.cboResults->palette().color(QPalette::Text), QColor(Qt::black));
    }

    void refusedSearches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pattern");
        QTest::addColumn<QString>("message");
        QString many;
        for (int i = 0; i < 31; ++i)
            many += QStringLiteral("w%1*").arg(i);
        QTest::newRow("invalid pattern") << "*[z-a]*" << true << "is not a valid pattern";
        QTest::newRow("unclosed list") << "*[abc" << true << "is not a valid pattern";
        QTest::newRow("31 terms") << many << false << "more than 30 terms";
    }
    void refusedSearches()
    {
        QFETCH(QString, text);
        QFETCH(bool, pattern);
        QFETCH(QString, message);
        AdvancedSearch &window = open();
        // A first search fills the result box so the refused search can be shown to leave it
        // untouched.
        search(window, QStringLiteral("*"), window.optNone, false, 72);
        const QString before = window.RT->toPlainText();
        // The pattern rows are refused in the no-terms mode and the term-count row in the
        // any-terms mode; in each case exactly one message appears and the window is left idle and
        // ready.
        search(window, text, pattern ? window.optNone : window.optAnyTerms, false, 72);
        QCOMPARE(desk().messageBoxes().size(), 1);
        QVERIFY(desk().messageBoxes().first().text.contains(message));
        QCOMPARE(window.RT->toPlainText(), before);
        QVERIFY(window.cmdSearch->isEnabled());
        QVERIFY(!window.SearchRunning());
    }

    void historyKeepsTheNewestTexts()
    {
        // Stores 150 entries, keys "0" to "149", to exceed what the window loads.
        for (int i = 0; i < 150; ++i)
            m_fx->settings().setValue(History, QString::number(i), QStringLiteral("text %1").arg(i));
        AdvancedSearch &window = open();
        // Only keys "0" to "100" are loaded, 101 items, with "text 100" last.
        QCOMPARE(window.cboSearch->count(), 101);
        QCOMPARE(window.cboSearch->itemText(100), QStringLiteral("text 100"));

        // Enter saves the text before the search reads a verse.
        bool savedBeforeScan = false;
        // The replaced source visits no verse and only records whether history key "100" already
        // holds the new text when the scan starts, which is why the status reads 0 matches.
        AdvancedSearch::setSourceFactory([&](const Translation &) -> TermSearch::VerseSource {
            return [&](const VerseReader::Visitor &) {
                savedBeforeScan = m_fx->settings().value(History, QStringLiteral("100"), QString()) ==
                                  QStringLiteral("new text");
                return true;
            };
        });
        window.cboSearch->setEditText(QStringLiteral("new text"));
        window.cboSearch->setFocus();
        QTest::keyClick(window.cboSearch, Qt::Key_Return);
        QVERIFY(savedBeforeScan);
        QCOMPARE(window.cboSearch->currentText(), QStringLiteral("new text"));
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("0 Matches 0 Verses"));
        // The oldest text made room; the rest moved up by one.
        QCOMPARE(m_fx->settings().value(History, QStringLiteral("0"), QString()), QStringLiteral("text 1"));
        QVERIFY(!m_fx->settings().contains(History, QStringLiteral("101")));
        QVERIFY(!m_fx->settings().contains(History, QStringLiteral("149")));

        // Reloading from settings gives the same 101 items, with the newest text last.
        window.PopulateHistoryCombo();
        QCOMPARE(window.cboSearch->count(), 101);
        QCOMPARE(window.cboSearch->itemText(100), QStringLiteral("new text"));
        // The same text again is stored once.
        window.cboSearch->setEditText(QStringLiteral("new text"));
        window.SaveComboHistory();
        QCOMPARE(window.cboSearch->count(), 101);
        QCOMPARE(window.cboSearch->currentText(), QStringLiteral("new text"));
        // A text differing in case only is a new one.
        window.cboSearch->setEditText(QStringLiteral("New text"));
        window.SaveComboHistory();
        QCOMPARE(m_fx->settings().value(History, QStringLiteral("100"), QString()),
                 QStringLiteral("New text"));
    }

    void searchBoxKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("offered"); // the listed text is offered below the box
        QTest::addColumn<bool>("chosen");  // the reader moves to it there before Enter
        QTest::addColumn<QString>("searched");
        const QString listed = QString::fromUtf8("*Señor*");
        QTest::newRow("other case of a listed text")
            << QString::fromUtf8("*señor*") << false << false << QString::fromUtf8("*señor*");
        QTest::newRow("listed text itself") << listed << true << false << listed;
        // A listed text that begins with what was typed is offered, not filled in.
        QTest::newRow("beginning of a listed text")
            << QStringLiteral("*Se") << true << false << QStringLiteral("*Se");
        QTest::newRow("beginning, the offered text chosen")
            << QStringLiteral("*Se") << true << true << listed;
        QTest::newRow("beginning in the other case")
            << QStringLiteral("*se") << false << false << QStringLiteral("*se");
    }
    // Searched with Enter, the text in the box is the one searched, then and the
    // next time; texts that differ in case are listed apart.
    void searchBoxKeepsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, offered);
        QFETCH(bool, chosen);
        QFETCH(QString, searched);
        // One history entry exists before the window opens, so the completer has something to
        // offer.
        m_fx->settings().setValue(History, QStringLiteral("0"), QString::fromUtf8("*Señor*"));
        QStringList texts;
        AdvancedSearch &window = open();
        AdvancedSearch::setSourceFactory([&](const Translation &) -> TermSearch::VerseSource {
            // Records the box's text at the start of each search; Enter and cmdSearch_Click should
            // each add one entry with the same text.
            texts << window.cboSearch->currentText();
            return [](const VerseReader::Visitor &) { return true; };
        });
        // The window must be active for key events sent to its QWindow to reach the focused search
        // box.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cboSearch->setFocus();
        window.cboSearch->lineEdit()->clear();
        // Key by key through the window, as a keyboard types them (ñ too).
        QWindow *keyboard = window.windowHandle();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, keyboard, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Nothing is filled in beyond what was typed; a listed text may be offered below.
        QCOMPARE(window.cboSearch->currentText(), typed);
        QVERIFY(!window.cboSearch->lineEdit()->hasSelectedText());
        const QCompleter *completer = window.cboSearch->completer();
        QVERIFY(completer);
        const QWidget *list = completer->popup();
        QVERIFY(list);
        // The list is offered only when a history entry starts with the typed text in the same
        // case: "*Se" offers "*Señor*" but "*se" does not.
        QCOMPARE(list->isVisible(), offered);
        if (chosen)
            QTest::keyClick(keyboard, Qt::Key_Down);
        QTest::keyClick(keyboard, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        // The search put the caret into the document; the box lost the focus.
        QVERIFY(!window.cboSearch->hasFocus());
        QCOMPARE(window.cboSearch->currentText(), searched);
        window.cmdSearch_Click();
        QCOMPARE(texts, QStringList(2, searched));
        QStringList listed;
        for (int i = 0; i < window.cboSearch->count(); ++i)
            listed << window.cboSearch->itemText(i);
        // The history ends as the preset entry plus the searched text, which is added only when it
        // differs exactly, case included, from that entry.
        QStringList expected{QString::fromUtf8("*Señor*")};
        if (!expected.contains(searched))
            expected << searched;
        QCOMPARE(listed, expected);
    }

    // Settings that cannot be written: Enter still searches, the history holds
    // for the run, and the reader is told once (the folder and the reason).
    void unwritableSettingsStillSearch()
    {
        AdvancedSearch &window = open();
        const QString file = m_fx->settings().filePath();
        // Replacing the settings file with a folder of the same name makes every later write to it
        // fail.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file)); // a folder where the file should be
        for (const QString &text : {QStringLiteral("God"), QStringLiteral("love")}) {
            window.cboSearch->setEditText(text);
            window.cboSearch->setFocus();
            QTest::keyClick(window.cboSearch, Qt::Key_Return);
            QVERIFY(window.cboResults->count() > 0);
            QVERIFY2(window.txtStatusTextR->text().endsWith(QStringLiteral(" Verses")),
                     qPrintable(window.txtStatusTextR->text()));
            // Each text still enters the history combo even though the settings cannot be saved.
            QVERIFY(window.cboSearch->findText(text) >= 0);
        }
        // The store returns "love" at key "1" after two failed writes, so the values are kept for
        // the run even though they never reach the file.
        QCOMPARE(m_fx->settings().value(History, QStringLiteral("1"), QString()), QStringLiteral("love"));
        QCOMPARE(desk().messageBoxes().size(), 1);
        // Two searches each tried to save, but only one message appears; it is message 271 for the
        // settings folder and names the file.
        QVERIFY(desk().lastMessage().startsWith(GetMsg(0, 271, m_fx->settings().folder())));
        QVERIFY(desk().lastMessage().contains(file));
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(QDir().rmdir(file));
    }

    void clearHistory_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("entries");
        // Yes empties both the combo and the stored keys; No keeps both entries.
        QTest::newRow("yes") << int(MsgBoxResult::Yes) << 0;
        QTest::newRow("no") << int(MsgBoxResult::No) << 2;
    }
    void clearHistory()
    {
        QFETCH(int, answer);
        QFETCH(int, entries);
        m_fx->settings().setValue(History, QStringLiteral("0"), QStringLiteral("a"));
        m_fx->settings().setValue(History, QStringLiteral("1"), QStringLiteral("b"));
        AdvancedSearch &window = open();
        // Queued answers are consumed in order by the next message boxes, here the confirmation
        // that cmdClear_Click asks.
        desk().messageBoxAnswers.push_back(answer);
        window.cmdClear_Click();
        QCOMPARE(window.cboSearch->count(), entries);
        QCOMPARE(m_fx->settings().keys(History).size(), entries);
        // Either answer leaves the search box at "*".
        QCOMPARE(window.cboSearch->currentText(), QStringLiteral("*"));
    }

    // Enter while a search runs starts nothing; the busy state is on during the
    // scan and off afterwards.
    void busyDuringTheScan()
    {
        AdvancedSearch &window = open();
        int searches = 0;
        bool stopShown = false;
        bool searchEnabled = true;
        AdvancedSearch::setSourceFactory([&](const Translation &) -> TermSearch::VerseSource {
            return [&](const VerseReader::Visitor &visit) {
                // Runs inside the search, so it sees the busy state: the stop button shown and the
                // search button disabled.
                ++searches;
                stopShown = window.cmdStopSearch->isVisible();
                searchEnabled = window.cmdSearch->isEnabled();
                // Enter pressed during the scan must not start a second search, which keeps the
                // search count at 1.
                QTest::keyClick(window.cboSearch->lineEdit(), Qt::Key_Return);
                return visit(Verse{1, 43, 1, 1, QStringLiteral("x")});
            };
        });
        search(window, QStringLiteral("*"), window.optNone, false, 72);
        QCOMPARE(searches, 1);
        QVERIFY(stopShown);
        QVERIFY(!searchEnabled);
        QVERIFY(!window.cmdStopSearch->isVisible());
        QVERIFY(window.cmdSearch->isEnabled());
        QVERIFY(!window.SearchRunning());
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("1 Verses"));
    }

    // A failure in the middle of the search is reported once, and the busy
    // state is undone all the same.
    void failureUndoesTheBusyState()
    {
        AdvancedSearch &window = open();
        AdvancedSearch::setSourceFactory([](const Translation &) -> TermSearch::VerseSource {
            return [](const VerseReader::Visitor &) -> bool {
                // The source reports a file-not-found error through raiseError and visits no
                // verse.
                raiseError(RtErr::FileNotFound, QStringLiteral("Verbanox.VerseReader"),
                           QStringLiteral("File not found: b_sample.txt"));
            };
        });
        search(window, QStringLiteral("word"), window.optAnyTerms, false, 72);
        // The error surfaces as exactly one message box, and afterwards the stop button, progress
        // bar and running flag are all back to idle.
        QCOMPARE(desk().messageBoxes().size(), 1);
        QVERIFY(desk().messageBoxes().first().text.contains(QStringLiteral("File not found")));
        QVERIFY(!window.SearchRunning());
        QVERIFY(!window.cmdStopSearch->isVisible());
        QVERIFY(window.cmdSearch->isEnabled());
        QVERIFY(!window.ProgressBar1->isVisible());
    }

    // Range and translation are those of the moment the search started, even
    // when the boxes change while it runs.
    void choicesAreTakenAtTheStart()
    {
        addBible(QStringLiteral("Second Bible"), QStringLiteral("b_second.txt"), sampleModule(), 0);
        AdvancedSearch &window = open();
        // Index 0 is the sample Bible, the one whose file the search must read.
        window.cboTranslation->setCurrentIndex(0);
        AdvancedSearch::setSourceFactory([&](const Translation &translation) -> TermSearch::VerseSource {
            return [&](const VerseReader::Visitor &visit) {
                // Changes translation, range and mode in the middle of the scan, while the read
                // itself uses the translation the search passed in.
                window.cboTranslation->setCurrentIndex(1);
                window.cboBooks->setCurrentIndex(0);
                window.optAllVerses->setChecked(true);
                return VerseReader(translation).ForEachInModule(visit);
            };
        });
        search(window, QStringLiteral("*love*"), window.optNone, false, 19);
        // Range 19 is Psalms, and only PSA 23:2 holds "love", giving 1 match in 1 verse.
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("1 Matches 1 Verses"));
        // The result is written to BibTmp_ plus the module file name, and the range copy (holding
        // PSA 23:1's "shepherd") to the bare file name; nothing is written for the second Bible.
        QVERIFY(m_fx->readFile(QStringLiteral("Scratch/BibTmp_b_sample.txt")).startsWith("PSA 23:2 "));
        QVERIFY(!QFile::exists(m_fx->path(QStringLiteral("Scratch/BibTmp_b_second.txt"))));
        QVERIFY(m_fx->readFile(QStringLiteral("Scratch/b_sample.txt")).contains("shepherd"));
        // The next search takes the new choices.
        window.cmdSearch_Click();
        // The new choices are the second Bible, Genesis (index 0) and all verses: both Genesis
        // verses are listed and one contains "love".
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("1 Matches 2 Verses"));
        QVERIFY(QFile::exists(m_fx->path(QStringLiteral("Scratch/BibTmp_b_second.txt"))));
    }

    void translationListFollowsTheNotifier()
    {
        AdvancedSearch &window = open();
        QCOMPARE(window.cboTranslation->count(), 1);
        addBible(QStringLiteral("Second Bible"), QStringLiteral("b_second.txt"), sampleModule(), 0);
        // Disabling the first Bible and then notifying makes the list hold only enabled
        // translations, so the second becomes the only and current choice.
        gBibles.SetEnabled(0, false);
        gNotifier->NotifyOfEvent(GlobalNotifier::TranslationsAvailListChanged);
        QCOMPARE(window.cboTranslation->count(), 1);
        QCOMPARE(window.cboTranslation->currentText(), QStringLiteral("Second Bible"));
        QCOMPARE(window.CurrentTranslation()->FileName, QStringLiteral("b_second.txt"));
    }

    void stopDuringTheScan()
    {
        AdvancedSearch &window = open();
        AdvancedSearch::setSourceFactory([](const Translation &) -> TermSearch::VerseSource {
            return [](const VerseReader::Visitor &visit) {
                // A thousand matching verses, far more than are read before the queued stop is
                // seen.
                for (int i = 1; i <= 1000; ++i) {
                    if (!visit(Verse{i, 43, 1, i, QStringLiteral("word")}))
                        return false;
                }
                return true;
            };
        });
        // The timer is tied to the stop button, so it fires on the first event processing during
        // the scan and is dropped if the button is gone.
        QTimer::singleShot(0, window.cmdStopSearch, [&] { window.cmdStopSearch->click(); });
        search(window, QStringLiteral("word"), window.optAnyTerms, false, 72);
        // Stopped at the first look at the events, after 64 lines; what was
        // found is shown and coloured.
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("63 Matches 63 Verses"));
        // Only what was found before the stop is counted and listed, and the summary stays black
        // because no limit was reached.
        QCOMPARE(summary(window), QStringList{QStringLiteral("63 word")});
        QVERIFY(!window.cmdStopSearch->isVisible());
        QVERIFY(window.cmdSearch->isEnabled());
        QCOMPARE(window.cboResults->palette().color(QPalette::Text), QColor(Qt::black));
        // The next search runs to the end; the colouring stops at the limit.
        search(window, QStringLiteral("word"), window.optAnyTerms, false, 72);
        // All 1000 verses are listed while matches stop at 500, and the summary turns red as it
        // does when a limit is hit in limitTurnsTheSummaryRed.
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("500 Matches 1000 Verses"));
        QCOMPARE(window.cboResults->palette().color(QPalette::Text), QColor(Qt::red));
    }

    void stopDuringTheColouring()
    {
        gBibles.Clear();
        ModuleBuilder module;
        // Six "ab" words, so colouring runs long enough for the queued stop to land during it.
        module.verse(1, 1, 1, QStringLiteral("ab ab ab ab ab ab"));
        addBible(QStringLiteral("Letters"), QStringLiteral("b_letters.txt"), module, 0);
        AdvancedSearch &window = open();
        QTimer::singleShot(0, window.cmdStopSearch, [&] { window.cmdStopSearch->click(); });
        search(window, QStringLiteral("a*b"), window.optAnyOrder, false, 72);
        const QString text = window.RT->toPlainText();
        const int first = int(text.indexOf(QStringLiteral("ab")));
        // One batch was coloured before the stop was seen, and it is all that is
        // counted; the second term was never reached.
        QCOMPARE(colourAt(window.RT, first), OleColor::toQColor(gBib1H1));
        // The next "a", three characters on, stays plain, so colouring stopped after the first
        // hit.
        QCOMPARE(colourAt(window.RT, first + 3), OleColor::toQColor(gBib1TC));
        QCOMPARE(summary(window), QStringList{QStringLiteral("1 a")});
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("1 Matches 1 Verses"));
        QCOMPARE(window.MatchCount(), 1);
        QVERIFY(!window.cmdStopSearch->isVisible());
        QVERIFY(!window.ProgressBar1->isVisible());
    }

    void closingDuringASearch()
    {
        AdvancedSearch &window = open();
        // QPointer becomes null once the window is deleted, which lets the test see the close
        // completing later.
        QPointer<AdvancedSearch> alive(&window);
        bool stillOpenAfterClose = false;
        AdvancedSearch::setSourceFactory([&](const Translation &) -> TermSearch::VerseSource {
            return [&](const VerseReader::Visitor &visit) {
                // A close asked for during the scan does not take effect at once; the window is
                // still there and visible, as checked next.
                window.close();
                stillOpenAfterClose = !alive.isNull() && window.isVisible();
                for (int i = 1; i <= 1000; ++i) {
                    if (!visit(Verse{i, 43, 1, i, QStringLiteral("word")}))
                        return false;
                }
                return true;
            };
        });
        search(window, QStringLiteral("word"), window.optAnyTerms, false, 72);
        QVERIFY(stillOpenAfterClose);
        // The pending close stops the scan at the same point the stop button does, 63 lines.
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("63 Matches 63 Verses"));
        // The window is deleted only after the search returns, and QTRY gives the event loop time
        // for that.
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!gAdvancedSearchOpen);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void captionAndChangedFlag_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("savedTo");
        QTest::addColumn<bool>("searched");
        // No discards the note and searches; Cancel skips the search; Yes with a path saves RTF
        // and searches; Yes with an empty path (save dialog refused) does not search.
        QTest::newRow("no") << int(MsgBoxResult::No) << QString() << true;
        QTest::newRow("cancel") << int(MsgBoxResult::Cancel) << QString() << false;
        QTest::newRow("yes, saved") << int(MsgBoxResult::Yes) << QStringLiteral("notes.rtf") << true;
        QTest::newRow("yes, not saved") << int(MsgBoxResult::Yes) << QString() << false;
    }
    void captionAndChangedFlag()
    {
        QFETCH(int, answer);
        QFETCH(QString, savedTo);
        QFETCH(bool, searched);
        AdvancedSearch &window = open();
        // After a search the document counts as unchanged, so only the typing below can mark it
        // changed.
        search(window, QStringLiteral("*"), window.optNone, false, 72);
        QVERIFY(!window.TextChanged());
        window.setWindowTitle(QStringLiteral("somewhere.rtf"));
        // Typing marks the document changed.
        window.RT->setFocus();
        QTest::keyClicks(window.RT, QStringLiteral("my note"));
        QVERIFY(window.TextChanged());

        desk().messageBoxAnswers.push_back(answer);
        const QString path = savedTo.isEmpty() ? QString() : m_fx->path(savedTo);
        // Answer for the save-file dialog; an empty path stands for a dialog that returned no
        // file.
        desk().fileAnswers.push_back(path);
        search(window, QStringLiteral("*"), window.optAnyOrder, false, 43);
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().messageBoxes().first().title,
                 QStringLiteral("Save File ") + MiscHelpers::ProductTitle());
        QCOMPARE(window.RT->toPlainText().contains(QStringLiteral("my note")), !searched);
        QCOMPARE(window.TextChanged(), !searched);
        // A search resets the title to the product title, and a search that does not run leaves
        // the title that was set before.
        QCOMPARE(window.windowTitle(),
                 searched ? MiscHelpers::ProductTitle() : QStringLiteral("somewhere.rtf"));
        if (!path.isEmpty())
            QVERIFY(m_fx->readFile(savedTo).startsWith("{\\rtf"));
        // After a search, closing asks nothing.
        if (searched) {
            QPointer<AdvancedSearch> alive(&window);
            window.close();
            QTRY_VERIFY(alive.isNull());
            // The box count is still 1, so closing after the search asked nothing more.
            QCOMPARE(desk().messageBoxes().size(), 1);
        }
    }

    void closingWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // No closes the window without saving; Cancel keeps it open and the open flag set.
        QTest::newRow("no") << int(MsgBoxResult::No) << true;
        QTest::newRow("cancel") << int(MsgBoxResult::Cancel) << false;
    }
    void closingWithChangesAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        AdvancedSearch &window = open();
        QPointer<AdvancedSearch> alive(&window);
        QTest::keyClicks(window.RT, QStringLiteral("note"));
        desk().messageBoxAnswers.push_back(answer);
        window.close();
        QCOMPARE(desk().messageBoxes().size(), 1);
        QTRY_COMPARE(alive.isNull(), closed);
        QCOMPARE(gAdvancedSearchOpen, !closed);
        if (closed)
            QVERIFY(
                m_fx->settings().contains(QStringLiteral("Settings"), QStringLiteral("AdvancedSearchWidth")));
    }

    // The real reader over module files: a book missing from the module, and more
    // lines than 16 bits count.
    void realModules()
    {
        gBibles.Clear();
        ModuleBuilder module;
        // Books 40 and 42, each with 200 chapters of 100 verses, give 20000 verses a book and
        // 40000 in all; book 41 is left out.
        for (const int book : {40, 42}) {
            for (int chapter = 1; chapter <= 200; ++chapter)
                module.chapter(book, chapter, 100, QStringLiteral(" word"));
        }
        addBible(QStringLiteral("Large"), QStringLiteral("b_large.txt"), module, 0);
        AdvancedSearch &window = open();
        window.setPollInterval(50);
        // Codes 69 and 71 both cover the two books, giving 40000 verses; code 41 finds nothing;
        // code 42 finds Luke's 20000.
        search(window, QStringLiteral("*"), window.optAllVerses, false, 69);
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("40000 Verses"));
        search(window, QStringLiteral("*"), window.optAllVerses, false, 71);
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("40000 Verses"));
        search(window, QStringLiteral("*"), window.optAllVerses, false, 41);
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("0 Verses"));
        search(window, QStringLiteral("*"), window.optAllVerses, false, 42);
        QCOMPARE(window.txtStatusTextR->text(), QStringLiteral("20000 Verses"));
        QCOMPARE(window.RT->toPlainText().left(20), QStringLiteral("LUK 1:1 42.1.1 word\n"));
        // The progress bar's maximum is 40000, the module's verse count, even after the search
        // over Luke's 20000 verses.
        QCOMPARE(window.ProgressBar1->maximum(), 40000);
        // The result and the range copy are written to the scratch folder.
        QVERIFY(m_fx->readFile(QStringLiteral("Scratch/BibTmp_b_large.txt"))
                    .startsWith("LUK 1:1 42.1.1 word\r\n"));
        QVERIFY(m_fx->readFile(QStringLiteral("Scratch/b_large.txt")).contains("42.1.1 word"));
    }

    // A scratch folder that cannot take the copy of the book range (read-only, or
    // on a full disk): the searches, which never read the copy back, give their
    // results, and the reader is told once a run, not at every search.
    void scratchFolderThatCannotBeWrittenIsToldOnce_data() { UnwritableFolder::addRows(); }
    void scratchFolderThatCannotBeWrittenIsToldOnce()
    {
        QFETCH(int, kind);
        gBibles.Clear();
        ModuleBuilder module;
        // John alone, 40 chapters of 20 verses, so both ranges searched below yield the same 800
        // verses.
        for (int chapter = 1; chapter <= 40; ++chapter)
            module.chapter(43, chapter, 20, QStringLiteral(" word"));
        addBible(QStringLiteral("Large"), QStringLiteral("b_large.txt"), module, 0);
        AdvancedSearch &window = open();
        QStringList statuses;
        QString told;
        {
            // The copy of John takes some 28 KB, the settings far less.
            UnwritableFolder scratch(gScratchFolder, UnwritableFolder::Kind(kind), 8192);
            // Skips the test where the system cannot make the folder read-only for the current
            // user.
            if (!scratch.active())
                QSKIP("This system cannot make a folder read-only for this user");
            // John alone, then the Gospels: both ranges are copied.
            for (const int range : {43, 70}) {
                search(window, QStringLiteral("*"), window.optAllVerses, false, range);
                // The last result line is the second-last newline-separated section, because the
                // text ends with a newline.
                statuses << window.txtStatusTextR->text() + QLatin1Char(' ') +
                                window.RT->toPlainText().section(QLatin1Char('\n'), -2, -2);
            }
            // Read while the folder is still unwritable, so the reason it names is checked before
            // the folder is restored.
            told = desk().lastMessage();
            QVERIFY2(scratch.endsWithTheReason(told), qPrintable(told));
        }
        const QString result = QStringLiteral("800 Verses JOH 40:20 43.40.20 word");
        // Both ranges give 800 verses ending at JOH 40:20, so a failed copy does not change the
        // results.
        QCOMPARE(statuses, (QStringList{result, result}));
        QCOMPARE(desk().messageBoxes().size(), 1);
        // One box for both searches, built from message 265 with the path of the range copy.
        QVERIFY2(told.startsWith(GetMsg(0, 265, gScratchFolder + QStringLiteral("b_large.txt"))),
                 qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("Report a Bug")));
        // The range copy is not left behind in the scratch folder.
        QVERIFY(!QFileInfo::exists(gScratchFolder + QStringLiteral("b_large.txt")));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before and
// cleanup after each one and each data row.
QTEST_MAIN(TestAdvancedSearch)
#include "tst_advancedsearch.moc"
