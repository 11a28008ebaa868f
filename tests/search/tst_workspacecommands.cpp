/*
 * Drives the workspace window (AdvancedSearch) through its menus, toolbar buttons, keys and the
 * shared WorkspaceDocument callbacks, and checks what each command does to the rich text pane, the
 * clipboard, files on disk and the dialogs that the scripted TestDesktop answers. Each test slot
 * gets a fresh TestFixture and in-memory progress log from init, reaches the shared window through
 * open(), and queues answers on desk() before the command that uses them: file names, message box
 * results, print and colour choices. Helpers set the pane's text as unmodified, run searches, swap
 * the verse source so an action lands mid-search, and load a one-row bookmark list whose add and
 * edit dialog answers itself. Data-driven slots pair a _data table with a body that fetches its
 * columns.
 */
#include "bookmarks/PageSetup.h"
#include "bookmarks/frmBookmarkAdd.h"
#include "bookmarks/frmBookmarkList.h"
#include "bookmarks/frmDocPreview.h"
#include "common/ModuleBuilder.h"
#include "common/PdfTools.h"
#include "common/TestFixture.h"
#include "controls/MenuTable.h"
#include "core/BookmarkRecords.h"
#include "core/GlobalNotifier.h"
#include "core/GlobalVars.h"
#include "core/MiscHelpers.h"
#include "core/MsgSupport.h"
#include "core/ProgressLog.h"
#include "core/Translation.h"
#include "mainwindow/MenuTargets.h"
#include "mainwindow/WorkspaceDocument.h"
#include "platform/DefaultInstance.h"
#include "platform/DocumentPrinter.h"
#include "platform/ModalOpener.h"
#include "platform/RichTextBox.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "search/AdvancedSearch.h"
#include "search/FormatToolbar.h"
#include "search/MediaBibleButtons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Builds a tiny Bible of two verses from one chapter; init stores it as the only installed Bible,
// so every search in these tests scans just these two lines.
ModuleBuilder sampleModule()
{
    ModuleBuilder module;
    // Both verses contain "God", so the pattern *God* used by search() and searchWhile() gives
    // exactly two hits.
    module.verse(43, 3, 16, QStringLiteral("For God so loved the world."))
        .verse(43, 3, 17, QStringLiteral("For God sent not his Son."));
    return module;
}

// Reports the enabled state of a menu through its own menu action, which is what the menu bar
// greys out, rather than through the QMenu widget.
bool menuEnabled(const QMenu *menu)
{
    return menu->menuAction()->isEnabled();
}
} // namespace

class TestWorkspaceCommands : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so every test slot starts with its own program
    // folder, desktop and globals.
    std::unique_ptr<TestFixture> m_fx;
    // Replaced by a fresh log in each init; the factory installed there returns a reference to
    // this member, so integrity checks write here and a test can read what they logged.
    MemoryProgressLog m_log;

    // Shortcut to the fixture's scripted desktop, which holds the queued answers and records every
    // dialog and message box shown.
    TestDesktop &desk() { return m_fx->desk(); }

    // AdvancedSearch::Instance() hands back one shared window, so the tests that call open()
    // twice, or call it after Go to has created the window, still work on the same object.
    AdvancedSearch &open()
    {
        AdvancedSearch &window = AdvancedSearch::Instance();
        window.setPollInterval(0);
        window.show();
        return window;
    }

    // Places the caret at the end of the pane and inserts the text there, which adds to the
    // document as typing would and marks it changed.
    void append(AdvancedSearch &window, const QString &text)
    {
        // Without moving the start first, the text would replace whatever selection the previous
        // step left.
        window.RT->setSelStart(window.RT->endPosition());
        window.RT->setSelText(text);
    }

    // The shipped pictures of the CHM and MP3 buttons, in the program folder.
    void copyButtonPictures()
    {
        // The four pictures are copied from the source tree's data folder into the fixture's
        // program folder, where the CHM and MP3 buttons look for them; QVERIFY fails the test if
        // any copy fails, for example when the target already exists.
        for (const char *name : {"c.gif", "cX.gif", "v.bmp", "vX.bmp"})
            QVERIFY(QFile::copy(TestFixture::sourceDir() + QStringLiteral("/data/") + QLatin1String(name),
                                m_fx->path(QLatin1String(name))));
    }
    // Samples the pixel at (12, 12) of a picture file in the program folder, so it can be compared
    // with the same point of a button's icon.
    QColor centreOfFile(const char *name) const
    {
        return QImage(m_fx->path(QLatin1String(name))).pixelColor(12, 12);
    }
    // Renders the button icon at 24×24 and samples (12, 12), the same point centreOfFile reads, so
    // matching colours show the button uses that file's picture.
    static QColor centreOfPicture(const QToolButton *button)
    {
        return button->icon().pixmap(QSize(24, 24)).toImage().pixelColor(12, 12);
    }

    // Sets the text and then clears the modified flag, so TextChanged() starts false; tests use
    // this to prove that a later step, and only that step, marks the document changed.
    void setText(AdvancedSearch &window, const QString &text)
    {
        window.RT->setText(text);
        window.RT->document()->setModified(false);
    }

    // Calls the click handler directly, so the search runs to completion inside this call before
    // the test goes on.
    static void search(AdvancedSearch &window, const QString &pattern)
    {
        window.cboSearch->setEditText(pattern);
        window.cmdSearch_Click();
    }

    // File > Open, answered with a file of the program folder.
    void openFile(AdvancedSearch &window, const QString &relative)
    {
        // The answer is queued before the menu runs, because the Open dialog takes the next queued
        // file answer when the command asks for a name.
        desk().fileAnswers.push_back(m_fx->path(relative));
        window.Menus().run(QStringLiteral("mFileOpen"));
    }

    // Searches for *God* in a source that does the action while the search runs:
    // during the scan, or (duringScan false) once the scan is done and the two
    // hits it gave are being coloured.
    static void searchWhile(AdvancedSearch &window, bool duringScan, const std::function<void()> &action)
    {
        // Replaces the verse source for every later search in this test; the factory ignores the
        // translation and returns a source that runs the action and then visits two fixed verses.
        AdvancedSearch::setSourceFactory([&window, duringScan, action](const Translation &) {
            return TermSearch::VerseSource([&window, duringScan, action](const VerseReader::Visitor &visit) {
                // With duringScan the action runs before any verse is visited, while the scan is
                // still in progress; otherwise the action is posted with a zero-delay timer on the
                // window, so it runs only when the event loop is next processed, after the scan
                // returns its hits.
                if (duringScan)
                    action();
                else
                    QTimer::singleShot(0, &window, action);
                // The && stops at the first visit that returns false, so a visitor that asks to
                // stop after the first verse never sees the second.
                return visit(Verse{1, 43, 3, 16, QStringLiteral("For God so loved the world.")}) &&
                       visit(Verse{2, 43, 3, 17, QStringLiteral("For God sent not his Son.")});
            });
        });
        // The source is read only once the search starts, so the factory must be set before this
        // call.
        search(window, QStringLiteral("*God*"));
    }

    // The psalm's bookmark, "Psalm 23" in psalm.rtf, read into the bookmark list.
    void loadPsalmBookmark()
    {
        // One bookmark row as five quoted, comma-separated fields ending in CRLF; the last field
        // names the document file, which is written into the Bookmarks folder next.
        m_fx->writeFile(QStringLiteral("Bookmarks.txt"),
                        "\"Psalm 23\",\"Comfort\",\"01-Jan-2023\",\"PSA 023:001\",\"psalm.rtf\"\r\n");
        m_fx->writeFile(QStringLiteral("Bookmarks/psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        // Reads the file just written into the shared bookmark records; Register is not called
        // here, unlike setUpBookmarkList.
        BookmarkRecords::LoadBookmarks();
    }

    // The bookmark list shown with its first bookmark selected.
    static frmBookmarkList &firstBookmarkSelected()
    {
        // The list is a single shared window; it is shown before SelectRow so Go to, Edit, Update
        // and Delete act on row 0.
        frmBookmarkList &list = frmBookmarkList::Instance();
        list.show();
        list.SelectRow(0);
        return list;
    }

    // The real bookmark list with one bookmark, "Psalm" in psalm.rtf; its add and
    // edit dialog gives the title and a reference and is answered with OK.
    void setUpBookmarkList(const QString &title)
    {
        // Same row layout as loadPsalmBookmark, with the title "Psalm" and an empty second field.
        m_fx->writeFile(QStringLiteral("Bookmarks.txt"),
                        "\"Psalm\",\"\",\"01-Jan-2024\",\"PSA 023:001\",\"psalm.rtf\"\r\n");
        m_fx->writeFile(QStringLiteral("Bookmarks/psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        // Registers the list before loading, so the bookmark records and the workspace can reach
        // it from the start.
        frmBookmarkList::Register();
        BookmarkRecords::LoadBookmarks();
        // Replaces the modal add/edit dialog: whenever a command would open it, this lambda shows
        // the shared dialog, fills the title given here plus GEN 1:1, and presses OK. For example,
        // "Sermon" leads Add to write Bookmarks/Sermon.rtf, and editing to "Psalm 23" renames the
        // document to Bookmarks/Psalm23.rtf.
        ModalOpener<frmBookmarkAdd>::replace([title] {
            frmBookmarkAdd &dialog = frmBookmarkAdd::Instance();
            dialog.show();
            dialog.tTitle->setText(title);
            dialog.cboBook->setEditText(QStringLiteral("GEN"));
            dialog.tChapter->setText(QStringLiteral("1"));
            dialog.tVerse->setText(QStringLiteral("1"));
            dialog.cmdOK->click();
        });
    }

    // A click of the mouse on the place before the character at the position.
    static void clickAt(AdvancedSearch &window, int position)
    {
        // Builds a cursor at the position only to ask where the pane draws the caret for it; the
        // click lands in the middle of that caret rectangle.
        QTextCursor cursor(window.RT->document());
        cursor.setPosition(position);
        QTest::mouseClick(window.RT->viewport(), Qt::LeftButton, {}, window.RT->cursorRect(cursor).center());
        // Checks that the click really put the caret there, so a test that follows does not rely
        // on a mis-placed click.
        QCOMPARE(window.RT->SelStart(), position);
    }

private slots:
    void init()
    {
        // Fresh fixture and window setup first, because every later step in init writes into its
        // program folder.
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpWindowTest();
        // Installs the sample module as the only Bible, stored as bytes in the given code page.
        m_fx->addBible(QStringLiteral("Sample Bible"), QStringLiteral("b_sample.txt"),
                       sampleModule().bytes(1252));
        m_log = MemoryProgressLog();
        // The lambda captures this, so the log it returns is the member reset on the line above.
        SetProgressLogFactory([this]() -> ProgressLog & { return m_log; });
        // Must come before any open(), so the workspace is registered when the tests create it and
        // the bookmark list and document registry can find it.
        AdvancedSearch::Register();
        // Starts each test with an empty clipboard, so Paste begins disabled and the paste tests
        // see only what they put there.
        QGuiApplication::clipboard()->clear();
    }
    // Destroying the fixture here ends each slot's window, files and desktop before the next init
    // builds new ones.
    void cleanup() { m_fx.reset(); }

    void menusAreBuiltUnderTheWorkspacesNames()
    {
        AdvancedSearch &window = open();
        QStringList titles;
        // Collects the top-level menu titles in menu-bar order; six are expected.
        for (const QAction *menu : window.menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{GetMsg(1, 70), GetMsg(1, 66), GetMsg(1, 77), GetMsg(1, 92),
                                      GetMsg(1, 103), GetMsg(1, 115)}));
        for (const char *name : {"mFileSaveAs", "mFilePrint", "mFileClose", "mEditCut", "mEditWrapText",
                                 "mViewMultiBible", "mViewNames", "mViewBookmarks", "mIntegrityAll"})
            QVERIFY2(window.Menus().action(QLatin1String(name)), name);
        QVERIFY(!window.Menus().action(QStringLiteral("mWindowMultiBible")));
        QVERIFY(!window.Menus().action(QStringLiteral("mViewMp3Bibles")));
        // The caption carries a tab and the shortcut text after the translated label, so the menu
        // shows Ctrl+X in its own column.
        QCOMPARE(window.Menus().action(QStringLiteral("mEditCut"))->text(),
                 GetMsg(1, 67) + QStringLiteral("\tCtrl+X"));
        // Pictures by the shared numbering; Save As has none.
        QVERIFY(!window.Menus().action(QStringLiteral("mEditCut"))->icon().isNull());
        QVERIFY(!window.Menus().action(QStringLiteral("mFilePrint"))->icon().isNull());
        QVERIFY(window.Menus().action(QStringLiteral("mFileSaveAs"))->icon().isNull());
        // Windows that have not registered stay disabled, in the menu and on the toolbar.
        QVERIFY(!window.Menus().action(QStringLiteral("mFilePageSetup"))->isEnabled());
        QVERIFY(!window.Menus().action(QStringLiteral("mViewMultiBible"))->isEnabled());
        QVERIFY(!window.cmdBibMulti->isEnabled());
        // The toolbar tooltip comes from a different message number than the menu caption checked
        // above.
        QCOMPARE(window.cmdCut->toolTip(), GetMsg(1, 30));
    }

    void languageChangeRecaptionsTheMenus()
    {
        AdvancedSearch &window = open();
        // With message numbers on, each caption is prefixed by F, its number and =; the File menu,
        // titled by message 70 in the previous test, must then start with F70=.
        gShowMsgNumbers = true;
        // Only the notification triggers the recaptioning; setting the flag alone changes nothing
        // already shown.
        gNotifier->NotifyOfEvent(GlobalNotifier::InternationalChanged);
        QVERIFY(window.zFile->title().startsWith(QStringLiteral("F70=")));
        QVERIFY(
            window.Menus().action(QStringLiteral("mFileSaveAs"))->text().startsWith(QStringLiteral("F61=")));
        QVERIFY(window.Menus()
                    .action(QStringLiteral("mViewMultiBible"))
                    ->text()
                    .startsWith(QStringLiteral("F78=")));
        // Toolbar tooltips are recaptioned by the same notification as the menus.
        QVERIFY(window.cmdOpen->toolTip().startsWith(QStringLiteral("F27=")));
    }

    void registeredWindowsOpenFromTheMenuAndToolbar()
    {
        // Stands in for the multi-Bible window; the registered factory returns it, so the test can
        // check whether the button showed it.
        QWidget multi;
        int pageSetups = 0;
        int previews = 0;
        // Each registration gives three slots: the first returns a window to show, the third is a
        // callback to run; the counters show how many times each callback was called.
        MenuTargets::Register(MenuTargets::MultiBib, {[&]() -> QWidget * { return &multi; }, {}, {}});
        MenuTargets::Register(MenuTargets::PageSetup, {{}, {}, [&] { ++pageSetups; }});
        MenuTargets::Register(MenuTargets::PrintPreview, {{}, {}, [&] { ++previews; }});
        // The targets are registered before open(), so the window enables its commands for them as
        // it is built.
        AdvancedSearch &window = open();
        QVERIFY(window.cmdBibMulti->isEnabled());
        window.cmdBibMulti->click();
        QVERIFY(multi.isVisible());
        window.mFilePageSetup_Click();
        window.mFilePrintPreview_Click();
        QCOMPARE(pageSetups, 1);
        QCOMPARE(previews, 1);
        // The windows beside the workspace reach its document through the registry.
        QCOMPARE(WorkspaceDocument::Get().pane(), window.RT);
        // Disabled by hand first, so the next line is shown to be what enables it again.
        window.mEditWrapText->setEnabled(false);
        WorkspaceDocument::Get().enableWrapText();
        QVERIFY(window.mEditWrapText->isEnabled());
        // None of these commands may have raised a message box.
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // File, Edit, Tools and the document's buttons wait while a search runs; View stays.
    void busyStateLocksTheCommands()
    {
        AdvancedSearch &window = open();
        // Text is put on the clipboard so Paste would be enabled if a search did not lock it;
        // without it, the false for Paste during the search would prove nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        QList<bool> during;
        // The source records every state while the scan is running, the only time the search is
        // busy, then visits one verse so the search has one hit.
        AdvancedSearch::setSourceFactory([&](const Translation &) -> TermSearch::VerseSource {
            return [&](const VerseReader::Visitor &visit) {
                // The order is File, Edit, Tools, View, Save, Paste, Stop visible, format bar; the
                // lists compared on the following lines follow it.
                during = {menuEnabled(window.zFile),         menuEnabled(window.zEdit),
                          menuEnabled(window.zTools),        menuEnabled(window.zView),
                          window.cmdSave->isEnabled(),       window.cmdPaste->isEnabled(),
                          window.cmdStopSearch->isVisible(), window.FormatBar()->isEnabled()};
                return visit(Verse{1, 43, 3, 16, QStringLiteral("For God so loved the world.")});
            };
        });
        window.cboSearch->setEditText(QStringLiteral("God"));
        window.optAnyTerms->setChecked(true);
        // The handler returns only after the search is done, so during is filled by then.
        window.cmdSearch_Click();
        QCOMPARE(during, (QList<bool>{false, false, false, true, false, false, true, false}));
        const QList<bool> after{menuEnabled(window.zFile),        menuEnabled(window.zEdit),
                                menuEnabled(window.zTools),       menuEnabled(window.zView),
                                window.cmdSave->isEnabled(),      window.cmdPaste->isEnabled(),
                                window.cmdStopSearch->isVisible()};
        // After the search every command is enabled again and the Stop button is hidden; the
        // format bar's state is not part of this list.
        QCOMPARE(after, (QList<bool>{true, true, true, true, true, true, false}));
    }

    // In the document the formatting keys win over the window's Alt+C mnemonic
    // (Ignore &Case); the window's commands run once, whoever sees the key first.
    void keysOfTheDocument()
    {
        AdvancedSearch &window = open();
        // The window must be active for the key events sent to the pane to go through its
        // shortcuts at all.
        window.activateWindow();
        setText(window, QStringLiteral("centre me"));
        window.RT->setFocus();
        window.RT->setSelStart(2);
        const bool ignoreCase = window.chkIgnoreCase->isChecked();
        // Alt+C sent to the pane must centre the current paragraph and leave the Ignore Case box
        // unchanged, so the test stores its state before the key.
        QTest::keyClick(window.RT, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(window.chkIgnoreCase->isChecked(), ignoreCase);
        QCOMPARE(window.RT->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        // The key only formats: no letter c is typed into the text.
        QCOMPARE(window.RT->toPlainText(), QStringLiteral("centre me"));
        window.RT->setSelStart(0);
        window.RT->setSelLength(6);
        // With "centre" (positions 0 to 5) selected, Ctrl+B makes the whole selection bold and
        // marks the document changed.
        QTest::keyClick(window.RT, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(window.RT->SelBold(), QVariant(true));
        QVERIFY(window.TextChanged());
        // Ctrl+F opens an input box that takes this answer; the search finds "me" at 7 in "centre
        // me", after the bold selection, and desk().shown records the one input box.
        desk().inputAnswers.push_back(QStringLiteral("me"));
        QTest::keyClick(window.RT, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(desk().shown.size(), 1);
        QCOMPARE(window.RT->SelStart(), 7);
        // Ctrl+W turns Wrap Text off, since it starts checked.
        QTest::keyClick(window.RT, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window.mEditWrapText->isChecked());
        // Ctrl+A selects all nine characters, which in turn enables Cut.
        QTest::keyClick(window.RT, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window.RT->SelLength(), 9);
        QVERIFY(window.cmdCut->isEnabled());
    }

    // Quick turns after the window opens, one step a second afterwards.
    void searchButtonSlowsDown()
    {
        AdvancedSearch &window = open();
        // A new window ticks every 100 ms.
        QCOMPARE(window.Timer1->interval(), 100);
        const qint64 first = window.cmdSearch->icon().cacheKey();
        // The first tick already swaps the search button's picture, shown by a new icon cache key.
        window.Timer1_Timer();
        QVERIFY(window.cmdSearch->icon().cacheKey() != first);
        // The loop runs ticks 1 to 70; with the call above that makes 71 ticks, after which the
        // interval must be 1000 ms.
        for (int tick = 1; tick < 8 * 9 - 1; ++tick)
            window.Timer1_Timer();
        QCOMPARE(window.Timer1->interval(), 1000);
        QCOMPARE(window.lblStatusTextL->text().right(4), QStringLiteral("2024"));
    }

    void pasteFollowsTheClipboard()
    {
        AdvancedSearch &window = open();
        // init cleared the clipboard, so Paste starts disabled.
        QVERIFY(!window.Menus().action(QStringLiteral("mEditPaste"))->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("notes"));
        // No call to the window is made between setting the clipboard and the check: the window
        // follows the clipboard's changes by itself.
        QVERIFY(window.Menus().action(QStringLiteral("mEditPaste"))->isEnabled());
        QVERIFY(window.cmdPaste->isEnabled());
        QGuiApplication::clipboard()->clear();
        QVERIFY(!window.cmdPaste->isEnabled());
        // A picture on the clipboard also enables Paste.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        QVERIFY(window.Menus().action(QStringLiteral("mEditPaste"))->isEnabled());
        // Ownership of the mime data passes to the clipboard, so it is not deleted here.
        auto *rtf = new QMimeData;
        // RTF given only as raw text/rtf data still counts as something to paste.
        rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1 x}");
        QGuiApplication::clipboard()->setMimeData(rtf);
        QVERIFY(window.cmdPaste->isEnabled());
    }

    void editCommandsFollowTheSelectionAndMarkChanges()
    {
        AdvancedSearch &window = open();
        // Starts unmodified and with nothing selected, so Cut and Copy begin disabled.
        setText(window, QStringLiteral("alpha beta"));
        QVERIFY(!window.cmdCut->isEnabled());
        QVERIFY(!window.Menus().action(QStringLiteral("mEditCopy"))->isEnabled());
        // Select All enables Cut and Delete because a selection now exists.
        window.mEditSelectAll_Click();
        QVERIFY(window.cmdCut->isEnabled());
        QVERIFY(window.Menus().action(QStringLiteral("mEditDelete"))->isEnabled());
        window.RT->setSelStart(0);
        window.RT->setSelLength(6);
        // Cutting the first six characters of "alpha beta" leaves "beta" and puts "alpha " on the
        // clipboard.
        window.mEditCut_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("beta"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha "));
        QVERIFY(window.TextChanged());
        QVERIFY(window.cmdUndo->isEnabled());
        // Undo brings back the cut text; the modified flag is cleared afterwards so the paste's
        // own change can be checked.
        window.mEditUndo_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("alpha beta"));
        window.RT->document()->setModified(false);
        window.RT->setSelStart(10);
        // Pasting at 10, the end of "alpha beta", appends the clipboard's "alpha ".
        window.mEditPaste_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("alpha betaalpha "));
        QVERIFY(window.TextChanged());
        window.RT->document()->setModified(false);
        window.RT->setSelStart(0);
        // With the caret at 0 and nothing selected, Delete removes the one character after the
        // caret: "alpha betaalpha " becomes "lpha betaalpha ".
        window.mEditDelete_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("lpha betaalpha "));
        QVERIFY(window.TextChanged());
    }

    // Rich text comes back with its formatting, pictures as pictures, HTML only as its text.
    void pasteTakesRichTextPicturesAndPlainText()
    {
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("bold plain"));
        window.RT->setSelStart(0);
        window.RT->setSelLength(4);
        // Only "bold" (0 to 3) is made bold, so the pasted copy can be told apart from the plain
        // text around it.
        window.RT->setSelBold(true);
        window.mEditCopy_Click();
        // Copy must put RTF on the clipboard; that is what keeps the bold when pasted.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
        window.RT->setSelStart(10);
        // Pasted at the end, "bold" is added after "bold plain", and its four characters at 10 to
        // 13 must still be bold.
        window.mEditPaste_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("bold plainbold"));
        window.RT->setSelStart(10);
        window.RT->setSelLength(4);
        QCOMPARE(window.RT->SelBold(), QVariant(true));

        // The HTML carries bold but Paste must take only its plain text.
        auto *html = new QMimeData;
        html->setHtml(QStringLiteral("<b>web</b>"));
        html->setText(QStringLiteral("web"));
        QGuiApplication::clipboard()->setMimeData(html);
        // Selecting 5 to 9 ("plain") makes the paste replace it: "bold plainbold" becomes "bold
        // webbold", and "web" at 5 to 7 is not bold.
        window.RT->setSelStart(5);
        window.RT->setSelLength(5);
        window.mEditPaste_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("bold webbold"));
        window.RT->setSelStart(5);
        window.RT->setSelLength(3);
        QCOMPARE(window.RT->SelBold(), QVariant(false));

        // A picture pasted at the start becomes an embedded object, which the plain text shows as
        // one object-replacement character.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(picture);
        window.RT->setSelStart(0);
        window.mEditPaste_Click();
        QCOMPARE(window.RT->toPlainText().at(0), QChar(QChar::ObjectReplacementCharacter));
    }

    void typingMarksTheDocumentChanged()
    {
        AdvancedSearch &window = open();
        // An empty, unmodified document, so any change must come from the typing.
        setText(window, QString());
        QVERIFY(!window.TextChanged());
        window.RT->setFocus();
        // Real key clicks on the focused pane, not setText, so the same path as a user's typing
        // marks the change.
        QTest::keyClicks(window.RT, QStringLiteral("note"));
        QCOMPARE(window.RT->Text(), QStringLiteral("note"));
        QVERIFY(window.TextChanged());
    }

    void findAndFindNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        // Each list gives the selection start after Find and after each Find Next; the selection
        // length is always the length of the search text.
        QTest::addColumn<QList<int>>("found"); // Find, then Find Next until not found
        // Lower-case text found by an upper-case search: Find ignores case.
        QTest::newRow("hit at the very start") << "abc abc"
                                               << "ABC" << QList<int>{0, 4};
        // After a one-letter hit, Find Next starts one character on, so "aaa" gives 0, 1 and 2.
        QTest::newRow("one character moves on") << "aaa"
                                                << "a" << QList<int>{0, 1, 2};
        // A straight apostrophe in the search matches the typographic one: "lord's" is found at 4
        // in "the Lord’s “word”".
        QTest::newRow("straight quote for typographic") << "the Lord\u2019s \u201Cword\u201D"
                                                        << "lord's" << QList<int>{4};
        QTest::newRow("double quotes") << "say \u201Cword\u201D"
                                       << "\"word\"" << QList<int>{4};
        // The CRLF between paragraphs counts as one position: "one" (0 to 2), break at 3, "two" (4
        // to 6), space at 7, and the second "one" at 8.
        QTest::newRow("across paragraphs") << "one\r\ntwo one"
                                           << "one" << QList<int>{0, 8};
        // No hit at all: Find itself shows the not-found message, so the loop below never runs.
        QTest::newRow("not there") << "abc"
                                   << "x" << QList<int>{};
    }
    void findAndFindNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QList<int>, found);
        AdvancedSearch &window = open();
        setText(window, text);
        // Find asks for the text through an input box, which takes this queued answer.
        desk().inputAnswers.push_back(find);
        window.mEditFind_Click();
        for (int i = 0; i < found.size(); ++i) {
            if (i > 0)
                window.mEditFindNext_Click();
            QCOMPARE(window.RT->SelStart(), found[i]);
            QCOMPARE(window.RT->SelLength(), int(find.size()));
        }
        // Past the last match (at once when there is none) the text is not found.
        if (!found.isEmpty()) {
            QVERIFY(desk().messageBoxes().isEmpty());
            window.mEditFindNext_Click();
        }
        // Exactly one message, the not-found one, for any row.
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().lastMessage(), GetMsg(0, 50));
    }

    // Find begins where the reader last clicked, with a new text too, and goes on
    // from its last match; a new document begins at its top.
    void findStartsAtTheLastClick()
    {
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("for a for a"));
        // Clicking at 5 in "for a for a" puts the caret just after the first "a", so Find "for"
        // skips the first "for" and selects the one at 6.
        clickAt(window, 5);
        desk().inputAnswers.push_back(QStringLiteral("for"));
        window.mEditFind_Click();
        QCOMPARE(window.RT->SelStart(), 6);
        // A new search text goes on from the last match at 6, so the next "a" is the one at 10,
        // not the one at 4.
        desk().inputAnswers.push_back(QStringLiteral("a"));
        window.mEditFind_Click();
        QCOMPARE(window.RT->SelStart(), 10);
        // A new click resets the start: from 0, "a" is found at 4.
        clickAt(window, 0);
        desk().inputAnswers.push_back(QStringLiteral("a"));
        window.mEditFind_Click();
        QCOMPARE(window.RT->SelStart(), 4);
        QVERIFY(desk().messageBoxes().isEmpty());
        // A search gives a new document: Find Next starts at its top.
        window.cboSearch->setEditText(QStringLiteral("*"));
        window.optAllVerses->setChecked(true);
        window.cboBooks->setCurrentIndex(71);
        window.cmdSearch_Click();
        desk().inputAnswers.push_back(QStringLiteral("for"));
        window.mEditFind_Click();
        QVERIFY(desk().messageBoxes().isEmpty());
        const QString plain = window.RT->toPlainText();
        QCOMPARE(window.RT->SelStart(), int(plain.indexOf(QStringLiteral("For"))));
        // The hit must lie in the first line, before the first newline, proving the search did not
        // go on from a position in the old text.
        QVERIFY(window.RT->SelStart() < plain.indexOf(QLatin1Char('\n')));
    }

    // Another document in the pane: the alignment and bullet buttons show the
    // paragraph at its caret, not the one they showed before.
    void formatButtonsFollowAnotherDocument_data()
    {
        QTest::addColumn<QString>("how");
        // Whether the new document's first paragraph is centred; when it is not, Left must be
        // checked instead.
        QTest::addColumn<bool>("centred");
        QTest::newRow("search result") << "search" << false;
        QTest::newRow("opened centred file") << "open" << true;
    }
    void formatButtonsFollowAnotherDocument()
    {
        QFETCH(QString, how);
        QFETCH(bool, centred);
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("my notes"));
        FormatToolbar &bar = *window.FormatBar();
        // Centred and bulleted by the toolbar, so the buttons show a state the new document does
        // not have.
        bar.cmdCentreJ->click();
        bar.cmdBullet->click();
        QVERIFY(bar.cmdCentreJ->isChecked() && bar.cmdBullet->isChecked());
        // Cleared so the search or Open that follows does not ask about unsaved notes.
        window.RT->document()->setModified(false);
        if (how == QLatin1String("search")) {
            search(window, QStringLiteral("*God*"));
            // The search result starts with the first verse's reference and is neither centred nor
            // bulleted.
            QVERIFY(window.RT->Text().startsWith(QStringLiteral("JOH 3:16")));
        } else {
            // An RTF file whose one paragraph is centred by the \qc control word.
            m_fx->writeFile(QStringLiteral("centred.rtf"), "{\\rtf1\\qc Centred\\par}");
            openFile(window, QStringLiteral("centred.rtf"));
            QCOMPARE(window.RT->Text(), QStringLiteral("Centred"));
        }
        QCOMPARE(bar.cmdCentreJ->isChecked(), centred);
        QCOMPARE(bar.cmdLeftJ->isChecked(), !centred);
        QVERIFY(!bar.cmdRightJ->isChecked());
        QVERIFY(!bar.cmdBullet->isChecked());
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void wrapTextWidths_data()
    {
        QTest::addColumn<bool>("inches");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("right");
        QTest::addColumn<double>("rightMargin");
        QTest::addColumn<double>("indent");
        // At 56.7 twips per millimetre: a 190 mm page is 10773 twips, a 15 mm right margin 850.5,
        // so the line ends at 10773 − 850.5; a 20 mm left margin gives an indent of 1134.
        QTest::newRow("190/20/15 mm") << false << false << 190.f << 20.f << 15.f << 10773.0 - 850.5 << 1134.0;
        // At 1440 twips per inch: 8.5 in is 12240, 0.5 in is 720, and a 1 in left margin gives
        // 1440.
        QTest::newRow("8.5/1/0.5 in") << true << false << 8.5f << 1.f << 0.5f << 12240.0 - 720.0 << 1440.0;
        // Fit to window ignores the page numbers: no fixed right margin and no indent.
        QTest::newRow("fit to window") << false << true << 190.f << 20.f << 15.f << 0.0 << 0.0;
    }
    void wrapTextWidths()
    {
        QFETCH(bool, inches);
        QFETCH(bool, fit);
        QFETCH(float, width);
        QFETCH(float, left);
        QFETCH(float, right);
        QFETCH(double, rightMargin);
        QFETCH(double, indent);
        // The page globals must be set before open(), since the window reads them when wrapping.
        gCM_IN = inches;
        gFitToDesktop = fit;
        gWidthPage = width;
        gMarginLeft = left;
        gMarginRight = right;
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("first\r\nsecond\r\nthird"));
        // A selection inside "second" that must survive the wrap toggles.
        window.RT->setSelStart(7);
        window.RT->setSelLength(3);
        QVERIFY(window.mEditWrapText->isChecked());
        window.mEditWrapText_Click(); // off
        QVERIFY(!window.mEditWrapText->isChecked());
        // With wrapping off, the pane uses this fixed wide right margin.
        QCOMPARE(window.RT->RightMargin(), 128000.f);
        window.mEditWrapText_Click(); // on
        QVERIFY(qAbs(window.RT->RightMargin() - rightMargin) < 1);
        // Every paragraph takes the indent (through pixels, so within one pixel).
        for (int position : {0, 7, 14}) {
            window.RT->setSelStart(position);
            // The indent is stored through pixel units, so it may differ by up to 16 twips, a
            // little over one pixel at 96 DPI (15 twips).
            QVERIFY2(qAbs(window.RT->SelIndent() - indent) <= 16,
                     qPrintable(QString::number(window.RT->SelIndent())));
        }
        window.RT->setSelStart(7);
        window.RT->setSelLength(3);
        window.mEditWrapText_Click();
        // Toggling wrap must keep the selection where it was.
        QCOMPARE(window.RT->SelStart(), 7);
        QCOMPARE(window.RT->SelLength(), 3);
    }

    void printsTheWholeDocumentToPdf()
    {
        AdvancedSearch &window = open();
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("Line %1 of the notes").arg(i);
        setText(window, lines.join(QStringLiteral("\r\n")));
        const QString pdf = m_fx->path(QStringLiteral("all.pdf"));
        // The shared document printer writes to this PDF file; the queued answer picks all pages
        // and the same file.
        PdfTools::setUpPdfPrinter(DocumentPrinter::printer(), pdf);
        desk().printAnswers.push_back(TestDesktop::PrintAnswer{QPrinter::AllPages, 0, 0, pdf});
        window.Menus().run(QStringLiteral("mFilePrint"));
        QCOMPARE(desk().printDialogs.size(), 1);
        // 120 lines do not fit one page, so at least two pages show the whole document was
        // printed.
        QVERIFY(PdfTools::pageCount(pdf) >= 2);
        QCOMPARE(PdfTools::firstLine(pdf, 1).trimmed(), QStringLiteral("Line 1 of the notes"));

        // With text selected the whole document prints all the same, also when
        // the printer's range is the selection.
        const int start = int(window.RT->toPlainText().indexOf(QStringLiteral("Line 50 ")));
        window.RT->setSelStart(start);
        window.RT->setSelLength(int(QStringLiteral("Line 50 of the notes").size()));
        const QString whole = m_fx->path(QStringLiteral("selection.pdf"));
        desk().printAnswers.push_back(TestDesktop::PrintAnswer{QPrinter::Selection, 0, 0, whole});
        window.Menus().run(QStringLiteral("mFilePrint"));
        // Same page count and same first line as the all-pages print, so the selection range is
        // ignored.
        QCOMPARE(PdfTools::pageCount(whole), PdfTools::pageCount(pdf));
        QCOMPARE(PdfTools::firstLine(whole, 1).trimmed(), QStringLiteral("Line 1 of the notes"));
        // Printing leaves the selection as it was.
        QCOMPARE(window.RT->SelText(), QStringLiteral("Line 50 of the notes"));

        // A cancelled dialog prints nothing and says nothing; Print Setup only sets the printer up.
        window.Menus().run(QStringLiteral("mFilePrint"));
        QCOMPARE(desk().printDialogs.size(), 3);
        const QString setUp = m_fx->path(QStringLiteral("setup.pdf"));
        desk().printAnswers.push_back(TestDesktop::PrintAnswer{QPrinter::AllPages, 0, 0, setUp});
        // Print Setup shows a dialog of its own and takes the queued answer, but must not print to
        // the file it names.
        window.mFilePrintSetup_Click();
        QCOMPARE(desk().printDialogs.size(), 4);
        QCOMPARE(desk().printDialogs.last().title, QStringLiteral("Print Setup"));
        QVERIFY(!QFile::exists(setUp));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void nameLookUpQuietWhileSearching()
    {
        // One tab-separated entry: a number, the name Aaron and its meaning "light".
        m_fx->writeFile(QStringLiteral("Modules/Name/n_names.txt"), "1\tAaron\tlight\r\n");
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_names.txt"), true, 0);
        AdvancedSearch &window = open();
        // Recomputes the enabled and checked states, so Integrate Names sees the dictionary added
        // after init.
        window.Menus().ApplyEnabling();
        QVERIFY(window.mIntegrateNames->isChecked());
        setText(window, QStringLiteral("Moses and Aaron went"));
        // Selecting 10 to 14 of "Moses and Aaron went" picks "Aaron", and the lookup shows its
        // meaning as one message.
        window.RT->setSelStart(10);
        window.RT->setSelLength(5);
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().lastMessage(), QStringLiteral("light"));
        // Two letters are not a name.
        window.RT->setSelLength(2);
        QCOMPARE(desk().messageBoxes().size(), 1);
        // With the menu item unchecked, selecting the whole name again looks nothing up.
        window.mIntegrateNames->setChecked(false);
        window.RT->setSelStart(10);
        window.RT->setSelLength(5);
        QCOMPARE(desk().messageBoxes().size(), 1);
    }

    void integrateNamesIsOffWithoutANamesDictionary()
    {
        AdvancedSearch &window = open();
        // With no names dictionary added, the command is disabled and unchecked from the start.
        QVERIFY(!window.mIntegrateNames->isEnabled());
        QVERIFY(!window.mIntegrateNames->isChecked());
    }

    // New, Open and closing ask about unsaved notes; every answer keeps or saves them as it says.
    void unsavedNotesAreAskedFor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        // Empty means the Save As dialog is answered with no name, that is cancelled.
        QTest::addColumn<QString>("saveTo"); // the Save As dialog's answer; empty cancels it
        // Whether the command goes ahead: the notes are replaced, or for Close the window is gone.
        QTest::addColumn<bool>("replaced");
        // Four answers for each of three commands, twelve rows in all.
        for (const char *command : {"mFileNew", "mFileOpen", "mFileClose"}) {
            const QString name = QLatin1String(command);
            // No discards the notes and the command goes ahead; Cancel stops it; Yes goes ahead
            // only if the Save As dialog gets a name.
            QTest::addRow("%s, no", command) << name << int(MsgBoxResult::No) << QString() << true;
            QTest::addRow("%s, cancel", command) << name << int(MsgBoxResult::Cancel) << QString() << false;
            QTest::addRow("%s, yes and saved", command)
                << name << int(MsgBoxResult::Yes) << "kept.rtf" << true;
            QTest::addRow("%s, yes but the dialog cancelled", command)
                << name << int(MsgBoxResult::Yes) << QString() << false;
        }
    }
    void unsavedNotesAreAskedFor()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, replaced);
        // The file Open loads when the command goes ahead.
        m_fx->writeFile(QStringLiteral("other.txt"), "other text");
        AdvancedSearch &window = open();
        setText(window, QString());
        window.RT->setFocus();
        // Typed, not set, so the notes count as changed and every command must ask about them.
        QTest::keyClicks(window.RT, QStringLiteral("my notes"));
        QVERIFY(window.TextChanged());
        desk().messageBoxAnswers.push_back(answer);
        // The Save As answer is queued first, since Yes asks for a name before Open asks for its
        // file.
        if (answer == MsgBoxResult::Yes)
            desk().fileAnswers.push_back(saveTo.isEmpty() ? QString() : m_fx->path(saveTo));
        if (command == QStringLiteral("mFileOpen"))
            desk().fileAnswers.push_back(m_fx->path(QStringLiteral("other.txt")));
        // Close may delete the window, so the test watches it through a guarded pointer instead of
        // touching it afterwards.
        QPointer<AdvancedSearch> alive(&window);
        window.Menus().run(command);
        QCOMPARE(desk().messageBoxes().size(), 1);
        // One question each time, with the same unsaved-notes message for every command.
        QCOMPARE(desk().messageBoxes().first().text, GetMsg(0, 51));
        if (!saveTo.isEmpty()) {
            // The notes are saved as RTF, whatever the command.
            QVERIFY(m_fx->readFile(saveTo).startsWith("{\\rtf"));
            if (command == QStringLiteral("mFileClose"))
                QVERIFY(!m_fx->readFile(saveTo).isEmpty());
        }
        if (command == QStringLiteral("mFileClose")) {
            // The window may be deleted later from the event loop, so the check retries until the
            // pointer matches what the row expects.
            QTRY_COMPARE(alive.isNull(), replaced);
            return;
        }
        // The notes remain exactly when the command was stopped.
        QCOMPARE(window.RT->toPlainText().contains(QStringLiteral("my notes")), !replaced);
        if (replaced && command == QStringLiteral("mFileNew"))
            QCOMPARE(window.windowTitle(), GetMsg(1, 17, MiscHelpers::ProductTitle()));
        if (replaced && command == QStringLiteral("mFileOpen")) {
            QCOMPARE(window.RT->toPlainText(), QStringLiteral("other text"));
            QVERIFY(window.windowTitle().contains(QStringLiteral("other.txt")));
        }
    }

    // File > Save writes to the document's file; the toolbar's Save always asks for a name.
    void saveFromTheMenuAndFromTheToolbar()
    {
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("note"));
        desk().fileAnswers.push_back(m_fx->path(QStringLiteral("first.rtf")));
        // The document has no file yet, so the menu's Save asks for a name; the caption then names
        // the file.
        window.mFileSave_Click();
        QCOMPARE(window.windowTitle(), m_fx->path(QStringLiteral("first.rtf")));
        window.RT->setSelStart(4);
        window.RT->setSelText(QStringLiteral(" more"));
        // The document now has a file, so Save writes without asking: only the first dialog is
        // recorded.
        window.mFileSave_Click();
        QCOMPARE(desk().shown.size(), 1);
        QVERIFY(m_fx->readFile(QStringLiteral("first.rtf")).contains("note more"));
        desk().fileAnswers.push_back(m_fx->path(QStringLiteral("second.rtf")));
        // The toolbar button asks for a name even though the document has a file, and the later
        // check shows the document is no longer changed after it.
        window.cmdSave->click();
        QCOMPARE(desk().shown.size(), 2);
        QVERIFY(m_fx->readFile(QStringLiteral("second.rtf")).contains("note more"));
        QVERIFY(!window.TextChanged());
    }

    // A bookmark's document shown by the bookmark list's Go to is the file Save
    // writes to, under its caption, and stays so when the bookmark renames it; a
    // search result after it has no file.
    void documentOpenedByABookmarkIsSavedToItsFile()
    {
        AdvancedSearch &window = open();
        const WorkspaceDocument::Access &access = WorkspaceDocument::Get();
        // The workspace fills in all three callbacks of the registry when it opens.
        QVERIFY(access.showFile && access.askToSave && access.fileRenamed);
        setText(window, QStringLiteral("kept"));
        // askToSave asks about the changed notes; with No it returns 0 and nothing is saved.
        desk().messageBoxAnswers.push_back(MsgBoxResult::No);
        QCOMPARE(access.askToSave(), 0);
        m_fx->writeFile(QStringLiteral("Bookmarks/psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        const QString psalm = m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"));
        // Loads the file as the document: unchanged, and captioned with the file's path and the
        // product title.
        access.showFile(psalm);
        QCOMPARE(window.RT->Text(), QStringLiteral("The Lord is my shepherd"));
        QVERIFY(!window.TextChanged());
        QCOMPARE(window.windowTitle(), psalm + QStringLiteral(" - ") + MiscHelpers::ProductTitle());
        append(window, QStringLiteral(", kept"));
        window.mFileSave_Click();
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks/psalm.rtf")).contains("kept"));
        // The only dialog recorded so far is the question askToSave showed.
        QCOMPARE(desk().shown.size(), 1); // the question only: Save asked for no name

        const QString renamed = m_fx->path(QStringLiteral("Bookmarks/psalm23.rtf"));
        QVERIFY(QFile::rename(psalm, renamed));
        // A rename of some other file leaves the caption alone; after the save it shows the path
        // alone.
        access.fileRenamed(m_fx->path(QStringLiteral("Bookmarks/other.rtf")), psalm);
        QCOMPARE(window.windowTitle(), psalm);
        // Renaming the shown file moves the document to the new name; the file was already renamed
        // on disk by the test.
        access.fileRenamed(psalm, renamed);
        QCOMPARE(window.windowTitle(), renamed);
        append(window, QStringLiteral(" again"));
        window.mFileSave_Click();
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks/psalm23.rtf")).contains("again"));
        // Save writes to the new name only, and creates nothing under the old one.
        QVERIFY(!QFile::exists(psalm));
        QCOMPARE(desk().shown.size(), 1);

        // A search result replaces the document and has no file, so its caption is the product
        // title alone.
        search(window, QStringLiteral("*"));
        QCOMPARE(window.windowTitle(), MiscHelpers::ProductTitle());
        append(window, QStringLiteral(" note"));
        // The empty answer cancels the Save dialog, so the renamed file must not get the new text.
        desk().fileAnswers.push_back(QString());
        window.mFileSave_Click();
        QCOMPARE(desk().shown.last().kind, QStringLiteral("save"));
        QVERIFY(!m_fx->readFile(QStringLiteral("Bookmarks/psalm23.rtf")).contains("note"));
    }

    void goToDuringASearchStopsIt_data()
    {
        QTest::addColumn<bool>("duringScan");
        // Whether Active Update is on while the search runs; only the colouring rows use it.
        QTest::addColumn<bool>("activeUpdate");
        QTest::newRow("during the scan") << true << false;
        QTest::newRow("while the hits are coloured") << false << false;
        QTest::newRow("while the hits are coloured on the screen") << false << true;
    }
    // Go to while a search runs asks nothing of the empty document the search put
    // up, and stops the search: the bookmark stays, under its caption, and Save
    // writes to it.
    void goToDuringASearchStopsIt()
    {
        QFETCH(bool, duringScan);
        QFETCH(bool, activeUpdate);
        AdvancedSearch &window = open();
        // Set before the search, so colouring runs in the chosen mode.
        window.chkActiveUpd->setChecked(activeUpdate);
        m_fx->writeFile(QStringLiteral("Bookmarks/psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        const QString psalm = m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"));
        bool askedNothing = false;
        // The action records whether the empty search document counted as unchanged when Go to
        // arrived, then shows the bookmark's file through the registry as Go to does.
        searchWhile(window, duringScan, [&] {
            askedNothing = !window.TextChanged();
            WorkspaceDocument::Get().showFile(psalm);
        });
        // Go to must leave no search running, whichever phase it came in.
        QVERIFY(!window.SearchRunning());
        QVERIFY(askedNothing);
        QCOMPARE(window.RT->Text(), QStringLiteral("The Lord is my shepherd"));
        QCOMPARE(window.windowTitle(), psalm + QStringLiteral(" - ") + MiscHelpers::ProductTitle());
        QVERIFY(!window.TextChanged());
        append(window, QStringLiteral(", my notes"));
        window.mFileSave_Click();
        // Save writes straight to the bookmark's file without any dialog, proving the file became
        // the document's.
        QVERIFY(desk().shown.isEmpty());
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks/psalm.rtf")).contains("my notes"));
        // Undo history is turned on again after the stopped search.
        QVERIFY(window.RT->document()->isUndoRedoEnabled());
    }

    void bookmarkCopyDuringASearchWritesNothing_data()
    {
        QTest::addColumn<bool>("duringScan");
        QTest::newRow("during the scan") << true;
        QTest::newRow("while the hits are coloured") << false;
    }
    // Add or Update while a search runs would write the empty or half-made result
    // over the bookmark's document: the reader is told instead, and it stays.
    void bookmarkCopyDuringASearchWritesNothing()
    {
        QFETCH(bool, duringScan);
        AdvancedSearch &window = open();
        const QByteArray notes = "{\\rtf1 The Lord is my shepherd}";
        m_fx->writeFile(QStringLiteral("Bookmarks/psalm.rtf"), notes);
        const QString psalm = m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"));
        bool copied = true;
        // saveCopy is what Add and Update call; during the search it must refuse and return false.
        searchWhile(window, duringScan, [&] { copied = WorkspaceDocument::Get().saveCopy(psalm); });
        QVERIFY(!copied);
        QCOMPARE(m_fx->readFile(QStringLiteral("Bookmarks/psalm.rtf")), notes);
        QCOMPARE(desk().messageBoxes().size(), 1);
        // One message tells the reader why nothing was written.
        QCOMPARE(desk().lastMessage(), GetMsg(0, 296));
        // Once the search is over, the result can be kept for the bookmark.
        QVERIFY(WorkspaceDocument::Get().saveCopy(psalm));
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks/psalm.rtf")).contains("loved"));
    }

    void bookmarkCopiesLeaveTheNotesToBeSaved_data()
    {
        QTest::addColumn<bool>("ownFile"); // the document shown is the bookmark's
        QTest::newRow("Update of another bookmark") << false;
        QTest::newRow("Update of the bookmark shown") << true;
    }
    // Update writes the document to the bookmark's file; it is unchanged
    // afterwards only when that is the file its caption names, and otherwise
    // closing the workspace asks and Yes saves to that file.
    void bookmarkCopiesLeaveTheNotesToBeSaved()
    {
        QFETCH(bool, ownFile);
        m_fx->writeFile(QStringLiteral("notes.rtf"), "{\\rtf1 My notes}");
        // One bookmark, psalm.rtf; the title given only matters if the add/edit dialog is opened.
        setUpBookmarkList(QStringLiteral("Sermon"));
        AdvancedSearch &window = open();
        const QString shown =
            m_fx->path(ownFile ? QStringLiteral("Bookmarks/psalm.rtf") : QStringLiteral("notes.rtf"));
        if (ownFile) {
            // Shown through the registry as Go to would; the other row opens notes.rtf through
            // File > Open.
            WorkspaceDocument::Get().showFile(shown);
        } else {
            desk().fileAnswers.push_back(shown);
            window.Menus().run(QStringLiteral("mFileOpen"));
        }
        // Kept to prove that Update does not write the shown file when it is not the bookmark's.
        const QByteArray before = TextFiles::readAll(shown);
        const QString caption = window.windowTitle();
        append(window, QStringLiteral(" and more"));
        frmBookmarkList &list = frmBookmarkList::Instance();
        list.show();
        list.SelectRow(0);
        // Update copies the document into the bookmark's file, whatever file the caption names.
        list.cmdUpdate->click();
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks/psalm.rtf")).contains("and more"));
        QCOMPARE(window.windowTitle(), caption);
        // Only when the caption names the bookmark's file does the copy count as saving the
        // document.
        QCOMPARE(window.TextChanged(), !ownFile);
        if (ownFile)
            return;
        QCOMPARE(TextFiles::readAll(shown), before);
        desk().messageBoxAnswers.push_back(MsgBoxResult::Yes);
        QPointer<AdvancedSearch> alive(&window);
        // Closing asks about the notes; Yes writes them to notes.rtf, the file the caption names.
        window.close();
        QCOMPARE(desk().messageBoxes().last().text, GetMsg(0, 51));
        QVERIFY(TextFiles::readAll(shown).contains("and more"));
        // The window is deleted from the event loop, so the check retries until the pointer is
        // null.
        QTRY_VERIFY(alive.isNull());
    }

    void addMakesUntitledNotesTheBookmarks_data()
    {
        QTest::addColumn<bool>("ownFile"); // the notes were opened from a file
        QTest::newRow("untitled notes") << false;
        QTest::newRow("notes opened from a file") << true;
    }
    // Add stores the document as the new bookmark's. Untitled notes then are that
    // bookmark's, as Go to shows it: nothing is left unsaved (Go to right after
    // asks nothing), and Save writes to the bookmark. Notes with a file of their
    // own keep it: they stay changed, and Save writes to that file.
    void addMakesUntitledNotesTheBookmarks()
    {
        QFETCH(bool, ownFile);
        const QByteArray before = "{\\rtf1 My notes}";
        m_fx->writeFile(QStringLiteral("notes.rtf"), before);
        const QString notes = m_fx->path(QStringLiteral("notes.rtf"));
        setUpBookmarkList(QStringLiteral("Sermon"));
        AdvancedSearch &window = open();
        if (ownFile) {
            desk().fileAnswers.push_back(notes);
            window.Menus().run(QStringLiteral("mFileOpen"));
        }
        append(window, QStringLiteral(" and more"));
        frmBookmarkList::Instance().show();
        // Add opens the replaced dialog, which gives the title "Sermon" and OK, so the document is
        // written to Bookmarks/Sermon.rtf.
        frmBookmarkList::Instance().cmdAdd->click();
        const QString sermon = m_fx->path(QStringLiteral("Bookmarks/Sermon.rtf"));
        QVERIFY(TextFiles::readAll(sermon).contains("and more"));
        // Untitled notes become the bookmark's saved document; notes with their own file stay
        // changed.
        QCOMPARE(window.TextChanged(), ownFile);
        QCOMPARE(window.windowTitle(),
                 (ownFile ? notes : sermon) + QStringLiteral(" - ") + MiscHelpers::ProductTitle());
        append(window, QStringLiteral(", kept"));
        // Counts the dialogs so far, so the check after Save shows it asked for nothing.
        const qsizetype asked = desk().shown.size();
        window.mFileSave_Click();
        QCOMPARE(desk().shown.size(), asked);
        // Save writes to the bookmark's file for the untitled row, and to notes.rtf for the opened
        // file, never to both.
        QCOMPARE(TextFiles::readAll(sermon).contains("and more, kept"), !ownFile);
        QCOMPARE(TextFiles::readAll(notes).contains("and more, kept"), ownFile);
    }

    // The bookmark shown is renamed in the bookmark list (its title edited): the
    // caption names the new file, Save writes there without asking, and no
    // file is left under the old name.
    void saveFollowsARenamedBookmark()
    {
        setUpBookmarkList(QStringLiteral("Psalm 23"));
        AdvancedSearch &window = open();
        // Go to shows psalm.rtf as the document.
        firstBookmarkSelected().cmdGoto->click();
        append(window, QStringLiteral(", my notes"));
        // Edit opens the replaced dialog, which sets the title to "Psalm 23"; the bookmark's
        // document is then renamed to Bookmarks/Psalm23.rtf.
        firstBookmarkSelected().cmdEdit->click();
        const QString renamed = m_fx->path(QStringLiteral("Bookmarks/Psalm23.rtf"));
        QCOMPARE(window.windowTitle(), renamed + QStringLiteral(" - ") + MiscHelpers::ProductTitle());
        // The rename keeps the typed notes unsaved.
        QVERIFY(window.TextChanged());
        window.mFileSave_Click();
        // Save asks nothing and writes to the new file.
        QVERIFY(desk().shown.isEmpty());
        QVERIFY(TextFiles::readAll(renamed).contains("my notes"));
        // The old file is gone: the document was moved, not copied.
        QVERIFY(!QFileInfo::exists(m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"))));
        QVERIFY(!window.TextChanged());
    }

    void deletedBookmarkLeavesNotesWithoutAFile_data()
    {
        QTest::addColumn<bool>("elsewhere"); // deleted by another copy sharing the list
        QTest::addColumn<bool>("typed");     // a line typed after the delete
        QTest::addColumn<QString>("saveTo"); // the Save dialog's answer; empty cancels it
        // Four rows: deleted in this list or by another copy, text typed after the deletion or
        // not, and the Save dialog named or cancelled.
        QTest::newRow("typed into, saved under a name") << false << true << "kept.rtf";
        QTest::newRow("typed into, the name not given") << false << true << "";
        QTest::newRow("left as it was, saved under a name") << false << false << "kept.rtf";
        QTest::newRow("deleted by the other copy, typed into, saved under a name")
            << true << true << "kept.rtf";
    }
    // The bookmark shown is deleted in the bookmark list, or by another copy whose
    // deletion the list takes in when it saves: its text stays as notes without a
    // file, under a new document's caption, and the end of the program asks for a
    // name instead of writing the deleted bookmark's file.
    void deletedBookmarkLeavesNotesWithoutAFile()
    {
        QFETCH(bool, elsewhere);
        QFETCH(bool, typed);
        QFETCH(QString, saveTo);
        setUpBookmarkList(QStringLiteral("Psalm 23"));
        AdvancedSearch &window = open();
        const QString psalm = m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"));
        firstBookmarkSelected().cmdGoto->click();
        QCOMPARE(window.windowTitle(), psalm + QStringLiteral(" - ") + MiscHelpers::ProductTitle());
        if (elsewhere) {
            // A second set of records, read from the same bookmark file, removes row 0 and saves,
            // as another running copy of the program would.
            BookmarkRecords other;
            QVERIFY(other.Read());
            other.Remove(0);
            other.Save();
            // The other copy's deletion of the document file is done by hand here.
            QVERIFY(QFile::remove(psalm));
            // Closing the list makes it save, and in doing so it takes in the other copy's
            // deletion.
            frmBookmarkList::Instance().cmdClose->click();
        } else {
            // Yes answers the delete confirmation below.
            desk().messageBoxAnswers.push_back(MsgBoxResult::Yes);
            firstBookmarkSelected().cmdDelete->click();
            QCOMPARE(desk().messageBoxes().last().title, QStringLiteral("Confirm Delete"));
        }
        QVERIFY(!QFileInfo::exists(psalm));
        // The bookmark file is left with no rows.
        QVERIFY(m_fx->readFile(QStringLiteral("Bookmarks.txt")).isEmpty());
        // The caption becomes that of a new document, yet the text stays in the pane.
        QCOMPARE(window.windowTitle(), GetMsg(1, 17, MiscHelpers::ProductTitle()));
        QCOMPARE(window.RT->Text(), QStringLiteral("The Lord is my shepherd"));
        if (typed) {
            window.RT->setFocus();
            window.RT->setSelStart(window.RT->endPosition());
            QTest::keyClicks(window.RT, QStringLiteral(", my notes"));
        }
        // Even without typing the notes count as changed, since they no longer have a file.
        QVERIFY(window.TextChanged());

        // The program ends: Yes to saving the notes, then the Save dialog.
        const qsizetype asked = desk().messageBoxes().size();
        desk().messageBoxAnswers.push_back(MsgBoxResult::Yes);
        desk().fileAnswers.push_back(saveTo.isEmpty() ? QString() : m_fx->path(saveTo));
        // mayEndProgram asks about the notes, takes Yes, then shows the Save dialog; it returns
        // true only when that dialog got a name.
        QCOMPARE(WorkspaceDocument::Get().mayEndProgram(), !saveTo.isEmpty());
        QCOMPARE(desk().messageBoxes().size(), asked + 1);
        QCOMPARE(desk().messageBoxes().last().text, GetMsg(0, 51));
        QCOMPARE(desk().shown.last().kind, QStringLiteral("save"));
        // The deleted bookmark's file is never written again, even when the Save dialog was
        // cancelled.
        QVERIFY(!QFileInfo::exists(psalm));
        if (saveTo.isEmpty())
            return;
        QVERIFY(m_fx->readFile(saveTo).contains(typed ? "shepherd, my notes" : "shepherd"));
        // After saving, the caption is the path of the file just written.
        QCOMPARE(window.windowTitle(), m_fx->path(saveTo));
    }

    void bookmarkDeletedElsewhereIsNotMadeAgain_data()
    {
        QTest::addColumn<bool>("update"); // the bookmark list's Update, not File > Save
        QTest::newRow("File > Save") << false;
        QTest::newRow("Update in the list") << true;
    }
    // Another copy deleted the bookmark shown, and the list has not taken that in
    // yet: neither Save nor Update writes its document again, as a file that no
    // bookmark names. The reader is told; Save asks for a name, Update takes the
    // deletion into the list.
    void bookmarkDeletedElsewhereIsNotMadeAgain()
    {
        QFETCH(bool, update);
        setUpBookmarkList(QStringLiteral("Psalm 23"));
        AdvancedSearch &window = open();
        const QString psalm = m_fx->path(QStringLiteral("Bookmarks/psalm.rtf"));
        firstBookmarkSelected().cmdGoto->click();
        // The other copy deletes the bookmark and its file while this list still holds the row.
        BookmarkRecords other;
        QVERIFY(other.Read());
        other.Remove(0);
        other.Save();
        QVERIFY(QFile::remove(psalm));
        append(window, QStringLiteral(", my notes"));
        // Used by the Save row only: after the message, Save asks for a name and gets kept.rtf.
        desk().fileAnswers.push_back(m_fx->path(QStringLiteral("kept.rtf")));
        if (update)
            firstBookmarkSelected().cmdUpdate->click();
        else
            window.mFileSave_Click();

        QVERIFY(!QFileInfo::exists(psalm));
        // The message names the missing file by its native path.
        QCOMPARE(desk().messageBoxes().last().text, GetMsg(0, 297, QDir::toNativeSeparators(psalm)));
        // Update also resets the document to a new, untitled one; Save leaves it as kept.rtf.
        QCOMPARE(window.windowTitle(), update ? GetMsg(1, 17, MiscHelpers::ProductTitle())
                                              : m_fx->path(QStringLiteral("kept.rtf")));
        // Update takes the deletion into the list, leaving no rows; Save does not touch the list,
        // so it still holds one.
        QCOMPARE(BookmarkRecords::Instance().Count(), update ? 0 : 1);
        if (!update)
            QVERIFY(m_fx->readFile(QStringLiteral("kept.rtf")).contains("shepherd, my notes"));
    }

    // Integrity Check > All empties the document: the notes' file is no longer
    // the one Save writes to, so Save asks for a name.
    void integrityCheckOfAllLeavesTheNotesFileAlone()
    {
        m_fx->writeFile(QStringLiteral("notes.rtf"), "{\\rtf1 My notes}");
        AdvancedSearch &window = open();
        // The notes come from a file, so Save would write to it before the check.
        openFile(window, QStringLiteral("notes.rtf"));
        // The answer to any question is not queued, but the notes are unchanged after opening, so
        // nothing is asked.
        window.mIntegrityAll_Click();
        QCOMPARE(window.windowTitle(), GetMsg(1, 17, MiscHelpers::ProductTitle()));
        append(window, QStringLiteral("check"));
        // Clears the Open dialog's record, so the count below covers only what Save shows.
        desk().shown.clear();
        desk().fileAnswers.push_back(QString());
        window.mFileSave_Click();
        QCOMPARE(desk().shown.size(), 1);
        QCOMPARE(desk().shown.first().kind, QStringLiteral("save"));
        // The original file keeps its bytes exactly.
        QCOMPARE(m_fx->readFile(QStringLiteral("notes.rtf")), QByteArray("{\\rtf1 My notes}"));
    }

    void layoutAndPrintingLeaveASavedDocumentSaved_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("page setup, OK") << "page setup OK";
        QTest::newRow("page setup, Cancel") << "page setup Cancel";
        QTest::newRow("print preview, closed") << "preview Close";
        QTest::newRow("print preview, printed") << "preview Print";
        QTest::newRow("print") << "print";
        // Wrap Text is clicked twice, so it ends where it began.
        QTest::newRow("wrap text off and on") << "wrap";
    }
    // Laying the page out and printing are no edits: the saved notes stay saved,
    // and the next search asks nothing.
    void layoutAndPrintingLeaveASavedDocumentSaved()
    {
        QFETCH(QString, command);
        // A fixed layout in inches: an 8 in page with 1 in margins on both sides.
        gFitToDesktop = false;
        gCM_IN = true;
        gWidthPage = 8;
        gMarginLeft = gMarginRight = 1;
        PageSetup::Register();
        frmDocPreview::Register();
        const QString pdf = m_fx->path(QStringLiteral("out.pdf"));
        // Replaces the modal page setup: it presses cmdINDEX (the row's OK) or Cancel on the
        // shared dialog.
        PageSetup::setShowModal([&] {
            PageSetup &dialog = DefaultInstance<PageSetup>::get();
            (command.endsWith(QLatin1String("OK")) ? dialog.cmdINDEX : dialog.cmdCancel)->click();
        });
        // Replaces the modal preview: it presses Print or Close, by the row's last word.
        frmDocPreview::setShowModal([&] {
            frmDocPreview &preview = DefaultInstance<frmDocPreview>::get();
            if (command.endsWith(QLatin1String("Print")))
                preview.cmdPrint->click();
            else
                preview.cmdClose->click();
        });
        // Used only by the rows that print; the others leave it queued.
        desk().printAnswers.push_back(TestDesktop::PrintAnswer{QPrinter::AllPages, 0, 0, pdf});
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("My notes\r\nin two paragraphs"));
        desk().fileAnswers.push_back(m_fx->path(QStringLiteral("notes.rtf")));
        // The notes are saved first, so any change that follows would show as TextChanged and as a
        // question before the search.
        window.mFileSave_Click();
        const QByteArray saved = m_fx->readFile(QStringLiteral("notes.rtf"));
        // Clears the Save dialog's record; only dialogs from the command itself are recorded after
        // this.
        desk().shown.clear();

        if (command.startsWith(QLatin1String("page setup")))
            window.mFilePageSetup_Click();
        else if (command.startsWith(QLatin1String("preview")))
            window.mFilePrintPreview_Click();
        else if (command == QLatin1String("print"))
            window.Menus().run(QStringLiteral("mFilePrint"));
        else
            for (int i = 0; i < 2; ++i)
                window.mEditWrapText_Click();

        QVERIFY(!window.TextChanged());
        // Only the rows whose command contains "rint" print: "print" and "preview Print" do, the
        // page setup and wrap rows do not.
        QCOMPARE(QFileInfo::exists(pdf), command.contains(QLatin1String("rint")));
        search(window, QStringLiteral("*"));
        // The search asks nothing, proving the document is still seen as saved.
        QVERIFY(desk().messageBoxes().isEmpty());
        QCOMPARE(m_fx->readFile(QStringLiteral("notes.rtf")), saved);
    }

    // Whether anything is drawn on screen left of the text of the paragraph's
    // first line: where its bullet stands.
    static bool drawnLeftOfText(RichTextBox &pane, int paragraph)
    {
        // The caret rectangle at the start of the paragraph marks its first line: its vertical
        // extent and where the text begins.
        const QRect caret = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(paragraph)));
        const QImage shot = pane.viewport()->grab().toImage();
        // The paper colour is sampled near the right edge, on the same line, where nothing is
        // drawn.
        const QColor paper = shot.pixelColor(shot.width() - 2, caret.center().y());
        // Scans every row of the caret's line from the left edge to two pixels short of the caret;
        // a grey level more than 80 away from the paper counts as drawn. For example, with the
        // caret at x = 30, columns 0 to 28 are scanned.
        for (int y = std::max(0, caret.top()); y <= caret.bottom(); ++y)
            for (int x = 0; x < caret.left() - 1; ++x)
                if (qAbs(qGray(shot.pixel(x, y)) - qGray(paper.rgb())) > 80)
                    return true;
        return false;
    }

    // Laying the page out moves the page's margin only: the bullets stay drawn in
    // their room, the reader's indents stay, and the bullet button still works.
    void pageLayoutKeepsHowParagraphsLook_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("first run, fit to window") << "fit";
        QTest::newRow("margin of 20 mm") << "20 mm";
        QTest::newRow("wrap text off") << "wrap off";
    }
    void pageLayoutKeepsHowParagraphsLook()
    {
        QFETCH(QString, layout);
        PageSetup::Register();
        PageSetup::setShowModal([&] {
            PageSetup &dialog = DefaultInstance<PageSetup>::get();
            if (layout == QLatin1String("20 mm")) {
                dialog.optCM->setChecked(true);
                dialog.cboWidth->setEditText(QStringLiteral("190"));
                dialog.cboLeft->setEditText(QStringLiteral("20"));
                dialog.cboRight->setEditText(QStringLiteral("15"));
            }
            dialog.cmdINDEX->click();
        });
        AdvancedSearch &window = open();
        // A fixed size, so the pane is wide enough for the bullets and indents to be seen.
        window.resize(900, 600);
        RichTextBox &pane = *window.RT;
        FormatToolbar &bar = *window.FormatBar();
        setText(window, QStringLiteral("First point\r\nSecond point\r\nPlain line\r\nIndented line"));
        // Selects from the start of paragraph first to the last character of paragraph last; the
        // −1 leaves out the block's end-of-paragraph position.
        const auto selectParagraphs = [&pane](int first, int last) {
            pane.setSelStart(pane.document()->findBlockByNumber(first).position());
            const QTextBlock end = pane.document()->findBlockByNumber(last);
            pane.setSelLength(end.position() + end.length() - 1 - pane.SelStart());
        };
        // The first two paragraphs get bullets, the fourth an extra indent; the third stays plain
        // and shows the page margin alone.
        selectParagraphs(0, 1);
        bar.cmdBullet->click();
        selectParagraphs(3, 3);
        bar.cmdIndentMore->click();
        const auto margin = [&pane](int paragraph) {
            return pane.document()->findBlockByNumber(paragraph).blockFormat().leftMargin();
        };
        // Paragraph 2 is plain, so its left margin is the page margin; differences from it are the
        // reader's indent and the bullets' room.
        const qreal ownIndent = margin(3) - margin(2);
        const qreal bulletRoom = margin(0) - margin(2);
        QVERIFY(ownIndent > 0 && bulletRoom > 0);
        QVERIFY(drawnLeftOfText(pane, 0) && drawnLeftOfText(pane, 1));

        if (layout == QLatin1String("wrap off"))
            window.mEditWrapText_Click();
        else
            window.mFilePageSetup_Click();
        // Lets the pane lay the document out again before its margins are read and its pixels
        // grabbed.
        QApplication::processEvents();

        if (layout == QLatin1String("20 mm"))
            QVERIFY2(qAbs(margin(2) * Twips::perPixelX() - 20 * 56.7) < 2,
                     qPrintable(QString::number(margin(2))));
        else
            QCOMPARE(margin(2), 0.0);
        QVERIFY(drawnLeftOfText(pane, 0));
        QVERIFY(drawnLeftOfText(pane, 1));
        QVERIFY(!drawnLeftOfText(pane, 2));
        // The page margin moved, but the indent and the bullet room kept their exact sizes.
        QCOMPARE(margin(3) - margin(2), ownIndent);
        QCOMPARE(margin(0) - margin(2), bulletRoom);

        // The bullet button shows the bullets, and its next click takes them off.
        pane.setSelStart(0);
        // With the caret in the first paragraph, the bullet button shows it is bulleted.
        QVERIFY(bar.cmdBullet->isChecked());
        selectParagraphs(0, 1);
        bar.cmdBullet->click();
        QVERIFY(!bar.cmdBullet->isChecked());
        QVERIFY(!drawnLeftOfText(pane, 0));
        // Taking the bullets off removes their room too, so the first paragraph lines up with the
        // plain one.
        QCOMPARE(margin(0), margin(2));
    }

    void integrityCheckOfAllAsksAndEmptiesTheDocument_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("checked");
        // Cancel keeps the notes and skips the check; No discards them, empties the document and
        // runs the check.
        QTest::newRow("cancel keeps the notes") << int(MsgBoxResult::Cancel) << false;
        QTest::newRow("no discards them") << int(MsgBoxResult::No) << true;
    }
    void integrityCheckOfAllAsksAndEmptiesTheDocument()
    {
        QFETCH(int, answer);
        QFETCH(bool, checked);
        AdvancedSearch &window = open();
        setText(window, QStringLiteral("my notes"));
        // Marked modified so the integrity check must ask about the notes.
        window.RT->document()->setModified(true);
        desk().messageBoxAnswers.push_back(answer);
        window.mIntegrityAll_Click();
        QCOMPARE(desk().messageBoxes().first().text, GetMsg(0, 51));
        QCOMPARE(window.RT->Text().isEmpty(), checked);
        // Only a check that ran writes this line to the progress log.
        QCOMPARE(m_log.text().contains(QStringLiteral("Integrity Check: Bibles")), checked);
    }
    // The colour the real window draws behind the text: a new one shows at once,
    // as do Open's (white behind RTF, the workspace's own behind plain text) and
    // each search's.
    void backColourIsDrawn_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QColor>("drawn");
        // The stored colour has red in its low byte: 0xE0FFFF gives red 0xFF, green 0xFF and blue
        // 0xE0, and 0x0000FF chosen below gives pure red.
        const QColor own(0xFF, 0xFF, 0xE0); // 0xE0FFFF
        const QColor red(0xFF, 0, 0);
        QTest::newRow("at load") << QStringList{} << own;
        // The steps run in order: choose a colour or cancel the colour dialog, open notes.rtf or
        // notes.txt, or search.
        QTest::newRow("chosen") << QStringList{"choose"} << red;
        QTest::newRow("choice cancelled") << QStringList{"cancel"} << own;
        QTest::newRow("RTF opened") << QStringList{"choose", "rtf"} << QColor(Qt::white);
        QTest::newRow("text opened") << QStringList{"rtf", "txt"} << own;
        QTest::newRow("searched") << QStringList{"rtf", "search"} << own;
        // A chosen colour outlives the RTF file's white and comes back for the search result.
        QTest::newRow("chosen, then searched") << QStringList{"choose", "rtf", "search"} << red;
    }
    void backColourIsDrawn()
    {
        QFETCH(QStringList, steps);
        QFETCH(QColor, drawn);
        gBib1BC = 0xE0FFFF;
        m_fx->writeFile(QStringLiteral("notes.rtf"), "{\\rtf1 Notes}");
        m_fx->writeFile(QStringLiteral("notes.txt"), "Notes");
        AdvancedSearch &window = open();
        // The viewport is grabbed at the end, so the window must have been drawn on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &step : steps) {
            if (step == QLatin1String("choose") || step == QLatin1String("cancel")) {
                // An empty optional answers the colour dialog with Cancel.
                desk().colorAnswers.push_back(
                    step == QLatin1String("choose") ? std::optional<quint32>(0x0000FF) : std::nullopt);
                window.FormatBar()->cmdBColour->click();
            } else if (step == QLatin1String("search")) {
                search(window, QStringLiteral("*God*"));
            } else {
                // The step itself is the extension, so "rtf" opens notes.rtf and "txt" opens
                // notes.txt.
                openFile(window, QStringLiteral("notes.") + step);
            }
        }
        const QImage image = window.RT->viewport()->grab().toImage();
        // Samples near the bottom-right corner of the pane, below and right of any text.
        QCOMPARE(image.pixelColor(image.width() - 4, image.height() - 4), drawn);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // The CHM button opens the selector when CHM Bibles are installed, and else
    // asks whether to open their download page; its picture says which.
    void chmButtonOpensTheSelectorOrTheDownloadPage_data()
    {
        QTest::addColumn<bool>("atLoad");  // installed when the workspace loads
        QTest::addColumn<bool>("atClick"); // installed when the button is clicked
        QTest::addColumn<int>("answer");   // to the download question
        // Four rows: installed before the load, not installed with Yes or No to the download
        // question, and installed only after the window loaded.
        QTest::newRow("installed") << true << true << 0;
        QTest::newRow("none, download") << false << false << int(MsgBoxResult::Yes);
        QTest::newRow("none, no download") << false << false << int(MsgBoxResult::No);
        QTest::newRow("installed after the load") << false << true << 0;
    }
    void chmButtonOpensTheSelectorOrTheDownloadPage()
    {
        QFETCH(bool, atLoad);
        QFETCH(bool, atClick);
        QFETCH(int, answer);
        copyButtonPictures();
        int selectors = 0;
        // The third slot counts how often the selector is opened.
        MenuTargets::Register(MenuTargets::CHM, {{}, {}, [&] { ++selectors; }});
        const QString chm = QStringLiteral("Modules/CHM/c1_kjv.chm");
        if (atLoad)
            m_fx->writeFile(chm, "chm");
        AdvancedSearch &window = open();
        // The button stays enabled either way: it either opens the selector or asks.
        QVERIFY(window.cmdCHM->isEnabled());
        QCOMPARE(MediaBibleButtons::PictureName(window.cmdCHM), atLoad ? "c.gif" : "cX.gif");
        // The icon really is drawn from the named file, not only named after it.
        QCOMPARE(centreOfPicture(window.cmdCHM), centreOfFile(atLoad ? "c.gif" : "cX.gif"));
        if (atClick && !atLoad)
            m_fx->writeFile(chm, "chm");
        // Queued for every row; it is used only when the question is shown.
        desk().messageBoxAnswers.push_back(answer);
        window.cmdCHM->click();
        QCOMPARE(selectors, atClick ? 1 : 0);
        QCOMPARE(desk().messageBoxes().size(), atClick ? 0 : 1);
        if (!atClick) {
            QCOMPARE(desk().messageBoxes()[0].text, GetMsg(0, 41));
            QCOMPARE(desk().messageBoxes()[0].style, MsgBoxStyle::YesNo | MsgBoxStyle::Question);
        }
        // Only Yes opens the download page.
        QCOMPARE(desk().openedUrls.size(), answer == MsgBoxResult::Yes ? 1 : 0);
        // The picture is updated after the click to match what was found.
        QCOMPARE(MediaBibleButtons::PictureName(window.cmdCHM), atClick ? "c.gif" : "cX.gif");
        QVERIFY(!window.Menus().action(QStringLiteral("mViewChmBibles")));
    }

    void mp3ButtonShowsWhetherInstalled_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("a language folder") << true;
        QTest::newRow("none") << false;
    }
    void mp3ButtonShowsWhetherInstalled()
    {
        QFETCH(bool, installed);
        copyButtonPictures();
        // A single MP3 file in a language folder is enough to count as installed.
        if (installed)
            m_fx->writeFile(QStringLiteral("Modules/MP3/english/Jonah.mp3"), "mp3");
        QWidget player;
        // The player window is shown on click whether or not MP3s are installed.
        MenuTargets::Register(MenuTargets::MP3, {[&]() -> QWidget * { return &player; }, {}, {}});
        AdvancedSearch &window = open();
        QVERIFY(window.cmdMP3->isEnabled());
        window.cmdMP3->click();
        QVERIFY(player.isVisible());
        const char *picture = installed ? "v.bmp" : "vX.bmp";
        QCOMPARE(MediaBibleButtons::PictureName(window.cmdMP3), picture);
        // The picture names and draws the installed or not-installed file.
        QCOMPARE(centreOfPicture(window.cmdMP3), centreOfFile(picture));
        // The BMP's magenta is the button's own background.
        QCOMPARE(window.cmdMP3->icon().pixmap(QSize(24, 24)).toImage().pixelColor(0, 0).alpha(), 0);
    }

    // Go to shows the workspace with the bookmark's document, whether it was
    // closed or minimised.
    void bookmarkGoToShowsTheWorkspace_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("workspace closed") << false;
        QTest::newRow("workspace minimised") << true;
    }
    void bookmarkGoToShowsTheWorkspace()
    {
        QFETCH(bool, loaded);
        // Loads the records before any window exists, so Go to must be able to create the
        // workspace itself.
        loadPsalmBookmark();
        // In the minimised row the workspace exists already and Go to must restore it.
        if (loaded)
            open().showMinimized();
        frmBookmarkList &list = firstBookmarkSelected();
        list.cmdGoto->click();
        // peek returns the existing window without creating one, so a null here would mean Go to
        // did not create the workspace.
        AdvancedSearch *window = DefaultInstance<AdvancedSearch>::peek();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(window->RT->Text(), QStringLiteral("The Lord is my shepherd"));
        // Go to hides the bookmark list after showing the document.
        QVERIFY(!list.isVisible());
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void openedFileReplacesTheShownDocument_data()
    {
        QTest::addColumn<QString>("before"); // what the pane showed
        QTest::addColumn<QString>("name");
        QTest::newRow("RTF after a search result") << "result"
                                                   << "psalm.rtf";
        QTest::newRow("text after a search result") << "result"
                                                    << "psalm.txt";
        QTest::newRow("RTF after another file") << "file"
                                                << "psalm.rtf";
    }
    // A file is read off the screen and then shown: the document shown before goes,
    // text without a font of its own keeps the one it had in the pane, the pane
    // lays the file out at its own width, and typing and Undo act on the new one.
    void openedFileReplacesTheShownDocument()
    {
        QFETCH(QString, before);
        QFETCH(QString, name);
        m_fx->writeFile(QStringLiteral("psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        m_fx->writeFile(QStringLiteral("psalm.txt"), "The Lord is my shepherd");
        m_fx->writeFile(QStringLiteral("other.rtf"), "{\\rtf1 Other notes}");
        // The pane's font for results; text without a font of its own must keep whatever the pane
        // used before.
        gDefaultFont = QStringLiteral("Results Face");
        gBib1BC = 0xE0FFFF;
        AdvancedSearch &window = open();
        if (before == QLatin1String("result")) {
            search(window, QStringLiteral("*"));
        } else {
            openFile(window, QStringLiteral("other.rtf"));
        }
        // Watches the previous document: after Open it must have been destroyed, not kept beside
        // the new one.
        const QPointer<QTextDocument> previous(window.RT->document());
        const QFont font = previous->defaultFont();
        openFile(window, name);
        QCOMPARE(window.RT->Text(), QStringLiteral("The Lord is my shepherd"));
        QVERIFY(previous.isNull());
        QVERIFY(!window.TextChanged());
        QCOMPARE(window.RT->document()->defaultFont(), font);
        QCOMPARE(window.FormatBar()->cboFont->currentText(), font.family());
        const bool rtf = name.endsWith(QLatin1String(".rtf"));
        // RTF is shown on white; plain text keeps the workspace's own background colour.
        QCOMPARE(window.RT->palette().color(QPalette::Base),
                 rtf ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xE0));
        QCOMPARE(window.RT->RightMargin(), 0.f);
        // No fixed right margin: the document is laid out at the viewport's width.
        QCOMPARE(window.RT->document()->pageSize().width(), qreal(window.RT->viewport()->width()));
        // Typing and Undo act on the new document, bringing back exactly the loaded text.
        QTest::keyClicks(window.RT, QStringLiteral("my "));
        QVERIFY(window.TextChanged());
        QVERIFY(window.cmdUndo->isEnabled());
        window.mEditUndo_Click();
        QCOMPARE(window.RT->Text(), QStringLiteral("The Lord is my shepherd"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // A document just loaded has nothing to undo: Undo must not bring back the
    // notes it replaced.
    void loadedDocumentHasNothingToUndo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("bookmark Go to") << QStringLiteral("bookmark");
        QTest::newRow("File > Open, RTF") << QStringLiteral("psalm.rtf");
        QTest::newRow("File > Open, text") << QStringLiteral("psalm.txt");
        QTest::newRow("File > New") << QStringLiteral("new");
    }
    void loadedDocumentHasNothingToUndo()
    {
        QFETCH(QString, how);
        m_fx->writeFile(QStringLiteral("psalm.rtf"), "{\\rtf1 The Lord is my shepherd}");
        m_fx->writeFile(QStringLiteral("psalm.txt"), "The Lord is my shepherd");
        loadPsalmBookmark();
        AdvancedSearch &window = open();
        // Typed before the load, so the old document has something to undo.
        QTest::keyClicks(window.RT, QStringLiteral("my notes"));
        QVERIFY(window.cmdUndo->isEnabled());
        // Cleared so the load goes ahead without asking about the typed notes.
        window.RT->document()->setModified(false); // nothing to ask about
        if (how == QLatin1String("bookmark")) {
            firstBookmarkSelected().cmdGoto->click();
        } else if (how == QLatin1String("new")) {
            window.Menus().run(QStringLiteral("mFileNew"));
        } else {
            openFile(window, how);
        }
        // New leaves an empty document; every other row loads the psalm text.
        const QString loaded =
            how == QLatin1String("new") ? QString() : QStringLiteral("The Lord is my shepherd");
        QCOMPARE(window.RT->Text(), loaded);
        // Both the toolbar and the menu Undo are disabled after the load.
        QVERIFY(!window.cmdUndo->isEnabled());
        QVERIFY(!window.Menus().action(QStringLiteral("mEditUndo"))->isEnabled());
        // Undo called straight on the pane must not bring back the typed notes either.
        window.RT->undo();
        QCOMPARE(window.RT->Text(), loaded);
        QVERIFY(desk().messageBoxes().isEmpty());
    }
};

// Creates the application and runs every private slot in order, with init before and cleanup after
// each one and each data row.
QTEST_MAIN(TestWorkspaceCommands)
#include "tst_workspacecommands.moc"
