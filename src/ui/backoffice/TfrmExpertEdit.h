#pragma once

#include "ui/backoffice/TExpertFiles.h"
#include "ui/backoffice/TRecordFields.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TBackOfficeSession;
class TExpertPhotoView;

// "专家信息": one expert record, new (No 0) or stored, with its photo on the file server.
class TfrmExpertEdit : public QDialog
{
    Q_OBJECT

public:
    // Asks the user for a picture file; empty when none was chosen.
    using TChooseFile = std::function<QString(QWidget* Parent)>;

    TfrmExpertEdit(TBackOfficeSession& Session, TExpertFileServer Files, int No,
                   QWidget* Parent = nullptr);

    void SetChooseFile(TChooseFile Choose) { FChoose = std::move(Choose); }
    TRecordFields& Fields() { return FFields; }
    TExpertPhotoView* Photo() const { return FPhoto; }
    QPushButton* PhotoButton() const { return FPhotoButton; }
    int No() const { return FNo; }

    // "确定": checks, asks "确认保存？" and saves on the worker; accepts the dialog once saved.
    void Confirm();
    // "更新专家照片": starts the upload and returns; UploadFinished follows once the result
    // (stored, or an error box) has been shown.
    void UploadPhoto();
    bool Uploading() const { return FUploading; }
    // While the record is read or written on the worker.
    bool IsBusy() const { return FJobs.IsBusy(); }

    // Refused while a photo is uploading: its end still writes to this record.
    void done(int Result) override;

Q_SIGNALS:
    void UploadFinished();

private:
    QVariantMap WritableValues() const;
    void FinishUpload(const TExpertFiles::TUploadResult& R);
    void ShowUploaded(const QString& Name);
    void EndUpload();
    // The account and department lookups and the stored record, on the worker.
    void Load();
    void PickGoods();

    TBackOfficeSession& FSession;
    TExpertFileServer FServer;
    int FNo = 0;
    QString FStoredPhoto;
    TRecordFields FFields;
    QLineEdit* FGoodsNames = nullptr;
    TExpertPhotoView* FPhoto = nullptr;
    QPushButton* FPhotoButton = nullptr;
    TChooseFile FChoose;
    bool FUploading = false;
    // Until then "确定" does nothing.
    bool FLoaded = false;
    TWindowJobs FJobs{FSession, this};
};
