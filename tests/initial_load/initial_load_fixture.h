#pragma once
// The initial load's tests: the remittance fixture database (families 1 to 3 with their
// groups, products P001 to P005, vehicles 1 to 3, customers with delivery places, orders
// of 10 and 11/12/2026) with company 1's export folder set, its routing session and the
// "Carga Inicial" lists. The scratch keys start filled as the remittance fixture leaves
// them, so a load that forgot to refill one would show it.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "remittance_fixture.h"
#include "routing/initial_load_lists.h"
#include "routing/routing_session.h"

namespace nimbo::test {

class InitialLoadTest : public RemittanceTest {
  protected:
    void SetUp() override;

    void setLayout(double layout);
    // Bytes of an expected file of tests/fixtures/initial_load ("case/FILE.txt"): the files
    // only the initial load writes (the others are the remittance writers' cases).
    static std::string expectedLoad(const std::string& name);
    // Ticks the rows of a list whose codes are in `codes` (products: family*10 + group).
    static void tick(data::RowSet& list, const std::set<int>& codes);
    static std::set<int> tickedCodes(const data::RowSet& list);
    // Numbers of a scratch key of this session.
    std::set<double> scratchKey(int key);

    std::unique_ptr<routing::RoutingSession> session_;
    std::unique_ptr<routing::ListasCargaInicial> listas_;
};

}  // namespace nimbo::test
