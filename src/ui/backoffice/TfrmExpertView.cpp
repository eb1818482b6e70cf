/*
 * Shows a read-only copy of an expert row the caller already holds. Nickname, name, sex, age,
 * trade method and introduction go straight into widgets, and the photo comes from the file
 * server's URL. Only the goods names are read, on the window's worker, once the dialog is built.
 * The second tab is an empty page.
 */
#include "ui/backoffice/TfrmExpertView.h"

#include "backoffice/TCodeTable.h"
#include "backoffice/TRowTableModel.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TExpertPhotoView.h"
#include "ui/backoffice/TfrmGoodsPicker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Record texts are shown as plain text only.
QLabel* Plain(const QString& Text, QWidget* Parent)
{
    // Plain-text format keeps any markup inside stored text from being rendered as rich text.
    auto* L = new QLabel(Parent);
    L->setTextFormat(Qt::PlainText);
    L->setText(Text);
    return L;
}

} // namespace

TfrmExpertView::TfrmExpertView(TBackOfficeSession& Session, const TExpertFileServer& Files,
                               const TExpertRow& Record, QWidget* Parent)
    : QDialog(Parent), FJobs(Session, this)
{
    setObjectName(QStringLiteral("frmExpertView"));
    setWindowTitle(QStringLiteral("专家信息"));
    auto* Tabs = new QTabWidget(this);
    auto* Page = new QWidget(Tabs);
    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("昵称"), Plain(Record.OperName, Page));
    Form->addRow(QStringLiteral("姓名"), Plain(Record.ExpName, Page));
    Form->addRow(QStringLiteral("性别"),
                 Plain(CodeTables::Label(TCodeTable::Sex, NullableCell(Record.Sex)), Page));
    Form->addRow(QStringLiteral("年龄"),
                 Plain(Record.Age ? QString::number(*Record.Age) : QString(), Page));
    Form->addRow(
        QStringLiteral("交易手法"),
        Plain(CodeTables::Label(TCodeTable::TradeMethod, NullableCell(Record.TradeMethod)), Page));
    // The label starts empty. ShowGoodsNames fills it when the names arrive, or at once when the
    // row has no codes.
    QLabel* Goods = Plain(QString(), Page);
    Form->addRow(QStringLiteral("交易品种"), Goods);
    ShowGoodsNames(FJobs, Record.TradeGoods,
                   [Goods](const QString& Names) { Goods->setText(Names); });
    auto* Intro = new QPlainTextEdit(Record.Intro, Page);
    Intro->setReadOnly(true);
    Form->addRow(QStringLiteral("简介"), Intro);
    FPhoto = new TExpertPhotoView(Page);
    FPhoto->ShowPhoto(Files.PhotoUrl(Record.Photo));
    auto* Top = new QHBoxLayout;
    Top->addLayout(Form, 1);
    Top->addWidget(FPhoto, 0, Qt::AlignTop);
    auto* PageLayout = new QVBoxLayout(Page);
    PageLayout->addLayout(Top);
    // The certificate line appears only when the row has a certificate number.
    if (!Record.ExpCard.isEmpty())
        PageLayout->addWidget(Plain(QStringLiteral("从业资格证号：") + Record.ExpCard, Page));
    Tabs->addTab(Page, QStringLiteral("专家信息"));
    Tabs->addTab(new QWidget(Tabs), QStringLiteral("我的互动区"));
    auto* Close = new QPushButton(QStringLiteral("关闭"), this);
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Tabs);
    Layout->addWidget(Close, 0, Qt::AlignRight);
    resize(560, 420);
}
