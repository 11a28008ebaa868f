/*
 * Checks the BibleBrowser window from the outside: the book list, the category and translation
 * buttons and menus, the rich-text pane, and the settings and message boxes seen through
 * TestFixture's desktop. Each test installs Bible modules built by ModuleBuilder, calls start to
 * show a browser, and then works it through its public members, menu handlers and simulated keys
 * and clicks. restart stands in for a new run: it destroys the browser and clears each Bible's
 * tag, so saved settings and module files are read again. Answers for input boxes and font dialogs
 * are queued on desk() before the call that asks for them. Shown texts are compared as Text()
 * gives them, with '\r' at each paragraph end.
 */
#include "abi/VirtualKeys.h"
#include "common/ModuleBuilder.h"
#include "common/TestFixture.h"
#include "common/UnwritableFolder.h"
#include "controls/FlatButton_.h"
#include "controls/NewRichText.h"
#include "controls/TabList_.h"
#include "core/GlobalNotifier.h"
#include "core/GlobalVars.h"
#include "core/MsgSupport.h"
#include "core/Translation.h"
#include "mainwindow/BibleBrowser.h"
#include "platform/RichEditWidget.h"
#include "platform/SettingsStore.h"
#include "platform/TextDocument.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

namespace {
// The settings section that holds every BibleBrowser key read or written here.
const QString Settings = QStringLiteral("Settings");
// init puts this into gDefaultFont; the pane's formats are then checked for this family as the
// default reading face.
const QString ReadingFace = QStringLiteral("Reading Face Test");

// Genesis 1:1-3 and 2:1, plus one verse each in books 23, 24, 40 and 41, which the tests show as
// Isaiah, Jeremiah, Matthew and Mark.
ModuleBuilder alphaModule()
{
    ModuleBuilder module;
    module.verse(1, 1, 1, QStringLiteral("In the beginning the Maker made the heavens."))
        .verse(1, 1, 2, QStringLiteral("And the earth was empty."))
        .verse(1, 1, 3, QStringLiteral("And there was light."))
        .verse(1, 2, 1, QStringLiteral("Thus the heavens were finished."))
        .verse(23, 1, 1, QStringLiteral("The vision of Alpha Isaiah."))
        .verse(24, 1, 1, QStringLiteral("The words of Alpha Jeremiah."))
        .verse(40, 1, 1, QStringLiteral("The book of Alpha Matthew."))
        .verse(41, 1, 1, QStringLiteral("The beginning of Alpha Mark."));
    return module;
}

// Compared with alphaModule, it has only one Genesis verse and no Jeremiah, so a book shown from
// the wrong translation is easy to spot.
ModuleBuilder betaModule()
{
    ModuleBuilder module;
    module.verse(1, 1, 1, QStringLiteral("At first the Maker formed sky and land."))
        .verse(23, 1, 1, QStringLiteral("The vision of Beta Isaiah."))
        .verse(40, 1, 1, QStringLiteral("The record of Beta Matthew."))
        .verse(41, 1, 1, QStringLiteral("Beta Mark begins."));
    return module;
}
} // namespace

class TestBibleBrowser : public QObject
{
    Q_OBJECT

private:
    // Reset after m_browser in cleanup, so the browser goes while the fixture's desktop and
    // settings still exist.
    std::unique_ptr<TestFixture> m_fx;
    // Null until start; restart replaces it.
    std::unique_ptr<BibleBrowser> m_browser;

    TestDesktop &desk() { return m_fx->desk(); }

    // The module is written in the builder's default code page; enabled decides whether the Bible
    // is offered in the translation menu.
    void addBible(const QString &displayName, const QString &fileName, const ModuleBuilder &module,
                  bool enabled)
    {
        m_fx->addBible(displayName, fileName, module.bytes(), enabled);
    }

    // The usual set: a disabled Bible listed first, then two enabled ones.
    void addThreeBibles()
    {
        // The order matters: gBibles index 0 is the disabled Bible, 1 Alpha and 2 Beta. Tests rely
        // on these indices, for example SetEnabled(0, ...).
        addBible(QStringLiteral("Switched Off"), QStringLiteral("b_off.txt"), betaModule(), false);
        addBible(QStringLiteral("Alpha Version"), QStringLiteral("b_alpha.txt"), alphaModule(), true);
        addBible(QStringLiteral("Beta Version"), QStringLiteral("b_beta.txt"), betaModule(), true);
    }

    void appendToFile(const QString &relative, const QByteArray &lines)
    {
        // Reads the whole file and writes it back with the lines added, so existing entries stay
        // in place.
        m_fx->writeFile(relative, m_fx->readFile(relative) + lines);
    }

    BibleBrowser &start()
    {
        // Built only after the test has added its Bibles and settings, because the browser reads
        // them as it starts.
        m_browser = std::make_unique<BibleBrowser>();
        // Layout checks such as the pane's right edge at width - 1 are measured against this size.
        m_browser->resize(800, 500);
        m_browser->show();
        // A window that is never exposed only gets a warning; the checks after it will then fail
        // on their own.
        if (!QTest::qWaitForWindowExposed(m_browser.get()))
            qWarning("the browser was not exposed");
        return *m_browser;
    }

    // Simulates a new run: the browser goes and the opened translations are dropped.
    BibleBrowser &restart()
    {
        m_browser.reset();
        // Clearing every tag drops the opened Translation held for each Bible, so the next browser
        // opens each module from its file again, as a new run would.
        for (qint32 i = 0; i < gBibles.Count(); ++i)
            gBibles.SetTag(i, nullptr);
        return start();
    }

    // Text() ends each paragraph with '\r', so expected strings end with "\r" and often "\r\r".
    QString paneText() const { return m_browser->RichText1->Text(); }

    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(m_browser->RichText1->textDocument()->document());
        // QTextCursor::charFormat gives the format of the character before the cursor, so moving
        // one past the position reads the character at the position itself.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    QString setting(const QString &key, const QString &section = Settings) const
    {
        // "<absent>" stands apart from any real value, so a key that was never saved cannot pass
        // for an empty one.
        return m_fx->settings().value(section, key, QStringLiteral("<absent>"));
    }

    QStringList bookCaptions() const
    {
        QStringList captions;
        for (qint32 i = 0; i < m_browser->TabList1->ListCount(); ++i)
            captions << m_browser->TabList1->Captions(i);
        return captions;
    }

    // Only visible actions count, so hidden items in the menu are left out.
    QStringList visibleTranslationItems() const
    {
        QStringList captions;
        for (QAction *item : m_browser->popupTranslations->actions())
            if (item->isVisible())
                captions << item->text();
        return captions;
    }

    // mCategory_Click takes a menu index, not a category number; this finds the item whose data
    // holds the number, or -1 when none does.
    int indexOfCategoryItem(int category) const
    {
        for (int i = 0; i < m_browser->mCategory.size(); ++i)
            if (m_browser->mCategory[i]->data().toString() == QString::number(category))
                return i;
        return -1;
    }

    // Selects by pane position, the same way a user's drag would leave a selection.
    void selectInPane(int start, int length) { m_browser->RichText1->SetSelection(start, length); }

    // Picks boxes with "error" in the title, in any case, or "ASSERT" in the text. Tests use it to
    // check that a problem was reported as an ordinary message, not as an error or assertion.
    QList<TestDesktop::Shown> errorBoxes() const
    {
        QList<TestDesktop::Shown> errors;
        for (const TestDesktop::Shown &box : m_fx->desk().messageBoxes())
            if (box.title.contains(QStringLiteral("error"), Qt::CaseInsensitive) ||
                box.text.contains(QStringLiteral("ASSERT")))
                errors << box;
        return errors;
    }

private Q_SLOTS:
    void init()
    {
        // Every test gets new folders and files, so settings and modules never leak from one test
        // to the next.
        m_fx = std::make_unique<TestFixture>();
        m_fx->setUpWindowTest();
        // Adds messages 42, 50 and 58 to the English message file, so GetMsg(0, 42), GetMsg(0, 50)
        // and GetMsg(0, 58, name) resolve; 58 has a % that the name fills.
        appendToFile(QStringLiteral("msg/ENGLISH_STD.mes"),
                     "\r\n0042 Name meanings are shown when you select a name.\r\n"
                     "0050 The text was not found.\r\n"
                     "0058 Meaning of %\r\n");
        gDefaultFont = ReadingFace;
    }
    void cleanup()
    {
        m_browser.reset();
        // Browser first: it must not outlive the fixture whose files and desktop it uses.
        m_fx.reset();
    }

    void firstStartShowsTheFirstBookOfTheProphets()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // With no saved settings, every display option starts switched on.
        QVERIFY(browser.WrapText());
        QVERIFY(browser.FancyFormatting());
        QVERIFY(browser.SmartQuotes());
        QVERIFY(browser.SmartDash());
        QVERIFY(browser.IntegrateNames());
        QCOMPARE(browser.ReadingFontName(), ReadingFace); // the program's default font
        // With no saved category, category 5 is chosen; its 17 books run from Isaiah to Malachi.
        QCOMPARE(browser.CurrentCategory(), qint16(5));
        QCOMPARE(browser.btnCategory->Caption(), QStringLiteral("The Prophets"));
        QCOMPARE(bookCaptions().size(), 17);
        QCOMPARE(bookCaptions().first(), QStringLiteral("Isaiah"));
        QCOMPARE(bookCaptions().last(), QStringLiteral("Malachi"));
        // The first book of the category is selected and drawn without any click.
        QCOMPARE(browser.TabList1->SelectedItem(), 0);
        QCOMPARE(browser.lblBook->text(), QStringLiteral("Isaiah"));
        // The first enabled Bible, not the disabled one listed before it.
        QVERIFY(browser.CurrentTranslation());
        QCOMPARE(browser.CurrentTranslation()->FileName, QStringLiteral("b_alpha.txt"));
        QCOMPARE(browser.btnTranslation->Caption(), QStringLiteral("Alpha Version"));
        // Book heading, then chapter number 1, a blank and the text, then an empty paragraph that
        // closes the book.
        QCOMPARE(paneText(), QStringLiteral("Isaiah\r1 The vision of Alpha Isaiah.\r\r"));
        // A freshly drawn book puts the caret at its very start, with nothing selected.
        QCOMPARE(browser.RichText1->SelStart(), 0);
        QCOMPARE(browser.RichText1->SelLength(), 0);
        // The book is saved by number, 23 for Isaiah, even though nothing was chosen by hand.
        QCOMPARE(setting(QStringLiteral("BibleBrowserBook")), QStringLiteral("23"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserWrapText")), QStringLiteral("True"));
        // Both drop-down buttons show an arrow in an ordinary font.
        QCOMPARE(browser.btnTranslation->Glyph().trimmed(), QStringLiteral("\u25BC"));
        // Alignment 0 is the category button's own setting, checked together with its bold font.
        QCOMPARE(browser.btnCategory->Alignment(), 0);
        QVERIFY(browser.btnCategory->Font().bold());
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void layoutFollowsTheStrip()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // Geometry is taken after start sized the window to 800 by 500.
        const QRect list = browser.TabList1->geometry();
        const QRect pane = browser.RichText1->geometry();
        QCOMPARE(browser.btnCategory->x(), 2);
        // The category button is as wide as the book list, the translation button twice as wide.
        QCOMPARE(browser.btnCategory->width(), list.width());
        QCOMPARE(browser.btnTranslation->width(), 2 * list.width());
        QVERIFY(browser.btnTranslation->x() > browser.btnCategory->geometry().right());
        QVERIFY(list.top() > browser.lblBook->geometry().bottom());
        // The list reaches the bottom edge: QRect::bottom() is inclusive, so height() - 1 is the
        // last pixel row.
        QCOMPARE(list.bottom(), browser.height() - 1);
        // right() + 1 is the first pixel past the list, so the pane begins after a 4-pixel gap.
        QCOMPARE(pane.left(), list.right() + 1 + 4);
        QCOMPARE(pane.top(), list.top() + 1);
        // Starting one pixel lower and being one pixel shorter, the pane ends on the same bottom
        // row as the list: (top + 1) + (height - 1) - 1 = bottom.
        QCOMPARE(pane.height(), list.height() - 1);
        QCOMPARE(pane.right(), browser.width() - 1);
        // After a resize, the pane still ends at the right edge (599 for width 600) and the list
        // at the bottom edge (299 for height 300).
        browser.resize(600, 300);
        QCOMPARE(browser.RichText1->geometry().right(), 599);
        QCOMPARE(browser.TabList1->geometry().bottom(), 299);
    }

    void choicesAreRestoredFromTheSettings()
    {
        addThreeBibles();
        // The saved file name has blanks around it and must still match b_beta.txt.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserTranslation"),
                                  QStringLiteral("  b_beta.txt "));
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("9"));
        // Book 41 is the second of the four Gospels, so index 1 is selected and drawn.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserBook"), QStringLiteral("41"));
        BibleBrowser &browser = start();
        QCOMPARE(browser.CurrentTranslation()->FileName, QStringLiteral("b_beta.txt"));
        QCOMPARE(browser.btnTranslation->Caption(), QStringLiteral("Beta Version"));
        QCOMPARE(browser.btnCategory->Caption(), QStringLiteral("The Gospels"));
        QCOMPARE(bookCaptions(), (QStringList{QStringLiteral("Matthew"), QStringLiteral("Mark"),
                                              QStringLiteral("Luke"), QStringLiteral("John")}));
        QCOMPARE(browser.TabList1->SelectedItem(), 1);
        QCOMPARE(paneText(), QStringLiteral("Mark\r1 Beta Mark begins.\r\r"));

        // A saved translation that is no longer installed leaves the first enabled one.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserTranslation"),
                                  QStringLiteral("b_gone.txt"));
        // The saved category and book survive the change; only the translation falls back to the
        // first enabled Bible, Alpha.
        restart();
        QCOMPARE(m_browser->CurrentTranslation()->FileName, QStringLiteral("b_alpha.txt"));
        QCOMPARE(paneText(), QStringLiteral("Mark\r1 The beginning of Alpha Mark.\r\r"));

        // A category the categories file does not have shows all books.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("77"));
        restart();
        // An unknown category falls back to 0, All Books, yet the saved book 41 is still found and
        // selected by its number.
        QCOMPARE(m_browser->CurrentCategory(), qint16(0));
        QCOMPARE(bookCaptions().size(), 66);
        QCOMPARE(m_browser->TabList1->DatumOfSelected().toInt(), 41);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void menusChooseAndRemember()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // Menu captions are indented two blanks per level below All Books: testaments by two,
        // their groups by four, subgroups by six.
        QCOMPARE(browser.mCategory.first()->text(), QStringLiteral("All Books"));
        QCOMPARE(browser.mCategory[1]->text(), QStringLiteral("  Old Testament"));
        QCOMPARE(browser.mCategory[2]->text(), QStringLiteral("    The Law"));
        QCOMPARE(browser.mCategory[6]->text(), QStringLiteral("      Major Prophets"));
        QCOMPARE(browser.mCategory[8]->text(), QStringLiteral("  New Testament"));
        QCOMPARE(browser.mCategory.size(), 15);

        // A translation from the menu shows the same book in it.
        browser.mTranslation_Click(1);
        QCOMPARE(browser.btnTranslation->Caption(), QStringLiteral("Beta Version"));
        // The book stays Isaiah; only the translation it is read in changes.
        QCOMPARE(paneText(), QStringLiteral("Isaiah\r1 The vision of Beta Isaiah.\r\r"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserTranslation")), QStringLiteral("b_beta.txt"));

        // A category fills the list without a choice; the text stays until a book is clicked.
        browser.mCategory_Click(indexOfCategoryItem(9));
        QCOMPARE(browser.CurrentCategory(), qint16(9));
        QCOMPARE(bookCaptions().size(), 4);
        // A category click fills the list but selects nothing, so the pane and the saved book keep
        // their earlier values.
        QCOMPARE(browser.TabList1->SelectedItem(), -1);
        QCOMPARE(paneText(), QStringLiteral("Isaiah\r1 The vision of Beta Isaiah.\r\r"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserCategory")), QStringLiteral("9"));
        // Selecting a book in the list draws it and saves its number, 40 for Matthew.
        browser.TabList1->setSelectedItem(0);
        QCOMPARE(browser.lblBook->text(), QStringLiteral("Matthew"));
        QCOMPARE(paneText(), QStringLiteral("Matthew\r1 The record of Beta Matthew.\r\r"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserBook")), QStringLiteral("40"));

        // The translation menu pops up under its button.
        browser.btnTranslation_Click();
        QVERIFY(browser.popupTranslations->isVisible());
        // One pixel below the button's bottom-left corner, in screen coordinates, is where the
        // menu must open.
        const QPoint under =
            browser.mapToGlobal(browser.btnTranslation->geometry().bottomLeft() + QPoint(0, 1));
        QCOMPARE(browser.popupTranslations->pos(), under);
        // Closed here, so the open menu does not outlast the test.
        browser.popupTranslations->close();
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void disabledBiblesAreNotOffered()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        QCOMPARE(visibleTranslationItems(),
                 (QStringList{QStringLiteral("Alpha Version"), QStringLiteral("Beta Version")}));

        // Enabling it later offers it after the list changed; the current one stays.
        gBibles.SetEnabled(0, true);
        gNotifier->NotifyOfEvent(GlobalNotifier::TranslationsAvailListChanged);
        QCOMPARE(visibleTranslationItems(),
                 (QStringList{QStringLiteral("Switched Off"), QStringLiteral("Alpha Version"),
                              QStringLiteral("Beta Version")}));
        // Rebuilding the menu keeps the current translation; with three items offered, index 0 is
        // now the formerly disabled Bible.
        QCOMPARE(browser.CurrentTranslation()->FileName, QStringLiteral("b_alpha.txt"));
        browser.mTranslation_Click(0);
        QCOMPARE(browser.CurrentTranslation()->FileName, QStringLiteral("b_off.txt"));

        gBibles.SetEnabled(0, false);
        gNotifier->NotifyOfEvent(GlobalNotifier::TranslationsAvailListChanged);
        // The rebuilt menu has only the two enabled Bibles, even though the current translation is
        // now the disabled one.
        QCOMPARE(browser.popupTranslations->actions().size(), 2);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void aRedrawnBookShowsItsBeginning()
    {
        ModuleBuilder longer;
        // Sixty long verses make the pane taller than its view, so it can scroll.
        longer.chapter(23, 1, 60, QStringLiteral("a verse long enough to take a whole line of the pane"));
        addBible(QStringLiteral("Long One"), QStringLiteral("b_long1.txt"), longer, true);
        addBible(QStringLiteral("Long Two"), QStringLiteral("b_long2.txt"), longer, true);
        BibleBrowser &browser = start();
        QScrollBar *scroll = browser.RichText1->hwnd()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), 0);
        // Scrolls to the middle first, so a redraw has to bring the view back to the top.
        scroll->setValue(scroll->maximum() / 2);
        // Long Two has the same text; showing a book in another translation still puts the caret
        // and the view at the start.
        browser.mTranslation_Click(1);
        QCOMPARE(browser.btnTranslation->Caption(), QStringLiteral("Long Two"));
        QCOMPARE(browser.RichText1->SelStart(), 0);
        QCOMPARE(scroll->value(), 0);
        // A redraw for a display option also leaves the view at its top.
        browser.setSmartDash(false);
        QCOMPARE(scroll->value(), 0);
    }

    void withoutABibleTheTextSaysSo()
    {
        addBible(QStringLiteral("Switched Off"), QStringLiteral("b_off.txt"), betaModule(), false);
        BibleBrowser &browser = start();
        // A disabled Bible alone gives no current translation, and the pane shows the not-found
        // line instead.
        QVERIFY(!browser.CurrentTranslation());
        QVERIFY(visibleTranslationItems().isEmpty());
        QCOMPARE(paneText(), QStringLiteral("[No text to display--Bible Translation not found.]\r"));
        // Clicking index 0 of an empty menu changes nothing.
        browser.mTranslation_Click(0);
        // With no translation there is no font to choose, so no dialog is shown.
        browser.ChooseFont(); // nothing to choose a font for
        QVERIFY(desk().fontsOffered.isEmpty());
        QVERIFY(!browser.CurrentTranslation());
        QCOMPARE(paneText(), QStringLiteral("[No text to display--Bible Translation not found.]\r"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void aModuleWithLineFeedEndsSaysSoOnce()
    {
        // Written straight to the module folder with bare line feeds, because ModuleBuilder writes
        // CR LF ends.
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_unix.txt"),
                        "1\t1\t1\t1\tIn the beginning\n2\t1\t1\t2\tAnd the earth\n");
        // Added with gBibles.Add rather than the fixture, so the file above stays as written.
        gBibles.Add(QStringLiteral("Unix Bible"), QStringLiteral("b_unix.txt"), true, 0);
        BibleBrowser &browser = start();
        // The translation exists and is current, yet its unreadable text gives the not-found line
        // in the pane.
        QVERIFY(browser.CurrentTranslation());
        const QString noText = QStringLiteral("[No text to display--Bible Translation not found.]\r");
        QCOMPARE(paneText(), noText);
        // Every visit shows the line, and nothing more is said after the one message.
        browser.mTranslation_Click(0);
        browser.setFancyFormatting(false);
        QCOMPARE(paneText(), noText);
        const auto boxes = desk().messageBoxes();
        QCOMPARE(boxes.size(), 1);
        // The one message names the file and the CR LF line ends it needs, and errorBoxes shows it
        // is not an error box.
        QVERIFY2(boxes[0].text.contains(QStringLiteral("b_unix.txt")), qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.contains(QStringLiteral("CR LF")));
        QVERIFY(errorBoxes().isEmpty());
    }

    // A module deleted while the program runs: the file is named as the data's
    // fault, the pane is empty, and the other Bibles still read.
    void aModuleDeletedWhileRunningIsNamed()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        const QString module = m_fx->path(QStringLiteral("Modules/Bible/b_beta.txt"));
        // The file is removed after start; Beta was not current and so had not been opened yet.
        QVERIFY(QFile::remove(module));
        browser.mTranslation_Click(1);
        QCOMPARE(browser.btnTranslation->Caption(), QStringLiteral("Beta Version"));
        QCOMPARE(desk().messageBoxes().size(), 1);
        // Message 47 names the full path of the missing file and uses the exclamation style.
        QCOMPARE(desk().lastMessage(), GetMsg(0, 47, module));
        QCOMPARE(desk().messageBoxes().first().style, int(MsgBoxStyle::Exclamation));
        QVERIFY(errorBoxes().isEmpty());
        // No text of Beta is shown, not even part of a book.
        QVERIFY(!paneText().contains(QStringLiteral("Beta")));
        // Alpha still reads, and going back to it adds no new box.
        browser.mTranslation_Click(0);
        QCOMPARE(paneText(), QStringLiteral("Isaiah\r1 The vision of Alpha Isaiah.\r\r"));
        QCOMPARE(desk().messageBoxes().size(), 1);
    }

    void formattedAndPlainViews()
    {
        addThreeBibles();
        // The verse text size comes from gBib1Fontsize, so the checks below expect 14 points for
        // verse text.
        gBib1Fontsize = 14;
        // Category 2 starts with Genesis, the only book in the samples with more than one chapter
        // and more than one verse in a chapter.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("2"));
        BibleBrowser &browser = start();
        // The first verse of a chapter shows its chapter number and a blank; later verses show
        // their verse number with no blank, because that number is set as a superscript.
        const QString fancy = QStringLiteral("Genesis\r1 In the beginning the Maker made the heavens.\r"
                                             "2And the earth was empty.\r3And there was light.\r"
                                             "2 Thus the heavens were finished.\r\r");
        QCOMPARE(paneText(), fancy);
        // Position 0 is the heading "Genesis": 20 points and bold.
        QCOMPARE(formatAt(0).fontPointSize(), 20.0); // "Genesis"
        QVERIFY(formatAt(0).fontWeight() >= QFont::Bold);
        // verseTwo is where the superscript 2 of "2And" sits; the next character begins the verse
        // text.
        const int verseTwo = int(fancy.indexOf(QStringLiteral("2And")));
        QCOMPARE(formatAt(verseTwo).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QVERIFY(formatAt(verseTwo).fontWeight() < QFont::Bold);
        const int text = verseTwo + 1;
        QCOMPARE(formatAt(text).verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(formatAt(text).fontPointSize(), 14.0);
        // The heading and the verse text both use the default reading face that init set.
        QCOMPARE(formatAt(text).fontFamilies().toStringList().value(0), ReadingFace);
        QCOMPARE(formatAt(0).fontFamilies().toStringList().value(0), ReadingFace);

        // Switching fancy formatting off redraws the book with a short book name and chapter:verse
        // before each verse, and saves "False".
        browser.setFancyFormatting(false);
        QCOMPARE(setting(QStringLiteral("BibleBrowserFancyFormat")), QStringLiteral("False"));
        QCOMPARE(paneText(), QStringLiteral("Gen 1:1 In the beginning the Maker made the heavens.\r"
                                            "Gen 1:2 And the earth was empty.\rGen 1:3 And there was light.\r"
                                            "Gen 2:1 Thus the heavens were finished.\r\r"));
        // After a restart, the saved option still gives the plain view.
        restart();
        QVERIFY(!m_browser->FancyFormatting());
        QVERIFY(paneText().startsWith(QStringLiteral("Gen 1:1 ")));
    }

    void typographyOptionsRedrawAndAreKept()
    {
        ModuleBuilder module;
        // The straight quotes and the "--" show which typography options changed the text.
        module.verse(23, 1, 1, QStringLiteral("He said \"come\" -- and went"));
        addBible(QStringLiteral("Quotes"), QStringLiteral("b_quotes.txt"), module, true);
        BibleBrowser &browser = start();
        // With both options on, the quotes become typographic and the "--" is gone from the pane.
        QVERIFY(paneText().contains(QStringLiteral("\u201C")));
        QVERIFY(!paneText().contains(QStringLiteral("--")));
        browser.setSmartQuotes(false);
        // Smart quotes off brings back the straight quotes, while the dash is still replaced.
        QVERIFY(paneText().contains(QStringLiteral("\"come\"")));
        QVERIFY(!paneText().contains(QStringLiteral("--")));
        browser.setSmartDash(false);
        // With both off, the verse shows just as the module holds it.
        QVERIFY(paneText().contains(QStringLiteral("\"come\" -- and")));
        QCOMPARE(setting(QStringLiteral("BibleBrowserSmartQuotes")), QStringLiteral("False"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserSmartDash")), QStringLiteral("False"));
        // Both choices are saved as "False" and read back on the next run.
        restart();
        QVERIFY(!m_browser->SmartQuotes());
        QVERIFY(!m_browser->SmartDash());
        QVERIFY(paneText().contains(QStringLiteral("\"come\" -- and")));
    }

    void chosenFontIsTheBookFontAfterARestart()
    {
        addThreeBibles();
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("2"));
        start();
        // The queued answer is taken by the next font dialog; the 30-point size is not used for
        // the pane.
        desk().fontAnswers = {QFont(QStringLiteral("Chosen Face"), 30)};
        m_browser->ChooseFont();
        QCOMPARE(desk().fontsOffered.size(), 1);
        // The dialog starts from the current reading face.
        QCOMPARE(desk().fontsOffered[0].family(), ReadingFace);
        QCOMPARE(desk().shown.last().kind, QStringLiteral("font"));
        // The dialog's sample text is the book's first verse in its plain form.
        QVERIFY(desk().shown.last().text.startsWith(QStringLiteral("Gen 1:1 In the beginning")));
        QVERIFY(m_browser->CurrentTranslation()->Font);
        // The chosen font is kept on the Translation and its family saved under
        // BibleBrowserFontName.
        QCOMPARE(m_browser->CurrentTranslation()->Font->family(), QStringLiteral("Chosen Face"));
        QCOMPARE(setting(QStringLiteral("BibleBrowserFontName")), QStringLiteral("Chosen Face"));
        const int verse = int(paneText().indexOf(QStringLiteral("In the")));
        QCOMPARE(formatAt(verse).fontFamilies().toStringList().value(0), QStringLiteral("Chosen Face"));
        QCOMPARE(formatAt(verse).fontPointSize(), 12.0); // the configured size, not the dialog's

        // The next run has no font object in the translation: the saved name still rules.
        restart();
        // After a restart the Translation has no font object, yet the pane takes the family from
        // the saved name.
        QVERIFY(!m_browser->CurrentTranslation()->Font);
        QCOMPARE(m_browser->ReadingFontName(), QStringLiteral("Chosen Face"));
        QCOMPARE(formatAt(verse).fontFamilies().toStringList().value(0), QStringLiteral("Chosen Face"));

        // Cancelling keeps the font the dialog was given.
        m_browser->ChooseFont();
        // No answer is left in the queue, so this dialog is cancelled; the second dialog was
        // offered the saved face.
        QCOMPARE(desk().fontsOffered.size(), 2);
        QCOMPARE(desk().fontsOffered[1].family(), QStringLiteral("Chosen Face"));
        QCOMPARE(formatAt(verse).fontFamilies().toStringList().value(0), QStringLiteral("Chosen Face"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void anEmptyCategoryShowsNothing()
    {
        addThreeBibles();
        // Category 15 names no books. Its name comes from the second file, whose second field is
        // the caption.
        appendToFile(QStringLiteral("SysDefs/Categories.txt"), "15, 0, 0   # no books\r\n");
        appendToFile(QStringLiteral("SysDefs/Categories_ENGLISH.txt"), "15, Empty Shelf, Empty\r\n");
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("15"));
        BibleBrowser &browser = start();
        // The empty category's caption shows, and its list stays empty with nothing selected.
        QCOMPARE(browser.btnCategory->Caption(), QStringLiteral("Empty Shelf"));
        QCOMPARE(browser.TabList1->ListCount(), 0);
        QCOMPARE(browser.TabList1->SelectedItem(), -1);
        QCOMPARE(browser.lblBook->text(), QString());
        // With no book, the pane holds just the paragraph end, with no heading or message.
        QCOMPARE(paneText(), QStringLiteral("\r"));

        browser.mCategory_Click(indexOfCategoryItem(9));
        browser.TabList1->setSelectedItem(0);
        QCOMPARE(paneText(), QStringLiteral("Matthew\r1 The book of Alpha Matthew.\r\r"));
        // Moving to the empty category clears the list but leaves the pane showing Matthew, since
        // no other book was chosen.
        browser.mCategory_Click(indexOfCategoryItem(15));
        QCOMPARE(browser.TabList1->ListCount(), 0);
        QCOMPARE(paneText(), QStringLiteral("Matthew\r1 The book of Alpha Matthew.\r\r"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    // A Bible cut short (after its index was built, or before the first start):
    // the reader is told once that the file was cut short; the books before the
    // cut read as usual, the book cut in two shows what is left of it and a line
    // that its text stops there, and a book after the cut says that the module
    // file has no text for it, naming the file, not that the translation is missing.
    void bibleCutShort_data()
    {
        // The rows differ in whether the index was built from the whole file before it was cut.
        QTest::addColumn<bool>("indexedBefore");
        QTest::newRow("after its index was built") << true;
        QTest::newRow("before the first start") << false;
    }
    void bibleCutShort()
    {
        QFETCH(bool, indexedBefore);
        addBible(QStringLiteral("Alpha Version"), QStringLiteral("b_alpha.txt"), alphaModule(), true);
        // All Books with Matthew as the saved book, so the first draw lands past the cut.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("0"));
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserBook"), QStringLiteral("40"));
        // The first run builds the index from the whole file and shows Matthew.
        if (indexedBefore) {
            start();
            QCOMPARE(paneText(), QStringLiteral("Matthew\r1 The book of Alpha Matthew.\r\r"));
        }
        const QByteArray bytes = alphaModule().bytes();
        // Cutting at the first byte of "Jeremiah" leaves Isaiah whole and Jeremiah's verse as "The
        // words of Alpha ", and removes Matthew and Mark.
        m_fx->writeFile(QStringLiteral("Modules/Bible/b_alpha.txt"), bytes.left(bytes.indexOf("Jeremiah")));

        // A restart lets the second run find the file shorter than its index; without the first
        // run, the index is built from the cut file.
        BibleBrowser &browser = indexedBefore ? restart() : start();
        const QString module = gBibleFolder + QStringLiteral("b_alpha.txt");
        // Message 252 names the module file that has no text for the book.
        const QString noText = GetMsg(0, 252, module) + QLatin1Char('\r');
        QVERIFY2(noText.startsWith(QStringLiteral("[No text to display--the module file ") + module),
                 qPrintable(noText));
        QCOMPARE(paneText(), noText);
        // Mark lies past the cut too, and so do both views of it, fancy and plain.
        browser.TabList1->SelectDatum(41);
        QCOMPARE(paneText(), noText);
        browser.setFancyFormatting(false);
        QCOMPARE(paneText(), noText);
        browser.setFancyFormatting(true);
        browser.TabList1->SelectDatum(23);
        // Isaiah lies wholly before the cut and reads as usual.
        QCOMPARE(paneText(), QStringLiteral("Isaiah\r1 The vision of Alpha Isaiah.\r\r"));
        browser.TabList1->SelectDatum(24);
        // The book cut in two shows what is left of its verse, followed by message 254 as a line
        // of its own.
        QCOMPARE(paneText(), QStringLiteral("Jeremiah\r1 The words of Alpha \r") + GetMsg(0, 254, module) +
                                 QStringLiteral("\r\r"));
        const auto boxes = desk().messageBoxes();
        QCOMPARE(boxes.size(), 1);
        // In both rows only one box is shown, and it begins with message 255.
        QVERIFY(boxes[0].text.startsWith(GetMsg(0, 255, module)));
    }

    // Installed read-only, with a cache folder that cannot take the index (made
    // read-only, not to be made, or on a full disk): every book reads, with an
    // index held in memory, and the reader is told once, with the system's
    // reason, that the index could not be stored.
    void booksReadWhenTheIndexCannotBeStored_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("folderMissing"); // the index folder is still to be made
        QTest::newRow("read-only folder") << int(UnwritableFolder::ReadOnly) << false;
        QTest::newRow("folder that cannot be made") << int(UnwritableFolder::ReadOnly) << true;
        QTest::newRow("full disk") << int(UnwritableFolder::Full) << false;
    }
    void booksReadWhenTheIndexCannotBeStored()
    {
        QFETCH(int, kind);
        QFETCH(bool, folderMissing);
        // Some 150 chapters: an index of a few kilobytes.
        for (const QString &name : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
            ModuleBuilder module;
            // Each text becomes the default "book.chapter.verse" with a blank and the name added:
            // verse 1 of Psalm 150 reads "19.150.1 Alpha".
            module.chapter(1, 1, 3, QLatin1Char(' ') + name);
            for (int chapter = 1; chapter <= 150; ++chapter)
                module.chapter(19, chapter, 2, QLatin1Char(' ') + name);
            module.verse(23, 1, 1, QStringLiteral("The vision of %1 Isaiah.").arg(name));
            addBible(name + QStringLiteral(" Version"), QStringLiteral("b_%1.txt").arg(name.toLower()),
                     module, true);
        }
        // Where a program folder that cannot be written puts the index. (The folder
        // itself stays writable here: the pane's helper library is loaded from it,
        // which would keep a read-only mount of it from being undone.)
        gIndexFolder = m_fx->cacheHome() + QStringLiteral("/Verbanox/Index/");
        // Held in an optional, so it can be undone before the checks below.
        std::optional<UnwritableFolder> cache;
        // When the folder is still to be made, its parent is made unwritable, so the index folder
        // cannot be created. Otherwise the index folder itself is made unwritable or full.
        cache.emplace(folderMissing ? m_fx->cacheHome() + QStringLiteral("/Verbanox") : gIndexFolder,
                      UnwritableFolder::Kind(kind), 2048);
        // Some systems let this user write the folder anyway, so the test is skipped there.
        if (!cache->active())
            QSKIP("This system cannot make a folder read-only for this user");

        BibleBrowser &browser = start();
        // Three reads: Isaiah, Psalms in All Books, then Psalms again after switching to Beta.
        const QString isaiah = paneText();
        browser.mCategory_Click(indexOfCategoryItem(0));
        browser.TabList1->SelectDatum(19);
        const QString psalms = paneText();
        browser.mTranslation_Click(1);
        const QString betaPsalms = paneText();
        // Asked while the folder is still unwritable, because the reason is checked against that
        // state.
        const bool toldTheReason = cache->endsWithTheReason(desk().lastMessage());
        // Undone before any check, because a failing QCOMPARE returns early and would leave the
        // folder unwritable.
        cache.reset();

        QCOMPARE(isaiah, QStringLiteral("Isaiah\r1 The vision of Alpha Isaiah.\r\r"));
        // A psalm keeps its verse numbers, each right before its text.
        QVERIFY2(psalms.endsWith(QStringLiteral("Psalm 150\r119.150.1 Alpha\r219.150.2 Alpha\r\r")),
                 qPrintable(psalms.right(80)));
        QVERIFY2(betaPsalms.endsWith(QStringLiteral("Psalm 150\r119.150.1 Beta\r219.150.2 Beta\r\r")),
                 qPrintable(betaPsalms.right(80)));
        const auto boxes = desk().messageBoxes();
        // One box for both Bibles: it starts with message 258 and names Alpha's ".INDEX" file.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(GetMsg(0, 258, gIndexFolder + QStringLiteral("b_alpha.txt.INDEX"))),
                 qPrintable(boxes[0].text));
        QVERIFY(toldTheReason);
        QVERIFY(errorBoxes().isEmpty());
        // No index file is left in the chosen folder or in the fixture's own Index folder; the
        // indexes lived only in memory.
        QCOMPARE(QDir(gIndexFolder).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(m_fx->path(QStringLiteral("Index"))).entryList(QDir::Files), QStringList());
    }

    void aMissingBookShowsTheNoTextLine()
    {
        addThreeBibles();
        gDebugMode = true; // assertion boxes would show
        // Category 2 with book 2, Exodus, which alphaModule lacks.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("2"));
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserBook"), QStringLiteral("2"));
        BibleBrowser &browser = start();
        QCOMPARE(browser.lblBook->text(), QStringLiteral("Exodus"));
        // A book the translation lacks gives a line that names the translation, not a message box.
        QCOMPARE(paneText(),
                 QStringLiteral("[No text to display--Alpha Version has no text for this book.]\r"));

        // No book chosen at all: a new translation shows nothing, and says nothing.
        browser.mCategory_Click(indexOfCategoryItem(9));
        browser.mTranslation_Click(1);
        QCOMPARE(paneText(), QStringLiteral("\r"));
        browser.setFancyFormatting(false);
        // The plain view with no book is the bare paragraph end too, and no box appears, even with
        // assertion boxes able to show.
        QCOMPARE(paneText(), QStringLiteral("\r"));
        QVERIFY2(desk().messageBoxes().isEmpty(), qPrintable(desk().lastMessage()));
    }

    void wrapOffKeepsTheSelection()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // A right margin of 0 goes with word wrap on.
        QCOMPARE(browser.RichText1->RightMargin(), 0);
        selectInPane(9, 6);
        const QString selected = browser.RichText1->SelText();
        // With wrap off, the margin becomes 128000 and the editor stops wrapping, while the
        // selection keeps its start, length and text.
        browser.setWrapText(false);
        QCOMPARE(browser.RichText1->RightMargin(), 128000);
        QCOMPARE(browser.RichText1->hwnd()->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(browser.RichText1->SelStart(), 9);
        QCOMPARE(browser.RichText1->SelLength(), 6);
        QCOMPARE(browser.RichText1->SelText(), selected);
        QCOMPARE(setting(QStringLiteral("BibleBrowserWrapText")), QStringLiteral("False"));
        // The wrap choice is saved as "False", restored on the next run and undone by switching
        // wrap back on.
        restart();
        QVERIFY(!m_browser->WrapText());
        QCOMPARE(m_browser->RichText1->RightMargin(), 128000);
        m_browser->setWrapText(true);
        QCOMPARE(m_browser->RichText1->RightMargin(), 0);
    }

    void selectAllAndCopy()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // Select all covers exactly the characters that Text() gives.
        browser.SelectAll();
        QCOMPARE(browser.RichText1->SelStart(), 0);
        QCOMPARE(browser.RichText1->SelLength(), int(paneText().size()));
        // A stale clipboard text first, so a copy that did nothing cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
        browser.CopyToClipboard();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Isaiah\n1 The vision of Alpha Isaiah.")));
        // The clipboard has '\n' where the pane has '\r'; apart from that and blanks at the ends,
        // it is the pane's text.
        QCOMPARE(copied.trimmed(), paneText().replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed());
    }

    void findWalksThroughTheBook()
    {
        addThreeBibles();
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("2"));
        BibleBrowser &browser = start();
        const QString text = paneText();
        // The answer has blanks around it; the search uses only "heavens".
        desk().inputAnswers = {QStringLiteral("  heavens ")};
        browser.Find(false);
        // Find(false) asks for the text with an input box that has this prompt and title.
        QCOMPARE(desk().shown.first().kind, QStringLiteral("inputbox"));
        QCOMPARE(desk().shown.first().text, QStringLiteral("Enter Text to find"));
        QCOMPARE(desk().shown.first().title, QStringLiteral("Verbanox Search"));
        const int first = int(text.indexOf(QStringLiteral("heavens")));
        QCOMPARE(browser.RichText1->SelStart(), first);
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("heavens"));
        // Find(true) goes on from the match without asking again; "heavens" appears twice in
        // Genesis, so the third search finds nothing.
        browser.Find(true);
        QCOMPARE(browser.RichText1->SelStart(), int(text.indexOf(QStringLiteral("heavens"), first + 1)));
        QCOMPARE(desk().shown.size(), 1); // Find Next does not ask again
        browser.Find(true);
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().lastMessage(), GetMsg(0, 50));
        // Nothing more found gives message 50 as an information box.
        QCOMPARE(desk().messageBoxes().last().style, int(MsgBoxStyle::Information));

        // A new search starts at the top again.
        desk().inputAnswers = {QStringLiteral("heavens")};
        // Find(false) asks again and begins at the top, not after the last match.
        browser.Find(false);
        QCOMPARE(browser.RichText1->SelStart(), first);

        // Cancelling asks nothing more and finds nothing.
        const int shownBefore = int(desk().shown.size());
        // The queue is empty, so this input box is cancelled: one more box shown, and the
        // selection stays.
        browser.Find(false);
        QCOMPARE(desk().shown.size(), shownBefore + 1);
        QCOMPARE(browser.RichText1->SelStart(), first);
    }

    void findOneCharacterAdvances()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        const QString text = paneText();
        QList<int> expected;
        // Collects every place of 'i', in any case, that the finds must visit one by one.
        for (qsizetype at = text.indexOf(QLatin1Char('i'), 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(QLatin1Char('i'), at + 1, Qt::CaseInsensitive))
            expected << int(at);
        QVERIFY(expected.size() >= 2);
        desk().inputAnswers = {QStringLiteral("i")};
        QList<int> found;
        browser.Find(false);
        // Stops once the not-found message appears; the guard keeps a search that never ends from
        // looping.
        for (int guard = 0; guard < 40 && desk().messageBoxes().isEmpty(); ++guard) {
            found << browser.RichText1->SelStart();
            // Each match selects one character, and the next search starts after it, so no 'i' is
            // skipped or found twice.
            QCOMPARE(browser.RichText1->SelLength(), 1);
            browser.Find(true);
        }
        QCOMPARE(found, expected);
        QCOMPARE(desk().lastMessage(), GetMsg(0, 50));
    }

    void findStartsOverInAnotherBook()
    {
        addThreeBibles();
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("9"));
        BibleBrowser &browser = start();
        desk().inputAnswers = {QStringLiteral("Alpha")};
        browser.Find(false);
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("Alpha"));
        // Selecting Mark draws a new book, so Find Next begins again at its top.
        browser.TabList1->setSelectedItem(1);
        browser.Find(true);
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("Alpha"));
        // The match is the first "Alpha" in Mark's text, not a place carried over from Matthew.
        QCOMPARE(browser.RichText1->SelStart(), int(paneText().indexOf(QStringLiteral("Alpha"))));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void thePaneTakesNoTyping_data()
    {
        // Each row lists keys pressed one after another in the pane.
        QTest::addColumn<QList<QKeyCombination>>("keys");
        const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); };
        const auto plain = [](Qt::Key key) { return QKeyCombination(key); };
        // Typing, deleting, paste, cut, and a key after select all must each leave the text
        // unchanged.
        QTest::newRow("letters") << QList<QKeyCombination>{plain(Qt::Key_X), plain(Qt::Key_Y),
                                                           plain(Qt::Key_Space)};
        QTest::newRow("Backspace and Delete")
            << QList<QKeyCombination>{plain(Qt::Key_End), plain(Qt::Key_Backspace), plain(Qt::Key_Delete)};
        QTest::newRow("Enter and Tab") << QList<QKeyCombination>{plain(Qt::Key_Return), plain(Qt::Key_Tab)};
        QTest::newRow("paste") << QList<QKeyCombination>{ctrl(Qt::Key_V),
                                                         QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)};
        QTest::newRow("select all then a key") << QList<QKeyCombination>{ctrl(Qt::Key_A), plain(Qt::Key_Z)};
        QTest::newRow("select all then Backspace")
            << QList<QKeyCombination>{ctrl(Qt::Key_A), plain(Qt::Key_Backspace)};
        QTest::newRow("cut") << QList<QKeyCombination>{ctrl(Qt::Key_A), ctrl(Qt::Key_X)};
    }

    void thePaneTakesNoTyping()
    {
        QFETCH(QList<QKeyCombination>, keys);
        addThreeBibles();
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserCategory"), QStringLiteral("2"));
        BibleBrowser &browser = start();
        // Keys go to the editor widget inside the rich-text control.
        QWidget *pane = browser.RichText1->hwnd();
        const QString text = paneText();
        // Clipboard text is ready, so a paste that got through would show in the pane.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted words"));
        pane->setFocus();
        for (const QKeyCombination &key : keys)
            QTest::keyClick(pane, key.key(), key.keyboardModifiers());
        QCOMPARE(paneText(), text);
        // The underlying document must also be unchanged; its plain text is one character shorter
        // than Text().
        QCOMPARE(browser.RichText1->textDocument()->document()->toPlainText().size(), text.size() - 1);

        // Selecting and copying with the keyboard still work.
        QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(browser.RichText1->SelStart(), 0);
        // Seven Shift+Right presses from the start select the heading "Genesis".
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("Genesis"));
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Genesis"));
        // Down without Shift moves the caret and drops the selection.
        QTest::keyClick(pane, Qt::Key_Down);
        QCOMPARE(browser.RichText1->SelLength(), 0);
        QVERIFY(browser.RichText1->SelStart() > 0);
        // And so does Find.
        desk().inputAnswers = {QStringLiteral("earth")};
        browser.Find(false);
        QCOMPARE(browser.RichText1->SelStart(), int(text.indexOf(QStringLiteral("earth"))));
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("earth"));
        // The program itself still writes the pane.
        browser.TabList1->setSelectedItem(1);
        QVERIFY(paneText() != text);
        browser.TabList1->setSelectedItem(0);
        QCOMPARE(paneText(), text);
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void aKeyboardSelectedNameShowsItsMeaning()
    {
        ModuleBuilder module;
        module.verse(23, 1, 1, QStringLiteral("Abel spoke"));
        addBible(QStringLiteral("Names"), QStringLiteral("b_names.txt"), module, true);
        // A names dictionary listed and with its file in place, so selecting a name can show its
        // meaning.
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_names.txt"), true, 0);
        m_fx->writeFile(QStringLiteral("Modules/Name/n_names.txt"), "1\tAbel\tbreath\r\n");
        BibleBrowser &browser = start();
        QWidget *pane = browser.RichText1->hwnd();
        pane->setFocus();
        // Places the caret before "Abel", so the four Shift+Right presses below select the name by
        // keyboard.
        browser.RichText1->SetSelection(int(paneText().indexOf(QStringLiteral("Abel"))), 0);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("Abel"));
        // The meaning from the dictionary is shown as soon as the keyboard selection covers the
        // name.
        QCOMPARE(desk().lastMessage(), QStringLiteral("breath"));
    }

    void clickingTheOpenBookShowsItAfresh()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        const QString text = paneText();
        // Whatever became of the shown text, choosing the book again brings it back.
        browser.RichText1->setText(QStringLiteral("changed"));
        browser.RichText1->SetSelection(3, 2);
        QCOMPARE(browser.TabList1->SelectedItem(), 0);
        // Halfway down the first row, so the click lands on the book that is already selected.
        QTest::mouseClick(browser.TabList1, Qt::LeftButton, {},
                          QPoint(40, browser.TabList1->RowHeight() / 2));
        QCOMPARE(browser.TabList1->SelectedItem(), 0);
        QCOMPARE(paneText(), text);
        // The redraw puts the caret back at the start with no selection.
        QCOMPARE(browser.RichText1->SelStart(), 0);
        QCOMPARE(browser.RichText1->SelLength(), 0);
        // So does Enter on it in the list.
        browser.RichText1->setText(QStringLiteral("changed"));
        // Enter goes to pixFocus, the list's focus widget, and draws the selected book again.
        QTest::keyClick(browser.TabList1->pixFocus, Qt::Key_Return);
        QCOMPARE(paneText(), text);
        // A right click on it only asks for the menu.
        browser.RichText1->setText(QStringLiteral("changed"));
        QTest::mouseClick(browser.TabList1, Qt::RightButton, {},
                          QPoint(40, browser.TabList1->RowHeight() / 2));
        // A right click leaves the changed text; Text() adds the '\r' paragraph end.
        QCOMPARE(paneText(), QStringLiteral("changed\r"));
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void findMatchesTypographicQuotes_data()
    {
        // Each row gives the verse text, the smart-quotes setting, what is typed and what must be
        // selected.
        QTest::addColumn<QString>("verse");
        QTest::addColumn<bool>("smartQuotes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");

        const QString apostrophe = QStringLiteral("the ass his master\u2019s crib");
        QTest::newRow("’ in the module")
            << apostrophe << true << QStringLiteral("master's crib") << QStringLiteral("master\u2019s crib");
        // A straight apostrophe in the module is shown as ’ with smart quotes on, and typed '
        // finds it.
        QTest::newRow("' made typographic")
            << QStringLiteral("the ass his master's crib") << true << QStringLiteral("master's crib")
            << QStringLiteral("master\u2019s crib");
        // Case does not matter, and typed straight quotes find the opening and closing curly pair.
        QTest::newRow("‘ opening") << QStringLiteral("he said, \u2018Go\u2019 and went") << true
                                   << QStringLiteral("'go'") << QStringLiteral("\u2018Go\u2019");
        QTest::newRow("“ ” double") << QStringLiteral("he said, \u201CPeace be still\u201D and it was")
                                    << true << QStringLiteral("\"peace be still\"")
                                    << QStringLiteral("\u201CPeace be still\u201D");
        QTest::newRow("\" made typographic")
            << QStringLiteral("he said, \"Peace\" and it was") << true << QStringLiteral("\"Peace\"")
            << QStringLiteral("\u201CPeace\u201D");
        QTest::newRow("straight shown, straight typed")
            << QStringLiteral("he said, \"Peace\" and it was") << false << QStringLiteral("\"Peace\"")
            << QStringLiteral("\"Peace\"");
        // With smart quotes off, a typed ’ still finds the straight ' shown in the pane.
        QTest::newRow("typographic typed, straight shown")
            << QStringLiteral("his master's crib") << false << QStringLiteral("master\u2019s")
            << QStringLiteral("master's");
    }

    void findMatchesTypographicQuotes()
    {
        QFETCH(QString, verse);
        QFETCH(bool, smartQuotes);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        ModuleBuilder module;
        // The matched verse is 23:1:3, after an ordinary first verse, so the match is not at the
        // start of the pane.
        module.verse(23, 1, 1, QStringLiteral("The vision of the prophet.")).verse(23, 1, 3, verse);
        addBible(QStringLiteral("Quotes"), QStringLiteral("b_quotes.txt"), module, true);
        // Saved before start, so the browser draws with the wanted option from the first draw.
        m_fx->settings().setValue(Settings, QStringLiteral("BibleBrowserSmartQuotes"),
                                  smartQuotes ? QStringLiteral("True") : QStringLiteral("False"));
        BibleBrowser &browser = start();
        QCOMPARE(browser.SmartQuotes(), smartQuotes);
        desk().inputAnswers = {typed};
        browser.Find(false);
        QVERIFY2(desk().messageBoxes().isEmpty(), qPrintable(paneText()));
        QCOMPARE(browser.RichText1->SelText(), found);
        QCOMPARE(browser.RichText1->SelStart(), int(paneText().indexOf(found)));
        // Find Next goes on after it.
        browser.Find(true);
        QCOMPARE(desk().lastMessage(), GetMsg(0, 50));
    }

    void findInTheShippedKingJames()
    {
        // Uses the shipped Bible module instead of a built one.
        m_fx->copyShippedData(QStringLiteral("Modules/Bible"));
        gBibles.Add(QStringLiteral("King James Version (1769)"), QStringLiteral("b_kjv.txt"), true, 0);
        BibleBrowser &browser = start();
        QCOMPARE(browser.lblBook->text(), QStringLiteral("Isaiah"));
        desk().inputAnswers = {QStringLiteral("master's crib")};
        browser.Find(false);
        QVERIFY(desk().messageBoxes().isEmpty());
        // The module's own apostrophe is matched by the straight one typed.
        QCOMPARE(browser.RichText1->SelText(), QStringLiteral("master\u2019s crib"));
        const QString before = paneText().left(browser.RichText1->SelStart());
        // The match is found in verse 3 of Isaiah 1, which starts right after a paragraph end with
        // its number set before the text.
        QVERIFY2(before.endsWith(QStringLiteral("\r3The ox knoweth his owner, and the ass his ")),
                 qPrintable(before.right(60)));
    }

    void aFoundMatchHasLinesBelowIt()
    {
        ModuleBuilder longer;
        // Eighty short verses, so the pane scrolls and later matches lie below the first view.
        longer.chapter(23, 1, 80, QStringLiteral("a verse"));
        addBible(QStringLiteral("Long"), QStringLiteral("b_long.txt"), longer, true);
        BibleBrowser &browser = start();
        QTextEdit *view = browser.RichText1->hwnd();
        QScrollBar *scroll = view->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        const int viewport = view->viewport()->height();
        // Each match further down than the one before: each must stand with lines below it.
        for (const QString &verse : {QStringLiteral("23.1.30 "), QStringLiteral("23.1.31 "),
                                     QStringLiteral("23.1.60 "), QStringLiteral("23.1.79 ")}) {
            desk().inputAnswers = {verse.trimmed()};
            browser.Find(false);
            QCOMPARE(browser.RichText1->SelText(), verse.trimmed());
            const QRect match = view->cursorRect();
            // A negative top would mean the match is above the view.
            QVERIFY2(match.top() >= 0, qPrintable(verse));
            const bool atTheEnd = scroll->value() == scroll->maximum();
            // Unless the view is scrolled to its end, at least three line heights must stay
            // visible below the match.
            QVERIFY2(atTheEnd || match.bottom() + 3 * match.height() < viewport,
                     qPrintable(QStringLiteral("%1: match at %2..%3 of %4")
                                    .arg(verse)
                                    .arg(match.top())
                                    .arg(match.bottom())
                                    .arg(viewport)));
        }
        QVERIFY(desk().messageBoxes().isEmpty());
    }

    void selectedNamesShowTheirMeaning()
    {
        ModuleBuilder module;
        // The words test the length limits: "On" has 2 characters and "Twentycharacternamex" 20.
        module.verse(23, 1, 1,
                     QStringLiteral(
                         "and abel met On by Twentycharacternamex and Nineteencharacters at Mahanaim stone"));
        addBible(QStringLiteral("Names"), QStringLiteral("b_names.txt"), module, true);
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_names.txt"), true, 0);
        BibleBrowser &browser = start();
        const QString text = paneText();
        auto select = [&](const QString &word, int extraBefore = 0, int extraAfter = 0) {
            selectInPane(int(text.indexOf(word)) - extraBefore, int(word.size()) + extraBefore + extraAfter);
        };

        // No dictionary file yet: nothing happens.
        select(QStringLiteral("abel"));
        QVERIFY(desk().messageBoxes().isEmpty());

        // Abel has two entries and only the first is used. An empty line is passed over, and
        // Mahanaim has no meaning field.
        m_fx->writeFile(QStringLiteral("Modules/Name/n_names.txt"), "1\tAbel\tbreath; vapour\r\n"
                                                                    "2\tAbel\tsecond meaning\r\n"
                                                                    "\r\n"
                                                                    "3\tOn\tpain\r\n"
                                                                    "4\tTwentycharacternamex\ttoo long\r\n"
                                                                    "5\tNineteencharacters\tlong enough\r\n"
                                                                    "6\tMahanaim\r\n");
        // One blank on each side of the selection is trimmed; "abel" in lower case finds the
        // dictionary's "Abel".
        select(QStringLiteral("abel"), 1, 1); // " abel " is trimmed
        QCOMPARE(desk().messageBoxes().size(), 1);
        QCOMPARE(desk().messageBoxes().last().text, QStringLiteral("breath; vapour"));
        // The title is message 58 with the dictionary's spelling of the name, so its % is filled.
        QCOMPARE(desk().messageBoxes().last().title, GetMsg(0, 58, QStringLiteral("Abel")));
        QVERIFY(desk().messageBoxes().last().title.contains(QStringLiteral("Abel")));
        QVERIFY(!desk().messageBoxes().last().title.contains(QLatin1Char('%')));
        QCOMPARE(desk().messageBoxes().last().style, int(MsgBoxStyle::Information));

        // Eighteen letters are short enough to show a meaning.
        select(QStringLiteral("Nineteencharacters")); // 18 letters
        QCOMPARE(desk().messageBoxes().size(), 2);
        QCOMPARE(desk().lastMessage(), QStringLiteral("long enough"));
        // The trailing blank is trimmed off, so the same name shows its meaning again.
        select(QStringLiteral("Nineteencharacters"), 0, 1); // 19 with the blank
        QCOMPARE(desk().messageBoxes().size(), 3);

        select(QStringLiteral("On"));                   // 2 characters
        select(QStringLiteral("Twentycharacternamex")); // 20 characters
        select(QStringLiteral("stone"));                // not a name
        select(QStringLiteral("Mahanaim"));             // listed without a meaning
        // Two characters, 20 characters, a word that is not a name and a name with no meaning show
        // no box.
        QCOMPARE(desk().messageBoxes().size(), 3);

        // With names off, the choice is saved as "False" and selecting a name shows nothing.
        browser.setIntegrateNames(false);
        QCOMPARE(setting(QStringLiteral("BibleBrowserIntegrateNames")), QStringLiteral("False"));
        select(QStringLiteral("abel"));
        QCOMPARE(desk().messageBoxes().size(), 3);
        browser.setIntegrateNames(true);
        // Switching names back on shows message 42 and saves "True".
        QCOMPARE(desk().lastMessage(), GetMsg(0, 42));
        QCOMPARE(setting(QStringLiteral("BibleBrowserIntegrateNames")), QStringLiteral("True"));
    }

    void namesNeedAListedDictionary()
    {
        addThreeBibles();
        start();
        // A file in the folder, but no names dictionary in the module list.
        m_fx->writeFile(QStringLiteral("Modules/Name/n_names.txt"), "1\tAlpha\tfirst\r\n2\tBeta\tsecond\r\n");
        // A file in the folder is not enough; the dictionary must also be listed in
        // gNameDictionaries.
        m_browser->ShowNameMeaning(QStringLiteral("Alpha"));
        // Listed, but its file is gone.
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_other.txt"), true, 0);
        // A listed dictionary whose file does not exist shows nothing either.
        m_browser->ShowNameMeaning(QStringLiteral("Alpha"));
        QVERIFY(desk().messageBoxes().isEmpty());
        // The shipped dictionary: a capitalised entry found from lower case.
        m_fx->copyShippedData(QStringLiteral("Modules/Name"));
        // The list is cleared, so only the shipped dictionary is used.
        gNameDictionaries.Clear();
        gNameDictionaries.Add(QStringLiteral("Names"), QStringLiteral("n_names.txt"), true, 0);
        m_browser->ShowNameMeaning(QStringLiteral("aaron"));
        QCOMPARE(desk().messageBoxes().size(), 1);
        // Lower-case "aaron" finds the capitalised entry, and the title uses "Aaron".
        QCOMPARE(desk().messageBoxes().last().title, GetMsg(0, 58, QStringLiteral("Aaron")));
        QVERIFY(!desk().lastMessage().isEmpty());
    }

    void tabMovesBetweenListAndText()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        browser.activateWindow();
        // Focus keys need the active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&browser));
        const QString text = paneText();
        browser.TabList1->setFocus();
        // The list's keyboard focus sits on pixFocus, not on the list widget itself.
        QVERIFY(browser.TabList1->pixFocus->hasFocus());
        QTest::keyClick(browser.TabList1->pixFocus, Qt::Key_Tab);
        QVERIFY(browser.RichText1->hwnd()->hasFocus());
        QList<int> paneKeys;
        // Records every Tab keycode that reaches the pane's KeyDown signal.
        connect(browser.RichText1, &NewRichText::KeyDown, this, [&](int &keyCode, int &) {
            if (keyCode == VK::Tab)
                paneKeys << keyCode;
        });
        // Shift+Tab from the pane moves focus back to the list before KeyDown sees a Tab keycode,
        // and the text stays unchanged.
        QTest::keyClick(browser.RichText1->hwnd(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(browser.TabList1->pixFocus->hasFocus());
        QVERIFY(paneKeys.isEmpty()); // taken before the pane saw it
        QCOMPARE(paneText(), text);
        // Other keys reach the list.
        const qint32 current = browser.TabList1->CurrentIndex();
        // Down moves the list's current index by one, and focus stays on the list.
        QTest::keyClick(browser.TabList1->pixFocus, Qt::Key_Down);
        QCOMPARE(browser.TabList1->CurrentIndex(), current + 1);
        QVERIFY(browser.TabList1->pixFocus->hasFocus());
    }

    void languageChangeRedrawsTheSameBook()
    {
        addThreeBibles();
        BibleBrowser &browser = start();
        // The selected book becomes Jeremiah, so the check below shows that the same book, not the
        // first one, is drawn again.
        browser.TabList1->setSelectedItem(1);
        QCOMPARE(paneText(), QStringLiteral("Jeremiah\r1 The words of Alpha Jeremiah.\r\r"));

        QByteArray books = m_fx->readFile(QStringLiteral("SysDefs/Books.txt"));
        // Only book names and one category name change, in the files the browser reads again on a
        // language change.
        books.replace("\tJeremiah\r\n", "\tJeremias\r\n").replace("\tIsaiah\r\n", "\tJesaja\r\n");
        m_fx->writeFile(QStringLiteral("SysDefs/Books.txt"), books);
        QByteArray categories = m_fx->readFile(QStringLiteral("SysDefs/Categories_ENGLISH.txt"));
        categories.replace("5, The Prophets,", "5, Die Propheten,");
        m_fx->writeFile(QStringLiteral("SysDefs/Categories_ENGLISH.txt"), categories);
        // InternationalChanged makes the browser read names again: captions, label, heading,
        // category button and menu.
        gNotifier->NotifyOfEvent(GlobalNotifier::InternationalChanged);

        QCOMPARE(bookCaptions().mid(0, 2),
                 (QStringList{QStringLiteral("Jesaja"), QStringLiteral("Jeremias")}));
        // The selection and the verse text stay; only the book's name in the heading changes.
        QCOMPARE(browser.TabList1->SelectedItem(), 1);
        QCOMPARE(browser.lblBook->text(), QStringLiteral("Jeremias"));
        QCOMPARE(paneText(), QStringLiteral("Jeremias\r1 The words of Alpha Jeremiah.\r\r"));
        QCOMPARE(browser.btnCategory->Caption(), QStringLiteral("Die Propheten"));
        // The renamed menu item keeps its four-blank indent as a second-level item.
        QCOMPARE(browser.mCategory[indexOfCategoryItem(5)]->text(), QStringLiteral("    Die Propheten"));
        QVERIFY(desk().messageBoxes().isEmpty());
        // An event the browser does not handle leaves the pane as it was.
        gNotifier->NotifyOfEvent(QStringLiteral("EVT_SomethingElse"));
        QCOMPARE(paneText(), QStringLiteral("Jeremias\r1 The words of Alpha Jeremiah.\r\r"));
    }
};

// The browser is a widget window, so this test needs the full GUI application.
QTEST_MAIN(TestBibleBrowser)
#include "tst_biblebrowser.moc"
