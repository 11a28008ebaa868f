/*
 * Drives the dialog shown when no Bible is available, inside a test fixture whose desktop records
 * message boxes, opened URLs and opened files instead of showing them. Each test gets a fresh
 * fixture from init, with the shipped system definitions copied in. The locate chooser is replaced
 * by a hook that only counts how often it is shown, so no modal window blocks the run. The tests
 * check four things: the captions come from the message catalog, locating asks first, a damaged
 * module list is named in the dialog, and every way out ends the program by throwing ProgramEnded.
 */
#include "common/TestFixture.h"
#include "core/CoreHooks.h"
#include "core/GlobalVars.h"
#include "core/MainStartup.h"
#include "core/MiscHelpers.h"
#include "core/MsgSupport.h"
#include "mainwindow/NoBibles.h"
#include "platform/ChmViewer.h"
#include "platform/DefaultInstance.h"
#include "platform/HelpService.h"
#include "preferences/frmLocate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestNoBibles : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test in init and reset in cleanup, so files written by one test never
    // reach the next.
    std::unique_ptr<TestFixture> m_fx;
    // Counts how often the chooser hook ran; tests read it to tell whether the answer to the
    // locate question led on to the chooser.
    int m_locateOpened = 0;

    TestDesktop &desk() { return m_fx->desk(); }

private Q_SLOTS:
    // Runs before each test. The folders must exist before the shipped definitions are copied into
    // them. The show hook makes the chooser count instead of waiting for a user.
    void init()
    {
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpFolders();
        m_fx->copyShippedData(QStringLiteral("SysDefs"));
        m_locateOpened = 0;
        frmLocate::setShowModal([this] { ++m_locateOpened; });
    }
    void cleanup()
    {
        // Released while the fixture still exists, so a dialog held by the default instance goes
        // before the folders and desktop it was built against.
        DefaultInstance<NoBibles>::release();
        m_fx.reset();
    }

    // Each caption is compared with its catalog text. The three button captions must also differ
    // from each other and none may be empty, so an entry that resolves to nothing, or two buttons
    // sharing one text, fails here.
    void textsComeFromTheCatalog()
    {
        NoBibles dialog;
        // A catalog without one of the texts would have reported it in a message box.
        QVERIFY2(desk().messageBoxes().isEmpty(), qPrintable(desk().lastMessage()));
        QCOMPARE(dialog.windowTitle(), GetMsg(1, 8, MiscHelpers::ProductTitle()));
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("Verbanox")));
        QCOMPARE(dialog.Label3->text(), GetMsg(0, 60, QStringLiteral("Verbanox")));
        QVERIFY(dialog.Label3->text().contains(QStringLiteral("Verbanox")));
        // No percent sign may remain, so the product title argument was put into the text rather
        // than left as a placeholder.
        QVERIFY(!dialog.Label3->text().contains(QLatin1Char('%')));
        QVERIFY(dialog.Label2->text().contains(MiscHelpers::WebSiteAddress()));
        QCOMPARE(dialog.cmdLocate->text(), GetMsg(1, 196));
        QCOMPARE(dialog.Command2->text(), GetMsg(1, 197));
        QCOMPARE(dialog.Command1->text(), GetMsg(1, 198));
        const QSet<QString> captions{dialog.cmdLocate->text(), dialog.Command2->text(),
                                     dialog.Command1->text()};
        QCOMPARE(captions.size(), 3);
        QVERIFY(!captions.contains(QString()));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // The same dialog is clicked twice. With No, one question is shown and the chooser stays
    // closed. With Yes, the counter moves to one.
    void locateAsksFirst()
    {
        NoBibles dialog;
        desk().messageBoxAnswers = {MsgBoxResult::No};
        dialog.cmdLocate_Click();
        QCOMPARE(m_locateOpened, 0);
        QCOMPARE(desk().messageBoxes().size(), 1);
        const TestDesktop::Shown question = desk().messageBoxes().first();
        QCOMPARE(question.text, GetMsg(0, 59, QStringLiteral("Verbanox")));
        QCOMPARE(question.title, dialog.windowTitle());
        QCOMPARE(question.style, 292); // Yes/No, question icon, No by default

        desk().messageBoxAnswers = {MsgBoxResult::Yes};
        dialog.cmdLocate_Click();
        QCOMPARE(m_locateOpened, 1);
    }

    void locatingAFolderWithABibleEndsTheProgram()
    {
        // The chooser's own ending must not be caught on the way out.
        frmLocate::setShowModal([] {
            frmLocate chooser;
            chooser.cmdDefault_Click();
        });
        // A single tab-separated verse line is enough for the folder to count as holding a Bible.
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_kjv.txt"), "1\t1\t1\t1\tIn the beginning\r\n");
        NoBibles dialog;
        desk().messageBoxAnswers = {MsgBoxResult::Yes};
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, dialog.cmdLocate_Click());
        QCOMPARE(desk().lastMessage(), GetMsg(0, 9, QStringLiteral("Verbanox")));
    }

    // When the module list is to blame, the dialog names it and says what could
    // not be read; when the Bibles are merely elsewhere, it suggests locating them.
    void damagedListIsNamed_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("details"); // empty: the usual text
        // Each line that fails to parse is reported with its record and line number and the field
        // count found against the five expected.
        QTest::newRow("garbled") << QByteArray("\x01\xFFgarbage\r\nmore garbage\r\n")
                                 << QStringList{"record 1 (line 1): it has 1 fields instead of 5",
                                                "record 2 (line 2): it has 1 fields instead of 5"};
        // A well-formed list whose only entry the dialog does not take for a Bible still gets the
        // list named, with no detail lines.
        QTest::newRow("no Bible listed") << QByteArray("1700,1,\"Notes\",\"c_notes\",0\r\n") << QStringList{};
        // A list naming a Bible whose file is not on disk gets the ordinary advice instead.
        QTest::newRow("Bibles elsewhere")
            << QByteArray("0,1,\"King James\",\"b_kjv\",0\r\n") << QStringList();
    }
    // The expected text is the catalog message naming the list's full path. When there are
    // details, it is followed by a blank line and the detail lines joined with CRLF; the garbled
    // row thus expects the named text and then its two record lines.
    void damagedListIsNamed()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, details);
        m_fx->writeFile(QStringLiteral("SysDefs/Translations.txt"), list);
        NoBibles dialog;
        const QString text = dialog.Label3->text();
        // This row is picked by its tag because its details column is empty just like the no-Bible
        // row, yet it expects the usual text.
        if (QTest::currentDataTag() == QByteArrayLiteral("Bibles elsewhere")) {
            QCOMPARE(text, GetMsg(0, 60, QStringLiteral("Verbanox")));
            return;
        }
        const QString named = GetMsg(0, 256, gSysDefsFolder + QStringLiteral("Translations.txt"));
        QCOMPARE(text, details.isEmpty() ? named : named + QStringLiteral("\r\n\r\n") + details.join("\r\n"));
    }

    // A garbled list, from start-up through the dialog's advice to a start with a Bible.
    void garbledListHasOneWayOut()
    {
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_kjv.txt"), "1\t1\t1\t1\tIn the beginning\r\n");
        // The good list is read before it is overwritten, so the second start can put it back.
        const QByteArray good = m_fx->readFile(QStringLiteral("SysDefs/Translations.txt"));
        m_fx->writeFile(QStringLiteral("SysDefs/Translations.txt"), "\x01\xFFgarbage\r\n");
        frmLocate::setShowModal([] {
            frmLocate chooser;
            chooser.cmdDefault_Click();
        });
        QString advice;
        int dialogs = 0;
        // The hook replaces the start-up dialog with one built here, so the test can keep its
        // advice and answer both the locate question and the message that follows it.
        CoreHooks::SetNoBiblesDialog([&] {
            ++dialogs;
            NoBibles dialog;
            advice = dialog.Label3->text();
            // Locating the module folder finds no Bible by the same rule, and says
            // why, instead of claiming one and ending the program.
            desk().messageBoxAnswers = {MsgBoxResult::Yes, MsgBoxResult::OK};
            dialog.cmdLocate_Click();
        });
        // With the garbled list, the first start reaches the hook exactly once.
        MainStartup::Main();
        QCOMPARE(dialogs, 1);
        const QString list = gSysDefsFolder + QStringLiteral("Translations.txt");
        QVERIFY2(advice.startsWith(GetMsg(0, 256, list)), qPrintable(advice));
        // The message shown after locating ends with the same naming text, so the chooser applied
        // the dialog's list check instead of accepting the Bible file it found.
        QVERIFY(desk().lastMessage().endsWith(GetMsg(0, 256, list)));

        // The advice: a good copy of the list, and the program starts with its Bible.
        m_fx->writeFile(QStringLiteral("SysDefs/Translations.txt"), good);
        // Clearing the recorded windows leaves only what the second start shows for the check
        // below.
        desk().shown.clear();
        MainStartup::Main();
        // The counter stays at one: with the list restored, the second start never calls the hook.
        QCOMPARE(dialogs, 1);
        QCOMPARE(gBibles.Count(), 1);
        QCOMPARE(gBibles.FileNames(0), QStringLiteral("b_kjv.txt"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // At start, before the main window, nothing can be unsaved: Exit ends at once.
    void exitEndsTheProgram()
    {
        // Exit must not return; the exception carries exit code zero, and no question is asked
        // first.
        NoBibles dialog;
        try {
            dialog.Command1_Click();
            QFAIL("Exit returned");
        } catch (const ProgramEnded &ended) {
            QCOMPARE(ended.exitCode, 0);
        }
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void everyWayOfClosingEndsTheProgram()
    {
        NoBibles dialog;
        dialog.show();
        QCloseEvent close;
        // The close event, reject and Form_Unload are each tried on the same shown dialog, and
        // each must throw.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, dialog.closeEvent(&close));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, dialog.reject()); // Escape
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, dialog.Form_Unload());
    }

    // Both the label's link signal and its click handler open the address, and each adds its own
    // entry to the recorded list.
    void linkOpensTheWebSite()
    {
        NoBibles dialog;
        emit dialog.Label2->linkActivated(MiscHelpers::WebSiteAddress());
        QCOMPARE(desk().openedUrls, QStringList{MiscHelpers::WebSiteAddress()});
        dialog.Label2_Click();
        QCOMPARE(desk().openedUrls.size(), 2);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // The help path points at a file the fixture never creates. The real mouse click goes through
    // the button's signal, and the message must name the missing file while nothing is opened.
    void helpWithoutAHelpFileSaysSo()
    {
        gHelpFile = m_fx->path(QStringLiteral("Help.chm"));
        NoBibles dialog;
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        QVERIFY(desk().openedFiles.isEmpty());
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().lastMessage(), GetMsg(0, 240, gHelpFile));
        QVERIFY(desk().lastMessage().contains(gHelpFile));
    }

    // With a built help file copied in, the help service's own viewer shows it and no file is
    // handed to the desktop.
    void helpOpensTheHelpFile()
    {
        gHelpFile = m_fx->copyBuiltFile(QStringLiteral("Help.chm"));
        NoBibles dialog;
        dialog.Command2_Click();
        QVERIFY(desk().openedFiles.isEmpty());
        QVERIFY(desk().messageBoxes().isEmpty());
        QVERIFY(HelpService::viewer() && HelpService::viewer()->isVisible());
        QCOMPARE(HelpService::viewer()->fileName(), gHelpFile);
        HelpService::viewer()->close();

        // A damaged help file is not taken for success.
        QVERIFY(QFile::remove(gHelpFile));
        // A file holding only these four bytes cannot be opened, so the click must report it and
        // leave the viewer hidden.
        m_fx->writeFile(QStringLiteral("Help.chm"), "ITSF");
        dialog.Command2_Click();
        QCOMPARE(desk().messageBoxes().size(), 1);
        QVERIFY(desk().lastMessage().contains(QStringLiteral("could not be opened")));
        QVERIFY(!HelpService::viewer()->isVisible());
    }
};

QTEST_MAIN(TestNoBibles)
#include "tst_nobibles.moc"
