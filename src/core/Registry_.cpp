/*
 * Reads and writes typed values in the settings store under a section, where a placeholder section
 * stands for the one given to Initialize, and turns the store's failures into notices for the
 * reader. Initialize registers two handlers with SettingsStore. One handles failed saves, told
 * once a run unless a dialog is storing its choices; the other handles damaged settings files,
 * told at start by TellDamagedSettings and told again only when the damage reported differs from
 * what was told then. Window positions are kept as four values in twips, read back within ranges
 * taken from the desktop, and restored with a default size and place when they cannot be used.
 */
#include "core/Registry_.h"
#include "core/Bug_.h"
#include "core/CheckedNumber.h"
#include "core/GlobalVars.h"
#include "core/MsgSupport.h"
#include "platform/AppInfo.h"
#include "platform/Seams.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "platform/VbText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <optional>
#include <utility>

namespace {
// Catalog texts: the settings cannot be saved, while the program runs or as it
// ends; a dialog's choices were not saved.
constexpr int SettingsNotSavedMsg = 271;
constexpr int SettingsLostAtEndMsg = 55;
constexpr int ChoicesNotSavedMsg = 272;
constexpr int DamagedSettingsMsg = 274;

struct SaveNotice
{
    // Set once the run's single notice is spent, also when a dialog has told its own failure.
    bool given = false;
    // Counts the StoreChoices calls in progress; while it is above zero the handler stays silent,
    // since the dialog tells the failure itself.
    int dialogsStoring = 0;
    bool programEnding = false;
};

SaveNotice &saveNotice()
{
    static SaveNotice notice;
    // Hands Seams::OnReset, on every access, a callback that puts the notice back to its defaults.
    Seams::OnReset(&notice, [] { notice = {}; });
    return notice;
}

void tellSaveFailure(const QString &folder, const QString &reason)
{
    SaveNotice &notice = saveNotice();
    // Later failures, and failures while a dialog stores its choices, are not told.
    if (notice.given || notice.dialogsStoring > 0)
        return;
    notice.given = true;
    // The message chosen depends on whether ProgramEnding has been called.
    Bug_::ReportFileFault(notice.programEnding ? SettingsLostAtEndMsg : SettingsNotSavedMsg, folder, reason);
}

using UnreadLines = QList<SettingsStore::UnreadLine>;

// Damaged lines the reader was told of at start, with the file and the copy named then.
struct DamageTold
{
    QString file;
    QString keptCopy;
    UnreadLines lines;
    // Equality compares the file, the copy and every line, so one more or one changed unread line
    // counts as new damage.
    bool operator==(const DamageTold &) const = default;
};

DamageTold &toldAtStart()
{
    static DamageTold told;
    Seams::OnReset(&told, [] { told = {}; });
    return told;
}

// The lines are listed each after its number, in the interface language.
void showDamage(const DamageTold &damage)
{
    QStringList lines;
    // Each line becomes a numbered listed line; past twelve lines GetMsgListing gives only their
    // count.
    for (const SettingsStore::UnreadLine &line : damage.lines)
        lines.append(MsgSupport::ListedLine(line.number, line.text));
    desktop().messageBox(MsgSupport::GetMsgListing(DamagedSettingsMsg, damage.file, lines) +
                             QStringLiteral("\r\n\r\n") + damage.keptCopy,
                         MsgBoxStyle::Exclamation, QString());
}

// The copy is made before the first write. Told of at start, it is not told
// again, unless it went to another copy than the one named then.
void tellDamage(const QString &file, const QString &keptCopy, const UnreadLines &lines)
{
    const DamageTold damage{file, keptCopy, lines};
    // std::exchange empties the record from the start whatever the result, so it silences at most
    // one later call: the first one, and only if it comes with the same file, copy and lines.
    if (std::exchange(toldAtStart(), DamageTold()) == damage)
        return;
    showDamage(damage);
}
} // namespace

namespace Registry_ {

void Initialize(const QString &name)
{
    // The name is trimmed, so ' Settings ' and 'Settings' give the same section.
    gSettingsSection = VbText::Trim(name);
    Assert(!gSettingsSection.isEmpty(),
           QStringLiteral("Registry_.Initialize() cannot be called with an empty string! ('") + name +
               QStringLiteral("')"));
    SettingsStore::setSaveFailureHandler(tellSaveFailure);
    SettingsStore::setDamageHandler(tellDamage);
}

void TellDamagedSettings()
{
    const SettingsStore &settings = SettingsStore::instance();
    QString copy;
    // unreadLines also writes into copy the name of the copy the file goes to.
    const UnreadLines lines = settings.unreadLines(&copy);
    if (lines.isEmpty())
        return;
    // Kept so that tellDamage stays silent when the same damage is reported again as the copy is
    // made.
    toldAtStart() = {settings.filePath(), copy, lines};
    showDamage(toldAtStart());
}

void ProgramEnding()
{
    saveNotice().programEnding = true;
}

bool StoreChoices(const std::function<void()> &store)
{
    SaveNotice &notice = saveNotice();
    ++notice.dialogsStoring;
    // The guard lowers the count also when store throws, so a failed dialog does not silence later
    // notices.
    const auto stored = qScopeGuard([&notice] { --notice.dialogsStoring; });
    store();
    const SettingsStore &settings = SettingsStore::instance();
    // Changes still unsaved after storing are taken as a failed write.
    if (!settings.hasUnsavedChanges())
        return true;
    // This counts as the run's notice: the handler does not tell a later failure.
    notice.given = true;
    Bug_::ReportFileFault(ChoicesNotSavedMsg, settings.folder(), settings.saveError());
    return false;
}

QString ResolveSection(const QString &section)
{
    if (section != DefaultSection)
        return section;
    // Without Initialize, an assertion is raised and the values go to a section named 'Default'.
    Assert(!gSettingsSection.isEmpty(), QStringLiteral("Registry_.Initialize() was not called!"));
    return gSettingsSection.isEmpty() ? QStringLiteral("Default") : gSettingsSection;
}

void SaveString(const QString &key, const QString &value, const QString &section)
{
    SettingsStore::instance().setValue(ResolveSection(section), key, value);
}

void SaveBoolean(const QString &key, bool value, const QString &section)
{
    SaveString(key, VbConvert::fromBoolean(value), section);
}

void SaveSingle(const QString &key, float value, const QString &section)
{
    SaveString(key, VbConvert::fromSingle(value), section);
}

void SaveInteger(const QString &key, qint16 value, const QString &section)
{
    SaveString(key, QString::number(value), section);
}

void SaveLong(const QString &key, qint32 value, const QString &section)
{
    SaveString(key, QString::number(value), section);
}

QString GetString(const QString &key, const QString &defaultValue, const QString &section)
{
    return SettingsStore::instance().value(ResolveSection(section), key, defaultValue);
}

bool ParseBoolean(const QString &text)
{
    const QString lower = text.toLower();
    // Case is ignored: '0', '', 'false', 'f', 'no' and 'n' read false, and anything else, such as
    // 'Yes', '2' or 'x', reads true.
    return !(lower == QLatin1String("0") || lower.isEmpty() || lower == QLatin1String("false") ||
             lower == QLatin1String("f") || lower == QLatin1String("no") || lower == QLatin1String("n"));
}

bool GetBoolean(const QString &key, bool defaultValue, const QString &section)
{
    // AbsentMarker as the default tells a missing key from a stored one; a key that itself holds
    // '----' also reads as missing.
    const QString text = GetString(key, AbsentMarker, section);
    if (text == AbsentMarker)
        return defaultValue;
    return ParseBoolean(text);
}

// The stored Single; none when the key is missing or its text is no number.
static std::optional<float> StoredSingle(const QString &key, const QString &section)
{
    const QString text = GetString(key, AbsentMarker, section);
    if (text == AbsentMarker)
        return std::nullopt;
    // Surrounding blanks are trimmed before conversion.
    return VbConvert::toSingle(VbText::Trim(text));
}

float GetSingle(const QString &key, float defaultValue, const QString &section)
{
    return StoredSingle(key, section).value_or(defaultValue);
}

qint16 GetInteger(const QString &key, qint16 defaultValue, const QString &section)
{
    const QString text = GetString(key, AbsentMarker, section);
    if (text == AbsentMarker)
        return defaultValue;
    // A value that does not convert takes the default, as a missing key does.
    return VbConvert::toInt16(VbText::Trim(text)).value_or(defaultValue);
}

qint32 GetLong(const QString &key, qint32 defaultValue, const QString &section)
{
    const QString text = GetString(key, AbsentMarker, section);
    if (text == AbsentMarker)
        return defaultValue;
    return VbConvert::toInt32(VbText::Trim(text)).value_or(defaultValue);
}

void DeleteSection(const QString &section)
{
    SettingsStore::instance().removeSection(ResolveSection(section));
}

FormPosition ReadFormPosition(const QString &prefix, const FormPosition &defaults)
{
    // Without a screen a 1024 x 768 desktop is assumed; with one, the primary screen's virtual
    // geometry is used.
    QRect desktop(0, 0, 1024, 768);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        desktop = primary->virtualGeometry();
    const float x = float(Twips::fromPixelsX(desktop.x())), y = float(Twips::fromPixelsY(desktop.y()));
    const float width = float(Twips::fromPixelsX(desktop.width()));
    const float height = float(Twips::fromPixelsY(desktop.height()));
    // Each value is read from the default section and takes its default when it is missing, not a
    // number or out of its range.
    const auto read = [&prefix](const char *name, float defaultValue, CheckedNumber::Range<float> range) {
        return CheckedNumber::Within(StoredSingle(prefix + QLatin1String(name), DefaultSection), range,
                                     defaultValue);
    };
    // A corner may lie up to one desktop's size on either side of the desktop's origin, and a size
    // may run from 0 to the desktop's size: with a desktop 28800 twips wide from 0, Left is kept
    // when it is between -28800 and 28800.
    return {read("Left", defaults.left, {x - width, x + width}),
            read("Top", defaults.top, {y - height, y + height}), read("Width", defaults.width, {0, width}),
            read("Height", defaults.height, {0, height})};
}

void SaveFormPosition(const QString &prefix, QWidget *form)
{
    // Hidden, minimized and maximized windows are skipped, so the last normal position stays
    // stored.
    if (!form || !form->isVisible() || form->isMinimized() || form->isMaximized())
        return;
    // The window's own size without the frame: the frame's size is known only
    // once a window is shown, so a size with it would grow at every restore.
    const QPoint position = form->pos();
    const QSize size = form->size();
    SaveSingle(prefix + QStringLiteral("Left"), float(Twips::fromPixelsX(position.x())));
    SaveSingle(prefix + QStringLiteral("Top"), float(Twips::fromPixelsY(position.y())));
    SaveSingle(prefix + QStringLiteral("Width"), float(Twips::fromPixelsX(size.width())));
    SaveSingle(prefix + QStringLiteral("Height"), float(Twips::fromPixelsY(size.height())));
}

// A window whose controls need more room than its stored or default size grows
// past it when shown; it is moved back so that it does not run off the screen.
static QPoint KeptOnScreen(QPoint position, const QWidget &form)
{
    // The screen under the position is used, else the primary one; with neither, the position is
    // left as it is.
    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return position;
    const QRect room = screen->availableGeometry();
    // The larger of the window's size and the size its controls ask for, in each direction.
    const QSize needed = form.size().expandedTo(form.minimumSizeHint());
    // Clamped so that the right edge stays in the room, with the left edge winning when the window
    // is wider than the room: room 0-1919 pixels, 800 needed and x 1500 give 1120.
    position.setX(std::max(room.left(), std::min(position.x(), room.right() + 1 - needed.width())));
    position.setY(std::max(room.top(), std::min(position.y(), room.bottom() + 1 - needed.height())));
    return position;
}

bool RestoreFormPosition(const QString &prefix, QWidget *form)
{
    // All defaults are 0, so a missing size always fails the test below.
    auto [left, top, width, height] = ReadFormPosition(prefix, {});

    QRect screen(0, 0, 1024, 768);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    // The size is bounded by the primary screen's own geometry, not by the virtual desktop.
    const double screenWidth = Twips::fromPixelsX(screen.width());
    const double screenHeight = Twips::fromPixelsY(screen.height());

    bool accepted = true;
    // A size under 2000 twips, or as large as the screen, is replaced by the default of 8000 by
    // 8000.
    if (width < 2000 || height < 2000 || width >= screenWidth || height >= screenHeight) {
        accepted = false;
        width = height = 8000;
        QWidget *active = QApplication::activeWindow();
        if (active && active != form) {
            const QRect a = active->frameGeometry();
            // Centred across the active window; the top sits below the active window's top by a
            // third of that window's height, less a third of the new window's height.
            left = float(Twips::fromPixelsX(a.x()) + Twips::fromPixelsX(a.width()) / 2 - 4000);
            top = float(Twips::fromPixelsY(a.y()) + Twips::fromPixelsY(a.height()) / 3 - 8000.0 / 3);
        } else {
            left = float(screenWidth / 2 - 4000);
            // The same rule over the screen: with 12000 twips of height, the top is 4000 - 2667 =
            // 1333.
            top = float(screenHeight / 3 - 8000.0 / 3);
        }
        // Kept off negative coordinates, which a window larger than the one it is placed by would
        // otherwise get.
        left = std::max(left, 0.0f);
        top = std::max(top, 0.0f);
    }
    // With no form, only the acceptance is returned.
    if (form) {
        // At least one pixel in each direction.
        form->resize(std::max(1, Twips::toPixelsX(width)), std::max(1, Twips::toPixelsY(height)));
        form->move(KeptOnScreen(QPoint(Twips::toPixelsX(left), Twips::toPixelsY(top)), *form));
    }
    // False when the stored size was rejected and the default was used.
    return accepted;
}

} // namespace Registry_
