#pragma once

#include <QDialog>

class WebHtmlView;

// A page of the service's web site opened from a room (class notes, the expert box), shown
// modally. The web engine starts only when such a page is opened.
class TfrmRoomWebPage : public QDialog
{
    Q_OBJECT

public:
    TfrmRoomWebPage(const QString& Caption, const QString& Url, QWidget* Parent = nullptr);

    WebHtmlView* View() const { return FView; }

private:
    WebHtmlView* FView;
};
