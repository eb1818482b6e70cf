/*
 * Runs the customer record dialog. The basic page is laid out from a table of field specs, and a
 * record that already exists also gets a follow-up tab. The constructor seeds defaults for a new
 * record (No 0). Load then reads the owner and account lookups and the stored record on the worker
 * and fills the fields; until that succeeds, Save does nothing. Save checks the name and
 * registration date, asks for confirmation, writes on the worker, and accepts the dialog with the
 * stored No. done holds the dialog open while that write runs.
 */
#include "ui/backoffice/TfrmCustomerEdit.h"

#include "backoffice/TCustomerStore.h"
#include "backoffice/TGoodsCatalog.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TCustomerTracePage.h"
#include "ui/backoffice/TfrmGoodsPicker.h"
#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

using TKind = TRecordFields::TKind;

// One field of the basic page: the record field name, its caption, the editor kind, a length
// passed to TRecordFields::Add (0 unless given), and, for radio and combo editors, the code table
// that supplies the choices.
struct TFieldSpec
{
    const char* Field;
    const char16_t* Caption;
    TKind Kind;
    int Length = 0;
    std::optional<TCodeTable> Code = std::nullopt;
};

// Turns staff accounts into lookup pairs keyed by OperID. The shown text is "ID name", or "ID name
// dept" with WithDept; for example, ID "07", name "N" and dept "02" give ("07", "07 N 02"). An
// empty account list gives an empty lookup.
QList<std::pair<QString, QString>> Items(const QList<TStaffAccount>& Accounts, bool WithDept)
{
    QList<std::pair<QString, QString>> R;
    for (const TStaffAccount& A : Accounts)
        R.append({A.OperID, WithDept
                                ? QStringLiteral("%1 %2 %3").arg(A.OperID, A.OperName, A.DeptID)
                                : QStringLiteral("%1 %2").arg(A.OperID, A.OperName)});
    return R;
}

} // namespace

TfrmCustomerEdit::TfrmCustomerEdit(TBackOfficeSession& Session, int No, bool FollowUps,
                                   QWidget* Parent)
    : QDialog(Parent), FSession(Session), FNo(No)
{
    setWindowTitle(QStringLiteral("客户信息"));
    FPages = new QTabWidget(this);
    FPages->addTab(BuildBasicPage(), QStringLiteral("基本资料"));
    auto* Ok = new QPushButton(QStringLiteral("确定"), this);
    auto* Cancel = new QPushButton(QStringLiteral("取消"), this);
    Ok->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    connect(Ok, &QPushButton::clicked, this, &TfrmCustomerEdit::Save);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPages);
    Layout->addLayout(Buttons);

    // A new record starts with the viewer as owner, the start of today as registration date, and
    // fixed values for the choice fields. It gets no follow-up tab, because follow-ups need a
    // stored No.
    if (No == 0) {
        FFields.Load({{QStringLiteral("BOperID"), Session.Viewer().UserID},
                      {QStringLiteral("RegDate"), QDate::currentDate().startOfDay()},
                      {QStringLiteral("Property"), 0},
                      {QStringLiteral("Sex"), true},
                      {QStringLiteral("Mo"), 0},
                      {QStringLiteral("Moneys"), 0},
                      {QStringLiteral("IfTrade"), false},
                      {QStringLiteral("IfTalvero"), false},
                      {QStringLiteral("IfCapiManage"), false},
                      {QStringLiteral("IfStock"), false}});
    } else {
        // Only an existing record gets this page. For No 0 FTracePage stays null, and IsBusy,
        // TracesChanged, the focus choice below and Load's callback all check for that.
        FTracePage = new TCustomerTracePage(Session, No, QString(), this);
        FPages->addTab(FTracePage, QStringLiteral("跟进资料"));
    }
    // Viewers who do not manage customers cannot change the owner or the linked account. Load also
    // skips reading owner candidates for them.
    const bool Manages = Session.Viewer().ManagesCustomers();
    for (const char* Field : {"BOperID", "OperID"})
        FFields.Widget(QString::fromLatin1(Field))->setEnabled(Manages);
    // Load runs once the widgets exist and the defaults are in place. For an existing record its
    // result replaces those values.
    Load();
    // Fixed at the natural size, but never smaller than 820×640.
    setFixedSize(sizeHint().expandedTo(QSize(820, 640)));
    TBackOfficeKeyFilter::Install(this);
    if (FollowUps && FTracePage)
        FPages->setCurrentWidget(FTracePage);
    else
        FFields.Widget(QStringLiteral("CustName"))->setFocus();
}

// Lays each section on a four-column grid of caption/editor pairs, two pairs per row. A memo
// starts a fresh row and spans the three cells after its caption. In the personal section, 11
// fields leave Cell at 22; 22 % 4 is 2, so PNotes moves to cell 24 (row 6, editor in columns 1–3)
// and Cell becomes 28.
QWidget* TfrmCustomerEdit::BuildBasicPage()
{
    auto* Page = new QWidget(this);
    auto* Layout = new QVBoxLayout(Page);
    const std::pair<const char16_t*, std::vector<TFieldSpec>> Sections[] = {
        {u"",
         {{"OperID", u"ZIZ账号", TKind::Lookup},
          {"BOperID", u"所属人员", TKind::Lookup},
          {"Property", u"客户性质", TKind::Radio, 0, TCodeTable::Property},
          {"Trait", u"性格特征", TKind::Combo, 0, TCodeTable::Trait}}},
        {u"个人信息",
         {{"CustName", u"姓名", TKind::Text, 60},
          {"Sex", u"性别", TKind::Radio, 0, TCodeTable::Sex},
          {"Birthday", u"生日", TKind::Date},
          {"Age", u"年龄", TKind::Number},
          {"IdCard", u"身份证", TKind::Text, 30},
          {"Place", u"籍贯", TKind::Text, 30},
          {"Addr", u"地址", TKind::Text, 100},
          {"Mobile1", u"手机1", TKind::Text, 30},
          {"Mobile2", u"手机2", TKind::Text, 30},
          {"Phone1", u"固话1", TKind::Text, 30},
          {"Phone2", u"固话2", TKind::Text, 30},
          {"PNotes", u"备注", TKind::Memo, 500}}},
        {u"企业信息",
         {{"Corp", u"企业名称", TKind::Text, 100},
          {"CorpCustName", u"负责人", TKind::Text, 60},
          {"CorpConName", u"联系人", TKind::Text, 60},
          {"CorpMobile1", u"联系人手机", TKind::Text, 30},
          {"CorpPhone1", u"固话1", TKind::Text, 30},
          {"CorpPhone2", u"固话2", TKind::Text, 30},
          {"CorpAddr", u"地址", TKind::Text, 100},
          {"CNotes", u"备注", TKind::Memo, 500}}},
        {u"交易信息",
         {{"TradeMethod", u"交易手法", TKind::Combo, 0, TCodeTable::TradeMethod},
          {"qq", u"QQ号码", TKind::Text, 50},
          {"Mo", u"QQ状态", TKind::Radio, 0, TCodeTable::QQState},
          {"IfStock", u"是否现货商", TKind::Radio, 0, TCodeTable::YesNo},
          {"Moneys", u"资金量（万元）", TKind::Number},
          {"IfTalvero", u"是否重点", TKind::Radio, 0, TCodeTable::YesNo},
          {"IfCapiManage", u"理财", TKind::Radio, 0, TCodeTable::YesNo},
          {"IfTrade", u"是否开户", TKind::Radio, 0, TCodeTable::YesNo},
          {"RegDate", u"注册日期", TKind::Date},
          {"OpenDate", u"开户日期", TKind::Date},
          {"MarketType", u"市场分类", TKind::Combo, 0, TCodeTable::MarketType},
          {"TradeNotes", u"投资情况", TKind::Memo, 500}}},
    };
    for (const auto& [Title, Specs] : Sections) {
        // The first section has an empty title, so it sits in a plain widget; the others get
        // titled group boxes.
        QWidget* Box =
            Title[0] ? new QGroupBox(QString::fromUtf16(Title), Page) : new QWidget(Page);
        auto* Grid = new QGridLayout(Box);
        int Cell = 0;
        for (const TFieldSpec& S : Specs) {
            QWidget* W = FFields.Add(QString::fromLatin1(S.Field), S.Kind, Box, S.Length, S.Code);
            const bool Wide = S.Kind == TKind::Memo;
            if (Wide && Cell % 4 != 0)
                Cell += 4 - Cell % 4;
            Grid->addWidget(new QLabel(QString::fromUtf16(S.Caption), Box), Cell / 4, Cell % 4);
            Grid->addWidget(W, Cell / 4, Cell % 4 + 1, 1, Wide ? 3 : 1);
            Cell += Wide ? 4 : 2;
            if (Wide)
                W->setMaximumHeight(48);
        }
        // Only the trade section gets the goods row. FGoodsNames is read-only and is changed only
        // by Load and PickGoods.
        if (QString::fromUtf16(Title) == u"交易信息") {
            FGoodsNames = new QLineEdit(Box);
            FGoodsNames->setObjectName(QStringLiteral("TradeGoodsNames"));
            FGoodsNames->setReadOnly(true);
            auto* Pick = new QPushButton(QStringLiteral("…"), Box);
            Pick->setObjectName(QStringLiteral("pickGoods"));
            Pick->setAutoDefault(false);
            connect(Pick, &QPushButton::clicked, this, &TfrmCustomerEdit::PickGoods);
            auto* Row = new QHBoxLayout;
            Row->addWidget(FGoodsNames);
            Row->addWidget(Pick);
            // The row after the last used cell: the trade section ends with Cell 28, so R = (28 +
            // 3) / 4 = 7, just below TradeNotes on row 6.
            const int R = (Cell + 3) / 4;
            Grid->addWidget(new QLabel(QStringLiteral("交易品种"), Box), R, 0);
            Grid->addLayout(Row, R, 1, 1, 3);
        }
        Layout->addWidget(Box);
    }
    return Page;
}

// On the worker, reads owner candidates (for managers only), then unlinked accounts, then, for an
// existing record, the record and the names of its goods codes. Each step runs only while no error
// has been set, so the first error stops the rest. On the UI side the lookups are filled before
// the record is loaded.
void TfrmCustomerEdit::Load()
{
    struct TLoaded
    {
        QList<TStaffAccount> Owners, Unlinked;
        QVariantMap Record;
        QString GoodsNames, Error;
    };
    FJobs.Read(
        [No = FNo, Viewer = FSession.Viewer(),
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLoaded L;
            TCustomerStore Store(Db, Engine);
            if (Viewer.ManagesCustomers())
                L.Owners = Store.OwnerCandidates(Viewer, &L.Error);
            if (L.Error.isEmpty())
                L.Unlinked = Store.UnlinkedAccounts(Viewer, &L.Error);
            if (L.Error.isEmpty() && No != 0) {
                L.Record = Store.LoadCustomer(No, &L.Error);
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
            if (FSession.Viewer().ManagesCustomers())
                FFields.SetLookupItems(QStringLiteral("BOperID"), Items(L.Owners, true));
            FFields.SetLookupItems(QStringLiteral("OperID"), Items(L.Unlinked, false));
            if (FNo != 0) {
                FFields.Load(L.Record);
                FGoods = L.Record.value(QStringLiteral("TradeGoods")).toString();
                FGoodsNames->setText(L.GoodsNames);
                // The follow-up header is the company name when Property is non-zero, and the
                // personal name when it is 0.
                const bool Company = L.Record.value(QStringLiteral("Property")).toInt() != 0;
                FTracePage->SetHeader(
                    L.Record.value(Company ? QStringLiteral("Corp") : QStringLiteral("CustName"))
                        .toString());
            }
            // Set only after a read without error, so an error keeps Save inert.
            FLoaded = true;
        });
}

// Opens the picker on the current codes; choosing replaces both the codes and the shown names.
// Nothing is stored until Save writes FGoods as TradeGoods.
void TfrmCustomerEdit::PickGoods()
{
    PickGoodsCodes(FJobs, FGoods, this, [this](const QString& Codes, const QString& Names) {
        FGoods = Codes;
        FGoodsNames->setText(Names);
    });
}

bool TfrmCustomerEdit::IsBusy() const
{
    return FJobs.IsBusy() || (FTracePage && FTracePage->IsBusy());
}

bool TfrmCustomerEdit::TracesChanged() const
{
    return FTracePage && FTracePage->Changed();
}

void TfrmCustomerEdit::Save()
{
    if (!FLoaded)
        return;
    QVariantMap Values = FFields.Values();
    // A personal name or a company name must be non-blank after trimming. If both are blank, the
    // dialog returns to the first page and focuses the name.
    if (Values.value(QStringLiteral("CustName")).toString().trimmed().isEmpty() &&
        Values.value(QStringLiteral("Corp")).toString().trimmed().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("姓名或企业名称必须填写一个！"), this);
        FPages->setCurrentIndex(0);
        FFields.Widget(QStringLiteral("CustName"))->setFocus();
        return;
    }
    if (Values.value(QStringLiteral("RegDate")).isNull()) {
        MessageBoxes().Information(QStringLiteral("登记日期必须填写！"), this);
        FPages->setCurrentIndex(0);
        FFields.Widget(QStringLiteral("RegDate"))->setFocus();
        return;
    }
    // A click while the previous save is still being written, or a "no" answer, leaves everything
    // as it was.
    if (FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Save, QStringLiteral("确认保存？"), this))
        return;
    // TradeGoods has no editor, so it is taken from FGoods and not from the fields.
    Values.insert(QStringLiteral("TradeGoods"), FGoods);
    // Written by the job before its end is delivered here.
    const auto Saved = std::make_shared<int>(0);
    FJobs.Write(
        [No = FNo, Values, Saved, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            if (const auto Stored = TCustomerStore(Db, Engine).SaveCustomer(No, Values, &Error))
                *Saved = *Stored;
            return Error;
        },
        [this, Saved](bool Ok) {
            // A failed write leaves the dialog open with the typed values intact.
            if (!Ok)
                return;
            // For a new record, the No returned by SaveCustomer replaces 0, so SavedNo then gives
            // the new number.
            FNo = *Saved;
            accept();
        });
}

// Every way of closing that goes through done, including 取消 and accept, is refused while a save is
// being written.
void TfrmCustomerEdit::done(int Result)
{
    // The save on its way would otherwise land after the list stopped waiting for it.
    if (FJobs.IsWriting())
        return;
    QDialog::done(Result);
}
