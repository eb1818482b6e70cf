#pragma once

#include <QDialog>

// "关于": the program's icon, title and version.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    TfrmAbout(const QString& TitlePrefix, QWidget* Parent = nullptr);
};
