/*
 * Checks that texts the windows take from the message catalogs change from English to Spanish when
 * the interface language is switched at run time, and that the splash verse follows the switch.
 * Each data row pairs an optional opener, run before the switch, with a reader that returns the
 * text a window shows. The expected texts come straight from the catalog files through
 * catalogText, so a fault in the program's own catalog code cannot produce matching results. init
 * builds a fixture with modules installed and messages loaded, and cleanup tears down the main
 * window before the fixture.
 */
#include "bookmarks/PageSetup.h"
#include "bookmarks/frmBookmarkList.h"
#include "bookmarks/frmDocPreview.h"
#include "common/ModuleBuilder.h"
#include "common/PdfTools.h"
#include "common/TestFixture.h"
#include "controls/NewRichText.h"
#include "core/GlobalVars.h"
#include "core/MiscHelpers.h"
#include "core/MsgSupport.h"
#include "mainwindow/BibleBrowser.h"
#include "mainwindow/Indemnity.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/NoBibles.h"
#include "mainwindow/Splash.h"
#include "mainwindow/frmAbout.h"
#include "platform/AppInfo.h"
#include "platform/DefaultInstance.h"
#include "platform/DocumentPrinter.h"
#include "platform/TextFile.h"
#include "preferences/LanguageE.h"
#include "preferences/frmDirlist.h"
#include "preferences/frmLocate.h"
#include "preferences/frmOptions.h"
#include "search/AdvancedSearch.h"
#include "study/Commentaries.h"
#include "study/Dictionary.h"
#include "study/MultiBib.h"
#include "study/frmMP3.h"
#include "study/frmMapViewer.h"
#include "study/frmNameDictionary.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
using Open = std::function<void()>;
using Shown = std::function<QString()>;

// The text of an id as a catalog file of the program folder holds it, read
// without the program's catalog code.
QString catalogText(const QString &language, int category, int id, const QString &argument)
{
    // Category 0 reads the _STD.mes file and any other category reads _FRM.mes. For example,
    // "SPANISH" with category 1 gives gMsgFolder + "SPANISH_FRM.mes".
    const QString path =
        gMsgFolder + language + (category == 0 ? QStringLiteral("_STD.mes") : QStringLiteral("_FRM.mes"));
    // The catalog is decoded as code page 1252, and only CR LF ends a line.
    TextReader reader = TextReader::fromFile(path, 1252, LineEnds::CrLfOnly);
    while (!reader.atEnd()) {
        const QString line = reader.readLine().trimmed();
        // Lines starting with '#' are skipped, and the first line whose first four characters
        // parse to the id wins. Its text starts at the sixth character, so a one-character
        // separator follows the id. "^^" becomes CR LF, the text is trimmed, and then each '%' is
        // replaced by the argument.
        if (!line.startsWith(QLatin1Char('#')) && line.left(4).toInt() == id)
            return line.mid(5)
                .replace(QStringLiteral("^^"), QStringLiteral("\r\n"))
                .trimmed()
                .replace(QLatin1Char('%'), argument);
    }
    // An id that is not found gives an empty string, which the test rejects as a row that cannot
    // tell the languages apart.
    return QString();
}

// Reads a text of a window's default instance, loading the window when it is not.
template <typename Window, typename Read> Shown in(Read read)
{
    // get() is called each time the reader runs, so a read after the switch sees whatever instance
    // exists at that moment.
    return [read] { return read(DefaultInstance<Window>::get()); };
}

// value() returns an empty string when the text has fewer than n + 1 lines.
QString line(const QString &text, int n)
{
    return text.split(QStringLiteral("\r\n")).value(n);
}

QString versionNumbers()
{
    // The version is formatted as major.minor.revision and used as the argument of the splash name
    // text.
    return QStringLiteral("%1.%2.%3")
        .arg(AppInfo::versionMajor())
        .arg(AppInfo::versionMinor())
        .arg(AppInfo::versionRevision());
}
} // namespace

// Declaring these metatypes lets std::function values travel through QTest data columns.
Q_DECLARE_METATYPE(Open)
Q_DECLARE_METATYPE(Shown)

class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFixture> m_fx;
    // The main window is owned here, and gMainForm points at it while it lives.
    std::unique_ptr<MainMenu> m_main;

    TestDesktop &desk() { return m_fx->desk(); }

    void installModules()
    {
        // The Bible gets only two verses, so the reading-pane row, which asks for Isaiah, shows
        // message 46 naming the Bible.
        ModuleBuilder bible;
        bible.verse(1, 1, 1, QStringLiteral("In the beginning"))
            .verse(1, 1, 2, QStringLiteral("And the earth"));
        m_fx->addBible(QStringLiteral("First Bible"), QStringLiteral("b_one.txt"), bible.bytes());
        ModuleBuilder notes;
        notes.verse(1, 1, 1, QStringLiteral("God made it."));
        m_fx->writeFile(QStringLiteral("Modules/Commentary/c_notes.txt"), notes.bytes());
        // Each module file is written first and then registered in its global list, so the study
        // windows find something to open.
        gCommentaries.Add(QStringLiteral("Notes"), QStringLiteral("c_notes.txt"), true, 0);
        m_fx->writeFile(QStringLiteral("Modules/Dictionary/d_one.txt"), "1\tAlpha\tfirst\r\n");
        gDictionaries.Add(QStringLiteral("Dictionary One"), QStringLiteral("d_one.txt"), true, 0);
        m_fx->writeFile(QStringLiteral("Modules/Name/n_names.txt"), "1\tAaron\thigh mountain\r\n");
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_names.txt"), true, 0);
        // The MP3 window reads a file in the ENGLISH subfolder of the MP3 modules.
        m_fx->writeFile(QStringLiteral("Modules/MP3/ENGLISH/genesis.mp3"), "ID3");
    }

    void switchToSpanish() { m_fx->switchInterfaceLanguage(QStringLiteral("SPANISH")); }

    MainMenu &openMain()
    {
        // Any earlier main window is destroyed on replacement, and gMainForm is set before code
        // that reads the global can run.
        m_main = std::make_unique<MainMenu>();
        gMainForm = m_main.get();
        return *m_main;
    }

    static AdvancedSearch &workspace()
    {
        // Each call returns the same instance and shows it again.
        AdvancedSearch &window = AdvancedSearch::Instance();
        window.show();
        return window;
    }

    // A window opened after the switch.
    static void addRow(const char *name, int category, int id, const QString &argument, const Shown &shown)
    {
        // An empty Open tests false, so the test body skips the English check for rows added here.
        QTest::newRow(name) << Open() << shown << category << id << argument;
    }
    // A window open at the switch.
    static void addOpenRow(const char *name, const Open &before, int category, int id, const Shown &shown,
                           const QString &argument = QString())
    {
        QTest::newRow(name) << before << shown << category << id << argument;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpWindowTest();
        // The document printer writes to out.pdf in the fixture folder, for the print-preview and
        // page-setup rows.
        PdfTools::setUpPdfPrinter(DocumentPrinter::printer(), m_fx->path(QStringLiteral("out.pdf")));
        // The favourite-verses file is chosen from the language in use before the messages are
        // reloaded.
        gFavVersesFile = MsgSupport::FavVersesFile(gLanguage);
        installModules();
        MsgSupport::ReloadAllMessages();
    }
    void cleanup()
    {
        // The main window is destroyed and the global cleared before the fixture goes, so no stale
        // pointer outlives the test.
        m_main.reset();
        gMainForm = nullptr;
        m_fx.reset();
    }

    // Each text that a window takes from the catalog shows in Spanish once the
    // reader has switched; windows open at the switch are captioned again.
    void catalogTextsFollowTheSwitch_data()
    {
        QTest::addColumn<Open>("before");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("argument");
        const QString product = MiscHelpers::ProductTitle();
        const QString title = AppInfo::title();

        const Open main = [this] { openMain(); };
        addOpenRow("main window, File", main, 1, 70, [this] { return m_main->zFile->title(); });
        // The main window is shown so that its reading pane fills its text before it is read.
        addOpenRow(
            "reading pane, Isaiah, which the Bible lacks", [this] { openMain().show(); }, 0, 46,
            [this] { return m_main->BibleBrowser1->RichText1->Text().trimmed(); },
            QStringLiteral("First Bible"));
        const Open search = [] { workspace(); };
        addOpenRow("workspace, View", search, 1, 77, [] { return workspace().zView->title(); });
        addOpenRow("workspace, Open tip", search, 1, 27, [] { return workspace().cmdOpen->toolTip(); });
        addOpenRow("workspace, mode frame", search, 1, 135, [] { return workspace().Frame1->title(); });

        // Most captions take the product title as their '%' argument, and rows with {} have no
        // argument.
        addRow("comparison", 1, 20, product, [] { return MultiBib::Open()->windowTitle(); });
        addRow("commentaries", 1, 2, product, [] { return Commentaries::Open()->windowTitle(); });
        addRow("dictionary", 1, 25, product, [] { return Dictionary::Open()->windowTitle(); });
        addRow("names", 1, 1, {}, [] { return frmNameDictionary::Open()->windowTitle(); });
        addRow("maps", 1, 6, product, in<frmMapViewer>([](QWidget &w) { return w.windowTitle(); }));
        addRow("MP3 player", 1, 16, {}, in<frmMP3>([](QWidget &w) { return w.windowTitle(); }));
        addRow("MP3 transfer state", 0, 19, {}, in<frmMP3>([](frmMP3 &w) {
                   // Setting state 4 makes the MP3 window put its transfer-state text, message 19
                   // of category 0, in the status bar.
                   w.Inet_StateChanged(4);
                   return w.StatusBar1->currentMessage();
               }));

        addRow("bookmarks, Go To", 1, 173, {}, [] { return frmBookmarkList::Instance().cmdGoto->text(); });
        // Column 3 of the bookmark list header holds the reference caption.
        addRow("bookmarks, reference column", 1, 179, {},
               [] { return frmBookmarkList::Instance().LV->headerItem()->text(3); });
        addRow("print preview", 1, 7, product, in<frmDocPreview>([](QWidget &w) { return w.windowTitle(); }));
        addRow("page setup", 1, 19, product, in<PageSetup>([](QWidget &w) { return w.windowTitle(); }));

        addRow("options", 1, 24, product, in<frmOptions>([](QWidget &w) { return w.windowTitle(); }));
        addRow("language editor", 1, 161, {}, in<LanguageE>([](LanguageE &w) { return w.cDefault->text(); }));
        addRow("folder, in use", 1, 102, {}, in<frmLocate>([](frmLocate &w) { return w.Label2->text(); }));
        addRow("folder, default", 0, 103, {}, in<frmLocate>([](frmLocate &w) { return w.Label3->text(); }));
        addRow("folder list", 1, 184, {}, in<frmDirlist>([](frmDirlist &w) { return w.cmdDone->text(); }));

        addRow("about", 1, 21, title, in<frmAbout>([](QWidget &w) { return w.windowTitle(); }));
        addRow("about, disclaimer", 0, 92, product,
               in<frmAbout>([](frmAbout &w) { return w.lblDisclaimer->text(); }));
        addRow("licence", 1, 22, product, in<Indemnity>([](QWidget &w) { return w.windowTitle(); }));
        addRow("no Bible", 0, 60, title, in<NoBibles>([](NoBibles &w) { return w.Label3->text(); }));
        // Only the first line of the splash name label is compared with message 99.
        addRow("splash", 0, 99, versionNumbers(),
               in<Splash>([](Splash &w) { return line(w.lblName->text(), 0); }));
    }
    void catalogTextsFollowTheSwitch()
    {
        QFETCH(Open, before);
        QFETCH(Shown, shown);
        QFETCH(int, category);
        QFETCH(int, id);
        QFETCH(QString, argument);
        // The expected texts are read from the files, not from the program's loaded catalog.
        const QString english = catalogText(QStringLiteral("ENGLISH"), category, id, argument);
        const QString spanish = catalogText(QStringLiteral("SPANISH"), category, id, argument);
        // A row whose Spanish text is missing or equal to the English one could pass without any
        // switch, so it fails here.
        QVERIFY2(!spanish.isEmpty() && spanish != english, "the row cannot tell the languages apart");
        // Windows opened before the switch must first show the English text, so the later
        // comparison proves they were recaptioned.
        if (before) {
            before();
            QCOMPARE(shown(), english);
        }
        switchToSpanish();
        QCOMPARE(shown(), spanish);
        // Any message box shown during the switch or the reads fails the row, and its text is
        // reported.
        QVERIFY2(desk().messageBoxes().isEmpty(), qPrintable(desk().lastMessage()));
    }

    // The splash picks its verse from the favourite verses of the language in
    // use, also after a switch without a restart.
    void splashVerseFollowsTheSwitch()
    {
        // A random source that always returns 0.0 makes the splash pick the first favourite verse,
        // which firstVerse reads as the file's first line.
        Splash::setRandomSource([] { return 0.0; });
        const auto firstVerse = [](const QString &language) {
            return TextReader::fromFile(gMsgFolder + MsgSupport::FavVersesFile(language))
                .readLine()
                .trimmed();
        };
        QCOMPARE(DefaultInstance<Splash>::get().lblScripture->text(), firstVerse(QStringLiteral("ENGLISH")));
        // Releasing the splash makes the next get() build a new one, which picks its verse after
        // the switch.
        DefaultInstance<Splash>::release();
        switchToSpanish();
        const QString spanish = firstVerse(QStringLiteral("SPANISH"));
        QVERIFY(spanish != firstVerse(QStringLiteral("ENGLISH")));
        QCOMPARE(DefaultInstance<Splash>::get().lblScripture->text(), spanish);
    }
};

QTEST_MAIN(TestInterfaceLanguage)
#include "tst_interfacelanguage.moc"
