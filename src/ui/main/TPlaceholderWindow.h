#pragma once

#include <QWidget>

class RichHtmlView;

// Stands in for a window whose full version is not part of the program yet (the talk window,
// the shared-files window, the information pages): it says what it is for and shows what the
// program hands to it, so nothing addressed to it is lost from view. What it shows may come
// from other users, so it is shown by the safe rich-text view.
class TPlaceholderWindow : public QWidget
{
    Q_OBJECT

public:
    TPlaceholderWindow(const QString& Title, const QString& Explanation, QWidget* Parent = nullptr);

    void SetMaxEntries(int Count);
    void AppendHtml(const QString& Html);
    QString Html() const;
    RichHtmlView* View() const { return FView; }

private:
    RichHtmlView* FView;
};
