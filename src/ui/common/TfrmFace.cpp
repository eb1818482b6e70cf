/*
 * Builds the face picker as a pop-up holding a RichHtmlView. The constructor loads the installed
 * face page into the view and intercepts every navigation away from that page. ChooseFace turns
 * the clicked address into a token at the caret of the target memo.
 */
#include "ui/common/TfrmFace.h"

#include "core/TPathInfo.h"
#include "format/InlineTokens.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

TfrmFace::TfrmFace(QPlainTextEdit* Target, QWidget* Parent)
    : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint), FTarget(Target),
      FView(new RichHtmlView(this))
{
    // ChooseFace ends with close(), so closing also frees the picker.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(465, 245);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    const QString page = PathInfo().FaceHtmlFile();
    FView->SetOnBeforeNavigate([this, page](const QString& Url, bool& Cancel) {
        // Navigating to the page itself, given as a plain path or as a file URL, goes ahead. Every
        // other address is cancelled and treated as a choice.
        if (Url == page || QUrl(Url).toLocalFile() == page)
            return;
        Cancel = true;
        ChooseFace(Url);
    });
    FView->Navigate(page);
}

bool TfrmFace::ChooseFace(const QString& Url)
{
    // Takes the last path element, for example a link ending in faces/3.gif gives 3.gif. An
    // address ending in a slash gives an empty name, so nothing is inserted.
    const QString name = QUrl(Url).fileName();
    if (name.isEmpty())
        return false;
    FTarget->insertPlainText(MakeFaceToken(name));
    FTarget->setFocus();
    close();
    return true;
}
