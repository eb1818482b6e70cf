/*
 * Builds the customer search form, turns its controls into a TCustomerFilter, and reports its
 * buttons as signals. Every combo box begins with an empty item, so Filter maps each choice to its
 * position minus one and the empty choice to -1. Owners and departments instead carry their ids as
 * item data. Both of those lists start empty, with the owner box disabled and the department box
 * hidden, until SetOwners and SetDepartments fill them. The goods field is read-only; its codes
 * are kept apart in FGoodsCodes and change only through SetGoods.
 */
#include "ui/backoffice/TCustomerSearchBar.h"

#include "backoffice/TCodeTable.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// For example, with 理财 at index 2 of the state box this gives 1; the empty item gives -1.
int ChosenIndex(const QComboBox* Box)
{
    // Item 0 is the empty choice.
    return Box->currentIndex() - 1;
}

} // namespace

TCustomerSearchBar::TCustomerSearchBar(QWidget* Parent) : QWidget(Parent)
{
    auto* Grid = new QGridLayout(this);
    Grid->setContentsMargins(4, 4, 4, 4);
    // Starts with only the empty item; SetOwners fills it later.
    FOwner = Combo(QStringLiteral("owner"), QStringLiteral("人员"), {});
    FCustomer = new QLineEdit(this);
    FCustomer->setObjectName(QStringLiteral("customer"));
    FCustomer->setPlaceholderText(QStringLiteral("请输入客户姓名、客户手机号码或ZIZ账号或QQ号码"));
    // The tooltip repeats the placeholder, so the hint stays readable once text has been typed.
    FCustomer->setToolTip(FCustomer->placeholderText());
    // Item order matters: ChosenIndex turns the position into a TCustomerState, with 开户 as 0.
    FState = Combo(QStringLiteral("state"), QStringLiteral("客户类型"),
                   {QStringLiteral("开户"), QStringLiteral("理财"), QStringLiteral("VIP"),
                    QStringLiteral("重点"), QStringLiteral("现货商")});
    FQQ = Combo(QStringLiteral("qqstate"), QStringLiteral("QQ状态"),
                CodeTables::Items(TCodeTable::QQState));
    FMarket = Combo(QStringLiteral("market"), QStringLiteral("市场分类"),
                    CodeTables::Items(TCodeTable::MarketType));
    FProperty = Combo(QStringLiteral("property"), QStringLiteral("客户性质"),
                      CodeTables::Items(TCodeTable::Property));
    FGoods = new QLineEdit(this);
    FGoods->setObjectName(QStringLiteral("goods"));
    FGoods->setReadOnly(true);
    FGoods->setPlaceholderText(QStringLiteral("交易品种"));
    auto* PickGoods = new QPushButton(QStringLiteral("…"), this);
    PickGoods->setObjectName(QStringLiteral("pickGoods"));
    PickGoods->setFixedWidth(28);
    connect(PickGoods, &QPushButton::clicked, this, &TCustomerSearchBar::GoodsClicked);
    FDateKind = Combo(QStringLiteral("datekind"), QStringLiteral("日期类型"),
                      {QStringLiteral("注册日期"), QStringLiteral("开户日期"),
                       QStringLiteral("上线日期"), QStringLiteral("VIP开始日期"),
                       QStringLiteral("VIP截止日期"), QStringLiteral("上次登录日期")});
    // Both dates start at today.
    FStart = new QDateEdit(QDate::currentDate(), this);
    FEnd = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* D : {FStart, FEnd}) {
        D->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        D->setCalendarPopup(true);
    }
    FCapitalLeft = new QLineEdit(this);
    FCapitalRight = new QLineEdit(this);
    for (QLineEdit* E : {FCapitalLeft, FCapitalRight})
        E->setMaximumWidth(70);
    // The positions become TCapitalCompare values 0 to 3, and the empty choice becomes -1.
    FCapital = Combo(QStringLiteral("capital"), QStringLiteral("资金量"),
                     {QStringLiteral("之间"), QStringLiteral("大于"), QStringLiteral("小于"),
                      QStringLiteral("等于")});
    FDept = Combo(QStringLiteral("dept"), QStringLiteral("所属部门"), {});

    auto Label = [this](const QString& Text) { return new QLabel(Text, this); };
    Grid->addWidget(Label(QStringLiteral("人员")), 0, 0);
    Grid->addWidget(FOwner, 0, 1);
    Grid->addWidget(Label(QStringLiteral("客户")), 0, 2);
    // The grid has twelve columns; the customer text spans three of row 0.
    Grid->addWidget(FCustomer, 0, 3, 1, 3);
    Grid->addWidget(FState, 0, 6);
    Grid->addWidget(FQQ, 0, 7);
    Grid->addWidget(Label(QStringLiteral("市场分类")), 0, 8);
    Grid->addWidget(FMarket, 0, 9);
    Grid->addWidget(Label(QStringLiteral("客户性质")), 0, 10);
    Grid->addWidget(FProperty, 0, 11);
    auto* GoodsBox = new QHBoxLayout;
    GoodsBox->addWidget(FGoods);
    GoodsBox->addWidget(PickGoods);
    Grid->addWidget(Label(QStringLiteral("交易品种")), 1, 0);
    Grid->addLayout(GoodsBox, 1, 1);
    Grid->addWidget(FDateKind, 1, 2);
    Grid->addWidget(Label(QStringLiteral("开始日期")), 1, 3);
    Grid->addWidget(FStart, 1, 4);
    Grid->addWidget(Label(QStringLiteral("截止日期")), 1, 5);
    Grid->addWidget(FEnd, 1, 6);
    auto* CapitalBox = new QHBoxLayout;
    CapitalBox->addWidget(Label(QStringLiteral("资金量")));
    CapitalBox->addWidget(FCapitalLeft);
    CapitalBox->addWidget(FCapital);
    CapitalBox->addWidget(FCapitalRight);
    Grid->addLayout(CapitalBox, 1, 7, 1, 3);
    // The department box takes the last two columns of row 1 and may be hidden.
    Grid->addWidget(FDept, 1, 10, 1, 2);

    auto* Buttons = new QHBoxLayout;
    // Clear is not registered through AddButton, so Button never finds it.
    auto* ClearButton = new QPushButton(QStringLiteral("清空"), this);
    ClearButton->setObjectName(QStringLiteral("clear"));
    ClearButton->setToolTip(QStringLiteral("清空查询条件"));
    connect(ClearButton, &QPushButton::clicked, this, &TCustomerSearchBar::Clear);
    Buttons->addWidget(ClearButton);
    // Each of these buttons emits the matching signal and can be found later through Button by its
    // caption.
    Buttons->addWidget(AddButton(QStringLiteral("查询"), &TCustomerSearchBar::SearchClicked));
    Buttons->addWidget(AddButton(QStringLiteral("刷新"), &TCustomerSearchBar::RefreshClicked));
    Buttons->addWidget(AddButton(QStringLiteral("新增"), &TCustomerSearchBar::AddClicked));
    Buttons->addWidget(AddButton(QStringLiteral("跟进报告"), &TCustomerSearchBar::ReportClicked));
    Buttons->addWidget(AddButton(QStringLiteral("上线统计"), &TCustomerSearchBar::ChartClicked));
    Buttons->addStretch();
    Grid->addLayout(Buttons, 2, 0, 1, 12);
    // Starts with no choices: the owner box is disabled and the department box is hidden.
    SetOwners({}, false);
    SetDepartments({}, false);
}

QComboBox* TCustomerSearchBar::Combo(const QString& Name, const QString& Hint,
                                     const QStringList& Items)
{
    auto* Box = new QComboBox(this);
    Box->setObjectName(Name);
    // The hint appears only as a tooltip, since some of these boxes have no label beside them.
    Box->setToolTip(Hint);
    // The empty first item is what ChosenIndex maps to -1.
    Box->addItem(QString());
    Box->addItems(Items);
    return Box;
}

QPushButton* TCustomerSearchBar::AddButton(const QString& Caption,
                                           void (TCustomerSearchBar::*Signal)())
{
    auto* B = new QPushButton(Caption, this);
    // The object name equals the caption.
    B->setObjectName(Caption);
    connect(B, &QPushButton::clicked, this, Signal);
    FButtons << B;
    return B;
}

QPushButton* TCustomerSearchBar::Button(const QString& Caption) const
{
    // Matches on the current text and returns the first match, or null when none matches.
    for (QPushButton* B : FButtons)
        if (B->text() == Caption)
            return B;
    return nullptr;
}

TCustomerFilter TCustomerSearchBar::Filter() const
{
    TCustomerFilter F;
    F.Owner = Owner();
    F.Customer = FCustomer->text();
    // The empty choice reaches the enum as -1.
    F.State = TCustomerState(ChosenIndex(FState));
    F.QQState = ChosenIndex(FQQ);
    F.MarketType = ChosenIndex(FMarket);
    F.Property = ChosenIndex(FProperty);
    // The filter carries the codes, never the displayed names.
    F.Goods = FGoodsCodes;
    F.DateKind = TCustomerDateKind(ChosenIndex(FDateKind));
    F.Start = FStart->date();
    F.End = FEnd->date();
    F.Capital = TCapitalCompare(ChosenIndex(FCapital));
    F.CapitalLeft = FCapitalLeft->text();
    F.CapitalRight = FCapitalRight->text();
    // Empty while the department box is hidden.
    F.Dept = Dept();
    return F;
}

void TCustomerSearchBar::Clear()
{
    // Returns the owner, state, date kind, QQ and property boxes to their empty item, and empties
    // the customer text and the goods codes and names.
    FOwner->setCurrentIndex(0);
    FState->setCurrentIndex(0);
    FCustomer->clear();
    SetGoods(QString(), QString());
    FDateKind->setCurrentIndex(0);
    FQQ->setCurrentIndex(0);
    FProperty->setCurrentIndex(0);
}

void TCustomerSearchBar::SetOwners(const QList<TStaffAccount>& Owners, bool Enabled)
{
    // Rebuilding drops the current choice. The empty item comes back first, then each account as
    // "OperID OperName DeptID" with its OperID as data.
    FOwner->clear();
    FOwner->addItem(QString());
    for (const TStaffAccount& A : Owners)
        FOwner->addItem(QStringLiteral("%1 %2 %3").arg(A.OperID, A.OperName, A.DeptID), A.OperID);
    FOwner->setEnabled(Enabled);
}

void TCustomerSearchBar::SetDepartments(const QList<std::pair<QString, QString>>& Depts,
                                        bool Visible)
{
    FDept->clear();
    FDept->addItem(QString());
    for (const auto& [Id, Name] : Depts)
        FDept->addItem(QStringLiteral("%1 %2").arg(Id, Name), Id);
    // Visibility decides whether Dept() reports a choice at all.
    FDept->setVisible(Visible);
    FDept->setHidden(!Visible);
}

void TCustomerSearchBar::SetGoods(const QString& Codes, const QString& Names)
{
    FGoodsCodes = Codes;
    // Shows the codes when no names are given; the tooltip then stays empty.
    FGoods->setText(Names.isEmpty() ? Codes : Names);
    FGoods->setToolTip(Names);
}

QString TCustomerSearchBar::Goods() const
{
    return FGoodsCodes;
}

QString TCustomerSearchBar::Owner() const
{
    // The empty item has no data, so no owner yields an empty string.
    return FOwner->currentData().toString();
}

QString TCustomerSearchBar::Dept() const
{
    return FDept->isHidden() ? QString() : FDept->currentData().toString();
}

QDate TCustomerSearchBar::Start() const
{
    return FStart->date();
}

QDate TCustomerSearchBar::End() const
{
    return FEnd->date();
}

void TCustomerSearchBar::SetDays(const QDate& Start, const QDate& End)
{
    // Both dates are set as given, and each one updates the filter's Start and End.
    FStart->setDate(Start);
    FEnd->setDate(End);
}

void TCustomerSearchBar::FocusCustomer()
{
    // Moves the keyboard focus to the customer text.
    FCustomer->setFocus();
}
