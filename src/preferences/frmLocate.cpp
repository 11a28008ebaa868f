/*
 * Shows the module folder in use and the program's default one, and lets the user switch to the
 * default or open the folder list to pick another. The constructor builds the labels and buttons
 * and fills every text from the message catalog, with the two folder paths in bold.
 * AcceptModuleFolder does the shared work of taking a folder: it checks that the folder exists,
 * sets gModuleFolder, stores the setting, and ends the program when the folder holds a Bible. The
 * static helpers need no open dialog, so the folder list can use them as well.
 */
#include "preferences/frmLocate.h"
#include "mainwindow/MenuTargets.h"
#include "preferences/frmDirlist.h"

#include "core/Bug_.h"
#include "core/CoreHooks.h"
#include "core/GlobalVars.h"
#include "core/MsgSupport.h"
#include "core/Registry_.h"
#include "core/VerbanoxRoutines.h"
#include "platform/AppInfo.h"
#include "platform/DefaultInstance.h"
#include "platform/Desktop.h"
#include "platform/FileNames.h"
#include "platform/ModalOpener.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int NoBibleMsg = 10;
constexpr int ListAtFaultMsg = 256;
// Catalog text: the chosen folder does not exist.
constexpr qint32 FolderMissingMsg = 292;

// Text stays selectable so a shown folder path can be copied; bold marks the two path labels.
QLabel *wrappedLabel(QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}
} // namespace

frmLocate::frmLocate()
{
    setWindowTitle(QStringLiteral("Locate MODULE folder"));
    // The window unloads when it closes; the next opening starts afresh.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);

    Label2 = wrappedLabel(this);
    Label1 = wrappedLabel(this, true);
    Label3 = wrappedLabel(this);
    Label4 = wrappedLabel(this, true);
    Label5 = wrappedLabel(this);
    cmdDefault = new QPushButton(this);
    cmdLocate = new QPushButton(this);
    cmdClose = new QPushButton(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {cmdDefault, cmdLocate, cmdClose}) {
        // Without this, a button that gets focus would become the dialog's default and Enter would
        // press it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addSpacing(8);
    layout->addWidget(Label5);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdLocate, &QPushButton::clicked, this, [this] { cmdLocate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Form_Load
    Label2->setText(GetMsg(1, 102));
    Label1->setText(gModuleFolder);
    Label3->setText(GetMsg(0, 103));
    Label4->setText(DefaultModuleFolder());
    Label5->setText(GetMsg(0, 104));
    cmdDefault->setText(GetMsg(1, 181));
    cmdLocate->setText(GetMsg(1, 182));
    cmdClose->setText(GetMsg(1, 183));
}

void frmLocate::ShowModal()
{
    // Goes through ModalOpener, so an opener installed by setShowModal takes its place.
    ModalOpener<frmLocate>::show();
}

void frmLocate::Register()
{
    MenuTargets::Register(MenuTargets::FolderChooser, {{}, {}, [] { ShowModal(); }});
}

std::function<void()> frmLocate::setShowModal(std::function<void()> show)
{
    return ModalOpener<frmLocate>::replace(std::move(show));
}

QString frmLocate::DefaultModuleFolder()
{
    // An empty gProgramFolder falls back to the folder AppInfo reports.
    const QString program = gProgramFolder.isEmpty() ? AppInfo::programFolder() : gProgramFolder;
    return Folders::DefaultModuleFolder(FileNames::normalize(program, true));
}

bool frmLocate::HasBibleModule(const QString &folder)
{
    return VerbanoxRoutines::FindBibles(folder).biblesFound > 0;
}

QString frmLocate::NoBibleMessage(const QString &folder)
{
    // Runs the Bible search again rather than reusing HasBibleModule's result, because the message
    // needs the list path as well as the count.
    const VerbanoxRoutines::BibleSearch search = VerbanoxRoutines::FindBibles(folder);
    QString text = GetMsg(0, NoBibleMsg, folder);
    if (search.ListAtFault())
        text += QStringLiteral("\r\n\r\n") + GetMsg(0, ListAtFaultMsg, search.listPath);
    return text;
}

QString frmLocate::NormalizedFolder(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // An empty result is passed on as is, so AcceptModuleFolder refuses it as a missing folder.
    if (trimmed.isEmpty())
        return trimmed;
    // Relative input is resolved against the current directory and dot segments are dropped: "
    // /data/x/../Mods " becomes "/data/Mods" before resolve and normalize.
    const QString absolute = QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
    return FileNames::normalize(FileNames::resolve(absolute), true);
}

bool frmLocate::AcceptModuleFolder(const QString &folder, const QString &caption)
{
    // Refused before anything changes: neither gModuleFolder nor the setting is touched.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        desktop().messageBox(GetMsg(0, FolderMissingMsg, folder), MsgBoxStyle::Exclamation, caption);
        return false;
    }
    // Saved before the test: a folder without a Bible is kept too.
    const QString before = gModuleFolder;
    gModuleFolder = folder;
    // When the setting cannot be stored, false comes back and no Bible test is made.
    if (!Registry_::StoreChoices([&] {
            SettingsStore::instance().setValue(QStringLiteral("Module_Path"), QStringLiteral("ModulePath"),
                                               folder);
        }))
        return false;
    // With no Bible, the folder stays in use and saved, and true tells the caller to explain why.
    if (!HasBibleModule(folder))
        return true;
    desktop().messageBox(GetMsg(0, 9, AppInfo::title()), MsgBoxStyle::Information, caption);
    // If EndProgram returns, the program is still running, and the steps below handle that case.
    CoreHooks::EndProgram();
    // The reader stayed to save notes first: the running program goes on with
    // the modules it has, and the next start uses the new folder.
    gModuleFolder = before;
    return false;
}

void frmLocate::cmdDefault_Click()
{
    TrapErrors(QStringLiteral("frmLocate.cmdDefault_Click()"), [this] {
        // False covers a refused folder, a failed save, and a reader who chose to stay; none of
        // these gets the no-Bible message.
        if (!AcceptModuleFolder(DefaultModuleFolder(), windowTitle()))
            return;
        desktop().messageBox(NoBibleMessage(gModuleFolder), MsgBoxStyle::OKOnly, QString());
    });
}

void frmLocate::cmdLocate_Click()
{
    // The folder list opens modally above this dialog, which stays open beneath it.
    TrapErrors(QStringLiteral("frmLocate.cmdLocate_Click()"), [] { frmDirlist::ShowModal(); });
}

void frmLocate::cmdClose_Click()
{
    close();
}
