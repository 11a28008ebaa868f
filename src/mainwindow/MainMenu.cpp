/*
 * Builds and runs the program's main window: a client area holding the reading browser and a
 * status strip, a menu bar built from a description in code, and a one-second clock. The
 * constructor creates the controls, then builds the menu table, then looks up its menus and
 * actions by name into member pointers, and finally runs Form_Load's startup steps. Ending the
 * program (the Exit item, closing the window, or the core's program-end hook) goes through
 * Form_Unload. Form_Unload first asks MayEndProgram, then removes scratch files, saves the font
 * and window positions, and ends the process. Each click handler passes its item's name to the
 * menu table, which runs that item's command.
 */
#include "mainwindow/MainMenu.h"

#include "controls/WinApi_.h"
#include "core/BinaryStream_.h"
#include "core/BookmarkRecords.h"
#include "core/Bug_.h"
#include "core/CoreHooks.h"
#include "core/DateFormatText.h"
#include "core/GlobalNotifier.h"
#include "core/GlobalVars.h"
#include "core/MiscHelpers.h"
#include "core/ModuleMaintenance.h"
#include "core/MsgSupport.h"
#include "core/Registry_.h"
#include "mainwindow/BibleBrowser.h"
#include "mainwindow/Splash.h"
#include "mainwindow/WorkspaceDocument.h"
#include "platform/DefaultInstance.h"
#include "platform/Desktop.h"
#include "platform/FileNames.h"
#include "platform/RuntimeError.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QProgressBar>
#include <QProxyStyle>
#include <QTimer>
#include <cstdio>

namespace {
// Registry section under which Form_Unload saves the default font.
const QString Settings = QStringLiteral("Settings");

// The clock refreshes the weekday and date in the status strip once per tick.
constexpr int ClockMilliseconds = 1000;
// The window's sizes in twips.
constexpr double StatusHeight = 330;
// Width of the read-only field at the right of the strip; a twip is 1/1440 inch, so 2000 twips is
// about 1.4 inches.
constexpr double StatusTextRightWidth = 2000;
// Space kept between that field and the strip's right edge.
constexpr double StatusTextRightGap = 200;
// Indent of the date label from the strip's left edge.
constexpr double StatusLabelLeft = 90;

// Catalog text for the bug-report item's normal caption, read with GetMsg(1, …) whenever the Help
// menu opens outside debug mode.
constexpr int BugReportId = 121;
// Catalog texts: the bookmark list could not be saved; whether to end without it.
constexpr int BookmarkListNotSavedMsg = 293;
constexpr int EndWithoutBookmarksMsg = 298;

// The study windows whose positions the close saves, in the order it saves them.
struct StudyWindow
{
    // Passed to MenuTargets::Loaded to find the live window whose position is saved.
    MenuTargets::Target target;
    // Points at the global that marks the window open; a window whose flag is false has no
    // position saved.
    bool *openFlag;
    // Key under which SaveFormPosition stores that window's position.
    const char *prefix;
};
const StudyWindow StudyWindows[] = {
    {MenuTargets::MultiBib, &gMultiBibOpen, "ScreenV1"},
    {MenuTargets::NameDictionary, &gNameDictionaryOpen, "ScreenN"},
    {MenuTargets::Dictionary, &gDictionaryOpen, "ScreenDict"},
    {MenuTargets::Commentaries, &gCommentariesOpen, "ScreenCoMM"},
    {MenuTargets::TLNotes, &gTLNotesOpen, "ScreenTN"},
    {MenuTargets::MapViewer, &gMapViewerOpen, "ScreenMap"},
};

// Proxy style that reports a zero widget-animation duration and leaves every other style hint to
// the base style.
class NoGeometryAnimationStyle : public QProxyStyle
{
public:
    // Parenting the style to its owner ties the style's lifetime to that widget, as the widget
    // does not own a style set on it.
    explicit NoGeometryAnimationStyle(QObject *owner) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Widget_Animation_Duration)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The runtime's FreeFile: the lowest file number no open file uses. Our files are
// not numbered; the count of the module streams held open serves the same
// purpose of showing files left open (1 when none is). The program's other
// files (the lock, caches, fonts, its output) are not its data files.
int freeFileNumber()
{
    return BinaryStream_::OpenCount() + 1;
}
} // namespace

// The order matters: the menu description captures BibleBrowser1, so the controls must exist
// first; the member pointers are filled from the built table; and Form_Load uses those members.
MainMenu::MainMenu()
{
    setObjectName(QStringLiteral("MainMenu"));
    // The window keeps Qt's quit-on-close mark: without it, closing any other
    // window (a message box) would count as closing the last one, and Qt would
    // quit the program. Closing this window ends the program in Form_Unload.
    setAttribute(Qt::WA_QuitOnClose, true);
    CreateControls();
    // EditMenu and BrowserToggle copy the BibleBrowser1 pointer into their handlers, so building
    // the table before CreateControls would give them a null browser.
    m_menus = std::make_unique<MenuTable>(this, QStringLiteral("MainMenu"), MenuDescription());
    BindMenuMembers();
    // Connected only after BindMenuMembers, because zHelp is null until then; the handler runs
    // each time the Help menu is about to open.
    connect(zHelp, &QMenu::aboutToShow, this, &MainMenu::zHelp_Click);
    Form_Load();
}

MainMenu::~MainMenu() = default;

MainMenu &MainMenu::Instance()
{
    return DefaultInstance<MainMenu>::get();
}

void MainMenu::Register()
{
    // The hook calls Instance only when the core asks for the main window, not at registration.
    CoreHooks::SetMainWindow([]() -> QWidget * { return &Instance(); });
    // Once the window is up, every end of the program is the window's close.
    CoreHooks::SetProgramEnd([] {
        // The hook reads gMainForm instead of calling Instance, so a program end before the main
        // form is set does not build a window; with none, it ends with code 0.
        auto *main = qobject_cast<MainMenu *>(gMainForm);
        if (!main)
            desktop().endProgram(0);
        // A fresh false flag lets Form_Unload run; if the reader chooses to stay, Form_Unload sets
        // the flag and returns, and the program keeps running.
        bool cancel = false;
        main->Form_Unload(cancel);
    });
}

// --- Controls and menus ------------------------------------------------------

void MainMenu::CreateControls()
{
    // No layout manager is used: the client's resize events are filtered (below), and Form_Resize
    // places the browser and the strip by hand.
    m_client = new QWidget(this);
    // The browser's first show may build an index and let events run inside the
    // show. The window's layout gives the client area a geometry animation (even
    // a zero-long one) as a child; deleted in those events while Qt still walks
    // the client's children to show them, it would crash the start.
    m_client->setStyle(new NoGeometryAnimationStyle(m_client));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    BibleBrowser1 = new BibleBrowser(m_client);
    BibleBrowser1->setObjectName(QStringLiteral("BibleBrowser1"));

    pixStatus = new QWidget(m_client);
    pixStatus->setObjectName(QStringLiteral("pixStatus"));
    // The strip's height is fixed; Form_Resize keeps it at the bottom and gives the browser the
    // rest.
    pixStatus->setFixedHeight(Twips::toPixelsY(StatusHeight));
    lblStatusTextL = new QLabel(pixStatus);
    lblStatusTextL->setObjectName(QStringLiteral("lblStatusTextL"));
    txtStatusTextR = new QLineEdit(pixStatus);
    txtStatusTextR->setObjectName(QStringLiteral("txtStatusTextR"));
    // Read-only, frameless and never focused, so the field shows text but cannot be typed into or
    // tabbed to.
    txtStatusTextR->setReadOnly(true);
    txtStatusTextR->setFrame(false);
    txtStatusTextR->setFocusPolicy(Qt::NoFocus);
    // A read-only field of the strip, not a place to type: it takes the strip's colour.
    QPalette strip = txtStatusTextR->palette();
    strip.setColor(QPalette::Base, strip.color(QPalette::Window));
    txtStatusTextR->setPalette(strip);
    // The field is 4 pixels shorter than the strip and is centred in Form_Resize. For example, a
    // 22-pixel strip gives an 18-pixel field placed at (22 - 18) / 2 = 2.
    txtStatusTextR->resize(Twips::toPixelsX(StatusTextRightWidth), pixStatus->height() - 4);
    // Form_Load hides the bar, and Form_Resize does not place it.
    ProgressBar1 = new QProgressBar(pixStatus);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    // The timer is owned by the window and does not tick until Form_Load sets its interval and
    // starts it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// --- Menus -------------------------------------------------------------------

// The fixed captions are the keys of the menu pictures (AddPicturesToMenu runs
// before International replaces them).
QList<MenuItem> MainMenu::MenuDescription()
{
    // The order here is the order of the menus in the bar; the View menu's names switch writes
    // straight to the browser.
    return {
        FileMenu(),
        EditMenu(),
        CommonMenus::View(BrowserToggle(&BibleBrowser::setIntegrateNames)),
        CommonMenus::Tools(),
        CommonMenus::Web(),
        CommonMenus::Help(),
    };
}

MenuItem MainMenu::FileMenu()
{
    return MenuItem::Menu(
        QStringLiteral("zFile"), 70, QStringLiteral("&File"),
        {MenuItem::Item(QStringLiteral("mFileExit"), 65, QStringLiteral("E&xit"), [this](MenuCall &) {
             bool cancel = false;
             Form_Unload(cancel);
         }).withShortcut(QKeySequence(QStringLiteral("Ctrl+Q")))});
}

MenuItem MainMenu::EditMenu()
{
    using M = MenuItem;
    // The handlers capture this pointer value, not the window, so BibleBrowser1 must already exist
    // when the menus are described.
    BibleBrowser *browser = BibleBrowser1;
    return M::Menu(
        QStringLiteral("zEdit"), 66, QStringLiteral("&Edit"),
        {
            // Ctrl+C is only shown: the reading pane copies by itself.
            M::Item(QStringLiteral("mEditCopy"), 68, QStringLiteral("&Copy\tCtrl+C"),
                    [browser](MenuCall &) { browser->CopyToClipboard(); })
                .withSuffix(QStringLiteral("\tCtrl+C"))
                .withPicture(8),
            M::Line(),
            M::Item(QStringLiteral("mEditFind"), 73, QStringLiteral("&Find"),
                    [browser](MenuCall &) { browser->Find(false); })
                .withShortcut(QKeySequence(QStringLiteral("Ctrl+F")))
                .withPicture(12),
            M::Item(QStringLiteral("mEditFindNext"), 74, QStringLiteral("Find &Next"),
                    [browser](MenuCall &) { browser->Find(true); })
                .withShortcut(QKeySequence(Qt::Key_F3))
                .withPicture(13),
            M::Line(),
            M::Item(QStringLiteral("mEditSelectAll"), 75, QStringLiteral("Select &All"),
                    [browser](MenuCall &) { browser->SelectAll(); })
                .withShortcut(QKeySequence(QStringLiteral("Ctrl+A"))),
            M::Line(),
            M::Item(QStringLiteral("mViewWrapText"), 76, QStringLiteral("&Wrap Text"),
                    BrowserToggle(&BibleBrowser::setWrapText))
                .withShortcut(QKeySequence(QStringLiteral("Ctrl+W")))
                .checkItem(true),
            M::Item(QStringLiteral("mViewFancyFormatting"), 205, QStringLiteral("Fancy Fo&rmatting"),
                    BrowserToggle(&BibleBrowser::setFancyFormatting))
                .withShortcut(QKeySequence(Qt::Key_F12))
                .checkItem(false),
            // Two items keep their captions in every language.
            M::Item(QStringLiteral("mViewSmartQuotes"), 0, QStringLiteral("&Smart Quotes"),
                    BrowserToggle(&BibleBrowser::setSmartQuotes))
                .withShortcut(QKeySequence(QStringLiteral("Shift+F12")))
                .checkItem(false),
            M::Item(QStringLiteral("mViewSmartDash"), 0, QStringLiteral("Smart &Dash and Spaces"),
                    BrowserToggle(&BibleBrowser::setSmartDash))
                .withShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F12")))
                .checkItem(false),
            M::Line(),
            M::Item(QStringLiteral("mChooseFont"), 206, QStringLiteral("Choose F&ont..."),
                    [browser](MenuCall &) { browser->ChooseFont(); }),
        });
}

// The view switches set the browser's property of the same meaning to the mark.
MenuHandler MainMenu::BrowserToggle(void (BibleBrowser::*set)(bool))
{
    BibleBrowser *browser = BibleBrowser1;
    // call.checked() is the item's new mark, so clearing Wrap Text calls
    // browser->setWrapText(false).
    return [browser, set](MenuCall &call) { (browser->*set)(call.checked()); };
}

void MainMenu::BindMenuMembers()
{
    // Each pointer-to-member is paired with the name its menu has in the table, so one loop fills
    // every member. Names not described in this file, such as zIntegrityCheck, come from the
    // CommonMenus menus.
    const std::pair<QMenu * MainMenu::*, const char *> menus[] = {
        {&MainMenu::zFile, "zFile"},
        {&MainMenu::zEdit, "zEdit"},
        {&MainMenu::zView, "zView"},
        {&MainMenu::zTools, "zTools"},
        {&MainMenu::zIntegrityCheck, "zIntegrityCheck"},
        {&MainMenu::zWeb, "zWeb"},
        {&MainMenu::zHelp, "zHelp"},
    };
    for (const auto &[member, name] : menus)
        this->*member = m_menus->menu(QLatin1String(name));
    const std::pair<QAction * MainMenu::*, const char *> items[] = {
        {&MainMenu::mFileExit, "mFileExit"},
        {&MainMenu::mEditCopy, "mEditCopy"},
        {&MainMenu::mEditFind, "mEditFind"},
        {&MainMenu::mEditFindNext, "mEditFindNext"},
        {&MainMenu::mEditSelectAll, "mEditSelectAll"},
        {&MainMenu::mViewWrapText, "mViewWrapText"},
        {&MainMenu::mViewFancyFormatting, "mViewFancyFormatting"},
        {&MainMenu::mViewSmartQuotes, "mViewSmartQuotes"},
        {&MainMenu::mViewSmartDash, "mViewSmartDash"},
        {&MainMenu::mChooseFont, "mChooseFont"},
        {&MainMenu::mWindowBookmarks, "mWindowBookmarks"},
        {&MainMenu::mWindowAdvancedSearch, "mWindowAdvancedSearch"},
        {&MainMenu::mWindowMultiBible, "mWindowMultiBible"},
        {&MainMenu::mWindowCommentary, "mWindowCommentary"},
        {&MainMenu::mWindowDictionary, "mWindowDictionary"},
        {&MainMenu::mWindowNames, "mWindowNames"},
        {&MainMenu::mIntegrateNames, "mIntegrateNames"},
        {&MainMenu::mWindowMaps, "mWindowMaps"},
        {&MainMenu::mWindowTranslationNotes, "mWindowTranslationNotes"},
        {&MainMenu::mViewMp3Bibles, "mViewMp3Bibles"},
        {&MainMenu::mViewChmBibles, "mViewChmBibles"},
        {&MainMenu::mToolsOptions, "mToolsOptions"},
        {&MainMenu::mToolsDateFormat, "mToolsDateFormat"},
        {&MainMenu::mToolsLanguageEditor, "mToolsLanguageEditor"},
        {&MainMenu::mToolsShowMsgNums, "mToolsShowMsgNums"},
        {&MainMenu::mToolsReIndex, "mToolsReIndex"},
        {&MainMenu::mIntegrityBibles, "mIntegrityBibles"},
        {&MainMenu::mIntegrityCommentaries, "mIntegrityCommentaries"},
        {&MainMenu::mIntegrityDictionaries, "mIntegrityDictionaries"},
        {&MainMenu::mIntegrityNames, "mIntegrityNames"},
        {&MainMenu::mIntegrityAll, "mIntegrityAll"},
        {&MainMenu::mToolsSetFolders, "mToolsSetFolders"},
        {&MainMenu::mGotoWebsite, "mGotoWebsite"},
        {&MainMenu::mDiscussionForum, "mDiscussionForum"},
        {&MainMenu::mMailingList, "mMailingList"},
        {&MainMenu::mContents, "mContents"},
        {&MainMenu::mLicenceAgreement, "mLicenceAgreement"},
        {&MainMenu::mSplashScreen, "mSplashScreen"},
        {&MainMenu::mBugReport, "mBugReport"},
        {&MainMenu::mAbout, "mAbout"},
    };
    // A name here must match an item key in the description, or the member is not bound to that
    // item.
    for (const auto &[member, name] : items)
        this->*member = m_menus->action(QLatin1String(name));
}

// --- Load, layout, clock and close -------------------------------------------

void MainMenu::Form_Load()
{
    // Each startup task below is its own step under this context name, in an order the later steps
    // rely on.
    DeferredErrors errors(QStringLiteral("MainMenu.Form_Load()"));
    errors.step([this] {
        // With no global notifier, nothing is connected, and a language change will not recaption
        // this window.
        m_globalnotifer = gNotifier;
        if (m_globalnotifer)
            connect(m_globalnotifer, &GlobalNotifier::Notify, this, [this](const QString &eventName) {
                // Each notification runs inside TrapErrors under the handler's name.
                TrapErrors(QStringLiteral("MainMenu.m_globalnotifer_Notify()"),
                           [&] { m_globalnotifer_Notify(eventName); });
            });
    });
    // Reads the position that Form_Unload saves under the same "Main" key.
    errors.step([this] { RestoreFormPosition(QStringLiteral("Main"), this); });
    errors.step([this] { ProgressBar1->setVisible(false); });
    errors.step([this] {
        Timer1->setInterval(ClockMilliseconds);
        Timer1->start();
    });
    errors.step([this] { AddPicturesToMenu(); });
    errors.step([this] { International(); });
    errors.step([] {
        // The splash is modal and is shown before the main window appears.
        if (gShowSplash)
            Splash::ShowModal();
    });
    // Showing the window runs the browser's first show, which can build an index and let events
    // run meanwhile.
    errors.step([this] { show(); });
    errors.step([this] { LoadBookmarks(); });
    errors.step([this] {
        // Restores the menu mark from the saved global setting; clicks go through the menu table.
        if (gShowMsgNumbers)
            mToolsShowMsgNums->setChecked(true);
    });
    // Installed modules and the registered windows of later parts enable their
    // items; the others stay visible but disabled.
    errors.step([this] { m_menus->ApplyEnabling(); });
    // Runs last among the menu steps, so the marks reflect the browser's real state rather than
    // the description's defaults.
    errors.step([this] { TakeCheckMarksFromBrowser(); });
    // The status strip shows the date at once, not a second later.
    errors.step([this] { Timer1_Timer(); });
}

// The switches only write to the browser, so this read is what brings the five menu marks into
// line with the browser at startup.
void MainMenu::TakeCheckMarksFromBrowser()
{
    mViewFancyFormatting->setChecked(BibleBrowser1->FancyFormatting());
    mViewSmartQuotes->setChecked(BibleBrowser1->SmartQuotes());
    mViewSmartDash->setChecked(BibleBrowser1->SmartDash());
    mViewWrapText->setChecked(BibleBrowser1->WrapText());
    mIntegrateNames->setChecked(BibleBrowser1->IntegrateNames());
}

void MainMenu::Form_Resize()
{
    // Skipped while minimized, when the client's size does not reflect the window's normal layout.
    if (isMinimized())
        return;
    IgnoreErrors([this] {
        const int innerWidth = m_client->width();
        const int innerHeight = m_client->height();
        const int statusHeight = pixStatus->height();
        // The strip spans the full width at the bottom. For example, with an 800x600 client and a
        // 22-pixel strip, the strip sits at y = 578 and the browser fills 800x578 above it.
        pixStatus->setGeometry(0, innerHeight - statusHeight, innerWidth, statusHeight);
        // The date label starts at its indent and takes half the client's width.
        lblStatusTextL->setGeometry(Twips::toPixelsX(StatusLabelLeft), 0, innerWidth / 2, statusHeight);
        // The right field keeps its own size and is pinned at the client width minus its width
        // minus the gap.
        txtStatusTextR->move(innerWidth - txtStatusTextR->width() - Twips::toPixelsX(StatusTextRightGap),
                             (statusHeight - txtStatusTextR->height()) / 2);
        // The max keeps the browser's height from going negative when the client is shorter than
        // the strip.
        BibleBrowser1->setGeometry(0, 0, innerWidth, std::max(0, innerHeight - statusHeight));
    });
}

bool MainMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the client lay out. The event is always passed on, so the filter never
    // consumes anything.
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void MainMenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring from the task bar lays the window out again.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

// The label reads the weekday, a comma, and today's date in gDateFormat. In debug mode the title
// also shows freeFileNumber, for example "… - FreeFile()=3" while two module streams are open.
void MainMenu::Timer1_Timer()
{
    IgnoreErrors([this] {
        lblStatusTextL->setText(MiscHelpers::WeekdayText() + QStringLiteral(", ") +
                                DateFormatText::Format(desktop().now(), gDateFormat));
        if (gDebugMode)
            setWindowTitle(MiscHelpers::ProductTitle() + QStringLiteral(" - FreeFile()=") +
                           QString::number(freeFileNumber()));
    });
}

void MainMenu::closeEvent(QCloseEvent *event)
{
    // Form_Unload normally ends the program itself; it returns with cancel set only when the
    // reader chooses to stay, and the close is then ignored so the window stays open.
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void MainMenu::Form_Unload(bool &Cancel)
{
    // A caller that has already cancelled gets no prompt and no saves.
    if (Cancel)
        return;
    // What the reader would lose is written or asked about first; staying keeps the program running.
    if (!MayEndProgram()) {
        Cancel = true;
        return;
    }
    Registry_::ProgramEnding();
    IgnoreErrors([] {
        if (!gDeleteTempFilesOnExit)
            return;
        // Every file matching *.* in the scratch folder is removed; the name is appended to
        // gScratchFolder directly, so that folder string must end with a separator.
        for (const QString &name : FileNames::listFiles(gScratchFolder, QStringLiteral("*.*")))
            QFile::remove(gScratchFolder + name);
    });
    IgnoreErrors([] { Registry_::SaveString(QStringLiteral("DEFAULTFONT"), gDefaultFont, Settings); });
    IgnoreErrors([this] { SaveFormPosition(QStringLiteral("Main"), this); });
    // Only study windows marked open have their positions saved, each under its own prefix, taken
    // from the loaded window for its target.
    for (const StudyWindow &study : StudyWindows) {
        if (*study.openFlag)
            IgnoreErrors(
                [&] { SaveFormPosition(QLatin1String(study.prefix), MenuTargets::Loaded(study.target)); });
    }
    // The program ends here: no other window's unload handler runs.
    desktop().endProgram(0);
}

// Bookmarks whose list could not be written when they changed (a full disk, a
// save of another copy's that held the list too long) are written now; when
// that still fails, the reader decides whether to end without them. Then the
// workspace asks about its unsaved notes.
bool MainMenu::MayEndProgram()
{
    BookmarkRecords &bookmarks = BookmarkRecords::Instance();
    // A save is tried only when the list holds changes that were never written; only a
    // RuntimeError from the save is caught.
    if (bookmarks.Unwritten()) {
        try {
            bookmarks.Save();
        } catch (const RuntimeError &e) {
            const QString text =
                Bug_::FileFaultText(BookmarkListNotSavedMsg, BookmarkRecords::RecordFile(), e.description()) +
                QStringLiteral("\r\n\r\n") + GetMsg(0, EndWithoutBookmarksMsg);
            // DefaultButton2 makes No the default, so pressing Enter keeps the program running.
            const int style = MsgBoxStyle::YesNo | MsgBoxStyle::Exclamation | MsgBoxStyle::DefaultButton2;
            // Any answer other than Yes keeps the program running.
            if (desktop().messageBox(text, style, QString()) != MsgBoxResult::Yes)
                return false;
        }
    }
    // Ending is allowed when no workspace is registered or it has no mayEndProgram hook; otherwise
    // the workspace's answer decides.
    return !WorkspaceDocument::IsRegistered() || !WorkspaceDocument::Get().mayEndProgram ||
           WorkspaceDocument::Get().mayEndProgram();
}

// Saves without asking anything; a bookmark failure can only be written to standard error, since
// no dialog is shown.
void MainMenu::KeepUnsavedWork()
{
    // The notes first: they are what the reader cannot make again.
    if (WorkspaceDocument::IsRegistered() && WorkspaceDocument::Get().keepUnsaved)
        WorkspaceDocument::Get().keepUnsaved();
    const QString failure = BookmarkRecords::Instance().SaveUntold();
    // An empty result from SaveUntold means the list was written; only a non-empty failure text is
    // reported.
    if (!failure.isEmpty())
        std::fprintf(stderr, "Verbanox: the bookmark list %s could not be saved: %s\n",
                     qPrintable(BookmarkRecords::RecordFile()), qPrintable(failure));
}

// Runs the workspace's prepareKeeping hook, when one is registered, and then the bookmarks' own
// preparation.
void MainMenu::PrepareKeeping()
{
    if (WorkspaceDocument::IsRegistered() && WorkspaceDocument::Get().prepareKeeping)
        WorkspaceDocument::Get().prepareKeeping();
    BookmarkRecords::PrepareUntoldSave();
}

// --- Captions, pictures and program-wide events ------------------------------

void MainMenu::International()
{
    setWindowTitle(MiscHelpers::ProductTitle());
    m_menus->International();
    CommonMenus::CaptionDateFormatWindow();
}

void MainMenu::AddPicturesToMenu()
{
    // The pictures are matched against the fixed captions, so this must run before International
    // replaces them.
    m_menus->AddPicturesToMenu(ImgList1);
}

void MainMenu::m_globalnotifer_Notify(const QString &eventName)
{
    // Every other program-wide event is ignored by this window.
    if (eventName == GlobalNotifier::InternationalChanged)
        International();
}

void MainMenu::LoadBookmarks()
{
    BookmarkRecords::LoadBookmarks();
}

void MainMenu::DoIntegrityCheckViaCollection(FileNameMap &list, const QString &folder)
{
    ModuleMaintenance::DoIntegrityCheckViaCollection(list, folder);
}

// --- Commands ----------------------------------------------------------------

// Each runs its item's command from the menu description, trapped as a click is.
void MainMenu::mFileExit_Click()
{
    // Takes the same path as choosing the item from the menu.
    m_menus->run(QStringLiteral("mFileExit"));
}

void MainMenu::mEditCopy_Click()
{
    m_menus->run(QStringLiteral("mEditCopy"));
}

void MainMenu::mEditFind_Click()
{
    m_menus->run(QStringLiteral("mEditFind"));
}

void MainMenu::mEditFindNext_Click()
{
    m_menus->run(QStringLiteral("mEditFindNext"));
}

void MainMenu::mEditSelectAll_Click()
{
    m_menus->run(QStringLiteral("mEditSelectAll"));
}

void MainMenu::mViewWrapText_Click()
{
    m_menus->run(QStringLiteral("mViewWrapText"));
}

void MainMenu::mViewFancyFormatting_Click()
{
    m_menus->run(QStringLiteral("mViewFancyFormatting"));
}

void MainMenu::mViewSmartQuotes_Click()
{
    m_menus->run(QStringLiteral("mViewSmartQuotes"));
}

void MainMenu::mViewSmartDash_Click()
{
    m_menus->run(QStringLiteral("mViewSmartDash"));
}

void MainMenu::mChooseFont_Click()
{
    m_menus->run(QStringLiteral("mChooseFont"));
}

void MainMenu::mWindowBookmarks_Click()
{
    m_menus->run(QStringLiteral("mWindowBookmarks"));
}

void MainMenu::mWindowAdvancedSearch_Click()
{
    m_menus->run(QStringLiteral("mWindowAdvancedSearch"));
}

void MainMenu::mWindowMultiBible_Click()
{
    m_menus->run(QStringLiteral("mWindowMultiBible"));
}

void MainMenu::mWindowCommentary_Click()
{
    m_menus->run(QStringLiteral("mWindowCommentary"));
}

void MainMenu::mWindowDictionary_Click()
{
    m_menus->run(QStringLiteral("mWindowDictionary"));
}

void MainMenu::mWindowNames_Click()
{
    m_menus->run(QStringLiteral("mWindowNames"));
}

void MainMenu::mIntegrateNames_Click()
{
    m_menus->run(QStringLiteral("mIntegrateNames"));
}

void MainMenu::mWindowMaps_Click()
{
    m_menus->run(QStringLiteral("mWindowMaps"));
}

void MainMenu::mWindowTranslationNotes_Click()
{
    m_menus->run(QStringLiteral("mWindowTranslationNotes"));
}

void MainMenu::mViewMp3Bibles_Click()
{
    m_menus->run(QStringLiteral("mViewMp3Bibles"));
}

void MainMenu::mViewChmBibles_Click()
{
    m_menus->run(QStringLiteral("mViewChmBibles"));
}

void MainMenu::mToolsOptions_Click()
{
    m_menus->run(QStringLiteral("mToolsOptions"));
}

void MainMenu::mToolsDateFormat_Click()
{
    m_menus->run(QStringLiteral("mToolsDateFormat"));
}

void MainMenu::mToolsLanguageEditor_Click()
{
    m_menus->run(QStringLiteral("mToolsLanguageEditor"));
}

void MainMenu::mToolsShowMsgNums_Click()
{
    m_menus->run(QStringLiteral("mToolsShowMsgNums"));
}

void MainMenu::mToolsReIndex_Click()
{
    m_menus->run(QStringLiteral("mToolsReIndex"));
}

void MainMenu::mIntegrityBibles_Click()
{
    m_menus->run(QStringLiteral("mIntegrityBibles"));
}

void MainMenu::mIntegrityCommentaries_Click()
{
    m_menus->run(QStringLiteral("mIntegrityCommentaries"));
}

void MainMenu::mIntegrityDictionaries_Click()
{
    m_menus->run(QStringLiteral("mIntegrityDictionaries"));
}

void MainMenu::mIntegrityNames_Click()
{
    m_menus->run(QStringLiteral("mIntegrityNames"));
}

void MainMenu::mIntegrityAll_Click()
{
    m_menus->run(QStringLiteral("mIntegrityAll"));
}

void MainMenu::mToolsSetFolders_Click()
{
    m_menus->run(QStringLiteral("mToolsSetFolders"));
}

void MainMenu::mGotoWebsite_Click()
{
    m_menus->run(QStringLiteral("mGotoWebsite"));
}

void MainMenu::mDiscussionForum_Click()
{
    m_menus->run(QStringLiteral("mDiscussionForum"));
}

void MainMenu::mMailingList_Click()
{
    m_menus->run(QStringLiteral("mMailingList"));
}

void MainMenu::mContents_Click()
{
    m_menus->run(QStringLiteral("mContents"));
}

void MainMenu::mLicenceAgreement_Click()
{
    m_menus->run(QStringLiteral("mLicenceAgreement"));
}

void MainMenu::mSplashScreen_Click()
{
    m_menus->run(QStringLiteral("mSplashScreen"));
}

void MainMenu::mBugReport_Click()
{
    m_menus->run(QStringLiteral("mBugReport"));
}

void MainMenu::mAbout_Click()
{
    m_menus->run(QStringLiteral("mAbout"));
}

void MainMenu::zHelp_Click()
{
    IgnoreErrors([this] {
        // Holding both debug keys, or already being in debug mode, turns the bug-report item into
        // a checkable debug switch whose mark shows gDebugMode.
        const bool keysHeld = WinApi_::IsKeyDown(DebugKeyFirst) && WinApi_::IsKeyDown(DebugKeySecond);
        if (keysHeld || gDebugMode) {
            mBugReport->setText(DebugCaption);
            mBugReport->setCheckable(true);
            mBugReport->setChecked(gDebugMode);
            return;
        }
        // Outside debug mode the item gets its normal caption back, its mark is cleared, and it
        // can no longer be checked.
        mBugReport->setText(GetMsg(1, BugReportId));
        mBugReport->setChecked(false);
        mBugReport->setCheckable(false);
        // Resets the title, which drops the file-count suffix the clock adds in debug mode.
        setWindowTitle(MiscHelpers::ProductTitle());
    });
}

// These address getters return the values shared through CommonMenus.
QString MainMenu::ForumAddress()
{
    return CommonMenus::ForumAddress();
}

QString MainMenu::MailingListAddress()
{
    return CommonMenus::MailingListAddress();
}

QString MainMenu::BugReportAddress()
{
    return CommonMenus::BugReportAddress();
}

QString MainMenu::ChmBiblesAddress()
{
    return CommonMenus::ChmBiblesAddress();
}
