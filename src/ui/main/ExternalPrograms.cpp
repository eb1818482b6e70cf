#include "ui/main/ExternalPrograms.h"

#include "ui/common/TMessageBoxService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool StartExternalProgram(const QString& Command, const QStringList& Arguments,
                          TMessageBoxService& Boxes, QWidget* Parent)
{
    const bool Exists = QFileInfo(Command).isAbsolute()
                            ? QFileInfo(Command).isExecutable()
                            : !QStandardPaths::findExecutable(Command).isEmpty();
    if (Exists && QProcess::startDetached(Command, Arguments))
        return true;
    Boxes.Error(QStringLiteral("无法启动程序：%1").arg(Command), Parent, MsgCaption::Error);
    return false;
}
