/*
 * Edits one expert record in a dialog. The constructor lays out the fields and starts Load, which
 * reads the account and department lookups on the window's worker and, for a stored record, the
 * record itself. Confirm checks the required fields and saves on the worker, keeping the record
 * number the save yields. A photo upload runs as its own one-shot job; FinishUpload then writes
 * the photo's name and the typed values in one write, and each outcome ends in EndUpload. FLoaded
 * and FUploading decide whether Confirm, UploadPhoto and done go ahead.
 */
#include "ui/backoffice/TfrmExpertEdit.h"

#include "backoffice/TExpertStore.h"
#include "backoffice/TGoodsCatalog.h"
#include "backoffice/TOperatorStore.h"
#include "core/OneShotJob.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TExpertPhotoView.h"
#include "ui/backoffice/TfrmGoodsPicker.h"
#include "ui/common/TMessageBoxService.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TfrmExpertEdit::TfrmExpertEdit(TBackOfficeSession& Session, TExpertFileServer Files, int No,
                               QWidget* Parent)
    : QDialog(Parent), FSession(Session), FServer(std::move(Files)), FNo(No)
{
    setObjectName(QStringLiteral("frmExpertEdit"));
    setWindowTitle(QStringLiteral("专家信息"));
    // The default chooser is an open-file dialog limited to bmp, jpg, png and gif files.
    // SetChooseFile can replace it, and a cancelled dialog gives an empty name.
    FChoose = [](QWidget* Parent) {
        return QFileDialog::getOpenFileName(Parent, QString(), QString(),
                                            QStringLiteral("*.bmp;*.jpg;*.png;*.gif"));
    };
    auto* Panel = new QWidget(this);
    auto* Grid = new QGridLayout(Panel);
    int Row = 0;
    // Row is captured by reference, so each call places its label and field on the current row:
    // the caption goes in Column and the field in the next column, spanning Span columns. Columns
    // 0 and 2 make two pairs per row, and a span of 3 fills the row. The label is returned so the
    // caller can hide it.
    auto Place = [&](const QString& Caption, QWidget* W, int Column = 0, int Span = 1) {
        auto* Label = new QLabel(Caption, Panel);
        Grid->addWidget(Label, Row, Column);
        Grid->addWidget(W, Row, Column + 1, 1, Span);
        return Label;
    };
    using K = TRecordFields::TKind;
    const bool Admin = Session.Viewer().IsAdministrator();
    Place(QStringLiteral("ZIZ账号"), FFields.Add(QStringLiteral("operid"), K::Lookup, Panel));
    QWidget* Dept = FFields.Add(QStringLiteral("DeptID"), K::Lookup, Panel);
    // Non-administrators see neither the department label nor its field; WritableValues supplies
    // DeptID for them instead.
    Place(QStringLiteral("所属部门"), Dept, 2)->setVisible(Admin);
    Dept->setVisible(Admin);
    ++Row;
    Place(QStringLiteral("姓名"), FFields.Add(QStringLiteral("ExpName"), K::Text, Panel, 60));
    Place(QStringLiteral("性别"),
          FFields.Add(QStringLiteral("Sex"), K::Radio, Panel, 0, TCodeTable::Sex), 2);
    ++Row;
    Place(QStringLiteral("年龄"), FFields.Add(QStringLiteral("Age"), K::Number, Panel));
    Place(QStringLiteral("交易手法"),
          FFields.Add(QStringLiteral("TradeMethod"), K::Combo, Panel, 0, TCodeTable::TradeMethod),
          2);
    ++Row;
    // This hidden field holds the comma-separated goods codes. FGoodsNames beside it shows their
    // names read only, and is filled by Load and PickGoods.
    FFields.Add(QStringLiteral("TradeGoods"), K::Text, Panel, 300)->hide();
    FGoodsNames = new QLineEdit(Panel);
    FGoodsNames->setReadOnly(true);
    auto* Goods = new QWidget(Panel);
    auto* GoodsLayout = new QHBoxLayout(Goods);
    GoodsLayout->setContentsMargins(0, 0, 0, 0);
    GoodsLayout->addWidget(FGoodsNames);
    auto* Pick = new QPushButton(QStringLiteral("..."), Goods);
    GoodsLayout->addWidget(Pick);
    Place(QStringLiteral("交易品种"), Goods, 0, 3);
    ++Row;
    Place(QStringLiteral("地址"), FFields.Add(QStringLiteral("Addr"), K::Text, Panel, 100), 0, 3);
    ++Row;
    Place(QStringLiteral("简介"), FFields.Add(QStringLiteral("Intro"), K::Memo, Panel, 500), 0, 3);
    ++Row;
    Place(QStringLiteral("身份证"), FFields.Add(QStringLiteral("IdCard"), K::Text, Panel, 30));
    Place(QStringLiteral("从业资格证"), FFields.Add(QStringLiteral("ExpCard"), K::Text, Panel, 30),
          2);
    ++Row;
    Place(QStringLiteral("生日"), FFields.Add(QStringLiteral("Birthday"), K::Date, Panel));
    Place(QStringLiteral("固话"), FFields.Add(QStringLiteral("Phone1"), K::Text, Panel, 30), 2);
    ++Row;
    Place(QStringLiteral("手机"), FFields.Add(QStringLiteral("Mobile1"), K::Text, Panel, 30));
    Place(QStringLiteral("登记日期"), FFields.Add(QStringLiteral("RegDate"), K::Date, Panel), 2);
    ++Row;
    Place(QStringLiteral("备注"), FFields.Add(QStringLiteral("Notes"), K::Memo, Panel, 500), 0, 3);

    FPhoto = new TExpertPhotoView(this);
    FPhotoButton = new QPushButton(QStringLiteral("..."), this);
    FPhotoButton->setToolTip(QStringLiteral("更新专家照片"));
    auto* Side = new QVBoxLayout;
    Side->addWidget(FPhoto);
    Side->addWidget(FPhotoButton);
    Side->addStretch();
    auto* Ok = new QPushButton(QStringLiteral("确定"), this);
    auto* Cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    auto* Top = new QHBoxLayout;
    Top->addWidget(Panel, 1);
    Top->addLayout(Side);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addLayout(Buttons);
    resize(760, 560);

    // A new record starts with the viewer's department, today at midnight as the registration date
    // and Sex true. The photo button is hidden for it.
    if (FNo == 0) {
        FFields.Load({{QStringLiteral("DeptID"), Session.Viewer().Department()},
                      {QStringLiteral("RegDate"), QDate::currentDate().startOfDay()},
                      {QStringLiteral("Sex"), true}});
        FPhotoButton->hide();
    }
    // This shows the photo for FStoredPhoto before anything is read; Load shows it again once the
    // stored name arrives.
    FPhoto->ShowPhoto(FServer.PhotoUrl(FStoredPhoto));
    // Load only starts the read. Until its result arrives FLoaded is false, so of the buttons
    // wired below only Cancel and the goods picker act.
    Load();
    connect(Pick, &QPushButton::clicked, this, &TfrmExpertEdit::PickGoods);
    connect(FPhotoButton, &QPushButton::clicked, this, &TfrmExpertEdit::UploadPhoto);
    connect(Ok, &QPushButton::clicked, this, &TfrmExpertEdit::Confirm);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    TBackOfficeKeyFilter::Install(this);
    FFields.Widget(QStringLiteral("ExpName"))->setFocus();
}

void TfrmExpertEdit::Load()
{
    using TPairs = QList<std::pair<QString, QString>>;
    struct TLoaded
    {
        TPairs Candidates, Departments;
        QVariantMap Record;
        QString GoodsNames, Error;
    };
    FJobs.Read(
        [No = FNo, Viewer = FSession.Viewer(),
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLoaded L;
            TExpertStore Store(Db, Engine);
            L.Candidates = Store.Candidates(Viewer, &L.Error);
            // Each later read runs only while no error has been reported, so the first error is
            // the one shown. A new record (No 0) skips the record and goods-name reads.
            if (L.Error.isEmpty())
                L.Departments = TOperatorStore(Db).Departments(&L.Error);
            if (L.Error.isEmpty() && No != 0) {
                L.Record = Store.Load(No, &L.Error);
                L.GoodsNames =
                    GoodsCodesToNames(Db, L.Record.value(QStringLiteral("TradeGoods")).toString());
            }
            return L;
        },
        [this](const TLoaded& L) {
            // Saving what was never read would blank the stored record.
            if (!L.Error.isEmpty()) {
                MessageBoxes().Error(L.Error, this);
                return;
            }
            FFields.SetLookupItems(QStringLiteral("operid"), L.Candidates);
            FFields.SetLookupItems(QStringLiteral("DeptID"), L.Departments);
            // A new record keeps the constructor's defaults. Its department is set again now that
            // the department lookup has its items.
            if (FNo == 0) {
                FFields.SetValue(QStringLiteral("DeptID"), FSession.Viewer().Department());
            } else {
                FFields.Load(L.Record);
                FStoredPhoto = L.Record.value(QStringLiteral("Photo")).toString();
                FPhoto->ShowPhoto(FServer.PhotoUrl(FStoredPhoto));
                FGoodsNames->setText(L.GoodsNames);
            }
            // This is reached only when every read succeeded; from here Confirm and UploadPhoto
            // proceed.
            FLoaded = true;
        });
}

void TfrmExpertEdit::PickGoods()
{
    // The picker starts from the codes in the hidden field. The callback stores the picked codes
    // and shows their names.
    PickGoodsCodes(FJobs, FFields.Value(QStringLiteral("TradeGoods")).toString(), this,
                   [this](const QString& Codes, const QString& Names) {
                       FFields.SetValue(QStringLiteral("TradeGoods"), Codes);
                       FGoodsNames->setText(Names);
                   });
}

QVariantMap TfrmExpertEdit::WritableValues() const
{
    QVariantMap Values = FFields.Values();
    // A non-administrator's save always carries the viewer's own DeptID, whatever the department
    // field holds.
    if (!FSession.Viewer().IsAdministrator())
        Values.insert(QStringLiteral("DeptID"), FSession.Viewer().DeptID);
    return Values;
}

void TfrmExpertEdit::done(int Result)
{
    // Both accept and reject pass through here. During an upload the user is told to wait; during
    // a write the close is dropped without a message.
    if (FUploading) {
        MessageBoxes().Information(QStringLiteral("正在上传专家照片，请等待上传结束。"), this);
        return;
    }
    if (FJobs.IsWriting())
        return;
    QDialog::done(Result);
}

void TfrmExpertEdit::Confirm()
{
    if (!FLoaded)
        return;
    if (FUploading) {
        MessageBoxes().Information(QStringLiteral("正在上传专家照片，请等待上传结束。"), this);
        return;
    }
    // The name is trimmed, so a name of spaces only counts as empty, and the focus moves to the
    // field to fill.
    if (FFields.Value(QStringLiteral("ExpName")).toString().trimmed().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("姓名必须填写！"), this);
        FFields.Widget(QStringLiteral("ExpName"))->setFocus();
        return;
    }
    if (FFields.Value(QStringLiteral("RegDate")).isNull()) {
        MessageBoxes().Information(QStringLiteral("登记日期必须填写！"), this);
        FFields.Widget(QStringLiteral("RegDate"))->setFocus();
        return;
    }
    // A second press while the first save is still writing is ignored before the question is
    // asked.
    if (FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Save, QStringLiteral("确认保存？"), this))
        return;
    // Saved carries the record number from the worker job to the completion on the GUI thread. It
    // stays 0 when Save yields none.
    const auto Saved = std::make_shared<int>(0);
    FJobs.Write(
        [No = FNo, Values = WritableValues(), Saved,
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            if (const auto Stored = TExpertStore(Db, Engine).Save(No, Values, &Error))
                *Saved = *Stored;
            return Error;
        },
        [this, Saved](bool Ok) {
            if (!Ok)
                return;
            // For a new record FNo becomes the number the save yielded, and No() returns it after
            // the dialog is accepted.
            FNo = *Saved;
            accept();
        });
}

void TfrmExpertEdit::UploadPhoto()
{
    // Ignored while an upload runs or before Load has succeeded.
    if (FUploading || !FLoaded)
        return;
    // The account is taken from the field as it stands now, whether or not it has been saved.
    const QString OperID = FFields.Value(QStringLiteral("operid")).toString();
    if (OperID.isEmpty()) {
        MessageBoxes().Information(QStringLiteral("专家设置必须设置ZIZ账号后方可上传头像！"), this);
        return;
    }
    const QString File = FChoose ? FChoose(this) : QString();
    if (File.isEmpty())
        return;
    // The limit is shown in whole kilobytes, rounded down: a limit of 204800 bytes reads as 200K.
    if (QFileInfo(File).size() > TExpertFiles::MaxPhotoBytes) {
        MessageBoxes().Information(
            QStringLiteral("图片文件大小不能超过 %1K！").arg(TExpertFiles::MaxPhotoBytes / 1024),
            this);
        return;
    }
    // The transfer runs off the GUI thread; the dialog stays usable but cannot be closed or saved
    // until it ends, because its end writes the photo's name into this record.
    FUploading = true;
    FPhotoButton->setEnabled(false);
    // The job gets copies of the server, number, account, stored name and file, so nothing of the
    // dialog is read off the GUI thread.
    const int No = FNo;
    const QString Stored = FStoredPhoto;
    RunOneShotJob(
        this,
        [Server = FServer, No, OperID, Stored, File] {
            return TExpertFiles(Server).UploadPhoto(No, OperID, Stored, File);
        },
        [this](const TExpertFiles::TUploadResult& R) { FinishUpload(R); });
}

void TfrmExpertEdit::FinishUpload(const TExpertFiles::TUploadResult& R)
{
    // A failed upload shows its error and ends with the record and FStoredPhoto unchanged.
    if (R.Result != TExpertFiles::TUpload::Stored) {
        MessageBoxes().Error(R.Error, this);
        EndUpload();
        return;
    }
    // The record already names this photo, so only the view is refreshed and nothing is written.
    if (FStoredPhoto == R.Name) {
        ShowUploaded(R.Name);
        return;
    }
    // The record takes the photo's name together with what was typed so far.
    const auto Saved = std::make_shared<int>(0);
    FJobs.Write(
        [No = FNo, Name = R.Name, Values = WritableValues(), Saved,
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TExpertStore Store(Db, Engine);
            QString Error;
            // The name is written first. When that fails, the typed values are not saved either
            // and that error is returned.
            if (!Store.SetPhoto(No, Name, &Error))
                return Error;
            if (const auto Stored = Store.Save(No, Values, &Error))
                *Saved = *Stored;
            return Error;
        },
        [this, Saved, Name = R.Name](bool Ok) {
            // After a failed write, FStoredPhoto and the photo view keep their old values.
            if (!Ok) {
                EndUpload();
                return;
            }
            // FStoredPhoto changes only after the write succeeded, so a later upload that yields
            // the same name skips the write.
            FNo = *Saved;
            FStoredPhoto = Name;
            ShowUploaded(Name);
        });
}

void TfrmExpertEdit::ShowUploaded(const QString& Name)
{
    FPhoto->ShowPhoto(FServer.PhotoUrl(Name));
    MessageBoxes().Information(QStringLiteral("专家图片更新完毕！"), this);
    EndUpload();
}

// Every path out of FinishUpload ends here. Clearing FUploading lets done, Confirm and UploadPhoto
// act again, and the button is re-enabled.
void TfrmExpertEdit::EndUpload()
{
    FUploading = false;
    FPhotoButton->setEnabled(true);
    Q_EMIT UploadFinished();
}
