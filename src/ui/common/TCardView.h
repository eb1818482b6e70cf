#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class WebHtmlView;

// A person's card: a real web page on the service's file server, so it needs the web engine.
// The engine view is made only when there is a page to show and the card is on screen, so a
// window whose card never shows costs no engine process.
class TCardView : public QWidget
{
    Q_OBJECT

public:
    explicit TCardView(QWidget* Parent = nullptr);

    // Shows Url now, or when the card first shows. An empty Url shows nothing.
    void Navigate(const QString& Url);
    QString Url() const { return FUrl; }

    // The card page's photo element "exp" gets this size after every load; none when empty.
    void SetPhotoSize(const QString& Width, const QString& Height);

    // The engine view; null until it has been needed.
    WebHtmlView* View() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Load();

    QString FUrl;
    QString FLoaded; // the address the engine was last sent to
    QString FPhotoWidth;
    QString FPhotoHeight;
    QPointer<WebHtmlView> FView;
};
