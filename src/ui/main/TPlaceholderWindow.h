#pragma once

#include <QWidget>

class QTextBrowser;

// Stands in for a window whose full version is not part of the program yet (the talk window,
// the shared-files window, the information pages): it says what it is for and shows what the
// program hands to it, so nothing addressed to it is lost from view.
class TPlaceholderWindow : public QWidget
{
    Q_OBJECT

public:
    TPlaceholderWindow(const QString& Title, const QString& Explanation, QWidget* Parent = nullptr);

    void AppendHtml(const QString& Html);
    QString Html() const;

private:
    QTextBrowser* FView;
};
