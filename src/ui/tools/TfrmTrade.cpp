/*
 * Runs the trade form: one window of line edits whose text mirrors a TTradeState that TTradeModel
 * computes on. Every action follows the same order: ReadBoxes copies the boxes into the state, the
 * model changes the state, and WriteBoxes puts it back, with FWriting blocking reads during a
 * write. The constructor loads the goods dictionary and the saved settings and starts a one-second
 * clock that also checks the alarm. It also follows application focus changes, so leaving a
 * settings box applies the model's rule for that box. An order goes to a matching terminal window;
 * when none is found, the instruction can be copied to the clipboard.
 */
#include "ui/tools/TfrmTrade.h"

#include "core/ModuleList.h"
#include "core/settings/TLocalSettings.h"
#include "tools/TOrderPlacer.h"
#include "tools/TTradeSettings.h"
#include "ui/common/TMessageBoxService.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValidator>

namespace {
// The module number whose presence in the module list enables the order button in showEvent.
constexpr int OrderModule = 81;

class TNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Checks the whole text the box would hold. Invalid makes the box keep its old text and emit
    // inputRejected.
    State validate(QString& Input, int&) const override
    {
        return TTradeModel::NumberTextAccepted(Input) ? Acceptable : Invalid;
    }
};

// Month, day and hour have no padding, while minutes and seconds always have two digits.
QString CaptionTime(const QDateTime& Now)
{
    return Now.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

// With an empty unit the row holds only the box, stretched to the full width.
QWidget* WithUnit(QWidget* Box, const QString& Unit)
{
    auto* Row = new QWidget;
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Box, 1);
    if (!Unit.isEmpty())
        Layout->addWidget(new QLabel(Unit));
    return Row;
}
} // namespace

const QString TfrmTrade::BaseCaption = QStringLiteral("期货资金管理模型 ");

// Uses the injected message-box service when there is one, or MessageBoxes() otherwise.
TfrmTrade::TfrmTrade(TDeps Deps)
    : FDeps(std::move(Deps)), FBoxes(FDeps.Boxes ? *FDeps.Boxes : MessageBoxes())
{
    setAttribute(Qt::WA_DeleteOnClose);
    BuildUi();
    QString Error;
    // On failure the saved settings are not loaded either, so the boxes show the state's defaults.
    if (!FGoods.Load(FDeps.DictFile, &Error)) {
        // The window still opens, without goods and without the saved settings.
        FBoxes.Error(Error, this);
    } else {
        LoadGoods();
        TTradeSettings::Load(FDeps.Local->Ini(), FState);
    }
    // Must come before the first Tick: Tick calls ReadBoxes, which would otherwise copy the
    // still-empty boxes over the loaded state.
    WriteBoxes();
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TfrmTrade::Tick);
    // Called once by hand so the clock label is filled before the first timeout a second later.
    Tick();
    FTimer->start();
    // Disconnected in the destructor.
    connect(qApp, &QApplication::focusChanged, this, &TfrmTrade::FocusMoved);
}

TfrmTrade::~TfrmTrade()
{
    // The boxes give up the focus as they go: that must not reach a window half torn down.
    disconnect(qApp, &QApplication::focusChanged, this, &TfrmTrade::FocusMoved);
}

// The window deletes itself on close; the returned pointer is only good until then.
TfrmTrade* TfrmTrade::OpenFromMenu(TDeps Deps)
{
    auto* Window = new TfrmTrade(std::move(Deps));
    Window->setWindowTitle(BaseCaption + CaptionTime(Window->Now()));
    Window->show();
    return Window;
}

TfrmTrade* TfrmTrade::OpenFromInstruction(TDeps Deps, const QString& Hidden,
                                          const QString& RoomCaption)
{
    auto* Window = new TfrmTrade(std::move(Deps));
    Window->setWindowTitle(BaseCaption + QStringLiteral("  来自【") + RoomCaption +
                           QStringLiteral("】") + QStringLiteral("的交易指令") +
                           CaptionTime(Window->Now()));
    Window->show();
    TTradeModel::ApplyInstruction(Window->FState, Hidden);
    // Written before Run because Run starts with ReadBoxes, which would otherwise copy the old box
    // texts over the applied instruction.
    Window->WriteBoxes();
    Window->Run();
    return Window;
}

void TfrmTrade::BuildUi()
{
    auto* Layout = new QVBoxLayout(this);
    auto* Areas = new QHBoxLayout;
    Areas->addWidget(BuildSettingsArea(), 0, Qt::AlignTop);
    Areas->addWidget(BuildTradeArea());
    Layout->addLayout(Areas);
    // The instruction box is read-only and has no number check; it is filled from the state.
    FInstruction = Box("edZhiLin", false, true);
    FInstruction->setPlaceholderText(QStringLiteral("您的交易指令"));
    Layout->addWidget(FInstruction);
}

QLineEdit* TfrmTrade::Box(const char* Name, bool Numeric, bool ReadOnly)
{
    auto* Edit = new QLineEdit;
    Edit->setObjectName(QLatin1String(Name));
    Edit->setReadOnly(ReadOnly);
    // The check runs on the text the box would hold, as the comment inside explains. Input methods
    // are switched off because they would commit whole words of full-width text.
    if (Numeric) {
        // The check is on the text the box would hold, so deleting always works and a paste
        // is held to the same rule as a key. An input method would commit whole words of
        // full-width text: these boxes take none.
        Edit->setValidator(new TNumberValidator(Edit));
        Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Every rejected edit shows the same not-a-number note.
        connect(Edit, &QLineEdit::inputRejected, this,
                [this] { FBoxes.Information(TTradeModel::NotANumberKeyText, this); });
    }
    return Edit;
}

QWidget* TfrmTrade::BuildSettingsArea()
{
    auto* Group = new QGroupBox(QStringLiteral("基本设置区"));
    auto* Form = new QFormLayout(Group);
    FCapital = Box("edCaptial", true);
    FStopScale = Box("edScale", true);
    FProfitScale = Box("edScale2", true);
    FPeriod = Box("edTime", true);
    FGoodsBox = new QComboBox;
    FGoodsBox->setObjectName(QStringLiteral("dblcGoods"));
    FGoodsName = Box("edGoods", false, true);
    FContract = Box("edHeyue", false);
    FAccount = Box("edAppNo", false);
    Form->addRow(QStringLiteral("总资金"), WithUnit(FCapital, QStringLiteral("元")));
    Form->addRow(QStringLiteral("止损系数"), WithUnit(FStopScale, QStringLiteral("%")));
    Form->addRow(QStringLiteral("止盈系数"), WithUnit(FProfitScale, QStringLiteral("%")));
    Form->addRow(QStringLiteral("止盈周期"), WithUnit(FPeriod, QStringLiteral("分钟")));
    auto* Goods = new QWidget;
    auto* GoodsRow = new QHBoxLayout(Goods);
    GoodsRow->setContentsMargins(0, 0, 0, 0);
    GoodsRow->addWidget(FGoodsBox);
    GoodsRow->addWidget(FGoodsName);
    Form->addRow(QStringLiteral("交易品种"), Goods);
    Form->addRow(QStringLiteral("交易合约"), FContract);
    Form->addRow(QStringLiteral("交易账号"), FAccount);
    auto* Save = new QPushButton(QStringLiteral("保存当前设置"));
    Save->setObjectName(QStringLiteral("btnSave"));
    connect(Save, &QPushButton::clicked, this, &TfrmTrade::SaveSettings);
    Form->addRow(QString(), Save);
    // activated is sent only for the user's own pick, so setting the index in WriteBoxes never
    // calls ChooseGoods back.
    connect(FGoodsBox, &QComboBox::activated, this, &TfrmTrade::ChooseGoods);
    return Group;
}

QWidget* TfrmTrade::BuildTradeArea()
{
    auto* Group = new QGroupBox(QStringLiteral("交 易 区"));
    auto* Form = new QFormLayout(Group);
    FEntry = Box("edGo", true);
    FStop = Box("edGoQuit", true);
    FDistance = Box("edX", false, true);
    FLots = Box("edNum", false);
    FExitStop = Box("edQuit", false, true);
    FExitTarget = Box("edQuit2", false, true);
    FExitTime = Box("edQuit3", false, true);
    FEntryTime = Box("edGoTime", false);
    FClock = new QLabel;
    FClock->setObjectName(QStringLiteral("lblTime"));
    Form->addRow(QStringLiteral("进场点"), FEntry);
    Form->addRow(QStringLiteral("止损点"), FStop);
    Form->addRow(QStringLiteral("止损空间"), WithUnit(FDistance, QStringLiteral("点")));
    Form->addRow(QStringLiteral("开仓手数"), WithUnit(FLots, QStringLiteral("手")));
    Form->addRow(QStringLiteral("按止损系数止损"), FExitStop);
    Form->addRow(QStringLiteral("按止盈系数止盈"), FExitTarget);
    Form->addRow(QStringLiteral("按时间止盈"), FExitTime);
    Form->addRow(QStringLiteral("进场时间"), FEntryTime);
    Form->addRow(QStringLiteral("当前时间"), FClock);
    auto* Buttons = new QWidget;
    auto* Row = new QHBoxLayout(Buttons);
    Row->setContentsMargins(0, 0, 0, 0);
    const auto Add = [&](const char* Name, const QString& Caption, void (TfrmTrade::*Slot)()) {
        auto* Button = new QPushButton(Caption);
        Button->setObjectName(QLatin1String(Name));
        connect(Button, &QPushButton::clicked, this, Slot);
        Row->addWidget(Button);
        return Button;
    };
    Add("btnRun", QStringLiteral("执行"), &TfrmTrade::Run);
    Add("BitBtn1", QStringLiteral("清空"), &TfrmTrade::ClearTrade);
    FOrderButton = Add("btnGo", QStringLiteral("下单"), &TfrmTrade::PlaceOrder);
    Form->addRow(QString(), Buttons);
    // textEdited fires for the user's typing but not for setText, so WriteBoxes cannot loop back
    // here. The boxes are only rewritten when UpdateDistance reports a change.
    for (QLineEdit* Price : {FEntry, FStop})
        connect(Price, &QLineEdit::textEdited, this, [this] {
            ReadBoxes();
            if (TTradeModel::UpdateDistance(FState))
                WriteBoxes();
        });
    return Group;
}

void TfrmTrade::LoadGoods()
{
    // A four-column list owned by the combo box with read-only items. The combo's text is column
    // 0, the code, which is what findText in WriteBoxes matches.
    auto* Model = new QStandardItemModel(0, 4, FGoodsBox);
    Model->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("品种"),
                                      QStringLiteral("交易单位"), QStringLiteral("交易所")});
    for (const TGoodsRow& Row : FGoods.Rows()) {
        QList<QStandardItem*> Items;
        for (const QString& Text : {Row.Code, Row.Name, Row.Unit, Row.Belong}) {
            Items << new QStandardItem(Text);
            Items.back()->setEditable(false);
        }
        Model->appendRow(Items);
    }
    auto* View = new QTreeView;
    View->setRootIsDecorated(false);
    View->setAllColumnsShowFocus(true);
    View->header()->setStretchLastSection(true);
    FGoodsBox->setModel(Model);
    FGoodsBox->setView(View);
    FGoodsBox->view()->setMinimumWidth(320);
}

void TfrmTrade::ChooseGoods(int Row)
{
    // An index outside the dictionary, including -1, is ignored.
    if (Row < 0 || Row >= FGoods.Rows().size())
        return;
    // Read first so unsaved edits in the other boxes survive the WriteBoxes below.
    ReadBoxes();
    const TGoodsRow& Goods = FGoods.Rows().at(Row);
    FState.GoodsCode = Goods.Code;
    FState.GoodsName = Goods.Name;
    FState.Unit = Goods.Unit;
    WriteBoxes();
}

// One table pairs each state field with its box, and ReadBoxes and WriteBoxes both walk it, so a
// new field needs one entry here. GoodsCode is not listed because the combo box shows it.
QList<std::pair<QString TTradeState::*, QLineEdit*>> TfrmTrade::BoxFields() const
{
    return {{&TTradeState::Capital, FCapital},
            {&TTradeState::StopScale, FStopScale},
            {&TTradeState::ProfitScale, FProfitScale},
            {&TTradeState::Period, FPeriod},
            {&TTradeState::GoodsName, FGoodsName},
            {&TTradeState::Contract, FContract},
            {&TTradeState::Account, FAccount},
            {&TTradeState::Entry, FEntry},
            {&TTradeState::Stop, FStop},
            {&TTradeState::Distance, FDistance},
            {&TTradeState::Lots, FLots},
            {&TTradeState::ExitStop, FExitStop},
            {&TTradeState::ExitTarget, FExitTarget},
            {&TTradeState::ExitTime, FExitTime},
            {&TTradeState::EntryTime, FEntryTime},
            {&TTradeState::Instruction, FInstruction}};
}

void TfrmTrade::ReadBoxes()
{
    // While WriteBoxes is running, a read would copy half-written boxes back over the state, so it
    // returns at once.
    if (FWriting)
        return;
    for (const auto& [Field, Edit] : BoxFields())
        FState.*Field = Edit->text();
}

void TfrmTrade::WriteBoxes()
{
    FWriting = true;
    // Only boxes whose text differs are set, so a box the user is typing in keeps its cursor when
    // its value is unchanged.
    for (const auto& [Field, Edit] : BoxFields())
        if (Edit->text() != FState.*Field)
            Edit->setText(FState.*Field);
    // When the code is not in the dictionary, Row is -1: the selection is cleared and the
    // placeholder shows the code.
    const int Row = FGoodsBox->findText(FState.GoodsCode);
    FGoodsBox->setCurrentIndex(Row);
    // A code the dictionary lacks (an instruction for goods added since) is still shown.
    FGoodsBox->setPlaceholderText(Row < 0 ? FState.GoodsCode : QString());
    FWriting = false;
}

void TfrmTrade::Run()
{
    ReadBoxes();
    // The time of day comes from Now(), which Deps.Clock can fix. The state is written back even
    // on error, so any partial results show before the error box.
    const auto Error = TTradeModel::Compute(FState, Now().time());
    WriteBoxes();
    if (Error)
        FBoxes.Error(*Error, this);
}

void TfrmTrade::ClearTrade()
{
    ReadBoxes();
    TTradeModel::Clear(FState);
    WriteBoxes();
}

void TfrmTrade::SaveSettings()
{
    ReadBoxes();
    // The ini is filled first and only reaches disk through Local->Save; a failure shows its
    // reason and no success message.
    TTradeSettings::Save(FDeps.Local->Ini(), FState);
    QString Error;
    if (!FDeps.Local->Save(&Error)) {
        FBoxes.Error(QStringLiteral("保存失败：%1").arg(Error), this);
        return;
    }
    FBoxes.Information(QStringLiteral("保存成功！"), this);
}

void TfrmTrade::PlaceOrder()
{
    ReadBoxes();
    // A blank or whitespace-only account stops here, before any order is built.
    if (FState.Account.trimmed().isEmpty()) {
        FBoxes.Information(QStringLiteral("请先填写交易账号！"), this);
        return;
    }
    const TOrder Order = TTradeModel::Order(FState);
    const auto Prompt = [this, &Order] {
        FBoxes.Information(QString::fromStdU16String(TOrderPlacer::PromptText(Order.Account)),
                           this);
    };
    // A positive return from Place ends here. Zero or less, or no terminal list, falls through to
    // the not-found message.
    if (FDeps.Terminals && TOrderPlacer::Place(*FDeps.Terminals, Order, Prompt) > 0)
        return;
    const QString NotFound =
        QStringLiteral("没有找到标题含有交易账号[%1]的交易终端窗口。").arg(FState.Account);
    // With no instruction there is nothing to copy, so only the note is shown.
    if (FState.Instruction.isEmpty()) {
        FBoxes.Information(NotFound, this);
        return;
    }
    if (FBoxes.Ask(MsgCaption::Hint, NotFound + QStringLiteral("\n是否把交易指令复制到剪贴板？"),
                   this))
        QApplication::clipboard()->setText(FState.Instruction);
}

void TfrmTrade::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Checked at every show, and each show also moves the window to the top-left of its screen's
    // available area and puts the focus on the entry box.
    FOrderButton->setEnabled(ModuleListContains(FDeps.ModuleList, OrderModule));
    if (const QScreen* Screen = screen())
        move(Screen->availableGeometry().topLeft());
    FEntry->setFocus();
}

void TfrmTrade::FocusMoved(QWidget* Old, QWidget* Now)
{
    // A box is left when the user goes on to another control of this window; switching to
    // another window, or a message box of this one, leaves it for later.
    auto* Edit = qobject_cast<QLineEdit*>(Old);
    // Both widgets must belong to this window. When Now is null because the application lost the
    // focus, nothing happens.
    if (Edit && Now && Edit->window() == this && Now->window() == this)
        BoxLeft(Edit);
}

void TfrmTrade::BoxLeft(QLineEdit* Edit)
{
    using TBox = TTradeModel::TBox;
    const std::pair<QLineEdit*, TBox> Boxes[] = {{FCapital, TBox::Capital},
                                                 {FStopScale, TBox::StopScale},
                                                 {FProfitScale, TBox::ProfitScale},
                                                 {FPeriod, TBox::Period}};
    // At most one settings box matches. The entry and stop prices then recompute the distance just
    // as their textEdited handler does.
    for (const auto& [Box, Kind] : Boxes) {
        if (Box != Edit)
            continue;
        ReadBoxes();
        const auto Message = TTradeModel::LeaveBox(FState, Kind);
        WriteBoxes();
        if (Message)
            FBoxes.Information(*Message, this);
    }
    if (Edit == FEntry || Edit == FStop) {
        ReadBoxes();
        if (TTradeModel::UpdateDistance(FState))
            WriteBoxes();
    }
}

void TfrmTrade::Tick()
{
    const QTime Time = Now().time();
    FClock->setText(Time.toString(QStringLiteral("H:mm:ss")));
    // Reading every second keeps FState current with typing that has not triggered a read yet,
    // before AlarmDue looks at it.
    ReadBoxes();
    if (!TTradeModel::AlarmDue(FState, Time, FAlarmsShown))
        return;
    // The timer is paused while the alarm box is up, so further ticks cannot stack more alarms.
    // FAlarmsShown counts the alarms shown and is passed to AlarmDue.
    FTimer->stop();
    QApplication::beep();
    FBoxes.Information(TTradeModel::AlarmText, this);
    ++FAlarmsShown;
    FTimer->start();
}

QDateTime TfrmTrade::Now() const
{
    // Every time in the window (caption, Run and Tick) comes from here: the injected clock if set,
    // or the system time.
    return FDeps.Clock ? FDeps.Clock() : QDateTime::currentDateTime();
}
