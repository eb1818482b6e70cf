#pragma once

#include "BackOfficeFixture.h"

#include "backoffice/TBackOfficeViewer.h"
#include "backoffice/TCustomerQuery.h"

#include <QSet>

namespace quillon::test {

// A small office: two departments, customer service in each, a wealth advisor with one under
// him, an advisor in the other department, four listed customers and two that lack their
// account or their owner. Customers are named by letters so cases read as sets.
class CustomerTest : public BackOfficeTest
{
protected:
    void SetUp() override;

    static TBackOfficeViewer Viewer(const char* UserID, int Type, const char* Dept);
    static TBackOfficeViewer Admin() { return Viewer("admin", 99, ""); }
    // The letters of the customers the query lists, alphabetically or in the list's order.
    QString Listed(const TCustomerQuery& Query, bool InOrder = false);
    int No(char Letter) const { return FNo.value(Letter); }
    void AddCustomer(char Letter, const QVariantMap& Fields);

private:
    QHash<char, int> FNo;
};

} // namespace quillon::test
