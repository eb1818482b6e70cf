/*
 * Declares the read-only expert dialog, which keeps a job runner for its goods-name read and
 * exposes its photo view.
 */
#pragma once

#include "backoffice/TExpertStore.h"
#include "ui/backoffice/TExpertFiles.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class TBackOfficeSession;
class TExpertPhotoView;

// "专家信息", read only: the record's main facts and its photo.
class TfrmExpertView : public QDialog
{
    Q_OBJECT

public:
    TfrmExpertView(TBackOfficeSession& Session, const TExpertFileServer& Files,
                   const TExpertRow& Record, QWidget* Parent = nullptr);

    TExpertPhotoView* Photo() const { return FPhoto; }
    // True while the goods-name read runs.
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    TExpertPhotoView* FPhoto = nullptr;
    TWindowJobs FJobs;
};
