#include "ui/backoffice/TBackOfficeSession.h"

#include "core/DebugOutput.h"
#include "ui/common/TMessageBoxService.h"

TBackOfficeSession::TBackOfficeSession(TBackOfficeSettings Settings, TPasswordSource Password,
                                       TBackOfficeViewer Viewer)
    : FSettings(std::move(Settings)), FPassword(std::move(Password)), FViewer(std::move(Viewer))
{}

bool TBackOfficeSession::EnsureConnected(QWidget* Parent)
{
    if (FDatabase.IsOpen())
        return true;
    QString Error;
    const QString Password = FPassword ? FPassword(FSettings) : QString();
    if (FDatabase.Open(FSettings, Password, &Error)) {
        ++FConnects;
        return true;
    }
    LogWarning(lcBackOffice(),
               QStringLiteral("cannot open %1: %2").arg(FSettings.Describe(), Error));
    MessageBoxes().Warning(QStringLiteral("请检查网络是否连接正常！"), Parent);
    return false;
}

void TBackOfficeSession::Disconnect()
{
    FWorker.reset();
    FDatabase.Close();
}

TBackOfficeWorker& TBackOfficeSession::Worker()
{
    if (!FWorker)
        FWorker = std::make_unique<TBackOfficeWorker>(FDatabase);
    return *FWorker;
}
