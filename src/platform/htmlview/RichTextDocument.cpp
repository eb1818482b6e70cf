#include "platform/htmlview/RichTextDocument.h"

RichTextDocument::RichTextDocument(QObject* Parent, TLoader Loader)
    : QTextDocument(Parent), FLoader(std::move(Loader))
{
    // Documents here only ever grow; an undo history of them would grow with them for nothing.
    setUndoRedoEnabled(false);
}

QVariant RichTextDocument::loadResource(int Type, const QUrl& Name)
{
    return FLoader ? FLoader(Type, Name) : QVariant();
}
