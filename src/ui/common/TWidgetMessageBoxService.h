/*
 * Declares the message-box service whose two overrides take a kind or icon, a caption, a text and
 * a parent widget: Show only displays, and Question returns the answer as a bool.
 */
#pragma once

#include "ui/common/TMessageBoxService.h"

// Real modal message boxes.
class TWidgetMessageBoxService : public TMessageBoxService
{
public:
    void Show(TMessageKind Kind, const QString& Caption, const QString& Text,
              QWidget* Parent) override;
    bool Question(TAnswerButtons Buttons, TMessageKind Icon, const QString& Caption,
                  const QString& Text, QWidget* Parent) override;
};
