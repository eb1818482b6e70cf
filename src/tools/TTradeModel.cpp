#include "tools/TTradeModel.h"

#include "tools/TDecimal4.h"

#include <QStringList>
#include <algorithm>

namespace {
constexpr int MinutesPerDay = 24 * 60;

QString NotANumber(const QString& Caption, const QString& Text)
{
    return QStringLiteral("“%1”中的“%2”不是有效的数字！").arg(Caption, Text);
}

bool Filled(const QString& Text)
{
    return !Text.trimmed().isEmpty();
}

// Parses a box or names it in the error.
std::optional<TDecimal4> Number(const QString& Caption, const QString& Text, QString& Error)
{
    auto Value = TDecimal4::Parse(Text);
    if (!Value)
        Error = NotANumber(Caption, Text);
    return Value;
}

std::optional<QString> ResetScaleAbove100(QString& Box, const QString& Message)
{
    if (Box.trimmed().isEmpty()) {
        Box = QStringLiteral("1");
        return std::nullopt;
    }
    const auto Value = TDecimal4::Parse(Box);
    if (Value && *Value > TDecimal4::FromInt(100)) {
        Box = QStringLiteral("1");
        return Message;
    }
    return std::nullopt;
}

std::optional<QString> TakeProfitPrice(TTradeState& S)
{
    QString Error;
    const auto Entry = Number(QStringLiteral("进场点"), S.Entry, Error);
    const auto Stop = Entry ? Number(QStringLiteral("止损点"), S.Stop, Error) : std::nullopt;
    const auto Distance =
        Stop ? Number(QStringLiteral("止损空间"), S.Distance, Error) : std::nullopt;
    if (!Distance)
        return Error;
    if (*Entry == *Stop)
        return std::nullopt;
    const auto Scale = Number(QStringLiteral("止盈系数"), S.ProfitScale, Error);
    if (!Scale)
        return Error;
    const auto Offset = TDecimal4::TruncatedProduct(*Distance, *Scale);
    if (!Offset)
        return QStringLiteral("止盈点超出可计算的范围！");
    S.ExitTarget = (*Entry > *Stop ? *Entry + *Offset : *Entry - *Offset).ToString();
    return std::nullopt;
}

std::optional<QString> LotCount(TTradeState& S)
{
    if (!Filled(S.Capital) || !Filled(S.StopScale) || !Filled(S.Distance))
        return std::nullopt;
    QString Error;
    const auto Capital = Number(QStringLiteral("总资金"), S.Capital, Error);
    const auto Scale =
        Capital ? Number(QStringLiteral("止损系数"), S.StopScale, Error) : std::nullopt;
    const auto Distance =
        Scale ? Number(QStringLiteral("止损空间"), S.Distance, Error) : std::nullopt;
    if (!Distance)
        return Error;
    const auto Unit = TDecimal4::Parse(S.Unit);
    if (!Unit || Unit->IsZero())
        return QStringLiteral("交易单位为空或为零，无法计算开仓手数！");
    if (Distance->IsZero())
        return QStringLiteral("止损空间为零，无法计算开仓手数！");
    const auto Lots =
        TDecimal4::TruncatedRatio(*Capital, *Scale, TDecimal4::FromInt(100), *Unit, *Distance);
    if (!Lots)
        return QStringLiteral("开仓手数超出可计算的范围！");
    S.Lots = QString::number(*Lots);
    return std::nullopt;
}

std::optional<QString> ExitTime(TTradeState& S, QTime Now)
{
    if (S.EntryTime.trimmed().isEmpty())
        S.EntryTime = Now.toString(QStringLiteral("hh:mm"));
    const QTime Entry = QTime::fromString(S.EntryTime.trimmed(), QStringLiteral("h:m"));
    if (!Entry.isValid())
        return QStringLiteral("“进场时间”中的“%1”不是有效的时间！").arg(S.EntryTime);
    QString Error;
    const auto Period = Number(QStringLiteral("止盈周期"), S.Period, Error);
    if (!Period)
        return Error;
    const std::int64_t Minutes = Period->WholePart() % MinutesPerDay;
    const int Start = Entry.hour() * 60 + Entry.minute();
    const int End =
        static_cast<int>(((Start + Minutes) % MinutesPerDay + MinutesPerDay) % MinutesPerDay);
    S.ExitTime = QTime(End / 60, End % 60).toString(QStringLiteral("hh:mm"));
    return std::nullopt;
}

QString InstructionLine(const TTradeState& S)
{
    return S.GoodsName + u'，' + S.GoodsCode + S.Contract + u'，' + QStringLiteral("进场点：") +
           S.Entry + u'，' + QStringLiteral("止损点：") + S.Stop + u'，' + S.ProfitNote +
           QStringLiteral("开仓手数：") + S.Lots;
}
} // namespace

namespace TTradeModel {
bool NumberTextAccepted(const QString& Text)
{
    return std::all_of(Text.cbegin(), Text.cend(),
                       [](QChar C) { return (C >= u'0' && C <= u'9') || C == u'.'; });
}

std::optional<QString> LeaveBox(TTradeState& State, TBox Box)
{
    switch (Box) {
    case TBox::Capital:
        if (State.Capital.trimmed().isEmpty())
            State.Capital = QStringLiteral("100000");
        return std::nullopt;
    case TBox::StopScale:
        return ResetScaleAbove100(State.StopScale, QStringLiteral("止损系数不能超过100%！"));
    case TBox::ProfitScale:
        return ResetScaleAbove100(State.ProfitScale, QStringLiteral("止盈系数不能超过100%！"));
    case TBox::Period:
        if (State.Period.trimmed().isEmpty())
            State.Period = QStringLiteral("40");
        return std::nullopt;
    }
    return std::nullopt;
}

bool UpdateDistance(TTradeState& State)
{
    if (!Filled(State.Entry) || !Filled(State.Stop))
        return false;
    const auto Entry = TDecimal4::Parse(State.Entry);
    const auto Stop = TDecimal4::Parse(State.Stop);
    if (!Entry || !Stop)
        return false;
    State.Distance = (*Entry - *Stop).Abs().ToString();
    return true;
}

std::optional<QString> Compute(TTradeState& State, QTime Now)
{
    if (!Filled(State.Entry) || !Filled(State.Stop))
        return std::nullopt;
    UpdateDistance(State);
    if (auto Error = TakeProfitPrice(State))
        return Error;
    if (auto Error = LotCount(State))
        return Error;
    State.ExitStop = State.Stop;
    if (auto Error = ExitTime(State, Now))
        return Error;
    State.Instruction = InstructionLine(State);
    return std::nullopt;
}

void Clear(TTradeState& State)
{
    for (QString* Box : {&State.Entry, &State.Stop, &State.Distance, &State.Lots, &State.ExitStop,
                         &State.ExitTarget, &State.ExitTime, &State.EntryTime, &State.Instruction})
        Box->clear();
}

void ApplyInstruction(TTradeState& State, const QString& Hidden)
{
    for (const QString& Pair : Hidden.split(u',')) {
        const qsizetype Equals = Pair.indexOf(u'=');
        if (Equals < 0)
            continue;
        const QString Name = Pair.left(Equals);
        const QString Value = Pair.mid(Equals + 1);
        if (Name == QStringLiteral("交易品种代码"))
            State.GoodsCode = Value;
        else if (Name == QStringLiteral("交易单位"))
            State.Unit = Value;
        else if (Name == QStringLiteral("交易品种"))
            State.GoodsName = Value;
        else if (Name == QStringLiteral("进场点"))
            State.Entry = Value;
        else if (Name == QStringLiteral("止损点"))
            State.Stop = Value;
        else if (Name == QStringLiteral("止盈点"))
            State.ProfitNote = QStringLiteral("止盈点：") + Value + u'，';
        else if (Name == QStringLiteral("合约"))
            State.Contract = Value;
    }
}

bool AlarmDue(const TTradeState& State, QTime Now, int AlarmsShown)
{
    return AlarmsShown == 0 && !State.ExitTime.isEmpty() && State.ExitTime != State.EntryTime &&
           State.ExitTime == Now.toString(QStringLiteral("hh:mm"));
}

bool IsLong(const TTradeState& State)
{
    const auto Entry = TDecimal4::Parse(State.Entry);
    const auto Stop = TDecimal4::Parse(State.Stop);
    return Entry && Stop && *Entry > *Stop;
}

TOrder Order(const TTradeState& State)
{
    return {State.Account.toStdU16String(), (State.GoodsCode + State.Contract).toStdU16String(),
            State.Entry.toStdU16String(), State.Lots.toStdU16String(), IsLong(State)};
}
} // namespace TTradeModel
