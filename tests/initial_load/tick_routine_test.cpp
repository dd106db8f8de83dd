// The initial load's tick routine: only the rows the grid shows change, each mode with its
// text on the panel, and a bar that moves in even steps however long the list.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "core/scripted_dialogs.h"
#include "remittance_fixture.h"
#include "routing/initial_load_ticks.h"
#include "routing/routing_session.h"

namespace nimbo::test {
namespace {

using routing::ModoMarcacao;

// Rows 1..n with every third ticked.
data::RowSet rows(int n) {
    // Builds CODIGO values 1 to n in row order, with the tick column beside them and every third
    // code ticked; for rows(6) the ticked codes are 3 and 6.
    data::Result r;
    r.columns = {"CODIGO", routing::kTickColumn};
    for (int i = 1; i <= n; ++i)
        r.rows.push_back({Value(double(i)), Value(i % 3 == 0 ? 1.0 : 0.0)});
    data::RowSet rs;
    // Naming the tick column on load is what gives the set its ticks; the error test below loads
    // without it.
    rs.load(std::move(r), routing::kTickColumn);
    return rs;
}

// Walks every row index, hidden ones included, so codes come out in load order whatever the sort;
// row 3 in the expected lists is a row the filter hides.
std::vector<int> ticked(const data::RowSet& rs) {
    std::vector<int> out;
    for (size_t r = 0; r < rs.rowCount(); ++r)
        if (rs.ticked(r)) out.push_back(static_cast<int>(rs.value(r, "CODIGO").asDouble()));
    return out;
}

struct ModeCase {
    ModoMarcacao modo;
    const char* texto;
    std::vector<int> depois;
};

class TickModes : public ::testing::TestWithParam<ModeCase> {};

// The shown rows are 6, 5, 4 and 2. Selecionar ticks them all beside hidden 3; Desmarcar clears
// them and leaves 3; Inverter clears 6 and ticks 5, 4 and 2, giving 2, 3, 4, 5.
TEST_P(TickModes, ChangeOnlyTheShownRowsWithTheModesText) {
    // Rows 1 to 6, ticks on 3 and 6; the filter hides 1 and 3, the order is reversed.
    data::RowSet rs = rows(6);
    rs.setFilter([](const data::RowSet& s, size_t r) {
        const double c = s.value(r, "CODIGO").asDouble();
        return c != 1 && c != 3;
    });
    rs.setSort("CODIGO", data::SortOrder::Descending);
    int notified = 0;
    rs.setOnChanged([&] { ++notified; });
    // RecordingProgress keeps each panel call as a text event, and the sequence is checked in full
    // below.
    RecordingProgress progress;
    ScriptedDialogs dialogs;

    routing::marcaRegistros(rs, GetParam().modo, progress, dialogs);

    EXPECT_EQ(ticked(rs), GetParam().depois);
    EXPECT_EQ(notified, 1);  // the grid repaints once, after the walk
    EXPECT_TRUE(dialogs.messages().empty());
    // Four shown rows make the maximum 3, the last index, and a list this short puts every row's
    // index on the bar; the label is cleared before the panel hides.
    EXPECT_EQ(progress.events, (std::vector<std::string>{
                                   "pos 0", std::string("label ") + GetParam().texto, "show",
                                   "max 3", "pos 0", "pos 1", "pos 2", "pos 3", "label ", "hide"}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TickModes,
    ::testing::Values(
        ModeCase{ModoMarcacao::Selecionar, "Selecionando registros...", {2, 3, 4, 5, 6}},
        ModeCase{ModoMarcacao::Desmarcar, "Desmarcando registros...", {3}},
        ModeCase{ModoMarcacao::Inverter, "Invertendo seleção de registros...", {2, 3, 4, 5}}));

// The shown rows are 5 to 10, with 6 and 9 ticked. One inversion gives 5, 7, 8 and 10 plus hidden
// 3, and a second one brings back 3, 6 and 9.
TEST(TickRoutine, InvertingTwiceRestoresTheTicks) {
    data::RowSet rs = rows(10);
    rs.setFilter(
        [](const data::RowSet& s, size_t r) { return s.value(r, "CODIGO").asDouble() > 4; });
    const std::vector<int> before = ticked(rs);
    NullProgress progress;
    ScriptedDialogs dialogs;
    routing::marcaRegistros(rs, ModoMarcacao::Inverter, progress, dialogs);
    EXPECT_EQ(ticked(rs), (std::vector<int>{3, 5, 7, 8, 10}));
    routing::marcaRegistros(rs, ModoMarcacao::Inverter, progress, dialogs);
    EXPECT_EQ(ticked(rs), before);
}

// With 100001 rows the maximum is 100000, and steps of 200 make 500 moves; the bound of 502 leaves
// room for a first and a last position off that grid.
TEST(TickRoutine, ALongListMovesTheBarInEvenStepsToItsEnd) {
    data::RowSet rs = rows(100001);
    RecordingProgress progress;
    ScriptedDialogs dialogs;
    routing::marcaRegistros(rs, ModoMarcacao::Selecionar, progress, dialogs);
    EXPECT_EQ(rs.tickedCount(), 100001u);

    std::vector<int> positions;
    for (const std::string& e : progress.events)
        if (e.rfind("pos ", 0) == 0) positions.push_back(std::stoi(e.substr(4)));
    // The opening position, at least one step and the end must be present before the first
    // position is dropped.
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(positions.front(), 0);  // the panel opens at 0
    positions.erase(positions.begin());
    EXPECT_LE(positions.size(), 502u);
    EXPECT_EQ(positions.back(), 100000);  // maximum: the last row's index
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // The last gap is skipped because the final position is the maximum, which need not be a whole
    // step from the one before.
    for (size_t i = 1; i + 1 < positions.size(); ++i)
        EXPECT_EQ(positions[i] - positions[i - 1], 200) << i;
}

TEST(TickRoutine, AnErrorIsShownAndThePanelTakenAway) {
    data::RowSet unopened;  // never read: it has no tick column
    data::Result r;
    r.columns = {"CODIGO"};
    r.rows = {{Value(1.0)}};
    // Loaded without a tick column name, so the routine fails before touching any row and reports
    // through the dialogs with its error prefix.
    unopened.load(std::move(r));
    RecordingProgress progress;
    ScriptedDialogs dialogs;
    routing::marcaRegistros(unopened, ModoMarcacao::Selecionar, progress, dialogs);
    EXPECT_EQ(
        dialogs.texts(ScriptedDialogs::Kind::Error),
        std::vector<std::string>{"Ocorreu o seguinte erro: Esta lista não tem coluna de seleção."});
    // Even on failure the panel's label is cleared and the panel hidden, as its last two events.
    EXPECT_EQ(std::vector<std::string>(progress.events.end() - 2, progress.events.end()),
              (std::vector<std::string>{"label ", "hide"}));
}

}  // namespace
}  // namespace nimbo::test
