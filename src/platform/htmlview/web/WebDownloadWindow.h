#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

// The progress of one file a web page hands over: name and folder, a bar (moving without an
// end when the server gives no length), and a button that cancels the transfer and then
// closes the window. It frees itself when closed; the transfer belongs to the engine.
class WebDownloadWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WebDownloadWindow(QWebEngineDownloadRequest* Download, QWidget* Parent = nullptr);

    QString StateText() const;
    int Percent() const;

private:
    void ShowProgress();
    void ShowEnd();

    QPointer<QWebEngineDownloadRequest> FDownload;
    QLabel* FState = nullptr;
    QProgressBar* FBar = nullptr;
    QPushButton* FButton = nullptr;
};
