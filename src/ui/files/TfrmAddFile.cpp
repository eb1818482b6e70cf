/*
 * Builds the upload dialog from a grid of file, password and remark rows over an upload and cancel
 * row. Input collects the three fields. Confirm asks Check about them and accepts only on true,
 * otherwise focus returns to the file box. SetEditItem must run before the dialog is shown to
 * switch it to editing a listed file. LimitMark keeps the remark within MaxMarkLength as the user
 * types or pastes.
 */
#include "ui/files/TfrmAddFile.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddFile::TfrmAddFile(TCheck Check, QWidget* Parent)
    : QDialog(Parent), FCheck(std::move(Check)), FLbFile(new QLabel(QStringLiteral("本地文件"))),
      FEdtFile(new QLineEdit), FBtnBrowse(new QPushButton(QStringLiteral("..."))),
      FEdtPwd(new QLineEdit), FMmoMark(new QPlainTextEdit),
      FBtnOk(new QPushButton(QStringLiteral("上传")))
{
    setWindowTitle(QStringLiteral("上传共享文件"));
    FEdtPwd->setPlaceholderText(QStringLiteral("不需要设置密码请留空！"));
    FEdtPwd->setToolTip(QStringLiteral("不需要设置密码请留空！"));
    FBtnBrowse->setFixedWidth(32);
    FMmoMark->setFixedHeight(90);
    // textChanged fires on every change, pastes included, so the remark can never stay over the
    // limit.
    connect(FMmoMark, &QPlainTextEdit::textChanged, this, &TfrmAddFile::LimitMark);
    connect(FBtnBrowse, &QPushButton::clicked, this, &TfrmAddFile::Browse);

    auto* grid = new QGridLayout;
    grid->addWidget(FLbFile, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FEdtFile);
    fileRow->addWidget(FBtnBrowse);
    grid->addLayout(fileRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码")), 1, 0);
    grid->addWidget(FEdtPwd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注")), 2, 0, Qt::AlignTop);
    grid->addWidget(FMmoMark, 2, 1);

    auto* cancel = new QPushButton(QStringLiteral("取消"));
    FBtnOk->setDefault(true);
    connect(FBtnOk, &QPushButton::clicked, this, &TfrmAddFile::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The width is fixed at 420, and the height comes from the finished layout.
    resize(420, sizeHint().height());
}

void TfrmAddFile::SetEditItem(const TFileItem& Item)
{
    setWindowTitle(QStringLiteral("编辑文件信息"));
    FLbFile->setText(QStringLiteral("文件名称"));
    FBtnOk->setText(QStringLiteral("保存"));
    // In edit mode there is no local file to pick: the file box holds the listed name instead.
    FBtnBrowse->hide();
    FEdtFile->setText(Item.FileName);
    FEdtPwd->setText(Item.Pwd);
    FMmoMark->setPlainText(Item.Mark);
}

TFileEntryInput TfrmAddFile::Input() const
{
    // The fields are given in TFileEntryInput's order: file or name, password, remark.
    return {FEdtFile->text(), FEdtPwd->text(), FMmoMark->toPlainText()};
}

void TfrmAddFile::Confirm()
{
    // On a refusal the dialog stays open and focus goes to the file box. Any message is left to
    // Check.
    if (FCheck(Input()))
        accept();
    else
        FEdtFile->setFocus();
}

void TfrmAddFile::Browse()
{
    // The picker starts from whatever path is already typed.
    const QString file = QFileDialog::getOpenFileName(this, QString(), FEdtFile->text());
    // A cancelled picker returns an empty string and leaves the typed path alone.
    if (!file.isEmpty())
        FEdtFile->setText(file);
}

void TfrmAddFile::LimitMark()
{
    const QString text = FMmoMark->toPlainText();
    // For example, pasting to 205 characters keeps the first 200.
    if (text.size() <= MaxMarkLength)
        return;
    // setPlainText would emit textChanged again and re-enter LimitMark. The blocker stops that for
    // this one change.
    const QSignalBlocker block(FMmoMark);
    FMmoMark->setPlainText(text.left(MaxMarkLength));
    // setPlainText puts the caret at the start, so it is moved back to the end where typing
    // continues.
    FMmoMark->moveCursor(QTextCursor::End);
}
