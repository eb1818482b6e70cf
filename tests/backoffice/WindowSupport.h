#pragma once

#include "core/ModuleList.h"
#include "support/Wait.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TModuleEditor.h"

#include <QDir>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

namespace quillon::test {

// A slice of the main menu: three tagged items a department or an account can be granted and
// one that everybody has.
inline QList<TModuleItem> MenuSlice()
{
    return {{QStringLiteral("修改密码"), 0},
            {QStringLiteral("用户管理"), 1},
            {QStringLiteral("部门管理"), 9},
            {QStringLiteral("客户管理"), 21}};
}

// Opens the real permission editor, records what it offered, ticks exactly the captions given
// and presses its save button, as a user would.
inline TModuleEditor TickingEditor(QStringList Tick, QStringList* Offered,
                                   QList<TModuleItem> Items = MenuSlice());

// Opens a session's connection as a window does, letting the event loop run until the
// outcome is known.
inline bool Connect(TBackOfficeSession& Session, QWidget* Parent = nullptr)
{
    auto Outcome = std::make_shared<std::optional<bool>>();
    Session.EnsureConnected(Parent, [Outcome](bool Connected) { *Outcome = Connected; });
    return QTest::qWaitFor([&] { return Outcome->has_value(); }, WaitMs) && **Outcome;
}

// Lets the event loop run until a window's reads on the worker have been shown.
template <class TWindow> bool Settled(const TWindow& Window)
{
    return QTest::qWaitFor([&] { return !Window.IsBusy(); }, WaitMs);
}

inline void Shot(QWidget& W, const QString& Name)
{
    const QString Folder = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/");
    QDir().mkpath(Folder);
    W.grab().save(Folder + Name);
}

} // namespace quillon::test

#include "ui/common/TfrmOption.h"

#include <QListWidget>
#include <QPushButton>

namespace quillon::test {

inline TModuleEditor TickingEditor(QStringList Tick, QStringList* Offered, QList<TModuleItem> Items)
{
    return [=](TModuleEditMode Mode, const QString& Dept, const QString& Edited,
               QWidget* Parent) -> std::optional<QString> {
        TfrmOption Editor(Items, Mode, Dept, Edited, Parent);
        if (Offered) {
            Offered->clear();
            for (int I = 0; I < Editor.lvModule->count(); ++I)
                *Offered << Editor.lvModule->item(I)->text();
        }
        for (int I = 0; I < Editor.lvModule->count(); ++I) {
            QListWidgetItem* Item = Editor.lvModule->item(I);
            Item->setCheckState(Tick.contains(Item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        Editor.BtnSave->click();
        return Editor.ModuleList();
    };
}

} // namespace quillon::test
