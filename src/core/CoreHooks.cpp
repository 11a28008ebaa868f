/*
 * Holds the three callbacks the window layer registers: creating the main window, the no-Bible
 * dialog and the program's end. The wrappers call a callback when one is set. Without one,
 * ShowNoBiblesDialog and EndProgram fall back to the platform desktop, and ShowMainWindow returns
 * nullptr.
 */
#include "core/CoreHooks.h"
#include "platform/Desktop.h"
#include "platform/Seams.h"

namespace {
// Each callback lives in a function-local static, which is created on first use whatever order
// other statics are made in, and starts unset.
Seam<std::function<void()>> &noBibles()
{
    static Seam<std::function<void()>> show{nullptr};
    return show;
}
Seam<std::function<QWidget *()>> &mainWindow()
{
    static Seam<std::function<QWidget *()>> createAndShow{nullptr};
    return createAndShow;
}
Seam<std::function<void()>> &programEnd()
{
    static Seam<std::function<void()>> end{nullptr};
    return end;
}
} // namespace

namespace CoreHooks {

QWidget *ShowMainWindow()
{
    const auto &createAndShow = mainWindow().get();
    return createAndShow ? createAndShow() : nullptr;
}

void SetMainWindow(std::function<QWidget *()> createAndShow)
{
    mainWindow().replace(std::move(createAndShow));
}

void ShowNoBiblesDialog()
{
    if (const auto &show = noBibles().get()) {
        show();
        return;
    }
    // Without the window layer there is nothing to read: say so and end.
    desktop().messageBox(QStringLiteral("No Bible module is installed."), 16, QString());
    desktop().endProgram(0);
}

void EndProgram()
{
    if (const auto &end = programEnd().get()) {
        end();
        return;
    }
    desktop().endProgram(0);
}

void SetProgramEnd(std::function<void()> end)
{
    programEnd().replace(std::move(end));
}

void SetNoBiblesDialog(std::function<void()> show)
{
    noBibles().replace(std::move(show));
}

} // namespace CoreHooks
