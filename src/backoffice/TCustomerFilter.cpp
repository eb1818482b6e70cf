/*
 * Empties the search conditions; MarketType, the capital fields, Dept and the dates keep their
 * values.
 */
#include "backoffice/TCustomerFilter.h"

void TCustomerFilter::Clear()
{
    Owner.clear();
    State = TCustomerState::None;
    Customer.clear();
    Goods.clear();
    DateKind = TCustomerDateKind::None;
    QQState = -1;
    Property = -1;
}
