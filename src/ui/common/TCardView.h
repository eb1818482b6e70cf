#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class WebHtmlView;

// A person's card: a real web page on the service's file server, so it needs the web engine.
// The engine view is made only when there is a page to show and the card is on screen, so a
// window whose card never shows costs no engine process. A page that cannot load shows a short
// note in its place: the engine's own error page, cut to a card's size, is a broken picture
// with scroll bars.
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

    // What the card shows while its page cannot be loaded.
    void SetPlaceholderText(const QString& Text);
    bool ShowsPlaceholder() const;
    QLabel* Placeholder() const { return FPlaceholder; }

    // The engine view; null until it has been needed.
    WebHtmlView* View() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Load();
    void OnLoadFinished(bool Ok);

    QString FUrl;
    QString FLoaded; // the address the engine was last sent to
    QString FPhotoWidth;
    QString FPhotoHeight;
    QPointer<WebHtmlView> FView;
    QStackedLayout* FStack = nullptr;
    QLabel* FPlaceholder = nullptr;
    QString FPlaceholderText = QStringLiteral("页面暂时无法打开");
};
